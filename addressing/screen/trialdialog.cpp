/*
 * Shows the operator the outcome of a trial import and lets them go on to the real one or stop.
 * The constructor builds everything once from the report: the number of errors picks the summary's
 * closing sentence, whether the import button works and which button is the default, and every
 * verdict becomes one coloured row. The buttons merely accept or reject the dialog; no import runs
 * here, so the caller has to act on the result code.
 */
#include "trialdialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Addressing {

namespace {

// Columns stands last so that it equals the number of columns, four here. The header labels and
// the cells array in the constructor follow the same order.
enum Column { Registro, Record, Verdict, Message, Columns };

// The switch has no default label, so a compiler's switch warnings can point out a kind added
// later; until it gets a case it would receive the invalid QColor returned at the end.
QColor colourOf(Import::RecordVerdict::Kind kind)
{
    using Kind = Import::RecordVerdict::Kind;
    switch (kind) {
    case Kind::WouldImport:
        return QColor(0xe3, 0xf4, 0xe3);
    case Kind::OutsideCriterion:
        return QColor(0xee, 0xee, 0xee);
    case Kind::Error:
        return QColor(0xfb, 0xdc, 0xdc);
    }
    return {};
}

} // namespace

TrialDialog::TrialDialog(const Import::TrialReport &report, const QString &fileName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_ExperimentoImportacao"));
    setWindowTitle(tr("Experimentar importação - %1").arg(QFileInfo(fileName).fileName()));

    const int errors = report.count(Import::RecordVerdict::Kind::Error);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblResumo"));
    m_summary->setWordWrap(true);
    m_summary->setText(report.summary() + u' '
                       + (errors ? tr("A importação pararia no primeiro erro e não gravaria nada do "
                                      "layout de registro dele: corrija o arquivo ou o layout e "
                                      "experimente de novo.")
                                 : tr("Nada foi gravado: o experimento foi desfeito.")));

    m_verdicts = new QTableWidget(int(report.verdicts.size()), Columns, this);
    m_verdicts->setObjectName(QStringLiteral("grdVeredictos"));
    m_verdicts->setHorizontalHeaderLabels({tr("Layout de registro"), tr("Registro"), tr("Resultado"), tr("Mensagem")});
    m_verdicts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_verdicts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_verdicts->verticalHeader()->hide();
    for (int row = 0; row < report.verdicts.size(); ++row) {
        const Import::RecordVerdict &v = report.verdicts.at(row);
        const QString cells[Columns] = {v.registro, QString::number(v.record), Import::RecordVerdict::kindText(v.kind),
                                        v.message};
        for (int column = 0; column < Columns; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setBackground(colourOf(v.kind));
            if (column == Record)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (column == Message)
                item->setToolTip(v.message);
            m_verdicts->setItem(row, column, item);
        }
    }
    // Fitted first and stretched afterwards, so the message column takes the width the other
    // columns leave.
    m_verdicts->resizeColumnsToContents();
    m_verdicts->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(tr("&Importar"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("btnImportarExperimento"));
    // With 200 verdicts and a single error, errors is 1: the button is disabled, and Cancelar
    // becomes the default below, so Enter closes the dialog without accepting it.
    m_import->setEnabled(errors == 0);
    m_cancel = buttons->addButton(tr("&Cancelar"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("btnCancelarExperimento"));
    (errors ? m_cancel : m_import)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_verdicts, 1);
    layout->addWidget(buttons);
    resize(720, 420);
}

} // namespace Addressing
