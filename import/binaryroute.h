#pragma once

#include "import/collectorlayout.h"
#include "import/trialreport.h"

namespace Import {

class LocalTables;
class Progress;

// The binary route: the converter CONVXPF, run by /bin/sh from a script written
// beside the collector file, turns the file into the dBASE table B.DBF of the same
// folder; every record layout then runs its update statement once per row of that
// table that its criterion lets through, all in one transaction.
class BinaryRoute
{
public:
    BinaryRoute(Progress &progress, LocalTables &tables) : m_progress(progress), m_tables(tables) {}

    // How long the conversion may take before it is stopped and reported.
    void setConversionTimeoutMs(int ms) { m_timeoutMs = ms; }

    void run(const Layout &layout, const QString &fileName, double idCamara);
    // The same route in one transaction that is always rolled back, each row under a
    // savepoint of its own: every row's verdict, numbered as the converted table's rows.
    // The converted table is deleted afterwards, as after an import.
    TrialReport trial(const Layout &layout, const QString &fileName, double idCamara);

    // The script's lines for the collector file, run by the converter at that
    // absolute path: every path quoted for the shell.
    static QStringList batchLines(const QString &fileName, const QString &converter);
    // The converter: the setting ENDERECAMENTO_CONVXPF (an absolute path), else CONVXPF
    // beside the module that holds this code (the plug-in library, in the build), else
    // the installed one, found from the library's folder; never one looked up on the
    // PATH. Throws when the setting is no absolute path or the library's folder is unknown.
    static QString converterPath();
    static constexpr char kConverterVariable[] = "ENDERECAMENTO_CONVXPF";
    static QString shellQuoted(const QString &text);
    static constexpr const char *kDescriptor = "/FD:C5,N5,N5,C14";

private:
    // Converts the file and loads its table; gives the table's name.
    QString prepare(const Layout &layout, const QString &fileName);
    void convert(const QString &fileName, const QString &converter);
    void apply(const RecordLayout &registro, const QString &table, double idCamara);

    void trialRecordLayout(const RecordLayout &registro, const QString &table, double idCamara, TrialTransaction &trial,
                           QList<RecordVerdict> &verdicts);

    Progress &m_progress;
    LocalTables &m_tables;
    int m_timeoutMs = 120000;
};

} // namespace Import
