#include "textroute.h"

#include "import/collectorfile.h"
#include "import/progress.h"
#include "import/stagingtablelock.h"
#include "import/updatebinding.h"
#include "platform/busycursor.h"
#include "services/checklocks.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace Import {

namespace {

Platform::Connection &mainConnection()
{
    return Platform::Connection::byAlias(QStringLiteral("Data_Base"));
}

// A definition in a transaction of its own: it takes the write lock like any write
// (the screen's open reads let their snapshots go first). On the server it commits
// by itself; on the embedded database the commit ends it.
void define(const QStringList &statement)
{
    Platform::TransactionGuard transaction(mainConnection());
    Platform::Query definition;
    definition.setSql(statement);
    definition.exec();
    transaction.commit();
}

void dropStagingTable(const QString &nome)
{
    // ~StagingTable calls this too, perhaps while another error is on its way up, and a destructor
    // that throws ends the program: a DatabaseError from the DROP stops here.
    try {
        define({QStringLiteral("DROP TABLE ") + nome});
    } catch (const Platform::DatabaseError &) {
        // Normally it does not exist.
    }
}

// The staging table goes when its record layout is done, imported or not: a failed
// import leaves no table behind (its rows were rolled back with it).
class StagingTable
{
public:
    explicit StagingTable(QString nome) : m_nome(std::move(nome)) {}
    ~StagingTable() { dropStagingTable(m_nome); }
    StagingTable(const StagingTable &) = delete;
    StagingTable &operator=(const StagingTable &) = delete;

private:
    QString m_nome;
};

} // namespace

QString recordError(qint64 record, const QString &message)
{
    return QCoreApplication::translate("Import", " - Erro no registro %1 - %2").arg(record).arg(message);
}

QStringList TextRoute::readLines(const QString &fileName)
{
    // Asked again here: the file may have been replaced since it was chosen.
    if (const QString problem = collectorFileProblem(fileName); !problem.isEmpty())
        throw Platform::Error(problem);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Platform::Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    QByteArray data = file.readAll();
    if (const qsizetype end = data.indexOf('\x1a'); end >= 0)
        data.truncate(end);
    QString text = QString::fromLatin1(data);
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A line break ends a line: nothing after the last one is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TextRoute::PrepararTabelaTemporaria(const QString &nome, double idRegistro, QList<FieldLayout> *fields)
{
    *fields = loadFields(idRegistro);
    // The empty text is a signal: stage raises the error for it at the first record, so that the
    // message has a record number.
    if (fields->isEmpty())
        return {};
    // A table left from an earlier run would make the CREATE fail. The caller already holds the
    // lock on the name.
    dropStagingTable(nome);

    QStringList create{QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" ( XLINHA NUMBER")};
    for (const FieldLayout &f : std::as_const(*fields))
        create << u',' + f.nome + u' ' + f.stagingType();
    create << QStringLiteral(")");
    define(create);

    QString insert = QStringLiteral("INSERT INTO ") + nome + QStringLiteral(" ( XLINHA");
    for (const FieldLayout &f : std::as_const(*fields))
        insert += QStringLiteral(", ") + f.nome;
    insert += QStringLiteral(") VALUES ( :XLINHA");
    // Same field order as the column list above, or values would land in the wrong columns. No
    // comma is added here: valueExpression has to bring its own.
    for (const FieldLayout &f : std::as_const(*fields))
        insert += f.valueExpression();
    insert += u')';
    return insert;
}

void TextRoute::run(const Layout &layout, const QString &fileName, double idCamara)
{
    const Platform::BusyCursor busy;
    const ProgressScope shown(m_progress);
    const QStringList lines = readLines(fileName);
    for (const RecordLayout &registro : layout.registros)
        importRecordLayout(registro, lines, idCamara);
}

TrialReport TextRoute::trial(const Layout &layout, const QString &fileName, double idCamara)
{
    TrialReport report;
    m_verdicts = &report.verdicts;
    const auto done = qScopeGuard([this] { m_verdicts = nullptr; });
    run(layout, fileName, idCamara);
    return report;
}

void TextRoute::importRecordLayout(const RecordLayout &registro, const QStringList &lines, double idCamara)
{
    const StagingTableLock lock(registro.nome);
    QList<FieldLayout> fields;
    const QString insert = PrepararTabelaTemporaria(registro.nome, registro.id, &fields);
    const StagingTable dropped(registro.nome);
    if (m_verdicts) {
        trialRecordLayout(registro, fields, insert, lines, idCamara);
        return;
    }
    // The table is made first, apart: on the server a definition ends the open transaction.
    // The file's records are staged and committed before the update statements' transaction,
    // so that the write lock is held for the applying only; the staged rows are nobody
    // else's (the lock of the table's name), and a failure drops them with the table.
    {
        Platform::TransactionGuard staging(mainConnection());
        stage(registro, fields, insert, lines);
        staging.commit();
    }
    Platform::TransactionGuard transaction(mainConnection());
    // Alone among the writers of the boxes' places until the commit: the update
    // statements are the layout's, whose checks no lock of a box or address could know.
    CheckLocks::lockManyBoxes(mainConnection());
    apply(registro, idCamara);
    transaction.commit();
}

void TextRoute::trialRecordLayout(const RecordLayout &registro, const QList<FieldLayout> &fields,
                                  const QString &insert, const QStringList &lines, double idCamara)
{
    TrialTransaction transaction(mainConnection());
    m_trial = &transaction;
    const auto done = qScopeGuard([this] { m_trial = nullptr; });
    const qsizetype first = m_verdicts->size();
    stage(registro, fields, insert, lines);
    if (insert.isEmpty())
        return; // no table: every record has its error already
    apply(registro, idCamara);

    // A staged record that no update ran for is outside the criterion.
    QSet<qint64> judged;
    for (qsizetype i = first; i < m_verdicts->size(); ++i)
        judged.insert(m_verdicts->at(i).record);
    Platform::Query staged;
    staged.setSql(QStringLiteral("SELECT XLINHA FROM ") + registro.nome);
    staged.open();
    for (; !staged.eof(); staged.next()) {
        const qint64 record = staged.field(0).asInteger();
        if (!judged.contains(record))
            m_verdicts->append({registro.nome, record, RecordVerdict::Kind::OutsideCriterion, QString()});
    }
    std::stable_sort(m_verdicts->begin() + first, m_verdicts->end(),
                     [](const RecordVerdict &a, const RecordVerdict &b) { return a.record < b.record; });
}

void TextRoute::stage(const RecordLayout &registro, const QList<FieldLayout> &fields, const QString &insert,
                      const QStringList &lines)
{
    const int perLine = registro.recordsPerLine(lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.first()));
    m_progress.setRange(int(lines.size()) * perLine);

    Platform::Query Q_Insert_Temp;
    if (!insert.isEmpty())
        Q_Insert_Temp.setSql(insert);
    qint64 counter = 0;
    for (const QString &line : lines) {
        int offset = 0;
        for (int k = 0; k < perLine; ++k) {
            ++counter;
            const auto insertRecord = [&] {
                if (insert.isEmpty())
                    throw Platform::Error(
                        QCoreApplication::translate("Import", "O layout de registro %1 não tem campos.")
                            .arg(registro.nome));
                Q_Insert_Temp.setInteger(QStringLiteral("XLINHA"), counter);
                for (const FieldLayout &f : fields)
                    Q_Insert_Temp.setText(f.nome, line.mid(std::max(f.posicaoInicial, 1) - 1 + offset, f.tamanho));
                Q_Insert_Temp.exec();
            };
            if (m_trial) {
                // A record that is not staged is judged here; the staged ones by their update.
                if (const QString failed = m_trial->attempt(insertRecord); !failed.isEmpty())
                    m_verdicts->append({registro.nome, counter, RecordVerdict::Kind::Error, failed});
            } else {
                try {
                    insertRecord();
                } catch (const Platform::Error &e) {
                    throw Platform::Error(recordError(counter, e.message()));
                }
            }
            m_progress.step();
            offset += registro.tamanhoLinha;
        }
    }
}

void TextRoute::apply(const RecordLayout &registro, double idCamara)
{
    Platform::Query Q_Atualizacao;
    Q_Atualizacao.setSql(registro.sqlAtualizacao);
    Platform::Query Q_Temp;
    Q_Temp.setSql(QStringLiteral("SELECT * FROM ") + registro.nome
                  + (registro.criterioAtualizacao.isEmpty() ? QString()
                                                            : QStringLiteral(" WHERE ") + registro.criterioAtualizacao));
    Q_Temp.open();
    int rows = 0;
    for (Q_Temp.first(); !Q_Temp.eof(); Q_Temp.next())
        ++rows;
    m_progress.setRange(rows);

    const ColumnLookup column = [&Q_Temp](const QString &name) -> std::optional<QVariant> {
        if (!Q_Temp.hasField(name))
            return std::nullopt;
        return Q_Temp.field(name).value();
    };
    int applied = 0;
    for (Q_Temp.first(); !Q_Temp.eof(); Q_Temp.next()) {
        const auto update = [&] {
            bindUpdateParameters(Q_Atualizacao, idCamara, column);
            Q_Atualizacao.exec();
        };
        if (m_trial) {
            const QString failed = m_trial->attempt(update);
            m_verdicts->append({registro.nome, Q_Temp.field(QStringLiteral("XLINHA")).asInteger(),
                                failed.isEmpty() ? RecordVerdict::Kind::WouldImport : RecordVerdict::Kind::Error,
                                failed});
        } else {
            try {
                update();
            } catch (const Platform::Error &e) {
                throw Platform::Error(recordError(applied, e.message()));
            }
        }
        ++applied;
        m_progress.step();
    }
}

} // namespace Import
