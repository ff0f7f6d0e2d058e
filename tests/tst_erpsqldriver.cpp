// The embedded ERP database as a Qt SQL driver: the logon proved on open, the
// connection prepared as ErpDb::open prepares it, the query layer and its Oracle
// statements, routines and transactions working through it.
#include "erpdb/embeddeddatabase.h"
#include "erpdb/erpsqldriver.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Platform;

namespace {

// Expected for each refused row except the locked account, so a wrong name, a wrong password and
// an empty one all read the same to the operator. The test compares it with databaseText() in
// full, so the wording has to match the driver's character for character.
const QString kLogonDenied = QStringLiteral("ORA-01017: invalid username/password; logon denied");

// A QERPSQLITE connection of the test, removed from Qt SQL when it goes.
class DriverConnection
{
public:
    // Adds the connection without opening it; each test calls open with its own user and password.
    // The random name matters because addDatabase replaces a connection that already has the name,
    // and openNeverCreatesAFile keeps two of these at once.
    explicit DriverConnection(const QString &path, const QString &options = QString())
        : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString(ErpDb::kDriverName), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
    }
    // Closes first, then removes the name from Qt's registry. Qt warns when handles or queries are
    // still in use at removal, so tests declare their QSqlDatabase and QSqlQuery variables after
    // the DriverConnection: locals go in reverse order, and those are gone by the time this runs.
    ~DriverConnection()
    {
        database().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QString name() const { return m_name; }
    // The false stops QSqlDatabase::database() from opening the connection by itself, which it
    // does by default. The tests need to see the outcome of their own open.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// Gives the first column of the first row. A failure comes back as a text starting with "failed:
// ", so a failing QCOMPARE prints the reason; toInt() turns that text into 0, which still differs
// from the non-zero numbers the tests expect. A statement without rows also counts as a failure.
QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("failed: ") + q.lastError().text();
    return q.value(0);
}

} // namespace

// Each test works on a fresh database file that two sessions share: the one ErpTestDatabase holds
// open, and one or more opened through the driver by DriverConnection. Comparing what the two
// sessions see is how the tests check users and transactions. For the query layer, a Connection
// named Login_Test adopts the driver's connection by name, and a Query given that alias then runs
// on it.
class tst_ErpSqlDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registeringTwiceKeepsOneDriver();
    void openProvesThePassword_data();
    void openProvesThePassword();
    void openNeverCreatesAFile();
    void connectionIsPreparedAsTheHostsIs_data();
    void connectionIsPreparedAsTheHostsIs();
    void oracleStatementsThroughTheQueryLayer_data();
    void oracleStatementsThroughTheQueryLayer();
    void dateColumnsReadBackAsDates();
    void transactionGuardCommitsOrRollsBack_data();
    void transactionGuardCommitsOrRollsBack();
    void transactionsOfQtSql();
    void driverAnswersAsSqlite();
    void closeEndsTheSessionAndReopens();

private:
    // The name has to be the one ErpTestDatabase gives its file, since the driver opens existing
    // databases and does not create one.
    QString path() const { return QDir(m_db->folder()).filePath(QStringLiteral("erp.db")); }
    // Counts the companies as the session behind the alias sees them. The default alias is not the
    // adopted Login_Test, so the same count can be taken from inside and from outside a
    // transaction.
    int companies(const QString &alias = QStringLiteral("Data_Base"));

    // Set from init() to cleanup() and null in between. Qt Test calls a _data function before
    // init(), so those functions must not use path() or m_db.
    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_ErpSqlDriver::initTestCase()
{
    // Qt looks the driver up by name in addDatabase, so it has to be registered before the first
    // DriverConnection is made. The registration holds for the whole process, hence once here and
    // not in init().
    ErpDb::registerDriver();
}

void tst_ErpSqlDriver::init()
{
    // The tests count on the rows that are there after these two lines, such as two companies and
    // four rows in LOTE_ENTRADA. A change to that data changes their expected numbers.
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

void tst_ErpSqlDriver::cleanup()
{
    // Runs after the test function has returned, so its DriverConnection has already closed the
    // file that goes away here.
    m_db.reset();
}

int tst_ErpSqlDriver::companies(const QString &alias)
{
    Query q(alias);
    // The Oracle form schema.table works here because the statement passes through Query.
    // Statements run directly with QSqlQuery name the same table torvi_fis__EMPRESA.
    q.setSql(QStringLiteral("select count(*) n from torvi_fis.empresa"));
    q.open();
    return int(q.field(0).asInteger());
}

void tst_ErpSqlDriver::registeringTwiceKeepsOneDriver()
{
    ErpDb::registerDriver();
    ErpDb::registerDriver();
    QCOMPARE(QSqlDatabase::drivers().count(QString(ErpDb::kDriverName)), 1);
    DriverConnection c(path());
    // Beyond being listed once, the driver must still produce a working connection after the
    // repeated registration.
    QVERIFY(c.database().open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
}

void tst_ErpSqlDriver::openProvesThePassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // An empty error means that the open must succeed; otherwise it is the exact database text.
    // The code is the Oracle number without its leading zero: ORA-01017 is expected as "1017".
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("code");

    QTest::newRow("right") << "SUPERVISOR" << "segredo1" << "" << "";
    QTest::newRow("name in lower case") << "supervisor" << "segredo1" << "" << "";
    QTest::newRow("wrong password") << "SUPERVISOR" << "segredo9" << kLogonDenied << "1017";
    QTest::newRow("password's case matters") << "SUPERVISOR" << "SEGREDO1" << kLogonDenied << "1017";
    QTest::newRow("unknown user") << "NINGUEM" << "segredo1" << kLogonDenied << "1017";
    QTest::newRow("no user") << "" << "segredo1" << kLogonDenied << "1017";
    QTest::newRow("no password") << "SUPERVISOR" << "" << kLogonDenied << "1017";
    // TORVI is the user of the host's own session, as the end of the test checks, and yet it is
    // refused here with the common text.
    QTest::newRow("the owner") << "TORVI" << "segredo1" << kLogonDenied << "1017";
    // The one refusal with a message of its own, so the operator can tell a locked account from a
    // mistyped password.
    QTest::newRow("locked account") << "BLOQUEADO" << "segredo1" << "ORA-28000: the account is locked" << "28000";
}

void tst_ErpSqlDriver::openProvesThePassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, error);
    QFETCH(QString, code);

    DriverConnection c(path());
    QSqlDatabase db = c.database();
    const bool opened = db.open(user, password);
    QCOMPARE(opened, error.isEmpty());
    QCOMPARE(db.isOpen(), opened);
    QCOMPARE(db.isOpenError(), !opened);
    QVERIFY(db.password().isEmpty()); // given to open only: the connection keeps none
    if (opened) {
        QCOMPARE(db.lastError().type(), QSqlError::NoError);
        // The row that logs on as "supervisor" also expects SUPERVISOR here: the session carries
        // the name in upper case, not as it was typed.
        QCOMPARE(scalar(db, QStringLiteral("select user()")).toString(), QStringLiteral("SUPERVISOR"));
        QCOMPARE(ErpDb::sessionInfo(db).user, QStringLiteral("SUPERVISOR"));
    } else {
        QCOMPARE(db.lastError().databaseText(), error);
        QCOMPARE(db.lastError().nativeErrorCode(), code);
        QCOMPARE(db.lastError().type(), QSqlError::ConnectionError);
        // Any string contains the empty string, so without this condition the row with no password
        // would fail whatever the error says.
        if (!password.isEmpty())
            QVERIFY(!db.lastError().text().contains(password));
        // Has to come before the exec that causes the warning. Qt Test also fails the test if the
        // announced message never arrives, so this checks the refusal as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::exec: database not open");
        QVERIFY(!QSqlQuery(db).exec(QStringLiteral("select 1")));
    }
    // The host's own session is another one and keeps its user.
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).user, QStringLiteral("TORVI"));
}

void tst_ErpSqlDriver::openNeverCreatesAFile()
{
    const QString missing = QDir(m_db->folder()).filePath(QStringLiteral("outro/erp.db"));
    DriverConnection c(missing);
    QSqlDatabase db = c.database();
    QVERIFY(!db.open(QStringLiteral("SUPERVISOR"), QStringLiteral("segredo1")));
    QVERIFY(!db.lastError().text().isEmpty());
    QVERIFY(!QFileInfo::exists(missing));

    // SQLite takes an empty file name as a request for a private temporary database and opens it,
    // so the driver has to refuse this case itself.
    DriverConnection unnamed{QString()};
    QVERIFY(!unnamed.database().open(QStringLiteral("SUPERVISOR"), QStringLiteral("segredo1")));
}

void tst_ErpSqlDriver::connectionIsPreparedAsTheHostsIs_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("busyTimeout");

    // Taken from OpenOptions and not written as a number, so the row follows the host's default
    // when that changes.
    QTest::newRow("defaults") << "" << ErpDb::OpenOptions().busyTimeoutMs;
    QTest::newRow("own busy timeout") << "QSQLITE_BUSY_TIMEOUT=1234" << 1234;
    // Two options parted by a semicolon and a space: the timeout must still be found behind the
    // first one.
    QTest::newRow("URI given again") << "QSQLITE_OPEN_URI; QSQLITE_BUSY_TIMEOUT=50" << 50;
}

void tst_ErpSqlDriver::connectionIsPreparedAsTheHostsIs()
{
    QFETCH(QString, options);
    QFETCH(int, busyTimeout);

    DriverConnection c(path(), options);
    QSqlDatabase db = c.database();
    QVERIFY2(db.open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")), qPrintable(db.lastError().text()));
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // SQLite keeps this setting per connection and leaves it off by default, so 1 shows that the
    // driver's open switched it on. WAL, in contrast, is recorded in the file itself.
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    // The connection's own wait for a write lock (it goes on behind an import), not SQLite's.
    QCOMPARE(ErpDb::busyTimeoutMs(db), busyTimeout);
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from torvi_pcp__LOTE_ENTRADA")).toInt(), 4);
}

void tst_ErpSqlDriver::oracleStatementsThroughTheQueryLayer_data()
{
    // The statements run in order on one session; the first column of the last one is compared
    // with expected, so a row needs at least one statement.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected");

    QTest::newRow("USER") << QStringList{"select user \"USER\" from dual"} << "SUPERVISOR";
    // nvl gives 'x' for the null, decode passes over the pair for 1 and takes 'dois' for 2, and
    // lpad fills '7' to '007': together xdois007.
    QTest::newRow("functions") << QStringList{"select nvl(null, 'x') || decode(2, 1, 'um', 2, 'dois') || "
                                              "lpad('7', 3, '0') v from dual"}
                               << "xdois007";
    // The sorting sits in the inner select because Oracle numbers rows before it sorts them. With
    // rownum applied outside, the result is the chamber with the highest id_camara.
    QTest::newRow("schema.table and rownum")
        << QStringList{"select descricao from (select descricao from torvi_mat.camara order by id_camara desc) "
                       "where rownum = 1"}
        << "Inativa";
    // The block stores 12 in package state and the select reads it back, which works only if both
    // statements reach the same session.
    QTest::newRow("package routine in a block")
        << QStringList{"BEGIN TORVI.PKG_TORVI.SET_EMPRESA(12); END;",
                       "select TORVI.PKG_TORVI.Get_Empresa EMPRESA from dual"}
        << "12";
    // The first statement is a select run for its effect. The second reads the open record of lot
    // 3: chamber 200, operation T, and the user who logged on through the driver, not the host's
    // TORVI.
    QTest::newRow("transfer routine")
        << QStringList{"select torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara(200, '12345678903') x "
                       "from dual",
                       "select e.id_camara || '/' || e.operacao || '/' || e.usuario from torvi_pcp.enderecamento_caixa e "
                       "where e.id_lote_entrada = 3 and e.data_saida is null"}
        << "200/T/SUPERVISOR";
    // The value depends on where the test data leaves the sequence; each row starts from a fresh
    // database, so other rows cannot move it on.
    QTest::newRow("sequence") << QStringList{"SELECT TORVI_PCP.SQ_ENDERECAMENTO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL"}
                              << "11";
    QTest::newRow("error catalogue") << QStringList{"select torvi.pkg_erro.mensagem_erro('ORA-20001: Caixa 9 não "
                                                    "encontrada') m from dual"}
                                     << "Caixa 9 não encontrada";
}

void tst_ErpSqlDriver::oracleStatementsThroughTheQueryLayer()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);

    DriverConnection c(path());
    QVERIFY(c.database().open(QStringLiteral("supervisor"), QStringLiteral("segredo1")));
    Connection login(QStringLiteral("Login_Test"));
    login.adopt(c.name());
    // Runs all statements but the last, which is opened below for its result. With a single
    // statement, 0 + 1 < 1 is false and nothing runs here.
    for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
        Query q(QStringLiteral("Login_Test"));
        q.setSql(statements.at(i));
        q.exec();
    }
    Query q(QStringLiteral("Login_Test"));
    q.setSql(statements.last());
    q.open();
    QCOMPARE(q.field(0).asString(), expected);
}

void tst_ErpSqlDriver::dateColumnsReadBackAsDates()
{
    DriverConnection c(path());
    QVERIFY(c.database().open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
    Connection login(QStringLiteral("Login_Test"));
    login.adopt(c.name());
    Query q(QStringLiteral("Login_Test"));
    q.setSql(QStringLiteral("select data from torvi_pcp.enderecamento_caixa where id_enderecamento_caixa = :id"));
    q.setInteger(QStringLiteral("id"), 1);
    q.open();
    // Checks the type of the value itself and not just what asDateTime() makes of it, as SQLite
    // has no date type of its own.
    QCOMPARE(q.field(0).value().typeId(), QMetaType::QDateTime);
    QCOMPARE(q.field(0).asDateTime().date(), QDate(2024, 3, 1));
}

void tst_ErpSqlDriver::transactionGuardCommitsOrRollsBack_data()
{
    QTest::addColumn<bool>("commit");
    QTest::newRow("committed") << true;
    QTest::newRow("not committed") << false;
}

void tst_ErpSqlDriver::transactionGuardCommitsOrRollsBack()
{
    QFETCH(bool, commit);

    DriverConnection c(path());
    QVERIFY(c.database().open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
    Connection login(QStringLiteral("Login_Test"));
    login.adopt(c.name());
    {
        // The block around the guard is what ends the transaction: its destructor rolls back
        // unless commit() was called. The counts inside the block are therefore taken while the
        // insert is still pending.
        TransactionGuard guard(login);
        Query q(QStringLiteral("Login_Test"));
        q.setSql(QStringLiteral("INSERT INTO torvi_fis.EMPRESA VALUES (3, 'Frigorífico Três')"));
        q.exec();
        QCOMPARE(companies(QStringLiteral("Login_Test")), 3);
        QCOMPARE(companies(), 2); // another workstation sees nothing uncommitted
        if (commit)
            guard.commit();
    }
    QVERIFY(!login.inTransaction());
    // Read through the other session, so 3 means that the insert was really committed and 2 that
    // it was undone.
    QCOMPARE(companies(), commit ? 3 : 2);
}

void tst_ErpSqlDriver::transactionsOfQtSql()
{
    DriverConnection c(path());
    QSqlDatabase db = c.database();
    QVERIFY(db.open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
    QVERIFY(db.transaction());
    // QSqlQuery is used directly here, so the table goes by its name in the SQLite file, with two
    // underscores between schema and table.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO torvi_fis__EMPRESA VALUES (3, 'Três')")));
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from torvi_fis__EMPRESA")).toInt(), 3);
    QVERIFY(db.rollback());
    QCOMPARE(scalar(db, QStringLiteral("select count(*) from torvi_fis__EMPRESA")).toInt(), 2);
    // A failure of the inner driver reaches the connection's lastError.
    QVERIFY(!db.commit());
    // The rollback above has ended the transaction, and SQLite reports an error for a COMMIT with
    // none active.
    QVERIFY(db.lastError().isValid());
}

void tst_ErpSqlDriver::driverAnswersAsSqlite()
{
    DriverConnection c(path());
    QSqlDatabase db = c.database();
    QVERIFY(db.open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
    QCOMPARE(db.driverName(), QString(ErpDb::kDriverName));
    // handle() returns a QVariant, and code that takes the SQLite handle out of it depends on this
    // type.
    QCOMPARE(db.driver()->handle().typeName(), "sqlite3*");
    QVERIFY(db.driver()->hasFeature(QSqlDriver::Transactions));
    QVERIFY(db.driver()->hasFeature(QSqlDriver::PreparedQueries));
    QVERIFY(db.tables().contains(QStringLiteral("torvi__USUARIO_BANCO")));
    QVERIFY(db.record(QStringLiteral("torvi_fis__EMPRESA")).contains(QStringLiteral("RAZAO_SOCIAL")));
    QCOMPARE(db.driver()->escapeIdentifier(QStringLiteral("a b"), QSqlDriver::TableName), QStringLiteral("\"a b\""));

    QSqlQuery q(db);
    // A named placeholder prepared and bound through Qt alone, without the query layer: company 2
    // is Frigorífico Dois.
    QVERIFY(q.prepare(QStringLiteral("select RAZAO_SOCIAL from torvi_fis__EMPRESA where CODIGO_EMPRESA = :c")));
    q.bindValue(QStringLiteral(":c"), 2);
    QVERIFY(q.exec());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Frigorífico Dois"));
}

void tst_ErpSqlDriver::closeEndsTheSessionAndReopens()
{
    DriverConnection c(path());
    QSqlDatabase db = c.database();
    QVERIFY(db.open(QStringLiteral("SUPERVISOR"), QStringLiteral("segredo1")));
    // Leaves a statement with an unread row across close(). SQLite does not fully close a
    // connection that still has unfinalized statements, so this is the harder case for the driver.
    QSqlQuery held(db);
    QVERIFY(held.exec(QStringLiteral("select user()")));
    db.close();
    QVERIFY(!db.isOpen());
    QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::exec: database not open");
    QVERIFY(!QSqlQuery(db).exec(QStringLiteral("select 1")));

    QVERIFY(db.open(QStringLiteral("OPERADOR"), QStringLiteral("segredo0")));
    // The same connection now answers with the new user, so nothing of SUPERVISOR's session has
    // carried over.
    QCOMPARE(scalar(db, QStringLiteral("select user()")).toString(), QStringLiteral("OPERADOR"));
    QVERIFY(!db.open(QStringLiteral("OPERADOR"), QStringLiteral("errada")));
    QVERIFY(!db.isOpen()); // a failed open leaves no earlier session behind
}

// Runs with a QCoreApplication, so a test in this class cannot create widgets.
QTEST_GUILESS_MAIN(tst_ErpSqlDriver)
#include "tst_erpsqldriver.moc"
