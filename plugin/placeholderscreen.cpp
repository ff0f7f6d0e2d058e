/*
 * Builds a read-only window from a SessionSummary: a notice on top, then a form with user,
 * company, language and the parameter lines. The constructor does all the work and copies the
 * texts into widgets, so later changes to the session do not appear here.
 */
#include "placeholderscreen.h"

#include "sessionsummary.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Plugin {

namespace {

QLabel *valueLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    // Whoever asks for the label gives the object name, so a value can be found with findChild
    // whatever its text.
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PlaceholderScreen::PlaceholderScreen(const SessionSummary &summary, QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_EnderecamentoCaixa"));
    setWindowTitle(QStringLiteral("Endereçamento"));
    resize(560, 420);

    // Everything goes inside the base form's client area, which is parent to the notice, the value
    // labels and the text box.
    QWidget *client = clientArea();
    auto *notice = new QLabel(QStringLiteral("A tela de endereçamento de caixas ainda não está disponível. "
                                             "Sessão recebida do programa hospedeiro:"),
                              client);
    notice->setWordWrap(true);

    // The form layout starts without a parent; addLayout at the end hands it to the vertical
    // layout, and so to the client area.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário:"), valueLabel(QStringLiteral("lblUsuario"), summary.user, client));
    form->addRow(QStringLiteral("Empresa:"), valueLabel(QStringLiteral("lblEmpresa"), summary.company, client));
    form->addRow(QStringLiteral("Idioma:"), valueLabel(QStringLiteral("lblIdioma"), summary.language, client));

    auto *params = new QPlainTextEdit(summary.params.join(u'\n'), client);
    params->setObjectName(QStringLiteral("memParametros"));
    params->setReadOnly(true);
    form->addRow(QStringLiteral("Parâmetros:"), params);

    auto *layout = new QVBoxLayout(client);
    layout->addWidget(notice);
    layout->addLayout(form);
}

} // namespace Plugin
