#include "screenmessages.h"

#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/operatorlog.h"
#include "platform/sound.h"

using Platform::StandardDialogs;

ScreenMessages::ScreenMessages(QWidget *screen, Hold hold) : m_screen(screen), m_hold(std::move(hold)) {}

void ScreenMessages::held(const std::function<void()> &show)
{
    if (m_hold)
        m_hold(show);
    else
        show();
}

void ScreenMessages::setDialog(TF_ImpressaoEtiquetasMensagem *dialog)
{
    m_dialog = dialog;
}

TF_ImpressaoEtiquetasMensagem &ScreenMessages::dialog()
{
    if (!m_dialog)
        m_dialog = new TF_ImpressaoEtiquetasMensagem(m_screen);
    return *m_dialog;
}

void ScreenMessages::labelMessage(const QString &text)
{
    labelMessage(text, 18);
}

void ScreenMessages::labelMessage(const QString &text, int pointSize)
{
    // The operator dialog says why a label was refused or the scanner is not reading.
    Platform::OperatorLog::warning("operator message", text);
    TF_ImpressaoEtiquetasMensagem &shown = dialog();
    setLabelMessage(shown, text, pointSize);
    held([&shown] { shown.exec(); });
}

void ScreenMessages::panelMessage(const QString &text)
{
    Platform::OperatorLog::warning("operator message", text);
    TF_ImpressaoEtiquetasMensagem &shown = dialog();
    setPanelMessage(shown, text);
    held([&shown] { shown.exec(); });
}

void ScreenMessages::messageBox(StandardDialogs::Icon icon, const QString &text)
{
    held([&] { StandardDialogs::instance().message(m_screen, icon, text, StandardDialogs::Buttons::Ok); });
}

bool ScreenMessages::confirm(const QString &text)
{
    StandardDialogs::Answer answer = StandardDialogs::Answer::No;
    held([&] {
        answer = StandardDialogs::instance().message(m_screen, StandardDialogs::Icon::Question, text,
                                                     StandardDialogs::Buttons::YesNo);
    });
    return answer == StandardDialogs::Answer::Yes;
}

void ScreenMessages::accepted()
{
    Platform::Sound::play(QStringLiteral("Ok.wav"));
}

void ScreenMessages::moved()
{
    Platform::Sound::play(QStringLiteral("Movida.wav"), QStringLiteral("Ok.wav"));
}

void ScreenMessages::addressChosen()
{
    Platform::Sound::play(QStringLiteral("Endereco.wav"), QStringLiteral("Ok.wav"));
}

void ScreenMessages::failure(const std::exception &failure)
{
    held([&] { Platform::OperatorMessages::failure(failure); });
}
