#pragma once

#include "import/trialreport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace Addressing {

// A collector file's trial as the operator reads it: how many records would import,
// each record's verdict with the database's message, and "Importar" or "Cancelar".
// A file with an error cannot be imported from here: the import would stop at it.
class TrialDialog : public QDialog
{
    Q_OBJECT

public:
    TrialDialog(const Import::TrialReport &report, const QString &fileName, QWidget *parent = nullptr);

    QLabel *summary() const { return m_summary; }
    QTableWidget *verdicts() const { return m_verdicts; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QLabel *m_summary;
    QTableWidget *m_verdicts;
    QPushButton *m_import;
    QPushButton *m_cancel;
};

} // namespace Addressing
