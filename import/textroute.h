#pragma once

#include "import/collectorlayout.h"
#include "import/trialreport.h"

#include <QStringList>

namespace Import {

class Progress;

// The text route: each record layout stages every record of the file into its own
// table on the server (the collector's data only as bind parameters), then runs
// its update statement once per staged row that its criterion lets through. Each
// record layout is one transaction; its staging table lives only meanwhile, under
// a lock of its name.
class TextRoute
{
public:
    explicit TextRoute(Progress &progress) : m_progress(progress) {}

    // Throws on the first failure, after rolling back the record layout under way;
    // the record layouts before it stay imported.
    void run(const Layout &layout, const QString &fileName, double idCamara);
    // The same route in one transaction that is always rolled back, each record under a
    // savepoint of its own, so that one failure does not hide the next: every record's
    // verdict. The staging table is made and dropped as for an import, under its lock.
    TrialReport trial(const Layout &layout, const QString &fileName, double idCamara);

    // (Re)creates the staging table and gives the INSERT that fills it; empty when
    // the record layout has no fields (and then no table is made).
    static QString PrepararTabelaTemporaria(const QString &nome, double idRegistro, QList<FieldLayout> *fields);
    // The file's lines in the system's 8-bit code page; the file ends at its first
    // end-of-file mark (code 26).
    static QStringList readLines(const QString &fileName);

private:
    void importRecordLayout(const RecordLayout &registro, const QStringList &lines, double idCamara);
    void stage(const RecordLayout &registro, const QList<FieldLayout> &fields, const QString &insert,
               const QStringList &lines);
    void apply(const RecordLayout &registro, double idCamara);
    void trialRecordLayout(const RecordLayout &registro, const QList<FieldLayout> &fields, const QString &insert,
                           const QStringList &lines, double idCamara);

    Progress &m_progress;
    // Set while a trial runs: where each record's verdict goes, and its transaction.
    QList<RecordVerdict> *m_verdicts = nullptr;
    TrialTransaction *m_trial = nullptr;
};

// The server's message of a failed record: " - Erro no registro N - …".
QString recordError(qint64 record, const QString &message);

} // namespace Import
