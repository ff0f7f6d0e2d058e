// Statements in the server's SQL run unchanged on each engine: the embedded SQLite
// database and PostgreSQL, with the server's routines stood in for by the test's own.
#include "sql/daynumber.h"
#include "sql/errors.h"
#include "sql/sqlite/oraclefunctions.h"
#include "sql/query.h"
#include "sql/postgres/postgresdialect.h"
#include "sql/sqlite/sqlitedialect.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "support/testdatabase.h"
#include "support/testengine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

using namespace Platform;

class tst_SqliteDialect : public QObject
{
    Q_OBJECT

private slots:
    // These are global rows: QtTest runs the whole set of tests once for each, and init() reads
    // the current one through QFETCH_GLOBAL.
    void initTestCase_data() { TestEngine::addEngineRows(); }
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void fieldNamesKeepAccentedAliases();
    void sysdateIsTheLocalClock();
    void datesReadBackAsWritten();
    void nextvalConsumesTheSequence();
    void deleteWithoutFrom();
    void deleteInTriggersAndForeignKeys();
    void blockCallsRoutinesWithBinds();
    void blockLoopsOverCursorAndCommits();
    void failingBlockLeavesNothing();
    void failingBlockInsideTransactionKeepsEarlierWork();
    void theEngineReplayingWhatWasObservedEndsWithTheSameRows_data();
    void theEngineReplayingWhatWasObservedEndsWithTheSameRows();
    void keptStatementsHoldNoLockBetweenUses_data();
    void keptStatementsHoldNoLockBetweenUses();
    void errors_data();
    void errors();
    void setRoleReachesTheServer();
    void statementsFollowCreatedTables_data();
    void statementsFollowCreatedTables();
    void rolePasswordsAreNotKept_data();
    void rolePasswordsAreNotKept();
    void listFunctionsAnswerAsTheFullFunctions_data();
    void listFunctionsAnswerAsTheFullFunctions();

private:
    QString scalar(const QString &sql, const QVariantMap &params = {});
    void exec(const QString &sql, const QVariantMap &params = {});
    // Past the dialect, in the engine's own SQL.
    void engineExec(const QString &sql);
    // The calls of torvi.pkg_teste.registra, "a|b" each.
    QStringList calls();
    void standInServerRoutines();

    // Owned here and replaced for every test row; null between cleanup() and the next init().
    // Sqlite handles taken from it are valid only for that span.
    std::unique_ptr<TestDatabase> m_db;
    // Filled only by the embedded engine's registra; on PostgreSQL the calls are rows of
    // torvi.chamadas. Read both through calls().
    QStringList m_calls;
};

// Gives the first column of the first row as text, whatever its type, so one expected string
// serves both engines. Each name is set once, even when the statement uses it several times.
QString tst_SqliteDialect::scalar(const QString &sql, const QVariantMap &params)
{
    Query q;
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(0).asString();
}

void tst_SqliteDialect::exec(const QString &sql, const QVariantMap &params)
{
    Query q;
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.exec();
}

// QFAIL marks the running test as failed and returns from this helper; it throws nothing, so the
// caller goes on with its next line.
void tst_SqliteDialect::engineExec(const QString &sql)
{
    QSqlQuery q(m_db->database());
    if (!q.exec(sql))
        QFAIL(qPrintable(q.lastError().text()));
}

// On PostgreSQL a call is a table row, so it disappears if its transaction is rolled back, while
// an entry in m_calls stays. The serial column n gives the order in which the calls were made.
QStringList tst_SqliteDialect::calls()
{
    if (!m_db->isPostgresql())
        return m_calls;
    QStringList rows;
    Query q;
    q.setSql(QStringLiteral("SELECT a || '|' || b FROM torvi.chamadas ORDER BY n"));
    for (q.open(); !q.eof(); q.next())
        rows.append(q.field(0).asString());
    return rows;
}

// The server's routines the statements call, as PL/pgSQL functions on PostgreSQL.
void tst_SqliteDialect::standInServerRoutines()
{
    // PostgreSQL has no packages, so package and routine are joined by two underscores within the
    // schema: torvi.pkg_teste.registra becomes torvi.pkg_teste__registra. The order matters,
    // because PostgreSQL checks the body of a LANGUAGE sql function when it is created:
    // torvi.chamadas has to exist before the functions that insert into it.
    for (const char *sql : {
             "CREATE TABLE torvi.chamadas (n serial, a text, b text)",
             // The server converts a number given for a VARCHAR2 parameter: one function per pair of types here.
             "CREATE FUNCTION torvi.pkg_teste__registra(a text, b text) RETURNS void "
             "LANGUAGE sql AS $$ INSERT INTO torvi.chamadas (a, b) VALUES (a, b) $$",
             "CREATE FUNCTION torvi.pkg_teste__registra(a text, b numeric) RETURNS void "
             "LANGUAGE sql AS $$ INSERT INTO torvi.chamadas (a, b) VALUES (a, b::text) $$",
             "CREATE FUNCTION torvi.pkg_teste__registra(a numeric, b numeric) RETURNS void "
             "LANGUAGE sql AS $$ INSERT INTO torvi.chamadas (a, b) VALUES (a::text, b::text) $$",
             "CREATE FUNCTION torvi.pkg_teste__falha() RETURNS void LANGUAGE plpgsql AS "
             "$$ BEGIN RAISE EXCEPTION 'ORA-20001: falhou'; END $$",
             "CREATE FUNCTION torvi.pkg_teste__empresa() RETURNS numeric LANGUAGE sql AS $$ SELECT 12::numeric $$",
             "CREATE FUNCTION torvi_pcp.pkg_teste__move(camara numeric, caixa text) RETURNS void "
             "LANGUAGE sql AS $$ INSERT INTO torvi.movido (camara, caixa) VALUES (camara, caixa) $$",
             // The server's UID of the tests' own session.
             "CREATE FUNCTION torvi.uid() RETURNS numeric LANGUAGE sql AS $$ SELECT 7::numeric $$",
         })
        engineExec(QString::fromUtf8(sql));
}

// QtTest calls this before every data row, not just once per test function. The engine has to be
// selected before TestDatabase is constructed, and m_calls is emptied because the test object
// itself lives on across rows.
void tst_SqliteDialect::init()
{
    QFETCH_GLOBAL(QString, engine);
    TestEngine::select(engine);
    m_db = std::make_unique<TestDatabase>();
    m_calls.clear();
    if (m_db->isPostgresql()) {
        // Created ahead of the other tables because pkg_teste__move, made in the next step,
        // inserts into it and its body is checked at creation.
        exec(QStringLiteral("CREATE TABLE torvi.MOVIDO (CAMARA NUMBER, CAIXA VARCHAR2(30))"));
        standInServerRoutines();
        // A real sequence here; the embedded database gets a row in ORA_SEQUENCES instead. Either
        // way the first NEXTVAL is 1.
        exec(QStringLiteral("CREATE SEQUENCE torvi_pcp.SQ_TESTE"));
        // The same tables and rows as in the embedded branch below. The expected values in
        // statements_data() are counted from them, so a change to one list belongs in the other
        // too.
        for (const char *ddl : {
                 "CREATE TABLE torvi_mat.CAMARA (ID_CAMARA NUMBER PRIMARY KEY, CODIGO_CAMARA NUMBER, "
                 "DESCRICAO VARCHAR2(60), ATIVO NUMBER(1))",
                 "INSERT INTO torvi_mat.CAMARA VALUES (1, 10, 'Câmara Fria 1', 1)",
                 "INSERT INTO torvi_mat.CAMARA VALUES (2, 20, 'Túnel D''Ávila', 0)",
                 "CREATE TABLE torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA NUMBER PRIMARY KEY, "
                 "ID_CAMARA NUMBER, DATA DATE, DATA_SAIDA DATE)",
                 "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (1, 1, TO_DATE('15/12/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
                 "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (2, 1, TO_DATE('15/12/2026 23:59:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
                 "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (3, 2, TO_DATE('16/12/2026 00:00:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
                 "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (4, 2, TO_DATE('14/12/2026 12:00:00', 'DD/MM/YYYY HH24:MI:SS'), SYSDATE)",
                 "CREATE TABLE torvi.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100))",
             })
            exec(QString::fromUtf8(ddl));
        return;
    }
    // From here on, the embedded engine. Its functions are registered on the connection and not
    // stored in the database, so they have to be added again for every new TestDatabase.
    sqlite3 *handle = Sqlite::handle(m_db->database());
    // The embedded engine has no schemas for these names, so schema, package and routine are all
    // joined by two underscores. Both arguments are taken as text, which makes a call with the
    // numbers 1 and 2 read "1|2", just as on PostgreSQL.
    Sqlite::addFunction(handle, QStringLiteral("torvi__pkg_teste__registra"), 2, [this](const QVariantList &a) {
        m_calls.append(a.value(0).toString() + u'|' + a.value(1).toString());
        return QVariant();
    });
    // The thrown DatabaseError must come out of the statement with this very text; errors()
    // compares the message exactly.
    Sqlite::addFunction(handle, QStringLiteral("torvi__pkg_teste__falha"), 0, [](const QVariantList &) -> QVariant {
        throw DatabaseError(QStringLiteral("ORA-20001: falhou"));
    });
    Sqlite::addFunction(handle, QStringLiteral("torvi__pkg_teste__empresa"), 0,
                        [](const QVariantList &) { return QVariant(12); });
    // Writes through the same connection while the calling statement is still running, so the
    // insert belongs to that statement's transaction. The table is created further down, which is
    // early enough because the INSERT is only prepared when the function is called.
    Sqlite::addFunction(handle, QStringLiteral("torvi_pcp__pkg_teste__move"), 2, [handle](const QVariantList &a) {
        Sqlite::execute(handle, QStringLiteral("INSERT INTO torvi__movido (camara, caixa) VALUES (?, ?)"), a);
        return QVariant();
    });

    // These go through exec(), so the dialect has to translate the server's types, TO_DATE and
    // SYSDATE before any test has begun. LAST_NUMBER starts at 0 with a step of 1, which makes the
    // first NEXTVAL 1.
    for (const char *ddl : {
             "CREATE TABLE torvi_mat.CAMARA (ID_CAMARA NUMBER PRIMARY KEY, CODIGO_CAMARA NUMBER, "
             "DESCRICAO VARCHAR2(60), ATIVO NUMBER(1))",
             "INSERT INTO torvi_mat.CAMARA VALUES (1, 10, 'Câmara Fria 1', 1)",
             "INSERT INTO torvi_mat.CAMARA VALUES (2, 20, 'Túnel D''Ávila', 0)",
             "CREATE TABLE torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA NUMBER PRIMARY KEY, "
             "ID_CAMARA NUMBER, DATA DATE, DATA_SAIDA DATE)",
             "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (1, 1, TO_DATE('15/12/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
             "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (2, 1, TO_DATE('15/12/2026 23:59:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
             "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (3, 2, TO_DATE('16/12/2026 00:00:00', 'DD/MM/YYYY HH24:MI:SS'), NULL)",
             "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA VALUES (4, 2, TO_DATE('14/12/2026 12:00:00', 'DD/MM/YYYY HH24:MI:SS'), SYSDATE)",
             "CREATE TABLE torvi_pcp.ORA_SEQUENCES (SEQUENCE_NAME VARCHAR2(128) PRIMARY KEY, "
             "LAST_NUMBER NUMBER NOT NULL, INCREMENT_BY NUMBER DEFAULT 1 NOT NULL)",
             "INSERT INTO torvi_pcp.ORA_SEQUENCES VALUES ('SQ_TESTE', 0, 1)",
             "CREATE TABLE torvi.CLAUSULA_IN (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(100))",
             "CREATE TABLE torvi.MOVIDO (CAMARA NUMBER, CAIXA VARCHAR2(30))",
         })
        exec(QString::fromUtf8(ddl));
}

void tst_SqliteDialect::cleanup()
{
    // Ends the connection and, with it, the registered functions, one of which holds this object's
    // pointer and another the raw handle.
    m_db.reset();
}

// Each row is a statement, its parameters and the text scalar() must return. The expected values
// follow from the two CAMARA and four ENDERECAMENTO_CAIXA rows that init() inserts.
void tst_SqliteDialect::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected");

    const QDateTime afternoon(QDate(2026, 12, 15), QTime(14, 30));
    QTest::newRow("USER") << "select user \"USER\" from dual" << QVariantMap() << "TESTER";
    QTest::newRow("UID") << "select uid \"CODIGO_USER\" from dual" << QVariantMap() << "7";
    // Inside a literal, a doubled quote is one quote, and neither the comment marks nor :nao may
    // be taken for syntax. No parameter is set, so treating :nao as one would change the result or
    // fail.
    QTest::newRow("literal keeps quotes, comments and colons")
        << "select 'D''Ávila -- :nao /* x */' texto from dual" << QVariantMap() << "D'Ávila -- :nao /* x */";
    QTest::newRow("quoted accented alias") << "select descricao \"Número Câmara\" from torvi_mat.camara where id_camara = :id"
                                           << QVariantMap{{"id", 1}} << "Câmara Fria 1";
    QTest::newRow("tag comment after the first keyword")
        << "SELECT /*PRG# 6886*/ codigo_camara FROM torvi_mat.camara WHERE descricao = :d"
        << QVariantMap{{"d", "Túnel D'Ávila"}} << "20";
    // With 0, decode yields id_camara itself, so the condition compares the column with itself and
    // both rows count. With 2 it yields 2, and one row is left. Both places where :id stands must
    // receive the value.
    QTest::newRow("every occurrence of a parameter, 0 = all")
        << "select count(*) from torvi_mat.camara where id_camara = decode(:id, 0, id_camara, :id)"
        << QVariantMap{{"id", 0}} << "2";
    QTest::newRow("every occurrence of a parameter, one")
        << "select count(*) from torvi_mat.camara where id_camara = decode(:id, 0, id_camara, :id)"
        << QVariantMap{{"id", 2}} << "1";
    // The parameter's name is the digit 1 and its value is text, compared with a NUMBER column:
    // "20" has to match the number 20.
    QTest::newRow("numbered parameter") << "SELECT descricao FROM torvi_mat.camara WHERE codigo_camara = :1"
                                        << QVariantMap{{"1", "20"}} << "Túnel D'Ávila";
    // trunc(:DATA) is 15/12/2026 00:00, and 0.9999 of a day is 86391.36 seconds, so the range ends
    // at about 23:59:51. Rows 1 (08:00) and 2 (23:59:00) fall inside it; row 3, at midnight of the
    // 16th, and row 4, on the 14th, do not.
    QTest::newRow("date filter of one day")
        << "select count(*) from torvi_pcp.enderecamento_caixa where data BETWEEN trunc(:DATA) AND (trunc(:DATA) + 0.9999)"
        << QVariantMap{{"DATA", afternoon}} << "2";
    QTest::newRow("date column read back as a date")
        << "select data from torvi_pcp.enderecamento_caixa where id_enderecamento_caixa = 2" << QVariantMap()
        << "15/12/2026 23:59:00";
    // The limit must apply after the inner ordering. The latest date is row 3's, 16/12/2026 00:00;
    // limiting first would return whichever row was read first.
    QTest::newRow("ROWNUM = 1 of an ordered inner query")
        << "select * from (select id_enderecamento_caixa from torvi_pcp.enderecamento_caixa order by data desc) "
           "where rownum = 1"
        << QVariantMap() << "3";
    // Here the limit is one condition among others and counts only rows that pass the rest. Rows 3
    // and 4 belong to camara 2, and row 4, of 14/12, is the earlier one.
    QTest::newRow("ROWNUM among other conditions")
        << "select id_enderecamento_caixa from (select * from torvi_pcp.enderecamento_caixa e order by e.data) x "
           "where x.id_camara = :c and rownum = 1"
        << QVariantMap{{"c", 2}} << "4";
    // The server treats an empty string as null, so an empty bound value must take the default.
    QTest::newRow("NVL and empty text as null") << "select nvl(:x, 'vazio') from dual" << QVariantMap{{"x", ""}} << "vazio";
    // SQLite's built-in upper and lower change ASCII letters only and would leave the â as it is,
    // giving "CâMARA".
    QTest::newRow("Unicode UPPER") << "select upper('câmara') from dual" << QVariantMap() << "CÂMARA";
    QTest::newRow("Unicode LOWER") << "select lower('ÁGUA') from dual" << QVariantMap() << "água";
    QTest::newRow("LPAD") << "select lpad('7', 3, '0') from dual" << QVariantMap() << "007";
    // The mask without its V is 99999, so the text is read as 12345. LENGTH gives 6 and INSTR
    // gives 4, so the divisor is 10 to the power 2, and 12345 / 100 is 123.45.
    QTest::newRow("implied decimal of a collector mask")
        << "select TO_NUMBER(:PESO , REPLACE('999V99' , 'V', '')) / (POWER(10 , LENGTH('999V99') - INSTR('999V99', 'V'))) from dual"
        << QVariantMap{{"PESO", "12345"}} << "123.45";
    QTest::newRow("TO_DATE and TO_CHAR") << "select to_char(to_date(:d, 'DD/MM/YYYY'), 'YYYY-MM-DD') from dual"
                                         << QVariantMap{{"d", "05/03/2026"}} << "2026-03-05";
    // The server takes position 0 as 1. The engines' own substr would count the place before the
    // first letter and return only "a".
    QTest::newRow("SUBSTR from position 0") << "select substr('abcdef', 0, 2) from dual" << QVariantMap() << "ab";
    // SQLite's LIKE ignores the case of ASCII letters by default, which would match "Câmara Fria
    // 1" here and count 1. The next row shows that the exact spelling still matches.
    QTest::newRow("LIKE is case sensitive, lower")
        << "select count(*) from torvi_mat.camara where descricao like 'câmara%'" << QVariantMap() << "0";
    QTest::newRow("LIKE is case sensitive, exact")
        << "select count(*) from torvi_mat.camara where descricao like 'Câmara%'" << QVariantMap() << "1";
    QTest::newRow("window function")
        << "select max(rn) from (select row_number() over (order by id_camara) rn from torvi_mat.camara)"
        << QVariantMap() << "2";
    // The embedded database stores the table under a name that includes the schema, so the bare
    // name camara in the select list and the condition has to be made to refer to it.
    QTest::newRow("table named by its own name")
        << "select camara.codigo_camara from torvi_mat.camara where camara.id_camara = 1" << QVariantMap() << "10";
    QTest::newRow("joined tables with aliases")
        << "select c.descricao from torvi_mat.camara c, torvi_pcp.enderecamento_caixa e "
           "where c.id_camara = e.id_camara and e.id_enderecamento_caixa = 4"
        << QVariantMap() << "Túnel D'Ávila";
    // The server allows a call without arguments to omit its parentheses, which makes it look like
    // a column reference. It has to be recognised as a routine, in any letter case.
    QTest::newRow("package function without parentheses")
        << "select TORVI.PKG_TESTE.Empresa EMPRESA from dual" << QVariantMap() << "12";
}

void tst_SqliteDialect::statements()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);
    QCOMPARE(scalar(sql, params), expected);
}

void tst_SqliteDialect::fieldNamesKeepAccentedAliases()
{
    Query q;
    q.setSql(QStringLiteral("select codigo_camara \"Código\", descricao \"Número Câmara\" from torvi_mat.camara"));
    q.open();
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("Código"), QStringLiteral("Número Câmara")}));
    // A field is looked up without regard to case, accented letters included: the alias was
    // written "Número Câmara".
    QCOMPARE(q.field(QStringLiteral("número câmara")).asString(), QStringLiteral("Câmara Fria 1"));
}

// The value is compared as local time, with five seconds allowed for the round trip. A clock
// answering in UTC would be off by the zone's offset, which is far more than that wherever the
// offset is not zero.
void tst_SqliteDialect::sysdateIsTheLocalClock()
{
    Query q;
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    const QDateTime server = q.field(QStringLiteral("Data")).asDateTime();
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 5);
}

void tst_SqliteDialect::datesReadBackAsWritten()
{
    // More distinct dates than a list's rows usually hold, read back twice in two
    // orders: each one as it was written, to the millisecond on the embedded database,
    // to the second (the server's DATE) on PostgreSQL.
    const int step = m_db->isPostgresql() ? 1234000 : 1234567;
    Query q;
    q.setSql(QStringLiteral("CREATE TABLE torvi.DATAS (N NUMBER, D DATE)"));
    q.exec();
    QList<QDateTime> written;
    q.setSql(QStringLiteral("INSERT INTO torvi.datas VALUES (:n, :d)"));
    // The days repeat after 23, so rows i and i + 23 share a date but differ in time, which tells
    // d apart from trunc(d). Row 25, for example, is 3 January at 08:34:24.175 on the embedded
    // database. The largest offset, 39 * 1234567 ms, is about 13:22, so the time never wraps past
    // midnight.
    for (int i = 0; i < 40; ++i) {
        const QDateTime when(QDate(2026, 1, 1).addDays(i % 23), QTime(0, 0).addMSecs(i * step));
        written.append(when);
        q.setInteger(QStringLiteral("n"), i);
        q.setDateTime(QStringLiteral("d"), when);
        q.exec();
    }
    for (const char *order : {"n", "n desc"}) {
        q.setSql(QStringLiteral("SELECT n, d, trunc(d) dia FROM torvi.datas ORDER BY %1").arg(QLatin1StringView(order)));
        for (q.open(); !q.eof(); q.next()) {
            // n is the index at which the date was written, so the comparison holds in either
            // reading order.
            const QDateTime expected = written.at(int(q.field(QStringLiteral("n")).asInteger()));
            QCOMPARE(q.field(QStringLiteral("d")).asDateTime(), expected);
            QCOMPARE(q.field(QStringLiteral("dia")).asDateTime(), expected.date().startOfDay());
        }
    }
}

// Each run of the same text must take a new value: a kept statement or result may not answer twice
// with the same number. An unknown sequence has to fail with the server's own error code on both
// engines.
void tst_SqliteDialect::nextvalConsumesTheSequence()
{
    const QString sql = QStringLiteral("SELECT TORVI_PCP.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL");
    QCOMPARE(scalar(sql), QStringLiteral("1"));
    QCOMPARE(scalar(sql), QStringLiteral("2"));
    try {
        scalar(QStringLiteral("SELECT TORVI_PCP.SQ_NAO_EXISTE.NEXTVAL SEQUENCIAL FROM DUAL"));
        // QFAIL returns from the test and does not throw a DatabaseError, so the handler below
        // cannot mistake it for the expected failure.
        QFAIL("an unknown sequence must fail");
    } catch (const DatabaseError &e) {
        QVERIFY2(e.message().startsWith(QLatin1StringView("ORA-02289")), qPrintable(e.message()));
    }
}

void tst_SqliteDialect::deleteWithoutFrom()
{
    exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
         {{"CHAVE", 0}, {"DADOS", "a"}});
    exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"),
         {{"CHAVE", 1}, {"DADOS", "b"}});
    Query q;
    // The server allows DELETE without FROM; the engines do not. The parameter is also spelled
    // unlike the column, and exactly one of the two rows must go.
    q.setSql(QStringLiteral("DELETE TORVI.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.setInteger(QStringLiteral("Chave"), 0);
    q.exec();
    QCOMPARE(q.rowsAffected(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in")), QStringLiteral("1"));
}

// DELETE has several meanings here: a statement of its own, a statement inside a trigger's body,
// the trigger's event, and the action in ON DELETE CASCADE. Only the first two need a FROM added.
void tst_SqliteDialect::deleteInTriggersAndForeignKeys()
{
    // SQLite by default enforces foreign keys only on a connection that asks for it; without this
    // the cascade would not run and the filho row would remain.
    if (!m_db->isPostgresql())
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("CREATE TABLE torvi.PAI (ID NUMBER PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE torvi.FILHO (ID NUMBER, PAI NUMBER REFERENCES torvi.PAI (ID) ON DELETE CASCADE)"));
    exec(QStringLiteral("CREATE TRIGGER TRG_PAI_DEL AFTER DELETE ON torvi.PAI FOR EACH ROW BEGIN "
                        "DELETE torvi.movido WHERE camara = OLD.ID; END"));
    exec(QStringLiteral("INSERT INTO torvi.pai VALUES (3)"));
    exec(QStringLiteral("INSERT INTO torvi.filho VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO torvi.movido VALUES (3, 'x')"));
    // Deleting pai 3 has to remove the filho row through the cascade and the movido row through
    // the trigger, where OLD.ID is 3.
    exec(QStringLiteral("DELETE torvi.pai WHERE id = 3"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.filho")), QStringLiteral("0"));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.movido")), QStringLiteral("0"));
}

// The semicolon in 'x;y' must not end the statement. The second block uses :a twice in one call
// and then passes plain numbers, so values of either type must arrive, and the calls must be
// recorded in the order written.
void tst_SqliteDialect::blockCallsRoutinesWithBinds()
{
    exec(QStringLiteral("BEGIN torvi.pkg_teste.registra(:a, 'x;y'); END;"), {{"a", "um"}});
    exec(QStringLiteral("BEGIN\n  TORVI.PKG_TESTE.REGISTRA(:a, :a);\n  torvi.pkg_teste.registra(1, 2);\nEND;"),
         {{"a", 5}});
    QCOMPARE(calls(), (QStringList{QStringLiteral("um|x;y"), QStringLiteral("5|5"), QStringLiteral("1|2")}));
}

// The COMMIT runs inside the loop while its cursor is still being read, and the loop must go on to
// the second box. A count of 1 would mean the cursor ended at the first commit.
void tst_SqliteDialect::blockLoopsOverCursorAndCommits()
{
    for (const char *box : {"00000000011", "R0000000012"})
        exec(QStringLiteral("INSERT INTO TORVI.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 0 , :c )"), {{"c", box}});
    const QStringList block{
        "BEGIN",
        "     FOR r IN ( SELECT /*PRG# 6886*/  caracter",
        "                  FROM torvi.clausula_in",
        "                 WHERE chave = 0 )",
        "     LOOP",
        "         torvi_pcp.pkg_teste.move( :p_id_camara, r.caracter );",
        "         COMMIT;",
        "     END LOOP;",
        "END;",
    };
    Query q;
    q.setSql(block);
    q.setFloat(QStringLiteral("p_id_camara"), 2);
    q.exec();
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.movido where camara = 2")), QStringLiteral("2"));
    // The box codes must pass through the loop's record as text: turned into a number, 00000000011
    // would lose its leading zeros.
    QCOMPARE(scalar(QStringLiteral("select min(caixa) from torvi.movido")), QStringLiteral("00000000011"));
}

// Without a surrounding transaction the block is all or nothing: the insert before the failing
// call has to be undone with it.
void tst_SqliteDialect::failingBlockLeavesNothing()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             exec(QStringLiteral("BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (5, 'a'); "
                                                 "torvi.pkg_teste.falha; END;")));
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in where chave = 5")), QStringLiteral("0"));
}

// Only the block's own insert may be undone; 'antes' and the open transaction must survive.
// PostgreSQL refuses further work in a transaction after an error until it is rolled back to a
// savepoint, so the block needs one of its own.
void tst_SqliteDialect::failingBlockInsideTransactionKeepsEarlierWork()
{
    Connection &c = *m_db->connection;
    c.startTransaction();
    exec(QStringLiteral("INSERT INTO torvi.clausula_in (chave, caracter) VALUES (6, 'antes')"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             exec(QStringLiteral("BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (6, 'bloco'); "
                                                 "torvi.pkg_teste.falha; END;")));
    QVERIFY(c.inTransaction());
    c.commit();
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi.clausula_in where chave = 6")), QStringLiteral("1"));
}

namespace {

// The rows of the test's table, as the engine holds them.
QStringList clausulaRows(sqlite3 *db)
{
    QStringList rows;
    Sqlite::Statement select(db, QStringLiteral("SELECT chave, caracter FROM torvi__clausula_in ORDER BY rowid"));
    while (select.step())
        rows.append(select.column(0).toString() + u'|' + select.column(1).toString());
    return rows;
}

} // namespace

void tst_SqliteDialect::theEngineReplayingWhatWasObservedEndsWithTheSameRows_data()
{
    // "[" opens a transaction of the library, "]" commits it, "]x" rolls it back; any
    // other line runs as a query, its failure expected or not.
    QTest::addColumn<QStringList>("work");
    QTest::addColumn<QStringList>("rows"); // the table's, after the work
    const QString failing = QStringLiteral("BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (1, 'bloco'); "
                                           "torvi.pkg_teste.falha; END;");
    // The COMMIT fixes 'antes' before the failure, which then undoes only 'depois'. Of this block,
    // just "2|antes" should be left.
    const QString committing = QStringLiteral("BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (2, 'antes'); "
                                              "COMMIT; INSERT INTO torvi.clausula_in (chave, caracter) VALUES (2, 'depois'); "
                                              "torvi.pkg_teste.falha; END;");
    const QString atomic = QStringLiteral("BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (3, 'um'); "
                                          "INSERT INTO torvi.clausula_in (chave, caracter) VALUES (3, 'dois'); END;");
    const QString before = QStringLiteral("INSERT INTO torvi.clausula_in (chave, caracter) VALUES (0, 'antes')");
    QTest::newRow("a failing block alone") << QStringList{failing, atomic} << QStringList{"3|um", "3|dois"};
    QTest::newRow("a failing block inside a transaction")
        << QStringList{"[", before, failing, atomic, "]"} << QStringList{"0|antes", "3|um", "3|dois"};
    QTest::newRow("a block's COMMIT, then its failure") << QStringList{committing} << QStringList{"2|antes"};
    // The block's COMMIT also keeps the earlier "0|antes". After the block fails, the surrounding
    // transaction must still be usable, since atomic runs next and "]" commits.
    QTest::newRow("a block's COMMIT inside a transaction")
        << QStringList{"[", before, committing, atomic, "]"} << QStringList{"0|antes", "2|antes", "3|um", "3|dois"};
    QTest::newRow("a transaction rolled back after blocks")
        << QStringList{"[", before, atomic, failing, "]x"} << QStringList{};
}

void tst_SqliteDialect::theEngineReplayingWhatWasObservedEndsWithTheSameRows()
{
    // The bench's baseline replays what the observer saw straight on the engine: only
    // with every transaction's and savepoint's step among it does a copy of the
    // database end as the original does.
    if (m_db->isPostgresql())
        QSKIP("The bench's replay runs on a copy of the embedded database's file; a server has no such file");
    QFETCH(QStringList, work);
    QFETCH(QStringList, rows);
    sqlite3 *original = Sqlite::handle(m_db->database());
    QTemporaryDir dir;
    const QString copyPath = dir.filePath(QStringLiteral("copia.db"));
    // Copies the database as it stands before the work, so the replay starts from the same state.
    // VACUUM INTO wants a target that does not yet hold data, hence the new temporary directory.
    Sqlite::execute(original, QStringLiteral("VACUUM INTO ?1"), {copyPath});
    sqlite3 *copy = nullptr;
    QCOMPARE(sqlite3_open_v2(copyPath.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Declared after dir, so it runs first: the copy is closed before its directory is removed.
    const auto closeCopy = qScopeGuard([copy] { sqlite3_close(copy); });
    // VACUUM INTO copies tables but not functions, which belong to a connection. The blocks being
    // replayed must fail on the copy at the same call, so it needs its own falha.
    Sqlite::addFunction(copy, QStringLiteral("torvi__pkg_teste__falha"), 0, [](const QVariantList &) -> QVariant {
        throw DatabaseError(QStringLiteral("ORA-20001: falhou"));
    });

    Connection &c = *m_db->connection;
    QList<Connection::Observed> seen;
    c.setObserver([&seen](const Connection::Observed &what) { seen.append(what); });
    {
        // The guard lives in this inner scope so that whatever it does at its end is still seen by
        // the observer, which is removed right after.
        std::unique_ptr<TransactionGuard> guard;
        for (const QString &line : std::as_const(work)) {
            if (line == u'[') {
                guard = std::make_unique<TransactionGuard>(c);
            } else if (line == u']') {
                guard->commit();
                guard.reset();
            } else if (line == QLatin1StringView("]x")) {
                // Dropping the guard without commit() is what rolls the transaction back.
                guard.reset();
            } else {
                try {
                    exec(line);
                } catch (const DatabaseError &) {
                    // the rows tell what it left
                }
            }
        }
    }
    // The observer holds a reference to seen, a local of this test, while the connection lives
    // until cleanup(). It has to be removed before seen goes away.
    c.setObserver({});
    QVERIFY(!c.inTransaction());
    QCOMPARE(clausulaRows(original), rows);

    for (const Connection::Observed &what : std::as_const(seen)) {
        try {
            Sqlite::Statement statement(copy, what.text);
            // SQLite numbers its parameters from 1, the list of values from 0.
            for (int i = 0; i < what.values.size(); ++i)
                statement.bind(i + 1, what.values.at(i));
            // The statement is stepped to its end, not just started, so that it takes its full
            // effect and leaves no read unfinished on the copy.
            while (statement.step()) {
            }
        } catch (const DatabaseError &) {
            // it failed on the original too
        }
    }
    QVERIFY(sqlite3_get_autocommit(copy) != 0); // no transaction left open by the replay
    QCOMPARE(clausulaRows(copy), clausulaRows(original));
}

void tst_SqliteDialect::keptStatementsHoldNoLockBetweenUses_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("a block's cursor and statements")
        << "BEGIN FOR r IN (SELECT caracter FROM torvi.clausula_in) LOOP torvi.pkg_teste.registra(r.caracter, 1); "
           "END LOOP; END;";
    QTest::newRow("a sequence's next value") << "SELECT TORVI_PCP.SQ_TESTE.NEXTVAL SEQUENCIAL FROM DUAL";
    QTest::newRow("a block inside its own transaction")
        << "BEGIN INSERT INTO torvi.clausula_in (chave, caracter) VALUES (9, 'b'); COMMIT; END;";
}

void tst_SqliteDialect::keptStatementsHoldNoLockBetweenUses()
{
    // Run twice, so that the second run is on the statements kept from the first; with a
    // rollback journal an unfinished read or an open transaction blocks every other writer.
    QFETCH(QString, sql);
    // Two rows give the block's cursor something to loop over and the writer's UPDATE something to
    // change.
    for (const char *box : {"a", "b"})
        exec(QStringLiteral("INSERT INTO torvi.clausula_in (chave, caracter) VALUES (1, :c)"), {{"c", box}});
    QSqlDatabase writer;
    if (m_db->isPostgresql()) {
        // A row lock or an open transaction kept by a statement would make the writer wait.
        writer = m_db->openOther(QStringLiteral("writer"));
        // Turns a wait for a lock into an error after two seconds, so a held lock shows up as a
        // failed UPDATE and not as a hanging test.
        QSqlQuery(writer).exec(QStringLiteral("SET lock_timeout = '2s'"));
    } else {
        // In write-ahead mode a reader does not block a writer, so an unfinished read would go
        // unnoticed; the rollback journal makes it visible.
        QSqlQuery(m_db->database()).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        writer = m_db->openOther(QStringLiteral("writer"));
        // Connect options take effect only when the connection is opened, so it is closed and
        // opened again. The short timeout makes a blocked write fail soon.
        writer.close();
        writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(writer.open());
    }
    const QString table = m_db->isPostgresql() ? QStringLiteral("torvi.clausula_in") : QStringLiteral("torvi__clausula_in");
    // The inner scope destroys the Query before the write, so a lock still held could come only
    // from what the connection keeps. The writer commits its own UPDATE at once and leaves nothing
    // in the way of the second run.
    for (int run = 0; run < 2; ++run) {
        {
            Query q;
            q.setSql(sql);
            if (sql.startsWith(QLatin1StringView("SELECT")))
                q.open();
            else
                q.exec();
        }
        // Shows that statements really are being kept; without it the test would pass even if
        // nothing were.
        QVERIFY(!m_db->connection->preparedTexts().isEmpty());
        QSqlQuery write(writer);
        QVERIFY2(write.exec(QStringLiteral("UPDATE %1 SET numero = %2").arg(table).arg(run)),
                 qPrintable(write.lastError().text()));
    }
}

// A message beginning with a double quote need only appear somewhere in the error, because each
// engine words a syntax error differently while quoting the word at fault. The other messages must
// match in full, with the identifier in capitals even when written in lower case.
void tst_SqliteDialect::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown routine in a block")
        << "BEGIN TORVI.NAO_EXISTE; END;" << "PLS-00201: identifier 'TORVI.NAO_EXISTE' must be declared";
    QTest::newRow("unknown package function")
        << "select torvi.pkg_x.nada(1) from dual" << "PLS-00201: identifier 'TORVI.PKG_X.NADA' must be declared";
    QTest::newRow("syntax error keeps the engine's text, naming the word") << "SELEC 1 FROM DUAL" << "\"SELEC\"";
    QTest::newRow("server routine's own message") << "BEGIN torvi.pkg_teste.falha; END;" << "ORA-20001: falhou";
    QTest::newRow("unterminated block") << "BEGIN torvi.pkg_teste.falha;" << "PLS-00103: Encountered the symbol \"end-of-file\"";
}

void tst_SqliteDialect::errors()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    try {
        Query q;
        q.setSql(sql);
        q.exec();
        QFAIL("the statement must fail");
    } catch (const DatabaseError &e) {
        if (message.startsWith(u'"'))
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        else
            QCOMPARE(e.message(), message);
    }
}

// The server's set_role: the role when the password is right, ORA-01979 otherwise.
static void standInSetRole(TestDatabase &db, const QString &password, QStringList *roles)
{
    // The password is placed in the function's body as an SQL literal, so its quotes are doubled:
    // SEGREDO'1 becomes 'SEGREDO''1'. IS DISTINCT FROM also refuses a null password, for which a
    // plain <> would give null and skip the refusal.
    if (db.isPostgresql()) {
        QSqlQuery q(db.database());
        QVERIFY2(q.exec(QStringLiteral("CREATE FUNCTION torvi.set_role(r text, p text) RETURNS void LANGUAGE plpgsql AS "
                                       "$$ BEGIN IF p IS DISTINCT FROM %1 THEN "
                                       "RAISE EXCEPTION 'ORA-01979: missing or invalid password for role'; END IF; "
                                       "INSERT INTO torvi.chamadas (a, b) VALUES (r, 'papel'); END $$")
                            .arg(QStringLiteral("'") + QString(password).replace(u'\'', QStringLiteral("''")) + u'\'')),
                 qPrintable(q.lastError().text()));
        return;
    }
    // The password is copied into the function, but roles is only a pointer: its list must outlive
    // every SET ROLE made on this connection. Null means that the roles are not recorded.
    Sqlite::addFunction(Sqlite::handle(db.database()), QStringLiteral("set_role"), 2,
                        [password, roles](const QVariantList &a) -> QVariant {
                            if (a.value(1).toString() != password)
                                throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role"));
                            if (roles)
                                roles->append(a.value(0).toString());
                            return QVariant();
                        });
}

void tst_SqliteDialect::setRoleReachesTheServer()
{
    QStringList roles;
    standInSetRole(*m_db, QStringLiteral("SEGREDO'1"), &roles);
    exec(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY \"SEGREDO'1\""));
    if (m_db->isPostgresql())
        roles = calls();
    QCOMPARE(roles, m_db->isPostgresql() ? QStringList{QStringLiteral("TORVI_USER|papel")} : QStringList{QStringLiteral("TORVI_USER")});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, exec(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY ERRADA")));
}

void tst_SqliteDialect::statementsFollowCreatedTables_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("expected");

    QTest::newRow("table") << "CREATE TABLE torvi.NOVA (X NUMBER)" << "0";
    QTest::newRow("table if not exists") << "CREATE TABLE IF NOT EXISTS torvi.NOVA (X NUMBER)" << "0";
    QTest::newRow("view") << "CREATE VIEW torvi.NOVA AS SELECT id_camara X FROM torvi_mat.camara" << "2";
}

void tst_SqliteDialect::statementsFollowCreatedTables()
{
    // The same text, run before and after its table exists, reaches the new table.
    QFETCH(QString, create);
    QFETCH(QString, expected);
    const QString count = QStringLiteral("select count(*) from torvi.nova");
    // The first run must fail, and nothing remembered from it, such as a translation made while
    // the name was unknown, may serve the second run of the same text.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, scalar(count));
    exec(create);
    QCOMPARE(scalar(count), expected);
}

void tst_SqliteDialect::rolePasswordsAreNotKept_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("kept");

    // The control row: it shows that isCached() does answer true for an ordinary statement, so the
    // false expected for the others means something.
    QTest::newRow("a plain statement is kept") << "select count(*) from torvi_mat.camara" << true;
    QTest::newRow("right password") << "SET ROLE TORVI_USER IDENTIFIED BY SEGREDO" << false;
    QTest::newRow("quoted password, lower case") << "set role torvi_user identified by \"SEGREDO\"" << false;
    QTest::newRow("wrong password") << "SET ROLE TORVI_USER IDENTIFIED BY ERRADA" << false;
}

void tst_SqliteDialect::rolePasswordsAreNotKept()
{
    QFETCH(QString, sql);
    QFETCH(bool, kept);
    standInSetRole(*m_db, QStringLiteral("SEGREDO"), nullptr);
    try {
        exec(sql);
    } catch (const DatabaseError &) {
        // a refused password is no more kept than an accepted one
    }
    // The text itself is looked up in the dialect's cache, since a kept SET ROLE would keep its
    // password with it. The reference casts throw if the connection's dialect is not the one
    // expected for the engine.
    if (m_db->isPostgresql())
        QCOMPARE(dynamic_cast<const PostgresDialect &>(m_db->connection->dialect()).isCached(sql), kept);
    else
        QCOMPARE(dynamic_cast<const SqliteDialect &>(m_db->connection->dialect()).isCached(sql), kept);
    // Nor is the prepared statement kept for another query's use once its query is gone.
    const QStringList prepared = m_db->connection->preparedTexts();
    QVERIFY(prepared.filter(QStringLiteral("SEGREDO")).isEmpty() && prepared.filter(QStringLiteral("ERRADA")).isEmpty());
}

void tst_SqliteDialect::listFunctionsAnswerAsTheFullFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("arguments");
    // The pairs cover null, the empty string, text, whole and fractional numbers, and blobs in
    // either position, because a shortcut may decide by the type of a value.
    const char *nvl[] = {"NULL, 5", "NULL, NULL", "'', 'b'", "'', ''", "'', 0", "'a', 'b'", "3, NULL",
                         "2.5, 1", "NULL, 2.5", "NULL, ''", "X'00', 'b'", "NULL, X''"};
    for (const char *arguments : nvl)
        QTest::addRow("NVL(%s)", arguments) << "nvl" << arguments;
    // Negative fractions tell cutting toward zero from rounding down: -2.7 gives -2 or -3. The
    // large values go up to 1e300, far beyond a 64-bit integer, and numeric text and a blob are
    // not numbers at all.
    const char *trunc[] = {"NULL", "''", "7", "-7", "2.7", "-2.7", "46371.99998", "-0.5", "9.0e15", "1e300",
                           "-1e16", "'12.7'", "X'31'"};
    for (const char *arguments : trunc)
        QTest::addRow("TRUNC(%s)", arguments) << "trunc" << arguments;
}

void tst_SqliteDialect::listFunctionsAnswerAsTheFullFunctions()
{
    if (m_db->isPostgresql())
        QSKIP("The shortcuts for a list's commonest calls are the embedded engine's");
    QFETCH(QString, function);
    QFETCH(QString, arguments);
    // The same functions registered without the engine's shortcuts for their commonest calls.
    sqlite3 *handle = Sqlite::handle(m_db->database());
    Sqlite::addFunction(handle, QStringLiteral("full_nvl"), 2,
                        [](const QVariantList &a) { return OracleFunctions::nvl(a); });
    Sqlite::addFunction(handle, QStringLiteral("full_trunc"), 1,
                        [](const QVariantList &a) { return OracleFunctions::trunc(a); });
    const QString call = QStringLiteral("%1(%2)").arg(function, arguments);
    const QString full = QStringLiteral("full_%1(%2)").arg(function, arguments);
    // quote() tells text from a number and turns NULL into the word NULL, which keeps the joined
    // text from becoming null itself; typeof() tells an integer from a real. So both the value and
    // its type have to agree.
    const QString both = QStringLiteral("SELECT quote(%1) || ' ' || typeof(%1), quote(%2) || ' ' || typeof(%2)");
    Sqlite::Statement statement(handle, both.arg(call, full));
    QVERIFY(statement.step());
    QCOMPARE(statement.column(0).toString(), statement.column(1).toString());
}

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc file is
// included because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_SqliteDialect)
#include "tst_sqlitedialect.moc"
