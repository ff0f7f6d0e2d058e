#include "placeholderscreen.h"

#include "sessionsummary.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Plugin {

namespace {

QLabel *valueLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PlaceholderScreen::PlaceholderScreen(const SessionSummary &summary, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_EnderecamentoCaixa"));
    setWindowTitle(QStringLiteral("Endereçamento"));
    resize(560, 420);

    auto *notice = new QLabel(QStringLiteral("A tela de endereçamento de caixas ainda não está disponível. "
                                             "Sessão recebida do programa hospedeiro:"),
                              this);
    notice->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário:"), valueLabel(QStringLiteral("lblUsuario"), summary.user, this));
    form->addRow(QStringLiteral("Empresa:"), valueLabel(QStringLiteral("lblEmpresa"), summary.company, this));
    form->addRow(QStringLiteral("Idioma:"), valueLabel(QStringLiteral("lblIdioma"), summary.language, this));

    auto *params = new QPlainTextEdit(summary.params.join(u'\n'), this);
    params->setObjectName(QStringLiteral("memParametros"));
    params->setReadOnly(true);
    form->addRow(QStringLiteral("Parâmetros:"), params);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Sair"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("B_Sair"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace Plugin
