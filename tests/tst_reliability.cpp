// The host program under faults and load, on a demo plant built once per run:
// killed at random moments while it writes, two of them reading the same boxes,
// a scanner's rhythm while the list reloads, and what a session leaves on disk.
// On a PostgreSQL server the same, but for what is about the embedded file itself (its
// log, its index, its rights): a killed host leaves nothing half written there either.
// Sizes are bounded for CTest; docs/reliability.md gives the long runs
// (RELIABILITY_ROUNDS, RELIABILITY_LABELS, RELIABILITY_CONTENTION_SECONDS, RELIABILITY_SECONDS).
#include "erpdb/collectorsamples.h"
#include "erpdb/demoplant.h"
#include "support/erpfile.h"
#include "support/erptables.h"
#include "support/erptestdatabase.h"
#include "support/hostenvironment.h"

#include <QDirIterator>
#include <QSqlQuery>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int setting(const char *name, int bounded)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : bounded;
}

// The demo users' password and the role's, as this run sets them: texts that occur
// nowhere else, so that finding one on disk or in the output is a leak. On the server the
// role's is the one the tests' template database was built with.
const QString kUserPassword = QStringLiteral("Usr7pQ2xVb9LmSenha");
const QString kRolePassword =
    ErpTestDatabase::onServer() ? ErpTestDatabase::rolePassword() : QStringLiteral("PAPEL8ZtK4wR1nNj6Hc");

// A host process of the test: started, watched line by line, killed or waited for.
class HostRun
{
public:
    // `wrapper` runs the host (another user's, for instance) when given.
    HostRun(const QString &folder, const QStringList &arguments, const QStringList &environment = {},
            const QStringList &wrapper = {})
    {
        m_process.setProcessEnvironment(hostEnvironment(folder, environment));
        // The demo plant's users log on with their demo passwords unless the test gives one.
        const QStringList all = QStringList{QStringLiteral("--demo-password")} + arguments;
        if (wrapper.isEmpty())
            m_process.start(QStringLiteral(HOST_PROGRAM), all);
        else
            m_process.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral(HOST_PROGRAM)} + all);
    }
    ~HostRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Waits until `count` lines starting with `start` were printed; false when the
    // host ended first.
    bool waitForLines(const QString &start, int count)
    {
        for (;;) {
            collect();
            if (linesStartingWith(start).size() >= count)
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
    }
    // Whether the host has ended, its output so far collected, without waiting.
    bool hasEnded()
    {
        m_process.waitForReadyRead(0);
        collect();
        return m_process.state() == QProcess::NotRunning;
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
        collect();
    }
    // The exit code; -1 when it did not end within the (generous) time, -2 when it crashed.
    int finish()
    {
        const bool ended = m_process.waitForFinished(600000);
        collect();
        if (!ended)
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

    QStringList linesStartingWith(const QString &start) const
    {
        QStringList found;
        for (const QString &line : m_out)
            if (line.startsWith(start))
                found.append(line);
        return found;
    }
    QString output() const { return m_out.join(u'\n') + u'\n' + m_err; }

private:
    void collect()
    {
        m_pending += m_process.readAllStandardOutput();
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0; m_pending.remove(0, end + 1))
            m_out.append(QString::fromUtf8(m_pending.left(end)));
        m_err += QString::fromUtf8(m_process.readAllStandardError());
    }

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_out;
    QString m_err;
};

QString writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return marks.join(u',');
}

QVariantList values(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

// The staging table locks of the embedded database are flocks on files beside it:
// the ones still held by some process, which none should be once the host is gone.
QStringList heldStagingLocks(const QString &dbFolder)
{
    QStringList held;
    const QDir locks(QDir(dbFolder).filePath(QStringLiteral("erp.db.locks")));
    for (const QString &name : locks.entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(locks.filePath(name)).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            held << name;
        ::close(fd);
    }
    return held;
}

// On the server the staging tables' locks are advisory locks of sessions: none may be
// left once the host is gone. The server ends a killed client's session when it next
// reads from it: those still ending are waited for first.
QStringList heldServerLocks(const ErpFile &erp)
{
    const QString others = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND pid <> pg_backend_pid()");
    while (erp.column(others).value(0) != QLatin1String("0"))
        QThread::msleep(20);
    return erp.column(QStringLiteral("SELECT objid FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                     "WHERE l.locktype = 'advisory' AND d.datname = current_database()"));
}

// The staging tables an import left (TMP_…), by name.
QList<ErpTables::Table> stagingTables(const ErpFile &erp)
{
    QList<ErpTables::Table> found;
    for (const ErpTables::Table &table : ErpTables::all(erp.database()))
        if (ErpTables::bareName(table).startsWith(QLatin1String("TMP"), Qt::CaseInsensitive))
            found.append(table);
    return found;
}

// A file's rights bind root only through another user: as root, the host runs as
// nobody on a folder given to nobody.
QStringList asOrdinaryUser(const QString &folder)
{
    if (::geteuid() != 0)
        return {};
    QDirIterator every(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const auto give = [](const QString &path) { return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0; };
    give(folder);
    while (every.hasNext())
        give(every.next());
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Reliability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void killedReadingsLeaveTheDatabaseConsistent();
    void twoWorkstationsOnTheSameBoxes();
    void scannerRhythmWhileTheListReloads();
    void passwordsNeverWrittenInTheClear();
    void programsStartedGetNoSecrets();
    void aReadingWaitsForAnImport();
    void everyCommandEnds_data();
    void everyCommandEnds();
    void filesBesideTheDatabase_data();
    void filesBesideTheDatabase();

private:
    // One kind of work the host is killed in the middle of. More kinds (transfers,
    // imports) add a script of their own and the checks of what they write.
    struct Scenario
    {
        QString name;
        std::function<QString(int round)> script;   // the session's script for a round
        QString progress;                            // the line printed once per step done
        int steps = 0;                               // such lines a whole round prints
        int longestPauseMs = 30;                     // the kill falls up to this long after a step
        QString done;                                // what a step's line says when it went through
        std::function<QString(const ErpFile &)> problem; // empty when what it wrote is whole
        std::function<QString(const ErpFile &)> state;   // what a round left, for the run's log (optional)
    };

    QString scriptPath(const QString &name) const { return m_dir->filePath(name); }
    // The run's own scanner folder and both passwords, as the demo plant was created with them.
    QStringList environment(const QString &tmp = QStringLiteral("tmp")) const
    {
        return {"TMPDIR=" + m_dir->filePath(tmp), "ERP_PASSWORD=" + kUserPassword, "TORVI_ROLE_PASSWORD=" + kRolePassword,
                QStringLiteral("ENDERECAMENTO_SOUNDS=" SOUNDS_DIR)};
    }
    QStringList hostArguments(const QString &script) const
    {
        return {"--db", m_db, "--script", script};
    }
    // Checks what any run must leave: a sound file and one open addressing a box at most.
    QString databaseProblem(const ErpFile &erp) const;
    static QStringList twiceOpen(const ErpFile &erp);
    Scenario readingScenario(const QStringList &labels) const;
    Scenario transferScenario(const QStringList &labels) const;
    enum class Route { Text, Binary };
    Scenario importScenario(Route route, const QStringList &boxes) const;
    // Boxes in stock, placed once, away from the addresses the other scenarios use.
    QStringList importedBoxes(int count) const;
    // Boxes once placed keep exactly one open addressing, their rows where it says.
    static std::function<QString(const ErpFile &)> placementCheck(const QStringList &labels);

    QTemporaryDir m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db; // the embedded database's folder, or the server's database's address
    // On the server: the plant's database, its users' roles' prefix, and the test's copy.
    QString m_serverTemplate, m_rolePrefix, m_serverCopy;
    QString m_chamberId;
    QStringList m_addresses; // two codes (BUSCA) of addresses of chamber 1 that take any product
    QStringList m_addressIds;
    // Addresses that take any product, the emptiest: one of chamber 1 (besides the two above), one of chamber 2.
    QString m_transferFrom, m_transferTo;
    QString m_transferFromId, m_transferToId;
    QStringList m_stock;
    QStringList m_twiceBefore;
};

void tst_Reliability::initTestCase()
{
    // The demo plant, created once: each test works on a copy. On the server the host
    // never creates one: made here, with the run's passwords.
    QString db = m_template.filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(m_template.filePath(QStringLiteral("tmp"))));
    if (ErpTestDatabase::onServer()) {
        m_serverTemplate = ErpTestDatabase::serverDatabaseWithoutUsers(&m_rolePrefix);
        qputenv("ERPDB_DEMO_PASSWORD", kUserPassword.toUtf8());
        ErpDb::OpenOptions options;
        options.server = ErpTestDatabase::serverOptions(m_serverTemplate);
        options.connectionName = QStringLiteral("reliability-plant");
        options.createIfMissing = false;
        ErpDb::generateDemoPlant(ErpDb::open(options), ErpDb::PlantSize::demo(), 20240601);
        ErpDb::close(options.connectionName);
        qunsetenv("ERPDB_DEMO_PASSWORD");
        db = ErpDb::serverUrl(options.server);
    } else {
        HostRun create(m_template.path(),
                       {"--db", db, "--script", writeFile(m_template.filePath("empty.txt"), "# nothing\n")},
                       {"TMPDIR=" + m_template.filePath(QStringLiteral("tmp")), "ERPDB_DEMO_PASSWORD=" + kUserPassword,
                        "TORVI_ROLE_PASSWORD=" + kRolePassword});
        const int created = create.finish();
        QVERIFY2(created == 0, qPrintable(create.output()));
    }

    const ErpFile erp(db);
    QVERIFY(erp.isOpen());
    m_chamberId = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
    const QStringList addresses =
        erp.column("SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a "
                   "WHERE a.ID_CAMARA = ? AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' "
                   "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND a.TIPO_ENDERECO = 'C' "
                   "AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' ORDER BY a.NUMERO_POSICOES - (SELECT COUNT(*) "
                   "FROM torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) DESC "
                   "LIMIT 2",
                   {m_chamberId});
    QVERIFY2(addresses.size() == 2 && !addresses.first().startsWith("error"), qPrintable(addresses.join(u'\n')));
    for (const QString &address : addresses) {
        m_addressIds << address.section(u' ', 0, 0);
        m_addresses << address.section(u' ', 1, 1);
    }
    // Room for every box a run may bring, so that the address's size refuses none.
    QCOMPARE(erp.column("UPDATE torvi_mat__ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 100000 "
                        "WHERE ID_ENDERECO_ALMOXARIFADO IN (" + m_addressIds.join(u',') + ")"),
             QStringList{});
    const auto emptiestAddress = [&erp](int chamberCode, const QStringList &besides) {
        return erp
            .column("SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, "
                    "torvi_mat__CAMARA c WHERE c.ID_CAMARA = a.ID_CAMARA AND c.CODIGO_CAMARA = ? AND a.ATIVO = 1 "
                    "AND IFNULL(a.SITUACAO, 'L') <> 'B' AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 "
                    "AND a.TIPO_ENDERECO = 'C' AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' "
                    "AND a.ID_ENDERECO_ALMOXARIFADO NOT IN (" + (besides.isEmpty() ? QStringLiteral("0") : besides.join(u',')) + ") "
                    // No box of the plant's own inconsistency there: the transfer would carry it along.
                    "AND NOT EXISTS (SELECT 1 FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_ENDERECO_ALMOXARIFADO = "
                    "a.ID_ENDERECO_ALMOXARIFADO AND e.DATA_SAIDA IS NULL AND e.ID_LOTE_ENTRADA IN (SELECT x.ID_LOTE_ENTRADA "
                    "FROM torvi_pcp__ENDERECAMENTO_CAIXA x WHERE x.DATA_SAIDA IS NULL GROUP BY x.ID_LOTE_ENTRADA "
                    "HAVING COUNT(*) > 1)) "
                    "ORDER BY (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = "
                    "a.ID_ENDERECO_ALMOXARIFADO), a.BUSCA LIMIT 1",
                    {chamberCode})
            .value(0);
    };
    const QString from = emptiestAddress(1, m_addressIds), to = emptiestAddress(2, {});
    QVERIFY2(!from.isEmpty() && !from.startsWith("error") && !to.isEmpty() && !to.startsWith("error"),
             qPrintable(from + u'\n' + to));
    QCOMPARE(erp.column("UPDATE torvi_mat__ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 100000 "
                        "WHERE ID_ENDERECO_ALMOXARIFADO IN (?, ?)",
                        {from.section(u' ', 0, 0), to.section(u' ', 0, 0)}),
             QStringList{});
    m_transferFrom = from.section(u' ', 1, 1);
    m_transferTo = to.section(u' ', 1, 1);
    m_transferFromId = from.section(u' ', 0, 0);
    m_transferToId = to.section(u' ', 0, 0);
    m_stock = readableStock(erp, 100000);
    QVERIFY2(m_stock.size() >= 500, qPrintable(QString::number(m_stock.size())));
    // The demo plant shows the inconsistency list a box with two open stays: it is no harness's doing.
    m_twiceBefore = twiceOpen(erp);
}

void tst_Reliability::cleanupTestCase()
{
    if (!m_serverTemplate.isEmpty())
        ErpTestDatabase::dropServerDatabase(m_serverTemplate, m_rolePrefix);
}

void tst_Reliability::cleanup()
{
    if (!m_serverCopy.isEmpty())
        ErpTestDatabase::dropServerDatabase(m_serverCopy, QString());
    m_serverCopy.clear();
}

void tst_Reliability::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("tmp"))));
    if (ErpTestDatabase::onServer()) {
        m_serverCopy = ErpTestDatabase::copyOfServerDatabase(m_serverTemplate);
        m_db = ErpDb::serverUrl(ErpTestDatabase::serverOptions(m_serverCopy));
        return;
    }
    m_db = m_dir->filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(m_db));
    QDirIterator files(m_template.filePath(QStringLiteral("db")), QDir::Files);
    while (files.hasNext()) {
        const QString from = files.next();
        if (from.contains(QLatin1String("erp.db")))
            QVERIFY(QFile::copy(from, QDir(m_db).filePath(files.fileName())));
    }
}

QStringList tst_Reliability::twiceOpen(const ErpFile &erp)
{
    return erp.column(QStringLiteral("SELECT ID_LOTE_ENTRADA FROM torvi_pcp__ENDERECAMENTO_CAIXA WHERE DATA_SAIDA IS NULL "
                                     "GROUP BY ID_LOTE_ENTRADA HAVING COUNT(*) > 1 ORDER BY 1"));
}

QString tst_Reliability::databaseProblem(const ErpFile &erp) const
{
    // The file's own pages; a server keeps its own.
    const QStringList integrity =
        erp.onServer() ? QStringList{QStringLiteral("ok")} : erp.column(QStringLiteral("PRAGMA integrity_check"));
    if (integrity != QStringList{QStringLiteral("ok")})
        return QStringLiteral("integrity_check: ") + integrity.join(u'\n');
    const QStringList twice = twiceOpen(erp);
    if (twice != m_twiceBefore)
        return QStringLiteral("boxes with two open addressings: ") + twice.join(u' ');
    return {};
}

tst_Reliability::Scenario tst_Reliability::readingScenario(const QStringList &labels) const
{
    Scenario s;
    s.name = QStringLiteral("reading");
    // Each round takes the boxes to the other address, so that every label writes.
    s.script = [this, labels](int round) {
        QStringList lines{"camara 1", "endereco " + m_addresses.at(round % 2)};
        for (const QString &label : labels)
            lines << "etiqueta " + label;
        return lines.join(u'\n');
    };
    s.progress = QStringLiteral("host: etiqueta ");
    s.steps = int(labels.size());
    // A reading closes the box's stay and opens the next one in one transaction.
    s.problem = placementCheck(labels);
    return s;
}

std::function<QString(const ErpFile &)> tst_Reliability::placementCheck(const QStringList &labels)
{
    // A box once placed keeps exactly one open addressing, and its row is where that one says.
    auto placed = std::make_shared<QStringList>();
    return [labels, placed](const ErpFile &erp) {
        const QString among = "l.NUMERO_CAIXA IN (" + placeholders(labels.size()) + ") ";
        const QString open = QStringLiteral(
            "(SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA "
            "AND e.DATA_SAIDA IS NULL)");
        const QStringList elsewhere = erp.column(
            "SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE " + among + "AND " + open + " > 0 "
            "AND NOT EXISTS (SELECT 1 FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA "
            "AND e.DATA_SAIDA IS NULL AND e.ID_CAMARA IS l.ID_CAMARA "
            "AND e.ID_ENDERECO_ALMOXARIFADO IS l.ID_ENDERECO_ALMOXARIFADO)",
            values(labels));
        if (!elsewhere.isEmpty())
            return QStringLiteral("box rows elsewhere than their addressing: ") + elsewhere.join(u' ');
        const QStringList once = erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE " + among
                                                + "AND " + open + " = 1 ORDER BY 1",
                                            values(labels));
        QStringList lost;
        for (const QString &box : std::as_const(*placed))
            if (!once.contains(box))
                lost << box;
        if (!lost.isEmpty())
            return QStringLiteral("placed boxes without exactly one open addressing: ") + lost.join(u' ');
        *placed = once;
        return QString();
    };
}

tst_Reliability::Scenario tst_Reliability::transferScenario(const QStringList &labels) const
{
    Scenario s;
    s.name = QStringLiteral("transfer");
    // The boxes go between an address of chamber 1 and one of chamber 2 on the transfer
    // screen, the way they lie: read into chamber 1 first while they are not all there.
    s.script = [this, labels](int) {
        const ErpFile erp(m_db);
        const auto at = [&erp, &labels](int chamber, const QString &address) {
            return erp
                .column("SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l, torvi_mat__CAMARA c, "
                        "torvi_mat__ENDERECO_ALMOXARIFADO a WHERE c.ID_CAMARA = l.ID_CAMARA AND c.CODIGO_CAMARA = "
                        + QString::number(chamber) + " AND a.ID_ENDERECO_ALMOXARIFADO = l.ID_ENDERECO_ALMOXARIFADO "
                        "AND a.BUSCA = " + address + " AND l.NUMERO_CAIXA IN (" + placeholders(labels.size()) + ")",
                        values(labels))
                .value(0)
                .toInt();
        };
        if (at(2, m_transferTo) == labels.size())
            return QStringLiteral("camara 1\ntransferir 2 %1 1 %2\n").arg(m_transferTo, m_transferFrom);
        QStringList lines{"camara 1", "endereco " + m_transferFrom};
        if (at(1, m_transferFrom) != labels.size())
            for (const QString &label : labels)
                lines << "etiqueta " + label;
        lines << QStringLiteral("transferir 1 %1 2 %2").arg(m_transferFrom, m_transferTo);
        return lines.join(u'\n');
    };
    s.progress = QStringLiteral("host: transferir ");
    s.steps = 1;
    s.done = QStringLiteral(" transferidas");
    s.longestPauseMs = 1500; // the kill falls among the readings, the transfer and after it
    // One transaction a click: the boxes placed all lie together, in one place or the other.
    const auto placement = placementCheck(labels);
    s.problem = [this, labels, placement](const ErpFile &erp) {
        const QString problem = placement(erp);
        if (!problem.isEmpty())
            return problem;
        const QStringList places = erp.column(
            "SELECT DISTINCT c.CODIGO_CAMARA || '/' || a.BUSCA FROM torvi_pcp__LOTE_ENTRADA l, torvi_mat__CAMARA c, "
            "torvi_mat__ENDERECO_ALMOXARIFADO a WHERE c.ID_CAMARA = l.ID_CAMARA AND a.ID_ENDERECO_ALMOXARIFADO = "
            "l.ID_ENDERECO_ALMOXARIFADO AND l.NUMERO_CAIXA IN (" + placeholders(labels.size()) + ") "
            "AND a.BUSCA IN (" + m_transferFrom + ", " + m_transferTo + ")",
            values(labels));
        return places.size() > 1 ? QStringLiteral("a transfer half applied: boxes in ") + places.join(u' ') : QString();
    };
    return s;
}

QStringList tst_Reliability::importedBoxes(int count) const
{
    const ErpFile erp(m_db);
    return erp.column(
        "SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.EXPEDIDO = 0 AND l.CANCELADO = 0 "
        "AND LENGTH(l.NUMERO_CAIXA) = 11 "
        "AND (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA x WHERE x.NUMERO_CAIXA = l.NUMERO_CAIXA) = 1 "
        "AND (SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA "
        "AND e.DATA_SAIDA IS NULL) = 1 "
        "AND NOT EXISTS (SELECT 1 FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA "
        "AND e.DATA_SAIDA IS NULL AND e.ID_ENDERECO_ALMOXARIFADO IN (?, ?, ?, ?)) "
        "ORDER BY l.ID_LOTE_ENTRADA LIMIT " + QString::number(count),
        {m_transferFromId, m_transferToId, m_addressIds.at(0), m_addressIds.at(1)});
}

tst_Reliability::Scenario tst_Reliability::importScenario(Route route, const QStringList &boxes) const
{
    Scenario s;
    const bool text = route == Route::Text;
    s.name = text ? QStringLiteral("import, text route") : QStringLiteral("import, binary route");
    const ErpFile erp(m_db);
    const QString layout =
        erp.column(QStringLiteral("SELECT MIN(l.ID_LAYOUT_IMP) FROM torvi_ven__LAYOUT_IMP l JOIN torvi_ven__LAYOUT_IMP_REGISTRO r "
                                  "ON r.ID_LAYOUT_IMP = l.ID_LAYOUT_IMP WHERE l.ORIGEM = 'CO' AND l.CODIGO_EMPRESA = 1 "
                                  "AND r.NOME = ?"),
                   {text ? QStringLiteral("TMP_COLETOR_ENDERECAMENTO") : QStringLiteral("COLETA")})
            .value(0);
    // Both files hold the same boxes, so that every import that commits gives each box
    // one more addressing, whichever route.
    s.script = [this, text, layout, boxes](int) {
        const QDir folder(m_dir->filePath(QStringLiteral("coletor")));
        folder.mkpath(QStringLiteral("."));
        QFile file(folder.filePath(text ? QStringLiteral("CAIXAS.TXT") : QStringLiteral("COLETA.BIN")));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The demo's text layout: box (11), reading time (DDMMYYYYHH24MISS), weight (99999V99).
            for (const QString &box : boxes)
                file.write(text ? box.toLatin1() + "15122026080000" + "0001250\r\n"
                                : ErpDb::binaryCollectorRecord("COL01", m_addresses.at(0).toInt(), 1, box.toLatin1()));
        }
        return QStringLiteral("camara 1\nimporta %1 %2\n").arg(layout, file.fileName());
    };
    s.progress = QStringLiteral("host: importa ");
    s.steps = 1;
    s.longestPauseMs = 2000; // the kill falls in the dialogue, the import or after it
    s.done = text ? QStringLiteral("Importação de arquivo Concluída!") : QStringLiteral("importado");

    const QString counts = "SELECT l.NUMERO_CAIXA || ' ' || (SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e "
                           "WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA) || ' ' || (SELECT COUNT(*) FROM "
                           "torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA AND "
                           "e.DATA_SAIDA IS NULL) FROM torvi_pcp__LOTE_ENTRADA l WHERE l.NUMERO_CAIXA IN ("
                           + placeholders(boxes.size()) + ")";
    QHash<QString, int> before;
    for (const QString &row : erp.column(counts, values(boxes)))
        before.insert(row.section(u' ', 0, 0), row.section(u' ', 1, 1).toInt());
    // What an import commits (the text route a record layout, the binary route the whole
    // file) is all there or absent: every box got the same number of addressings since,
    // and has one open. A staging table left by a kill is empty, or full if the kill fell
    // between the commit and the drop; its lock went with the process.
    s.problem = [this, counts, boxes, before](const ErpFile &erp) {
        QSet<int> added;
        QStringList notOnce;
        for (const QString &row : erp.column(counts, values(boxes))) {
            added.insert(row.section(u' ', 1, 1).toInt() - before.value(row.section(u' ', 0, 0)));
            if (row.section(u' ', 2, 2) != QLatin1String("1"))
                notOnce << row;
        }
        if (!notOnce.isEmpty())
            return QStringLiteral("boxes without exactly one open addressing: ") + notOnce.join(QStringLiteral(", "));
        if (added.size() != 1) {
            QList<int> sorted(added.begin(), added.end());
            std::sort(sorted.begin(), sorted.end());
            QStringList shown;
            for (int n : sorted)
                shown << QString::number(n);
            return QStringLiteral("an import half applied: boxes gained ") + shown.join(QStringLiteral(" or "))
                   + QStringLiteral(" addressings");
        }
        for (const ErpTables::Table &table : stagingTables(erp)) {
            const QString rows = erp.column("SELECT COUNT(*) FROM " + table.name).value(0);
            if (rows != QLatin1String("0") && rows.toInt() != boxes.size())
                return QStringLiteral("staging table %1 left with %2 rows").arg(table.name, rows);
        }
        const QStringList held = erp.onServer() ? heldServerLocks(erp) : heldStagingLocks(m_db);
        return held.isEmpty() ? QString() : QStringLiteral("staging table locks still held: ") + held.join(u' ');
    };
    s.state = [this, counts, boxes, before](const ErpFile &erp) {
        const QString row = erp.column(counts, values(boxes)).value(0);
        QStringList left{QStringLiteral("imports committed so far: %1")
                             .arg(row.section(u' ', 1, 1).toInt() - before.value(row.section(u' ', 0, 0)))};
        for (const ErpTables::Table &table : stagingTables(erp))
            left << QStringLiteral("staging table %1 left with %2 rows")
                        .arg(table.name, erp.column("SELECT COUNT(*) FROM " + table.name).value(0));
        const QStringList files = QDir(m_dir->filePath(QStringLiteral("coletor")))
                                      .entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &file : files)
            if (file != QLatin1String("CAIXAS.TXT") && file != QLatin1String("COLETA.BIN"))
                left << QStringLiteral("file %1 left").arg(file);
        return left.join(QStringLiteral("; "));
    };
    return s;
}

void tst_Reliability::killedReadingsLeaveTheDatabaseConsistent()
{
    const int rounds = setting("RELIABILITY_ROUNDS", 8);
    QRandomGenerator random(quint32(setting("RELIABILITY_SEED", int(QRandomGenerator::global()->bounded(1, 1 << 30)))));
    const QStringList imported = importedBoxes(1500);
    QCOMPARE(imported.size(), 1500);
    const QList<Scenario> scenarios{readingScenario(m_stock.mid(0, 12)), transferScenario(m_stock.mid(465, 30)),
                                    importScenario(Route::Text, imported), importScenario(Route::Binary, imported)};
    int killed = 0;
    for (int round = 0; round < rounds; ++round) {
        const Scenario &scenario = scenarios.at(round % scenarios.size());
        const QString script = writeFile(scriptPath("crash.txt"), scenario.script(round));
        HostRun host(m_dir->path(), hostArguments(script), environment());
        // Somewhere among the steps, a little after one of them, or before the first.
        const int after = int(random.bounded(scenario.steps + 1));
        const bool reached = after == 0 ? host.waitForLines(QStringLiteral("host: screen shown"), 1)
                                        : host.waitForLines(scenario.progress, after);
        int pauseMs = 0;
        if (reached) {
            pauseMs = int(random.bounded(scenario.longestPauseMs));
            QThread::msleep(pauseMs);
            host.kill();
            ++killed;
        } else {
            QVERIFY2(host.finish() == 0, qPrintable(host.output()));
            for (const QString &line : host.linesStartingWith(scenario.progress))
                QVERIFY2(line.endsWith(scenario.done), qPrintable(host.output()));
        }
        const ErpFile erp(m_db);
        const QString where = QStringLiteral("%1, round %2, killed after %3 steps: ").arg(scenario.name).arg(round).arg(after);
        const QString problem = databaseProblem(erp);
        QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
        const QString own = scenario.problem(erp);
        QVERIFY2(own.isEmpty(), qPrintable(where + own));
        if (scenario.state)
            qInfo("%s: %s", qPrintable(where + QStringLiteral("%1 ms later").arg(reached ? pauseMs : -1)),
                  qPrintable(scenario.state(erp)));
    }
    qInfo("%d rounds, %d killed", rounds, killed);

    // The next run works on the same database, every step to its end.
    for (const Scenario &scenario : scenarios) {
        HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("after.txt"), scenario.script(rounds))),
                     environment());
        QVERIFY2(host.finish() == 0, qPrintable(host.output()));
        QCOMPARE(host.linesStartingWith(scenario.progress).size(), scenario.steps);
        for (const QString &line : host.linesStartingWith(scenario.progress))
            QVERIFY2(line.endsWith(scenario.done), qPrintable(host.output()));
        const ErpFile erp(m_db);
        QCOMPARE(databaseProblem(erp), QString());
        QCOMPARE(scenario.problem(erp), QString());
    }
}

void tst_Reliability::twoWorkstationsOnTheSameBoxes()
{
    // Both read the same boxes again and again for a fixed time, in opposite orders,
    // into two addresses of one chamber: the boxes keep going from one to the other.
    const QStringList labels = m_stock.mid(12, qMin(setting("RELIABILITY_LABELS", 30), 100));
    const int seconds = setting("RELIABILITY_CONTENTION_SECONDS", 8);
    // Each pass also reads a cancelled box and a label no box has: refused every time.
    const QString cancelled = ErpFile(m_db)
                                  .column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.CANCELADO = 1 "
                                          "AND l.EXPEDIDO = 0 " + kReadableBox + "LIMIT 1")
                                  .value(0);
    QVERIFY(!cancelled.isEmpty());
    const QMap<QString, QString> refusedEveryPass{
        {cancelled, QStringLiteral("Caixa está cancelada!")},
        {QStringLiteral("99999999999"), QStringLiteral("Caixa não está cadastrada no sistema ou já foi expedida!")}};
    QStringList reversed(labels.crbegin(), labels.crend());
    std::vector<std::unique_ptr<HostRun>> hosts;
    for (int w = 0; w < 2; ++w) {
        QStringList lines{"camara 1", "endereco " + m_addresses.at(w), "repete " + QString::number(seconds)};
        QStringList read = w ? reversed : labels;
        read.insert(read.size() / 3, cancelled);
        read.insert(2 * read.size() / 3, QStringLiteral("99999999999"));
        for (const QString &label : std::as_const(read))
            lines << "etiqueta " + label;
        lines << "fim";
        const QString script = writeFile(scriptPath(QStringLiteral("station%1.txt").arg(w)), lines.join(u'\n'));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("tmp%1").arg(w))));
        hosts.push_back(std::make_unique<HostRun>(m_dir->path(), hostArguments(script),
                                                  environment(QStringLiteral("tmp%1").arg(w))));
    }
    int accepted = 0;
    int passesDone = 0;
    QMap<QString, int> refusals;
    for (auto &host : hosts) {
        QVERIFY2(host->finish() == 0, qPrintable(host->output()));
        // Every label is accounted for: recorded with the success sound (a move's own), or refused with
        // the screen's message and the error sound.
        const QStringList passes = host->linesStartingWith(QStringLiteral("host: repete "));
        QCOMPARE(passes.size(), 1);
        const int passCount = passes.first().section(u':', 2).trimmed().section(u' ', 0, 0).toInt();
        QVERIFY2(passCount >= 1, qPrintable(passes.first()));
        passesDone += passCount;
        const QStringList readings = host->linesStartingWith(QStringLiteral("host: etiqueta "));
        QCOMPARE(readings.size(), passCount * (labels.size() + refusedEveryPass.size()));
        for (const QString &line : readings) {
            const QString label = line.section(u':', 1, 1).section(u' ', 2);
            const QString outcome = line.section(u':', 2).trimmed();
            if (outcome.startsWith(QLatin1String("recusada: "))) {
                const QString message = outcome.section(QStringLiteral("; som: "), 0, 0).mid(10);
                QVERIFY2(!message.trimmed().isEmpty() && outcome.endsWith(QLatin1String("; som: Erro.wav")),
                         qPrintable(line));
                QVERIFY2(!refusedEveryPass.contains(label) || refusedEveryPass.value(label) == message, qPrintable(line));
                ++refusals[message];
                continue;
            }
            QVERIFY2(!refusedEveryPass.contains(label), qPrintable(line));
            // A box the other workstation had moved comes back with the sound of a move.
            const bool moved = outcome.startsWith(QLatin1String("aceita, movida de "));
            QVERIFY2(outcome.startsWith(QLatin1String("aceita"))
                         && outcome.endsWith(moved ? QLatin1String("; som: Movida.wav") : QLatin1String("; som: Ok.wav")),
                     qPrintable(line));
            ++accepted;
        }
    }
    for (const QString &message : refusedEveryPass)
        QCOMPARE(refusals.value(message), passesDone);
    QStringList refused;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
        refused << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key());
    qInfo("%d s, %lld boxes: %d labels accepted, refused: %s", seconds, qlonglong(labels.size()), accepted,
          refused.isEmpty() ? "none" : qPrintable(refused.join(QStringLiteral("; "))));
    const ErpFile erp(m_db);
    QCOMPARE(databaseProblem(erp), QString());
    QCOMPARE(readingScenario(labels).problem(erp), QString());
    // Each box is at one of the two addresses.
    QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA WHERE NUMERO_CAIXA IN (" + placeholders(labels.size())
                            + ") AND ID_ENDERECO_ALMOXARIFADO IN (" + m_addressIds.join(u',') + ")",
                        values(labels)),
             QStringList{QString::number(labels.size())});
}

void tst_Reliability::scannerRhythmWhileTheListReloads()
{
    // 50 labels a second, each accepted one reloading the screen's list.
    const int seconds = qMin(setting("RELIABILITY_SECONDS", 4), 7);
    const QStringList labels = m_stock.mid(112, 50 * seconds);
    QCOMPARE(labels.size(), 50 * seconds);
    QStringList lines{"camara 1", "endereco " + m_addresses.at(0)};
    for (const QString &label : labels)
        lines << "rajada " + label << "pausa 20";
    HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("rhythm.txt"), lines.join(u'\n'))),
                 environment());

    QVERIFY2(host.finish() == 0, qPrintable(host.output()));
    // The counter the operator sees is the labels recorded.
    QCOMPARE(host.linesStartingWith(QStringLiteral("host: screen closed")),
             QStringList{QStringLiteral("host: screen closed (contador %1)").arg(labels.size(), 6, 10, QLatin1Char('0'))});
    // Every label recorded at the address, in the order read.
    const ErpFile erp(m_db);
    const QStringList recorded = erp.column(
        "SELECT l.NUMERO_CAIXA FROM torvi_pcp__ENDERECAMENTO_CAIXA e JOIN torvi_pcp__LOTE_ENTRADA l "
        "ON l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA WHERE e.DATA_SAIDA IS NULL AND e.ID_ENDERECO_ALMOXARIFADO = ? "
        "AND l.NUMERO_CAIXA IN (" + placeholders(labels.size()) + ") "
        "ORDER BY e.ID_ENDERECAMENTO_CAIXA",
        QVariantList{m_addressIds.at(0)} + values(labels));
    QCOMPARE(recorded, labels);
    QCOMPARE(readingScenario(labels).problem(erp), QString());
    QCOMPARE(databaseProblem(erp), QString());
}

void tst_Reliability::passwordsNeverWrittenInTheClear()
{
    // A session with the library's own logging on: neither password is in what the
    // host and the library printed, nor in any file they wrote.
    QStringList lines{"camara 1", "endereco " + m_addresses.at(1), "etiqueta " + m_stock.at(499), "etiqueta 99999999999"};
    HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("secret.txt"), lines.join(u'\n'))),
                 environment() + QStringList{"QT_LOGGING_RULES=enderecamentocaixa*=true"});
    QVERIFY2(host.finish() == 0, qPrintable(host.output()));
    QVERIFY2(host.output().contains(QLatin1String("logged on as OPERADOR (password from ERP_PASSWORD)")),
             qPrintable(host.output()));

    const QList<QByteArray> forms = [] {
        QList<QByteArray> all;
        for (const QString &secret : {kUserPassword, kRolePassword})
            all << secret.toUtf8() << QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)
                << secret.toLower().toUtf8() << secret.toUpper().toUtf8();
        return all;
    }();
    for (const QByteArray &form : forms)
        QVERIFY2(!host.output().toUtf8().contains(form), qPrintable(host.output()));
    // On the server, what the session wrote is rows of its database.
    const ErpFile erp(m_db);
    if (erp.onServer())
        for (const ErpTables::Table &table : ErpTables::all(erp.database())) {
            const QByteArray rows = ErpTables::rowsText(erp.database(), table);
            for (const QByteArray &form : forms)
                QVERIFY2(!rows.contains(form), qPrintable(table.name));
        }
    int files = 0;
    QDirIterator every(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (every.hasNext()) {
        QFile file(every.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ++files;
        for (const QByteArray &form : forms)
            QVERIFY2(!bytes.contains(form), qPrintable(file.fileName()));
    }
    // The embedded database's files among them.
    QVERIFY(files >= (erp.onServer() ? 1 : 3));
}

void tst_Reliability::programsStartedGetNoSecrets()
{
    // Every program the session starts records its environment: the virtual scanner
    // (socat, found on the PATH) and the converter of the binary import (its shell's
    // environment), configured by its absolute path. A CONVXPF first on the PATH must
    // never run.
    const QDir bin(m_dir->filePath(QStringLiteral("bin")));
    QVERIFY(bin.mkpath(QStringLiteral(".")));
    const auto script = [](const QString &path, const QString &text) {
        return !writeFile(path, text).isEmpty()
               && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QString recorded = m_dir->filePath(QStringLiteral("environ-"));
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    QVERIFY2(!socat.isEmpty(), "socat is not on the PATH: scripts/setup installs it");
    QVERIFY(script(bin.filePath("socat"), "#!/bin/sh\nenv > '" + recorded + "socat'\nexec '" + socat + "' \"$@\"\n"));
    QVERIFY(script(bin.filePath("CONVXPF"), "#!/bin/sh\nenv > '" + recorded + "path'\nexit 1\n"));
    const QString converter = m_dir->filePath(QStringLiteral("conversor/CONVXPF"));
    QVERIFY(QDir().mkpath(QFileInfo(converter).absolutePath()));
    QVERIFY(script(converter, "#!/bin/sh\nenv > '" + recorded + "converter'\nexec '"
                                  + QFileInfo(QStringLiteral(HOST_PROGRAM)).absoluteDir().filePath("CONVXPF")
                                  + "' \"$@\"\n"));

    const Scenario import = importScenario(Route::Binary, importedBoxes(20));
    HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("secrets.txt"), import.script(0))),
                 environment()
                     + QStringList{"PATH=" + bin.path() + u':' + qEnvironmentVariable("PATH"),
                                   "ENDERECAMENTO_CONVXPF=" + converter, "ERPDB_DEMO_PASSWORD=" + kUserPassword,
                                   "ERPDB_DEMO_PASSWORD_OPERADOR=" + kUserPassword});
    QVERIFY2(host.finish() == 0, qPrintable(host.output()));
    QVERIFY2(host.linesStartingWith(import.progress).value(0).endsWith(import.done), qPrintable(host.output()));
    QVERIFY2(!QFile::exists(recorded + "path"), "the CONVXPF on the PATH ran");
    for (const QString &program : {QStringLiteral("socat"), QStringLiteral("converter")}) {
        const QByteArray environ = contentsOf(recorded + program);
        QVERIFY2(environ.contains("PATH="), qPrintable(program + " left no record"));
        // On the server also the connection's own password, which libpq takes from PGPASSWORD.
        QStringList secrets{kUserPassword, kRolePassword};
        if (ErpTestDatabase::onServer())
            secrets << ErpTestDatabase::ownerPassword();
        for (const QString &secret : std::as_const(secrets))
            QVERIFY2(!environ.contains(secret.toUtf8()), qPrintable(program + ":\n" + QString::fromUtf8(environ)));
    }
    const ErpFile erp(m_db);
    QCOMPARE(import.problem(erp), QString());
}

void tst_Reliability::aReadingWaitsForAnImport()
{
    // One workstation imports 30,000 records by the text route, whose update statements
    // hold the write lock in one transaction for seconds; another, whose wait for a lock
    // is set to 200 ms, starts once the records are staged, writes its hand-over rows and
    // reads a label. It waits for the import instead of failing, and both go through.
    const QStringList boxes = importedBoxes(1500);
    QCOMPARE(boxes.size(), 1500);
    const Scenario import = importScenario(Route::Text, boxes);
    const QString script = writeFile(scriptPath("import.txt"), import.script(0));
    {
        // Every box 20 times: each record closes its box's stay and opens one.
        QFile file(m_dir->filePath(QStringLiteral("coletor/CAIXAS.TXT")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int pass = 0; pass < 20; ++pass)
            for (const QString &box : boxes)
                file.write(box.toLatin1() + "15122026080000" + "0001250\r\n");
    }
    HostRun importing(m_dir->path(), hostArguments(script), environment());
    // Staged (committed apart, before the applying's transaction): the applying is under way.
    for (;;) {
        const ErpFile erp(m_db);
        const QList<ErpTables::Table> staging = stagingTables(erp);
        if (!staging.isEmpty() && erp.column("SELECT COUNT(*) FROM " + staging.first().name).value(0) == QLatin1String("30000"))
            break;
        QVERIFY2(!importing.hasEnded(), qPrintable(importing.output()));
        QThread::msleep(20);
    }
    const QString label = m_stock.at(0);
    HostRun reading(m_dir->path(),
                    hostArguments(writeFile(scriptPath("label.txt"),
                                            "camara 1\nendereco " + m_addresses.at(1) + "\netiqueta " + label + '\n')),
                    environment() + QStringList{QStringLiteral("ERPDB_BUSY_TIMEOUT_MS=200")});
    QVERIFY2(reading.finish() == 0, qPrintable(reading.output()));
    QVERIFY2(reading.linesStartingWith(QStringLiteral("host: etiqueta ")).value(0).contains(QLatin1String(": aceita")),
             qPrintable(reading.output()));
    QVERIFY2(importing.finish() == 0, qPrintable(importing.output()));
    QVERIFY2(importing.linesStartingWith(import.progress).value(0).endsWith(import.done), qPrintable(importing.output()));

    const ErpFile erp(m_db);
    QCOMPARE(databaseProblem(erp), QString());
    QCOMPARE(import.problem(erp), QString());
    QCOMPARE(placementCheck({label})(erp), QString());
}

void tst_Reliability::everyCommandEnds_data()
{
    // Commands that once left the host waiting for good: each ends with a line saying
    // what happened, and the database holds what the line says.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // in the output
    QTest::newRow("burst of 10,000 labels") << "burst" << 0 << "host: screen closed (contador 000500)";
    QTest::newRow("transfer that meets an error")
        << "transfer" << 5 << "0 transferidas; recusada: erro: database disk image is malformed";
    QTest::newRow("import of a folder") << "folder" << 1 << "the file dialog did not take";
}

void tst_Reliability::everyCommandEnds()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QStringList lines{"camara 1"};
    const QStringList boxes = m_stock.mid(0, kind == QLatin1String("burst") ? 500 : 3);
    if (kind == QLatin1String("burst")) {
        // Each box 20 times: the port's buffers fill long before the screen has read them.
        QStringList labels;
        for (int pass = 0; pass < 20; ++pass)
            labels += boxes;
        lines << "endereco " + m_addresses.at(0) << "rajada " + labels.join(u' ');
    }
    if (kind == QLatin1String("transfer")) {
        lines << "endereco " + m_transferFrom;
        for (const QString &box : boxes)
            lines << "etiqueta " + box;
        lines << QStringLiteral("transferir 1 %1 2 %2").arg(m_transferFrom, m_transferTo);
        // The transfer's rows cannot be written, as on a damaged page.
        const ErpFile erp(m_db);
        if (erp.onServer()) {
            QCOMPARE(erp.column("CREATE FUNCTION torvi_pcp.damaged() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'database disk image is malformed'; END $$"),
                     QStringList{});
            QCOMPARE(erp.column("CREATE TRIGGER damaged BEFORE INSERT ON torvi_pcp.enderecamento_caixa FOR EACH ROW "
                                "WHEN (NEW.operacao = 'T') EXECUTE FUNCTION torvi_pcp.damaged()"),
                     QStringList{});
        } else {
            QCOMPARE(erp.column("CREATE TRIGGER damaged BEFORE INSERT ON torvi_pcp__ENDERECAMENTO_CAIXA "
                                "WHEN NEW.OPERACAO = 'T' BEGIN SELECT RAISE(ABORT, 'database disk image is malformed'); END"),
                     QStringList{});
        }
    }
    if (kind == QLatin1String("folder")) {
        const QString folder = m_dir->filePath(QStringLiteral("coletor"));
        QVERIFY(QDir().mkpath(folder));
        lines << QStringLiteral("importa 1 ") + folder;
    }
    HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("ends.txt"), lines.join(u'\n'))), environment());
    QVERIFY2(host.finish() == exitCode, qPrintable(host.output()));
    QVERIFY2(host.output().contains(said), qPrintable(host.output()));

    const ErpFile erp(m_db);
    QCOMPARE(databaseProblem(erp), QString());
    const QString atAddress = "SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e JOIN torvi_pcp__LOTE_ENTRADA l "
                              "ON l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA JOIN torvi_mat__ENDERECO_ALMOXARIFADO a "
                              "ON a.ID_ENDERECO_ALMOXARIFADO = e.ID_ENDERECO_ALMOXARIFADO WHERE e.DATA_SAIDA IS NULL "
                              "AND a.BUSCA = ? AND l.NUMERO_CAIXA IN (" + placeholders(boxes.size()) + ")";
    if (kind == QLatin1String("burst"))
        QCOMPARE(erp.column(atAddress, QVariantList{m_addresses.at(0)} + values(boxes)),
                 QStringList{QString::number(boxes.size())});
    if (kind == QLatin1String("transfer")) {
        // The error is the transfer's line, and no box left: the transfer is one transaction.
        QVERIFY2(host.linesStartingWith(QStringLiteral("host: transferir ")).value(0).endsWith(said),
                 qPrintable(host.output()));
        QCOMPARE(erp.column(atAddress, QVariantList{m_transferFrom} + values(boxes)),
                 QStringList{QString::number(boxes.size())});
        QCOMPARE(placementCheck(boxes)(erp), QString());
    }
}

void tst_Reliability::filesBesideTheDatabase_data()
{
    // What lies beside erp.db when the host starts, and what the start must give.
    QTest::addColumn<QString>("beside");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // in the output

    // A killed session's log holds readings it committed: they are kept.
    QTest::newRow("own log of a killed session") << "own log" << 0 << "database opened";
    // The file was removed, its log stayed: a new plant is built, whole.
    QTest::newRow("log of a removed file") << "orphan log" << 0 << "database created with the demo plant";
    // An older copy put back beside the log of later work: refused, nothing read or written.
    QTest::newRow("older copy beside a newer log") << "older copy" << 4 << "não pertence ao banco de dados";
    // Rights: said before SQLite leaves a log file nobody can write.
    QTest::newRow("read-only database file") << "read-only file" << 4 << "erp.db\" não aceita gravação";
    QTest::newRow("read-only log index") << "read-only shm" << 4 << "erp.db-shm\" do registro de transações";
}

void tst_Reliability::filesBesideTheDatabase()
{
    // A server's readings a killed session committed stay: killedReadingsLeaveTheDatabaseConsistent.
    if (TestEngine::isPostgresql())
        QSKIP("about the embedded database's file");
    QFETCH(QString, beside);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const QString file = QDir(m_db).filePath(QStringLiteral("erp.db"));
    const QStringList labels = m_stock.mid(0, 12);
    const auto session = [&](const QString &address) {
        QStringList lines{"camara 1", "endereco " + address};
        for (const QString &label : labels)
            lines << "etiqueta " + label;
        return writeFile(scriptPath("beside.txt"), lines.join(u'\n'));
    };
    // Every reading of a session committed, then the host killed before it closed: its log stays.
    const auto killedAfterReadings = [&](const QString &address) {
        HostRun host(m_dir->path(), hostArguments(session(address)), environment());
        QVERIFY2(host.waitForLines(QStringLiteral("host: etiqueta "), int(labels.size())), qPrintable(host.output()));
        host.kill();
        QVERIFY(QFileInfo(file + "-wal").size() > 32);
    };

    QByteArray older;
    if (beside == QLatin1String("older copy")) {
        older = contentsOf(file);
        HostRun first(m_dir->path(), hostArguments(session(m_addresses.at(0))), environment());
        QVERIFY2(first.finish() == 0, qPrintable(first.output()));
    }
    if (beside == QLatin1String("own log") || beside == QLatin1String("older copy")
        || beside == QLatin1String("orphan log"))
        killedAfterReadings(m_addresses.at(1));
    if (beside == QLatin1String("orphan log"))
        QVERIFY(QFile::remove(file));
    if (beside == QLatin1String("older copy")) {
        QFile put(file);
        QVERIFY(put.open(QIODevice::WriteOnly | QIODevice::Truncate) && put.write(older) == older.size());
    }
    QStringList wrapper;
    if (beside == QLatin1String("read-only file")) {
        wrapper = asOrdinaryUser(m_dir->path());
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    if (beside == QLatin1String("read-only shm")) {
        // As a read-only start leaves it: SQLite gives the index the rights of the file.
        QVERIFY(!writeFile(file + "-shm", QString()).isEmpty());
        wrapper = asOrdinaryUser(m_dir->path());
        QVERIFY(QFile::setPermissions(file + "-shm", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QByteArray before = contentsOf(file);

    // A plant built anew gets the run's passwords.
    HostRun host(m_dir->path(), hostArguments(writeFile(scriptPath("empty.txt"), "# nothing\n")),
                 environment() + QStringList{"ERPDB_DEMO_PASSWORD=" + kUserPassword}, wrapper);
    QVERIFY2(host.finish() == exitCode, qPrintable(host.output()));
    QVERIFY2(host.output().contains(said), qPrintable(host.output()));
    if (exitCode != 0) {
        // Refused before anything was read through the log: the file is as it was.
        QVERIFY(contentsOf(file) == before);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
    }
    const ErpFile erp(m_db);
    QCOMPARE(databaseProblem(erp), QString());
    if (beside == QLatin1String("own log")) {
        QCOMPARE(placementCheck(labels)(erp), QString());
        QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e JOIN torvi_pcp__LOTE_ENTRADA l "
                            "ON l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA WHERE e.DATA_SAIDA IS NULL "
                            "AND e.ID_ENDERECO_ALMOXARIFADO = ? AND l.NUMERO_CAIXA IN (" + placeholders(labels.size()) + ")",
                            QVariantList{m_addressIds.at(1)} + values(labels)),
                 QStringList{QString::number(labels.size())});
    }
}

QTEST_GUILESS_MAIN(tst_Reliability)
#include "tst_reliability.moc"
