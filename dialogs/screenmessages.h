#pragma once

#include "platform/operatormessages.h"

#include <QPointer>

#include <functional>

class QWidget;
class TF_ImpressaoEtiquetasMensagem;

// The operator messages of a screen: label and panel messages on its operator
// dialog, the standard boxes with the screen as their parent, the accepted sound.
// Every dialog opens through the screen's hold, so that labels read meanwhile wait
// until the operator closes it, never read inside the dialog's loop.
class ScreenMessages : public Platform::OperatorMessages
{
public:
    // Runs the showing of a dialog; by default it just runs it.
    using Hold = std::function<void(const std::function<void()> &)>;

    explicit ScreenMessages(QWidget *screen, Hold hold = {});

    // The screen's operator dialog; without one, one is made on the first message.
    void setDialog(TF_ImpressaoEtiquetasMensagem *dialog);

    void labelMessage(const QString &text) override;
    // A label message in other points, for a text of more lines.
    void labelMessage(const QString &text, int pointSize);
    void panelMessage(const QString &text) override;
    void messageBox(Platform::StandardDialogs::Icon icon, const QString &text) override;
    bool confirm(const QString &text) override;
    void accepted() override;
    void moved() override;
    void addressChosen() override;
    void failure(const std::exception &failure) override;

private:
    void held(const std::function<void()> &show);
    TF_ImpressaoEtiquetasMensagem &dialog();

    QWidget *m_screen;
    Hold m_hold;
    QPointer<TF_ImpressaoEtiquetasMensagem> m_dialog;
};
