/*
 * Imports a collector's binary file by converting it into a dBASE table and running each record
 * layout's update for the rows its criterion selects. run() and trial() both begin with prepare(),
 * which checks the file, opens the local tables, converts and loads; no database transaction is
 * open during that time. run() then applies the layouts and commits once, while trial() turns each
 * row's outcome into a verdict. An error thrown before the end leaves the converted table on disk,
 * and the next conversion's script deletes it first.
 */
#include "binaryroute.h"

#include "import/collectorfile.h"
#include "import/localtables.h"
#include "import/progress.h"
#include "import/updatebinding.h"
#include "platform/busycursor.h"
#include "platform/childenvironment.h"
#include "services/checklocks.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <csignal>
#include <dlfcn.h>
#include <unistd.h>

namespace Import {

namespace {

const QString kBatchName = QStringLiteral("BatZip.bat");

QString folderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

// This one path ties the steps together: the script deletes and refills it, convert() looks for
// it, and run() and trial() remove it.
QString convertedTable(const QString &fileName)
{
    return QDir(folderOf(fileName)).filePath(NomeBaseArquivo(fileName) + QStringLiteral(".DBF"));
}

} // namespace

QString BinaryRoute::shellQuoted(const QString &text)
{
    // Inside single quotes the shell takes every character as it is, but the quote.
    QString quoted = text;
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QLatin1StringView("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString BinaryRoute::converterPath()
{
    const QString configured = qEnvironmentVariable(kConverterVariable);
    // An empty setting counts as none. A relative one is refused because the script starts with cd
    // /, where it would name a different file from the one prepare() checked.
    if (!configured.isEmpty()) {
        if (QDir::isRelativePath(configured))
            throw Platform::Error(QCoreApplication::translate(
                                      "Import", "A configuração %1 (\"%2\") não é um caminho absoluto: indique nela o "
                                                "caminho completo do conversor CONVXPF.")
                                      .arg(QLatin1StringView(kConverterVariable), configured));
        return QDir::cleanPath(configured);
    }
    Dl_info module = {};
    // The function's own address tells dladdr() which loaded module holds this code, so the
    // module's name need not be known here.
    if (::dladdr(reinterpret_cast<const void *>(&BinaryRoute::converterPath), &module) == 0 || !module.dli_fname)
        throw Platform::Error(QCoreApplication::translate(
                                  "Import", "Não foi possível saber onde o conversor CONVXPF está instalado: indique "
                                            "o caminho completo dele na configuração %1.")
                                  .arg(QLatin1StringView(kConverterVariable)));
    const QDir folder = QFileInfo(QFile::decodeName(module.dli_fname)).absoluteDir();
    const QString beside = folder.filePath(QStringLiteral("CONVXPF"));
    // A converter beside the module wins. The fallback, resolved against the module's folder, is
    // returned without a check; prepare() makes sure that it can be executed.
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral(CONVXPF_FROM_LIBRARY)));
}

QStringList BinaryRoute::batchLines(const QString &fileName, const QString &converter)
{
    const QString batch = QDir(folderOf(fileName)).filePath(kBatchName);
    const QString table = convertedTable(fileName);
    // An older table goes first: convert() judges success by the table's existence, and a leftover
    // would pass for a new result.
    return {
        QStringLiteral("cd /"),
        QStringLiteral("rm -f -- ") + shellQuoted(table),
        QStringLiteral("%1 %2 %3 %4")
            .arg(shellQuoted(converter), QLatin1StringView(kDescriptor),
                 shellQuoted(QFileInfo(fileName).absoluteFilePath()), shellQuoted(table)),
        QStringLiteral("rm -f -- ") + shellQuoted(batch),
    };
}

void BinaryRoute::run(const Layout &layout, const QString &fileName, double idCamara)
{
    const Platform::BusyCursor busy;
    const ProgressScope shown(m_progress);
    const QString table = prepare(layout, fileName);

    // Nothing is written before the table is read: the write lock is not held meanwhile.
    Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
    Platform::TransactionGuard transaction(connection);
    // Alone among the writers of the boxes' places, as the text route applies.
    CheckLocks::lockManyBoxes(connection);
    // Layouts run in their listed order over the same table. An exception from any of them skips
    // both commit() and the table's removal.
    for (const RecordLayout &registro : layout.registros)
        apply(registro, table, idCamara);
    transaction.commit();
    // Removed once the rows are committed: a failed commit leaves the table for another try.
    QFile::remove(convertedTable(fileName));
}

TrialReport BinaryRoute::trial(const Layout &layout, const QString &fileName, double idCamara)
{
    const Platform::BusyCursor busy;
    const ProgressScope shown(m_progress);
    const QString table = prepare(layout, fileName);
    TrialReport report;
    {
        // The inner block limits the transaction's life: it is over before the converted table is
        // deleted.
        TrialTransaction transaction(Platform::Connection::byAlias(QStringLiteral("Data_Base")));
        for (const RecordLayout &registro : layout.registros)
            trialRecordLayout(registro, table, idCamara, transaction, report.verdicts);
    }
    QFile::remove(convertedTable(fileName));
    return report;
}

// Gives every row of the table one verdict for this layout, in two passes. The first tries the
// update on the rows the criterion selects; the second reads all rowids and marks those not yet
// judged as outside the criterion. With rows 1 to 4 and a criterion that selects 2 and 4, those
// two get WouldImport or Error, and 1 and 3 get OutsideCriterion.
void BinaryRoute::trialRecordLayout(const RecordLayout &registro, const QString &table, double idCamara,
                                    TrialTransaction &trial, QList<RecordVerdict> &verdicts)
{
    // The row's place in the table, as it was loaded in the file's order.
    const QString kRow = QStringLiteral("EXPERIMENTO_LINHA");
    Platform::Query Q_SQL_DB(m_tables.connection().alias());
    Q_SQL_DB.setSql(QStringLiteral("SELECT rowid %1, * FROM ").arg(kRow) + LocalTables::quotedName(table)
                    + (registro.criterioAtualizacao.isEmpty()
                           ? QString()
                           : QStringLiteral(" WHERE ") + registro.criterioAtualizacao));
    Q_SQL_DB.open();
    Platform::Query Q_Atualizacao;
    Q_Atualizacao.setSql(registro.sqlAtualizacao);
    // Keyed by rowid, so values() gives the verdicts in table order although the two passes insert
    // them out of turn.
    QMap<qint64, RecordVerdict> judged;
    const ColumnLookup column = [&](const QString &name) -> std::optional<QVariant> {
        // The rowid column is added by this query alone. Hiding it makes a statement that asks for
        // it fare here as it would in apply(), whose query lacks it.
        if (!Q_SQL_DB.hasField(name) || name.compare(kRow, Qt::CaseInsensitive) == 0)
            return std::nullopt;
        if (m_tables.columnType(table, name) == Platform::DbaseTable::Type::Other)
            return QVariant();
        return Q_SQL_DB.field(name).value();
    };
    for (Q_SQL_DB.first(); !Q_SQL_DB.eof(); Q_SQL_DB.next()) {
        const qint64 row = Q_SQL_DB.field(kRow).asInteger();
        // Binding sits inside the attempt too, so a value that cannot be bound counts as that
        // row's error and the loop goes on to the next row.
        const QString failed = trial.attempt([&] {
            bindUpdateParameters(Q_Atualizacao, idCamara, column);
            Q_Atualizacao.exec();
        });
        judged.insert(row, {registro.nome, row,
                            failed.isEmpty() ? RecordVerdict::Kind::WouldImport : RecordVerdict::Kind::Error, failed});
    }
    Platform::Query every(m_tables.connection().alias());
    every.setSql(QStringLiteral("SELECT rowid %1 FROM ").arg(kRow) + LocalTables::quotedName(table));
    every.open();
    for (; !every.eof(); every.next()) {
        const qint64 row = every.field(0).asInteger();
        if (!judged.contains(row))
            judged.insert(row, {registro.nome, row, RecordVerdict::Kind::OutsideCriterion, QString()});
    }
    // Appended, so the report runs layout by layout and a row shows up once for each of them.
    verdicts += judged.values();
}

QString BinaryRoute::prepare(const Layout &layout, const QString &fileName)
{
    const QString table = NomeBaseArquivo(fileName);

    if (const QString problem = collectorFileProblem(fileName); !problem.isEmpty())
        throw Platform::Error(problem);
    // The driver is looked at first, so that a layout it cannot read converts nothing.
    m_tables.open(layout.formato, folderOf(fileName));
    const QString converter = converterPath();
    if (!QFileInfo(converter).isExecutable())
        throw Platform::Error(
            QCoreApplication::translate("Import", "O conversor CONVXPF \"%1\" não existe ou não pode ser executado. "
                                                  "Instale-o ou indique o caminho completo dele na configuração %2.")
                .arg(converter, QLatin1StringView(kConverterVariable)));
    convert(fileName, converter);
    // The bare name is enough: the converted table lies in the folder m_tables was opened on.
    m_tables.loadTable(table);
    return table;
}

void BinaryRoute::convert(const QString &fileName, const QString &converter)
{
    const QString batchPath = QDir(folderOf(fileName)).filePath(kBatchName);
    {
        // The block closes the script before the shell opens it.
        QFile batch(batchPath);
        if (!batch.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Platform::Error(QCoreApplication::translate(
                                      "Import", "Não foi possível gravar o arquivo \"%1\": %2. Verifique se a pasta "
                                                "do arquivo do coletor aceita gravação.")
                                      .arg(batchPath, batch.errorString()));
        // File names go as the system spells them (UTF-8), quoted.
        batch.write((batchLines(fileName, converter).join(u'\n') + u'\n').toLocal8Bit());
        // Writes are buffered, so a full disk may show only here; checking keeps a cut-off script
        // from being run.
        if (!batch.flush())
            throw Platform::Error(QCoreApplication::translate("Import", "Não foi possível gravar o arquivo \"%1\": %2.")
                                      .arg(batchPath, batch.errorString()));
    }

    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    shell.setArguments({batchPath});
    // Merged so that the message for a missing table can quote what the converter printed on
    // either stream.
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.setProcessEnvironment(Platform::environmentWithoutSecrets());
    // A group of its own, so that a conversion that hangs is stopped with its converter.
    shell.setChildProcessModifier([] { ::setsid(); });
    shell.start();
    if (!shell.waitForStarted()) {
        QFile::remove(batchPath);
        throw Platform::Error(
            QCoreApplication::translate("Import", "Não foi possível iniciar o interpretador de comandos /bin/sh para "
                                                  "converter o arquivo: %1.")
                .arg(shell.errorString()));
    }
    // setsid() made the shell the leader of its own group, so the negated process id reaches the
    // converter as well. The message gives whole seconds: 120000 ms reads as 120, and 1500 would
    // read as 1.
    if (!shell.waitForFinished(m_timeoutMs)) {
        ::kill(-pid_t(shell.processId()), SIGKILL);
        // Collects the killed shell, so that the QProcess is not destroyed while its process still
        // runs.
        shell.waitForFinished(5000);
        QFile::remove(batchPath);
        throw Platform::Error(QCoreApplication::translate(
                                  "Import", "A conversão do arquivo \"%1\" pelo conversor CONVXPF não terminou em %2 "
                                            "segundos e foi interrompida. Verifique o arquivo e o conversor e importe "
                                            "de novo.")
                                  .arg(fileName)
                                  .arg(m_timeoutMs / 1000));
    }
    QFile::remove(batchPath); // the script removes itself unless the shell stopped early
    const QString said = QString::fromLocal8Bit(shell.readAll()).trimmed();
    // The shell's exit status is that of the script's last rm, so the table itself has to tell
    // whether the conversion worked.
    if (!QFile::exists(convertedTable(fileName)))
        throw Platform::Error(
            QCoreApplication::translate("Import",
                                        "O conversor CONVXPF não gerou a tabela \"%1\"%2. Verifique se ele está "
                                        "instalado e se o arquivo é do coletor.")
                .arg(convertedTable(fileName), said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said)));
}

void BinaryRoute::apply(const RecordLayout &registro, const QString &table, double idCamara)
{
    Platform::Query Q_SQL_DB(m_tables.connection().alias());
    // The criterion goes in as SQL text; an empty one drops the WHERE and takes the whole table.
    Q_SQL_DB.setSql(QStringLiteral("SELECT * FROM ") + LocalTables::quotedName(table)
                    + (registro.criterioAtualizacao.isEmpty()
                           ? QString()
                           : QStringLiteral(" WHERE ") + registro.criterioAtualizacao));
    Q_SQL_DB.open();
    Platform::Query Q_Atualizacao;
    Q_Atualizacao.setSql(registro.sqlAtualizacao);
    int rows = 0;
    // A first pass only counts the rows, to give the progress its range; first() below goes back
    // to the start for the updates. With no rows the statement never runs.
    for (Q_SQL_DB.first(); !Q_SQL_DB.eof(); Q_SQL_DB.next())
        ++rows;
    m_progress.setRange(rows);

    // Reads whichever row Q_SQL_DB stands on, so one lookup serves the whole loop. The two empty
    // results differ: nullopt says the table has no such column, while a null QVariant says the
    // column exists but its type is not carried over.
    const ColumnLookup column = [&](const QString &name) -> std::optional<QVariant> {
        if (!Q_SQL_DB.hasField(name))
            return std::nullopt;
        if (m_tables.columnType(table, name) == Platform::DbaseTable::Type::Other)
            return QVariant(); // logical, memo: nothing from this row
        return Q_SQL_DB.field(name).value();
    };
    for (Q_SQL_DB.first(); !Q_SQL_DB.eof(); Q_SQL_DB.next()) {
        // The same statement is bound anew for each row. Unlike the trial, nothing catches an
        // error here: the first bad row ends the whole import.
        bindUpdateParameters(Q_Atualizacao, idCamara, column);
        Q_Atualizacao.exec();
        m_progress.step();
    }
}

} // namespace Import
