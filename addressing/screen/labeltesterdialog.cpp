/*
 * Lets the operator try a label against the chamber and address chosen in the session and lists
 * the outcome line by line. The Testar button, Enter in the field and scanned() end in test(),
 * which asks the session for a trial and colours its lines; checkLayouts() fills the same list
 * with layout clashes instead. Each run clears the list first, so the lines shown belong to the
 * latest one.
 */
#include "labeltesterdialog.h"

#include "addressing/logic/addressingsession.h"
#include "addressing/logic/labeltrial.h"
#include "platform/eventguard.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Addressing {

namespace {

// A refusal or a clash stands out from the checks that passed; an address chosen
// has the blue of the panel's line for it.
void addLine(QListWidget *list, const QString &text, bool bad, bool chosen = false)
{
    // Building the item with the list as its parent appends it, and the list then owns and deletes
    // it.
    auto *item = new QListWidgetItem(text, list);
    if (bad)
        item->setForeground(QColor(0xb0, 0x00, 0x20));
    else if (chosen)
        item->setForeground(QColor(0, 90, 160));
}

} // namespace

LabelTesterDialog::LabelTesterDialog(AddressingSession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_label(new QLineEdit(this))
    , m_lines(new QListWidget(this))
    , m_test(new QPushButton(tr("&Testar"), this))
    , m_layouts(new QPushButton(tr("&Verificar Leiautes"), this))
{
    setObjectName(QStringLiteral("LabelTesterDialog"));
    setWindowTitle(tr("Testar Etiqueta"));
    m_label->setObjectName(QStringLiteral("edtEtiquetaTeste"));
    m_lines->setObjectName(QStringLiteral("lstResultado"));
    m_test->setObjectName(QStringLiteral("btnTestar"));
    m_layouts->setObjectName(QStringLiteral("btnVerificarLeiautes"));
    m_lines->setWordWrap(true);
    m_lines->setAlternatingRowColors(true);

    // An id of 0 means nothing is chosen: without a chamber the text says so, with a chamber alone
    // it shows that description, and with both it shows them joined by a slash.
    auto *where = new QLabel(this);
    where->setObjectName(QStringLiteral("lblDestino"));
    where->setText(tr("Destino: %1 — nada é gravado")
                       .arg(session.idCamara() == 0 ? tr("nenhuma câmara informada")
                            : session.idEndereco() == 0
                                ? session.descricaoCamara()
                                : session.descricaoCamara() + QStringLiteral(" / ") + session.descricaoEndereco()));

    auto *entry = new QHBoxLayout;
    auto *caption = new QLabel(tr("&Etiqueta"), this);
    caption->setBuddy(m_label);
    entry->addWidget(caption);
    entry->addWidget(m_label, 1);
    entry->addWidget(m_test);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_layouts, QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setText(tr("&Fechar"));
    // Enter in the field tests, as a scanner ends its label: it never closes the dialog.
    m_test->setDefault(true);
    // Buttons in a dialog are auto-default, and one that holds the focus would take Enter in place
    // of Testar.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    m_layouts->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addLayout(entry);
    layout->addWidget(m_lines, 1);
    layout->addWidget(buttons);
    resize(640, 420);

    // A click's work reads the database: through the event guard, as every slot.
    connect(m_test, &QPushButton::clicked, this, [this] {
        Platform::EventGuard::run([this] { test(m_label->text()); });
        // With the text selected, the next label typed or scanned into the field replaces this one
        // instead of being appended to it.
        m_label->selectAll();
        m_label->setFocus();
    });
    connect(m_layouts, &QPushButton::clicked, this, [this] { Platform::EventGuard::run([this] { checkLayouts(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LabelTesterDialog::test(const QString &label)
{
    m_lines->clear();
    if (label.trimmed().isEmpty()) {
        addLine(m_lines, tr("Leia ou digite uma etiqueta no campo Etiqueta."), false);
        return;
    }
    const LabelTrial trial = m_session.testLabel(label);
    const QStringList lines = trial.lines(m_session.descricaoCamara(), m_session.descricaoEndereco());
    // Colours are chosen by how a line begins, using LabelTrial's own translation context so that
    // the prefixes match in any language. A prefix reworded in the trial must be reworded here
    // too, or its lines lose their colour.
    for (const QString &line : lines)
        addLine(m_lines, line,
                line.startsWith(LabelTrial::tr("[recusa] ")) || line.startsWith(LabelTrial::tr("Recusaria: "))
                    || line.startsWith(LabelTrial::tr("Falha no banco de dados: ")),
                line.startsWith(LabelTrial::tr("Escolheria: ")));
    // What a reading would do, the answer the operator came for.
    if (QListWidgetItem *verdict = m_lines->item(m_lines->count() - 1)) {
        // item() gives null for row -1, so a trial that returned no lines skips this step.
        QFont bold = verdict->font();
        bold.setBold(true);
        verdict->setFont(bold);
    }
}

void LabelTesterDialog::scanned(const QString &label)
{
    m_label->setText(label.trimmed());
    test(label);
    m_label->selectAll();
}

void LabelTesterDialog::checkLayouts()
{
    // This check ignores the label in the field; each clash gets the refusal colour, and an empty
    // result gets one plain line so the list is not left blank.
    m_lines->clear();
    const QStringList clashes = layoutClashes();
    if (clashes.isEmpty())
        addLine(m_lines, tr("Leiautes: nenhum conflito entre os leiautes configurados."), false);
    for (const QString &clash : clashes)
        addLine(m_lines, clash, true);
}

} // namespace Addressing
