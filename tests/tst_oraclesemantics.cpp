// Expressions and statements of the server's SQL with the answers its SQL
// Language Reference documents, run through each engine's dialect: every row on the
// embedded database and on PostgreSQL.
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/sqltokenizer.h"
#include "support/testdatabase.h"
#include "support/testengine.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace Platform;

namespace {

// Text that first() hands back for a NULL field. The rows spell the same text in their expected
// column, so a NULL answer cannot pass for an empty one.
const QString kNull = QStringLiteral("<NULL>");
// What TORVI.SET_NLS_PARAMETERS sets in the session.
const QStringList kBrazil = {QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'"),
                             QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};

} // namespace

// Qt Test calls init() before and cleanup() after every data row, so each row starts from freshly
// built tables. The slots ending in _data fill the rows for the slot of the same name; first(),
// exec() and registro() are the helpers the slots run SQL through.
class tst_OracleSemantics : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data: Qt Test repeats every test function once for each of them,
    // and init() reads the current one with QFETCH_GLOBAL.
    void initTestCase_data() { TestEngine::addEngineRows(); }
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void blocks_data();
    void blocks();
    void failures_data();
    void failures();
    void blockRunAgainTakesItsNewValues();
    void blockRunAgainSeesATableCreatedMeanwhile();
    void sessionSettingsReachEveryAdapterOfTheConnection();
    void erpSchemaLoadsAndItsTriggersRun();

private:
    static QString first(const QString &sql, const QVariantMap &params = {});
    static void exec(const QString &sql);
    static void brazilianSession();
    static QString registro();

    // Lives from init() to cleanup(). The Query objects here are given no connection, so they
    // depend on this object existing.
    std::unique_ptr<TestDatabase> m_db;
};

// Reads only the first column of the first row. A query that gives several rows is therefore
// tested by which row comes first, which is how the ORDER BY rows work.
QString tst_OracleSemantics::first(const QString &sql, const QVariantMap &params)
{
    Query q;
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(0).isNull() ? kNull : q.field(0).asString();
}

void tst_OracleSemantics::exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.exec();
}

// Changes the session the later queries run in, so it has to be called before the statement under
// test.
void tst_OracleSemantics::brazilianSession()
{
    for (const QString &sql : kBrazil)
        exec(sql);
}

// The engine is selected before the database object is built, and the sequence and tables are
// created after it, because exec() needs a connection to run on.
void tst_OracleSemantics::init()
{
    QFETCH_GLOBAL(QString, engine);
    TestEngine::select(engine);
    m_db = std::make_unique<TestDatabase>();
    // A sequence of the server: a real one on PostgreSQL, a row of ORA_SEQUENCES on the embedded database.
    if (engine == TestEngine::kPostgresql)
        exec(QStringLiteral("CREATE SEQUENCE torvi_pcp.SQ_TESTE"));
    else
        for (const char *sql : {"CREATE TABLE torvi_pcp.ORA_SEQUENCES (SEQUENCE_NAME VARCHAR2(128) PRIMARY KEY, "
                                "LAST_NUMBER NUMBER NOT NULL, INCREMENT_BY NUMBER DEFAULT 1 NOT NULL)",
                                "INSERT INTO torvi_pcp.ORA_SEQUENCES VALUES ('SQ_TESTE', 0, 1)"})
            exec(QString::fromUtf8(sql));
    // The expected counts rest on these values. VALORES has row 3 with NULL in QTD, TEXTO and DT,
    // row 2 with NULL in DESCRICAO, QTD values 10, 3 and 7 that add up to 20, and a date before
    // 1900 in row 4. CODIGOS spells the number five in two ways, '05' and '5.0', so comparing as
    // text and comparing as numbers give different counts. Changing a value means working out the
    // dependent rows again.
    for (const char *sql : {
             "CREATE TABLE torvi.VALORES (ID NUMBER PRIMARY KEY, QTD NUMBER, TEXTO VARCHAR2(20), "
             "DESCRICAO VARCHAR2(20), DT DATE)",
             "INSERT INTO torvi.VALORES VALUES (1, 10, '012', 'um', TO_DATE('15/12/2026 10:30', 'DD/MM/YYYY HH24:MI'))",
             "INSERT INTO torvi.VALORES VALUES (2, 3, 'abc', NULL, TO_DATE('16/12/2026', 'DD/MM/YYYY'))",
             "INSERT INTO torvi.VALORES VALUES (3, NULL, NULL, 'três', NULL)",
             "INSERT INTO torvi.VALORES VALUES (4, 7, '7', 'quatro', TO_DATE('28/12/1899 18:00', 'DD/MM/YYYY HH24:MI'))",
             "CREATE TABLE torvi.REGISTRO (N NUMBER, T VARCHAR2(40))",
             "CREATE TABLE torvi.CODIGOS (ID NUMBER PRIMARY KEY, COD_VARCHAR VARCHAR2(10))",
             "INSERT INTO torvi.CODIGOS VALUES (1, '05')",
             "INSERT INTO torvi.CODIGOS VALUES (2, '5.0')",
             "INSERT INTO torvi.CODIGOS VALUES (3, '6')",
             "INSERT INTO torvi.CODIGOS VALUES (4, '50')",
         })
        exec(QString::fromUtf8(sql));
}

// Qt Test calls this after a failed row too, so tables written by one row do not reach the next.
void tst_OracleSemantics::cleanup()
{
    m_db.reset();
}

void tst_OracleSemantics::answers_data()
{
    QTest::addColumn<bool>("brazil"); // after TORVI.SET_NLS_PARAMETERS: NLS_NUMERIC_CHARACTERS ',.', NLS_DATE_FORMAT DD/MM/YYYY
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected");
    // The values are streamed in the order of the addColumn calls, which differs from the order of
    // the parameters. The rare arguments come last with defaults, so a Brazilian row without
    // parameters passes {} before true.
    auto row = [](const char *name, const char *sql, const char *expected, const QVariantMap &params = {},
                  bool brazil = false) {
        QTest::newRow(name) << brazil << QString::fromUtf8(sql) << params << QString::fromUtf8(expected);
    };

    // SQL Language Reference, Concatenation Operator: a NULL operand is empty text.
    row("text || NULL", "SELECT 'a' || NULL FROM DUAL", "a");
    row("NULL || NULL is NULL", "SELECT NULL || NULL FROM DUAL", "<NULL>");
    row("column || NULL column", "SELECT descricao || '-' || texto FROM torvi.valores WHERE id = 3", "três-");
    // The || binds tighter than the =, and only row 3 has a NULL TEXTO, so only there does the
    // joined text equal 'x'.
    row("|| in a condition", "SELECT COUNT(*) FROM torvi.valores WHERE texto || 'x' = 'x'", "1");
    // The pattern becomes '%u%', which matches 'um' and 'quatro'.
    row("LIKE pattern built with ||", "SELECT COUNT(*) FROM torvi.valores WHERE descricao LIKE '%' || :p || '%'", "2",
        {{"p", "u"}});
    // With a NULL part the pattern is '%%', which matches any text. Row 2 is still left out,
    // because its DESCRICAO is NULL, so the answer is 3 and not 4.
    row("LIKE pattern with a NULL part", "SELECT COUNT(*) FROM torvi.valores WHERE descricao LIKE '%' || :p || '%'",
        "3", {{"p", QVariant()}});
    // Both operators have the same precedence and go left to right: 1 + 2 gives 3, then 3 || 'x'
    // gives 3x.
    row("|| after arithmetic, same precedence", "SELECT 1 + 2 || 'x' FROM DUAL", "3x");
    row("CONCAT with NULL", "SELECT CONCAT('a', NULL) FROM DUAL", "a");
    row("|| inside CASE", "SELECT CASE WHEN id = 1 THEN 'n' || qtd END FROM torvi.valores WHERE id = 1", "n10");

    // SQL Language Reference, Nulls: '' is NULL; a text function giving no text gives NULL.
    row("'' IS NULL", "SELECT CASE WHEN '' IS NULL THEN 'sim' ELSE 'não' END FROM DUAL", "sim");
    // '' is NULL, and an equality with NULL is not true for any row, not even for row 3, where
    // TEXTO is NULL.
    row("col = '' matches nothing", "SELECT COUNT(*) FROM torvi.valores WHERE texto = ''", "0");
    row("LENGTH('')", "SELECT LENGTH('') FROM DUAL", "<NULL>");
    row("TRIM of blanks", "SELECT TRIM('   ') FROM DUAL", "<NULL>");
    row("LTRIM of its own set", "SELECT LTRIM('xx', 'x') FROM DUAL", "<NULL>");
    row("COALESCE skips ''", "SELECT COALESCE(NULL, '', 'x') FROM DUAL", "x");
    row("SUBSTR past the end", "SELECT NVL(SUBSTR('abc', 5), 'vazio') FROM DUAL", "vazio");
    row("REPLACE to nothing", "SELECT NVL(REPLACE('aa', 'a'), 'vazio') FROM DUAL", "vazio");
    row("bound '' is NULL", "SELECT NVL(:x, 'vazio') FROM DUAL", "vazio", {{"x", ""}});

    // SQL Language Reference, Arithmetic Operators: NUMBER division is exact.
    row("10/4", "SELECT 10/4 FROM DUAL", "2.5");
    row("10/2 stays whole", "SELECT 10/2 FROM DUAL", "5");
    // 7/2 is 3.5, times 2 is 7, plus 1 is 8. Whole-number division would make it 3 * 2 + 1 = 7.
    row("precedence of * and /", "SELECT 1 + 7/2 * 2 FROM DUAL", "8");
    // 12/2 is 6 and 6/4 is 1.5. Grouping from the right would give 12/(2/4) = 24.
    row("left to right", "SELECT 12/2/4 FROM DUAL", "1.5");
    row("NUMBER column with a whole value", "SELECT qtd/4 FROM torvi.valores WHERE id = 1", "2.5");
    // In binary floating point this quotient comes out slightly below 3, so the row asks for
    // decimal arithmetic or equivalent rounding.
    row("decimal operands", "SELECT 0.3/0.1 FROM DUAL", "3");
    row("bound text divided", "SELECT :n/4 FROM DUAL", "2.5", {{"n", "10"}});
    // One twenty-fourth of a day is an hour, so 10:30 becomes 11:30. If 1/24 were divided as whole
    // numbers it would be 0 and the time would not move.
    row("date + 1/24", "SELECT TO_CHAR(dt + 1/24, 'HH24:MI') FROM torvi.valores WHERE id = 1", "11:30");
    row("collector weight, text route", "SELECT TO_NUMBER(:PESO, '99999') / POWER(10, 2) FROM DUAL", "123.45",
        {{"PESO", "12345"}});
    row("collector weight, whole", "SELECT TO_NUMBER(:PESO, '99999') / 100 FROM DUAL", "123.45",
        {{"PESO", "12345"}});

    // SQL Language Reference, ROUND (number), MOD, TRUNC (date).
    row("ROUND to hundreds", "SELECT ROUND(1234.567, -2) FROM DUAL", "1200");
    row("ROUND half away from zero", "SELECT ROUND(-2.5) FROM DUAL", "-3");
    // The nearest binary double to 1.005 lies just below it and would round to 1.00; rounding the
    // decimal digits gives 1.01.
    row("ROUND decimal digits", "SELECT ROUND(1.005, 2) FROM DUAL", "1.01");
    // A zero divisor returns the dividend here, unlike the / operator, which raises ORA-01476 in
    // failures_data().
    row("MOD by zero", "SELECT MOD(11, 0) FROM DUAL", "11");
    // The quotient is cut toward zero: -11 is -2 * 4 - 3, so the remainder is -3 and not 1.
    row("MOD keeps the dividend's sign", "SELECT MOD(-11, 4) FROM DUAL", "-3");
    row("MOD of decimals", "SELECT MOD(11.5, 2) FROM DUAL", "1.5");
    // Guards against cutting a negative day number toward zero. Counted from 30/12/1899, this
    // moment is -1.25 days; cutting that to -1 would land on 29/12, while the day it belongs to is
    // 28/12.
    row("TRUNC of a date before 1900", "SELECT TO_CHAR(TRUNC(dt), 'DD/MM/YYYY HH24:MI') FROM torvi.valores WHERE id = 4",
        "28/12/1899 00:00");
    row("TRUNC of a date to the month", "SELECT TRUNC(dt, 'MM') FROM torvi.valores WHERE id = 1", "01/12/2026");

    // SQL Language Reference, Format Models: D and G, and implicit conversion, follow NLS_NUMERIC_CHARACTERS.
    row("TO_CHAR D G, default session", "SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", " 1,234.50");
    // The leading blank is the place kept for the sign. With the Brazilian settings G gives a
    // period and D a comma, so the same mask swaps the two characters of the row above.
    row("TO_CHAR D G, Brazilian session", "SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", " 1.234,50", {}, true);
    // FM removes the blank for the sign and the trailing zero, so .50 is written as .5. The
    // characters in the mask stay as typed even though the session's own are the other way round.
    row("TO_CHAR period and comma are literal", "SELECT TO_CHAR(1234.5, 'FM9,999.99') FROM DUAL", "1,234.5", {},
        true);
    // Without a mask no zero is written before the decimal character, so one half starts with the
    // comma.
    row("TO_CHAR without mask, Brazilian", "SELECT TO_CHAR(0.5) FROM DUAL", ",5", {}, true);
    row("number || text, Brazilian", "SELECT 'n=' || 1.5 FROM DUAL", "n=1,5", {}, true);
    row("TO_NUMBER with D G, Brazilian", "SELECT TO_NUMBER('1.234,5', '9G999D9') FROM DUAL", "1234.5", {}, true);
    row("TO_NUMBER without mask, Brazilian", "SELECT TO_NUMBER('1,5') FROM DUAL", "1.5", {}, true);
    row("collector weight, Brazilian", "SELECT TO_NUMBER(:PESO, '99999') / POWER(10, 2) FROM DUAL", "123.45",
        {{"PESO", "12345"}}, true);

    // SQL Language Reference, DECODE: searches take the first search's type, answers the first result's.
    row("DECODE text search", "SELECT DECODE(5, '5.0', 'a', 'b') FROM DUAL", "b");
    row("DECODE numeric search", "SELECT DECODE('10', 10, 'dez', 'outro') FROM DUAL", "dez");
    // DECODE treats two NULLs as equal, which the = operator does not, so it cannot be rewritten
    // as a plain CASE with equality.
    row("DECODE NULL matches NULL", "SELECT DECODE(texto, NULL, 'nulo', 'valor') FROM torvi.valores WHERE id = 3",
        "nulo");
    // The parameter is bound once but stands in two places. With 0 the condition becomes id = id,
    // which holds for the four rows.
    row("DECODE every parameter occurrence", "SELECT COUNT(*) FROM torvi.valores WHERE id = DECODE(:id, 0, id, :id)",
        "4", {{"id", 0}});

    // SQL Language Reference, Data Conversion, Implicit Data Conversion: a character value
    // compared with a number is converted to NUMBER (in the session's numeric characters).
    row("VARCHAR2 column = number", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar = 5", "2");
    row("number = VARCHAR2 column", "SELECT COUNT(*) FROM torvi.codigos WHERE 5 = cod_varchar", "2");
    // As numbers only 50 is above 10. As text, '5.0', '6' and '50' would sort after '10' and the
    // count would be 3.
    row("VARCHAR2 column > number, compared as numbers",
        "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar > 10", "1");
    row("VARCHAR2 column IN numbers", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar IN (5, 6)", "3");
    // The values 5, 5 and 6 are excluded, which leaves only '50'. Compared as text, '05' and '5.0'
    // would wrongly stay in.
    row("VARCHAR2 column NOT IN numbers", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar NOT IN (5, 6)", "1");
    row("VARCHAR2 column BETWEEN numbers", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar BETWEEN 5 AND 6",
        "3");
    // The first characters are '0', '5', '6' and '5', so two of them equal 5 once the result of
    // the function is converted.
    row("text function = number", "SELECT COUNT(*) FROM torvi.codigos WHERE SUBSTR(cod_varchar, 1, 1) = 5", "2");
    row("text literal = number", "SELECT CASE WHEN '5.0' = 5 THEN 'sim' ELSE 'não' END FROM DUAL", "sim");
    // The codes are worth 5, 5, 6 and 50, and the quantities are 10, 3, 7 and NULL. No pair
    // matches, so the row checks that the join converts and runs, not that it finds something.
    row("VARCHAR2 column joined to a NUMBER column",
        "SELECT COUNT(*) FROM torvi.codigos c, torvi.valores v WHERE c.cod_varchar = v.qtd", "0");
    // Both sides are text, so nothing is converted and neither '05' nor '5.0' equals '5'. This
    // bounds the conversion tested above: it needs a number on one side.
    row("VARCHAR2 column = text stays text", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar = '5'", "0");
    row("VARCHAR2 column = bound text stays text", "SELECT COUNT(*) FROM torvi.codigos WHERE cod_varchar = :c", "1",
        {{"c", "05"}});
    row("bound text = numeric expression", "SELECT COUNT(*) FROM torvi.valores WHERE qtd + 0 = :q", "1",
        {{"q", "10"}});
    row("numeric expression = bound text on the left", "SELECT COUNT(*) FROM torvi.valores WHERE :q = qtd * 1", "1",
        {{"q", "10"}});
    // The bound text '10.0' has to become the number 10 to find row 1; compared as text with '10'
    // it would find nothing.
    row("NUMBER column = bound text", "SELECT id FROM torvi.valores WHERE qtd = :q", "1", {{"q", "10.0"}});
    // The comma is the session's decimal character, so '7,0' is 7 and finds row 4.
    row("NUMBER column = bound text, Brazilian", "SELECT id FROM torvi.valores WHERE qtd = :q", "4", {{"q", "7,0"}},
        true);
    row("NUMBER column IN bound texts", "SELECT COUNT(*) FROM torvi.valores WHERE qtd IN (:a, :b)", "2",
        {{"a", "3"}, {"b", "7"}});
    row("NUMBER column BETWEEN bound texts", "SELECT COUNT(*) FROM torvi.valores WHERE qtd BETWEEN :a AND :b", "2",
        {{"a", "3"}, {"b", "7"}});
    row("NUMBER column = bound number", "SELECT id FROM torvi.valores WHERE qtd = :q", "2", {{"q", 3.0}});

    // SQL Language Reference, Format Models, Datetime Format Models: a date turned into
    // text without a mask takes NLS_DATE_FORMAT (the server's default DD-MON-RR until the session sets it).
    row("date || text, default session", "SELECT dt || '!' FROM torvi.valores WHERE id = 1", "15-DEC-26!");
    row("TO_CHAR(date), default session", "SELECT TO_CHAR(dt) FROM torvi.valores WHERE id = 1", "15-DEC-26");
    row("date || text, Brazilian", "SELECT 'Data: ' || dt FROM torvi.valores WHERE id = 1", "Data: 15/12/2026", {},
        true);
    // The + and || go left to right, so the day is added first and the resulting date is what
    // turns into text. The dialect has to know that a date plus a number is still a date.
    row("date expression || text, Brazilian", "SELECT TRUNC(dt) + 1 || '' FROM torvi.valores WHERE id = 1",
        "16/12/2026", {}, true);
    row("MAX(date) || text, Brazilian", "SELECT 'até ' || MAX(dt) FROM torvi.valores", "até 16/12/2026", {}, true);
    row("TO_CHAR(date), Brazilian", "SELECT TO_CHAR(dt) FROM torvi.valores WHERE id = 4", "28/12/1899", {}, true);
    row("CONCAT of a date, Brazilian", "SELECT CONCAT(dt, '!') FROM torvi.valores WHERE id = 2", "16/12/2026!", {},
        true);
    row("NULL date || text", "SELECT 'x' || dt FROM torvi.valores WHERE id = 3", "x", {}, true);
    // A date minus a date is a number of days, so the date format must not be applied to the 0.
    row("date difference || text stays a number", "SELECT dt - dt || '' FROM torvi.valores WHERE id = 1", "0", {},
        true);

    // SQL Language Reference, Datetime/Interval Arithmetic: date expressions are dates.
    row("date column", "SELECT dt FROM torvi.valores WHERE id = 1", "15/12/2026 10:30:00");
    // Compare with the next row: a date field is read with its time when it has one, and as the
    // day alone when the time is midnight.
    row("date + 1", "SELECT dt + 1 FROM torvi.valores WHERE id = 1", "16/12/2026 10:30:00");
    row("MAX of a date", "SELECT MAX(dt) FROM torvi.valores", "16/12/2026");
    row("TRUNC of a date", "SELECT TRUNC(dt) d FROM torvi.valores WHERE id = 1", "15/12/2026");
    row("NVL of a date", "SELECT NVL(dt, TO_DATE('01/01/2000', 'DD/MM/YYYY')) FROM torvi.valores WHERE id = 3",
        "01/01/2000");
    row("date - date is a number",
        "SELECT dt - TO_DATE('14/12/2026 10:30', 'DD/MM/YYYY HH24:MI') FROM torvi.valores WHERE id = 1", "1");

    // SQL Language Reference, ROWNUM Pseudocolumn: numbered as rows pass WHERE, before aggregation and ORDER BY.
    row("ROWNUM = 1 before COUNT", "SELECT COUNT(*) FROM torvi.valores WHERE qtd IS NOT NULL AND ROWNUM = 1", "1");
    // Two rows pass the condition and are then counted. A limit applied to the finished result
    // would keep the single count row, with 4 in it.
    row("ROWNUM <= n before COUNT", "SELECT COUNT(*) FROM torvi.valores WHERE ROWNUM <= 2", "2");
    // MOD(id, 1) is 0 for every id, so the rows form one group, and three of the four are let into
    // it.
    row("ROWNUM before GROUP BY", "SELECT COUNT(*) FROM torvi.valores WHERE ROWNUM <= 3 GROUP BY MOD(id, 1)", "3");
    row("ROWNUM before ORDER BY keeps n rows",
        "SELECT COUNT(*) FROM (SELECT id FROM torvi.valores WHERE ROWNUM <= 2 ORDER BY id DESC)", "2");
    row("ROWNUM in a select list", "SELECT ROWNUM FROM torvi.valores WHERE id = 2", "1");
    // Here the inner query is sorted before ROWNUM is applied outside it. Descending order puts
    // NULLs first, so row 3, which has no date, is the one kept.
    row("ROWNUM = 1 of an ordered inner query",
        "SELECT id FROM (SELECT id FROM torvi.valores ORDER BY dt DESC) WHERE ROWNUM = 1", "3");

    // SQL Tuning Guide, NO_MERGE hint: a view kept apart from the query around it gives
    // the same rows, and the outer query sees them in the view's order.
    row("a view's NO_MERGE hint, its order",
        "SELECT v.id FROM (SELECT /*+ NO_MERGE */ id, dt FROM torvi.valores ORDER BY dt DESC) v WHERE v.id <> 3", "2");
    // Rows 2 and 3 both pass: nothing is below 3, and a comparison with the NULL of row 3 is not
    // true for any row. Row 2 is read first because the view sorts ascending with NULLs last.
    row("NO_MERGE, a correlated condition on the view",
        "SELECT v.id FROM (SELECT /*+ NO_MERGE */ id, qtd FROM torvi.valores ORDER BY qtd) v"
        " WHERE NOT EXISTS (SELECT 1 FROM torvi.valores w WHERE w.qtd < v.qtd)",
        "2");
    row("NO_MERGE in a view limited by ROWNUM",
        "SELECT COUNT(*) FROM (SELECT /*+ NO_MERGE */ id FROM torvi.valores WHERE ROWNUM <= 2)", "2");
    row("NO_MERGE in a view ordered after ROWNUM",
        "SELECT COUNT(*) FROM (SELECT /*+ NO_MERGE */ id FROM torvi.valores WHERE ROWNUM <= 2 ORDER BY id DESC)", "2");
    // The hint at the top level must not disturb the sort, which puts the NULL date of row 3
    // first.
    row("NO_MERGE at the top", "SELECT /*+ NO_MERGE */ id FROM torvi.valores ORDER BY dt DESC", "3");

    // SQL Language Reference, ORDER BY: NULLS LAST is the default ascending, NULLS FIRST descending.
    row("ascending, NULLs last", "SELECT id FROM torvi.valores ORDER BY qtd", "2");
    row("descending, NULLs first", "SELECT id FROM torvi.valores ORDER BY qtd DESC", "3");
    row("NULLS FIRST as written", "SELECT id FROM torvi.valores ORDER BY qtd NULLS FIRST", "3");
    row("DESC NULLS LAST as written", "SELECT id FROM torvi.valores ORDER BY qtd DESC NULLS LAST", "1");
    // The first key decides: row 2 has a NULL DESCRICAO, which comes first in descending order.
    row("several keys", "SELECT id FROM torvi.valores ORDER BY descricao DESC, id", "2");

    // SQL Language Reference, Sequence Pseudocolumns: one value per row.
    row("two NEXTVAL in a row", "SELECT torvi_pcp.sq_teste.NEXTVAL || '-' || torvi_pcp.sq_teste.NEXTVAL FROM DUAL",
        "1-1");
    // CURRVAL stands to the left of NEXTVAL and still shows the new value, so the sequence has to
    // advance once for the row before either text is built.
    row("CURRVAL before NEXTVAL", "SELECT torvi_pcp.sq_teste.CURRVAL || '/' || torvi_pcp.sq_teste.NEXTVAL FROM DUAL",
        "1/1");

    // SQL Language Reference, Database Object Names and Qualifiers: schema.table.column.
    row("schema.table.column", "SELECT torvi.valores.qtd FROM torvi.valores WHERE torvi.valores.id = 1", "10");
    row("schema.table.column in a join",
        "SELECT torvi.codigos.cod_varchar FROM torvi.valores JOIN torvi.codigos ON torvi.codigos.id = torvi.valores.id "
        "WHERE torvi.valores.id = 2",
        "5.0");

    // SQL Language Reference, NVL, NVL2, LPAD, RPAD, INSTR, UPPER, TO_DATE, LIKE.
    row("NVL", "SELECT NVL(qtd, -1) FROM torvi.valores WHERE id = 3", "-1");
    row("NVL2 not null", "SELECT NVL2(qtd, 'tem', 'falta') FROM torvi.valores WHERE id = 1", "tem");
    row("NVL2 null", "SELECT NVL2(qtd, 'tem', 'falta') FROM torvi.valores WHERE id = 3", "falta");
    row("LPAD", "SELECT LPAD('7', 3, '0') FROM DUAL", "007");
    row("RPAD", "SELECT RPAD('7', 3, '0') FROM DUAL", "700");
    row("RPAD cuts", "SELECT RPAD('abc', 2) FROM DUAL", "ab");
    // Starting at position 1, the second period of 'a.b.c' is the fourth character.
    row("INSTR", "SELECT INSTR('a.b.c', '.', 1, 2) FROM DUAL", "4");
    row("Unicode UPPER", "SELECT UPPER('câmara') FROM DUAL", "CÂMARA");
    row("TO_DATE and TO_CHAR", "SELECT TO_CHAR(TO_DATE('05/03/2026', 'DD/MM/YYYY'), 'YYYY-MM-DD') FROM DUAL",
        "2026-03-05");
    // DESCRICAO holds 'um' in lower case, so a match that ignored case would give 1.
    row("LIKE is case sensitive", "SELECT COUNT(*) FROM torvi.valores WHERE descricao LIKE 'U%'", "0");

    // SELECT, FOR UPDATE clause: the rows are those of the query without it.
    row("FOR UPDATE", "SELECT descricao FROM torvi.valores WHERE id = :id FOR UPDATE", "quatro", {{"id", 4}});
    row("FOR UPDATE NOWAIT", "SELECT v.texto FROM torvi.valores v WHERE v.id = 2 FOR UPDATE NOWAIT", "abc");
    // The clause follows the ORDER BY, which must still be applied: the largest quantity, 10,
    // belongs to 'um'.
    row("FOR UPDATE after ORDER BY", "SELECT descricao FROM torvi.valores WHERE qtd IS NOT NULL ORDER BY qtd DESC FOR UPDATE",
        "um");
}

void tst_OracleSemantics::answers()
{
    QFETCH(bool, brazil);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);
    // A DatabaseError is turned into a failure that shows its message, so the remaining rows still
    // run and the cause can be read in the test log.
    try {
        if (brazil)
            brazilianSession();
        QCOMPARE(first(sql, params), expected);
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void tst_OracleSemantics::blocks_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected"); // what torvi.registro holds afterwards
    // A block gives no result of its own. Its effect is what it inserts into torvi.registro, and
    // the expected text has the form registro() builds, such as "1 x1, 2 x2".
    auto row = [](const char *name, const char *block, const char *expected) {
        QTest::newRow(name) << QString::fromUtf8(block) << QString::fromUtf8(expected);
    };
    // PL/SQL Language Reference, IF Statement, FOR LOOP Statement, Declarations, SELECT INTO Statement.
    row("IF ELSIF ELSE takes the first true branch",
        "DECLARE v_qtd NUMBER; BEGIN SELECT qtd INTO v_qtd FROM torvi.valores WHERE id = 2; "
        "IF v_qtd > 5 THEN INSERT INTO torvi.registro VALUES (1, 'grande'); "
        "ELSIF v_qtd > 1 THEN INSERT INTO torvi.registro VALUES (2, 'médio'); "
        "ELSE INSERT INTO torvi.registro VALUES (3, 'pequeno'); END IF; END;",
        "2 médio");
    // A comparison with NULL is neither true nor false, and IF takes its branch only on true.
    row("IF with a NULL condition takes ELSE",
        "DECLARE v_qtd NUMBER; BEGIN SELECT qtd INTO v_qtd FROM torvi.valores WHERE id = 3; "
        "IF v_qtd > 5 THEN INSERT INTO torvi.registro VALUES (1, 'grande'); "
        "ELSE INSERT INTO torvi.registro VALUES (3, 'sem'); END IF; END;",
        "3 sem");
    row("numeric FOR", "BEGIN FOR i IN 1..3 LOOP INSERT INTO torvi.registro VALUES (i, 'x' || i); END LOOP; END;",
        "1 x1, 2 x2, 3 x3");
    // Counting down gives 4, 43, 432 and then 4321, so the number itself records the order of the
    // passes. The expected text ends in a blank because registro() puts one before T even when T
    // is NULL.
    row("REVERSE with a variable's default",
        "DECLARE v_total NUMBER := 0; BEGIN FOR i IN REVERSE 1..4 LOOP v_total := v_total * 10 + i; END LOOP; "
        "INSERT INTO torvi.registro VALUES (v_total, NULL); END;",
        "4321 ");
    // With the lower bound above the upper one the loop body does not run, so the table stays
    // empty and the text is "".
    row("empty range runs nothing",
        "BEGIN FOR i IN 3..1 LOOP INSERT INTO torvi.registro VALUES (i, NULL); END LOOP; END;", "");
    row("cursor loop adds into a variable",
        "DECLARE v_n NUMBER := 0; BEGIN FOR r IN (SELECT qtd FROM torvi.valores WHERE qtd IS NOT NULL) LOOP "
        "v_n := v_n + r.qtd; END LOOP; INSERT INTO torvi.registro VALUES (v_n, 'soma'); END;",
        "20 soma");
    // The two equals signs differ: in SET the 8 is stored as text, in WHERE the column is
    // converted to a number. Only '6' is changed, and the count then finds that one row.
    row("UPDATE SET assigns, its WHERE compares as numbers",
        "BEGIN UPDATE torvi.codigos SET cod_varchar = 8 WHERE cod_varchar = 6; "
        "INSERT INTO torvi.registro SELECT COUNT(*), MAX(cod_varchar) FROM torvi.codigos WHERE cod_varchar = 8; END;",
        "1 8");
    // The variable holds '5.0' and meets a numeric expression, so it counts as 5. Only QTD 3 plus
    // 2 reaches it.
    row("variable of text compared with a number",
        "DECLARE v VARCHAR2(10) := '5.0'; BEGIN INSERT INTO torvi.registro "
        "SELECT COUNT(*), 'cinco' FROM torvi.valores WHERE qtd + 2 = v; END;",
        "1 cinco");
    // Also covers DELETE without FROM. After the two deletes, 'x' and '50' remain, and '50' is the
    // smaller as text.
    row("schema.table.column in UPDATE and DELETE",
        "BEGIN UPDATE torvi.codigos SET cod_varchar = 'x' WHERE torvi.codigos.id = 1; "
        "DELETE torvi.codigos WHERE torvi.codigos.id = 2; DELETE FROM torvi.codigos WHERE torvi.codigos.id = 3; "
        "INSERT INTO torvi.registro SELECT COUNT(*), MIN(torvi.codigos.cod_varchar) FROM torvi.codigos; END;",
        "2 50");
    row("SELECT INTO several variables",
        "DECLARE a NUMBER; b VARCHAR2(20); BEGIN SELECT qtd, descricao INTO a, b FROM torvi.valores WHERE id = 1; "
        "INSERT INTO torvi.registro VALUES (a / 4, b); END;",
        "2.5 um");
}

void tst_OracleSemantics::blocks()
{
    QFETCH(QString, block);
    QFETCH(QString, expected);
    try {
        exec(block);
        QCOMPARE(registro(), expected);
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void tst_OracleSemantics::failures_data()
{
    QTest::addColumn<bool>("brazil");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // The message is compared whole, so the rows fix its exact wording and a reworded error breaks
    // them.
    auto row = [](const char *name, const char *sql, const char *message, bool brazil = false) {
        QTest::newRow(name) << brazil << QString::fromUtf8(sql) << QString::fromUtf8(message);
    };
    // SQL Language Reference, Arithmetic Operators; TO_NUMBER; the constructs the embedded database lacks.
    row("division by zero", "SELECT 1/0 FROM DUAL", "ORA-01476: divisor is equal to zero");
    // The period is the group character in this session, and without a mask no group character is
    // accepted.
    row("'.' is no decimal character in Brazil", "SELECT TO_NUMBER('1.5') FROM DUAL", "ORA-01722: invalid number",
        true);
    row("',' is no decimal character by default", "SELECT TO_NUMBER('1,5') FROM DUAL", "ORA-01722: invalid number");
    row("SELECT INTO without a row",
        "DECLARE v NUMBER; BEGIN SELECT qtd INTO v FROM torvi.valores WHERE id = 99; END;",
        "ORA-01403: no data found");
    row("SELECT INTO with many rows", "DECLARE v NUMBER; BEGIN SELECT qtd INTO v FROM torvi.valores; END;",
        "ORA-01422: exact fetch returns more than requested number of rows");
    // TEXTO is converted row by row, and 'abc' in row 2 cannot be. The row therefore expects an
    // error, although '012' in row 1 would equal 12.
    row("text that is no number meets a number", "SELECT COUNT(*) FROM torvi.valores WHERE texto = 12",
        "ORA-01722: invalid number");
    row("text literal meets a NUMBER column", "SELECT COUNT(*) FROM torvi.valores WHERE qtd = 'dez'",
        "ORA-01722: invalid number");
    // The error is expected from the ALTER SESSION itself, not from the first date that would use
    // the format.
    row("unknown date format", "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/XX/YYYY'",
        "ORA-01821: date format not recognized");
    // This row and the two after it expect a message naming the construct instead of an answer.
    // They run on both engines, so PostgreSQL has to refuse them with the same words.
    row("MERGE", "MERGE INTO torvi.valores v USING (SELECT 1 id FROM DUAL) s ON (v.id = s.id) "
                 "WHEN MATCHED THEN UPDATE SET v.qtd = 0",
        "MERGE: not emulated outside the ERP server");
    row("CONNECT BY", "SELECT id FROM torvi.valores START WITH id = 1 CONNECT BY PRIOR id = qtd",
        "CONNECT BY: the server's hierarchical queries are not emulated outside the ERP server");
    row("(+)", "SELECT a.id FROM torvi.valores a, torvi.valores b WHERE a.qtd = b.id(+)",
        "(+): the server's outer join is not emulated outside the ERP server; write it as LEFT JOIN");
}

void tst_OracleSemantics::failures()
{
    QFETCH(bool, brazil);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    // Stays outside the try block, so an error while changing the session is not compared with the
    // message the row expects.
    if (brazil)
        brazilianSession();
    try {
        Query q;
        q.setSql(sql);
        q.exec();
        // Reached only when no exception was thrown. QFAIL records the failure and returns from
        // the function.
        QFAIL("the statement ran");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), message);
    }
}

// Writes each row as N, a blank and T, joined by commas in order of N. Rows with the same N have
// no set order between them, so tests that repeat an N need the same T in both.
QString tst_OracleSemantics::registro()
{
    Query q;
    q.setSql(QStringLiteral("SELECT n, t FROM torvi.registro ORDER BY n"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows.append(q.field(0).asString() + u' ' + q.field(1).asString());
    return rows.join(QStringLiteral(", "));
}

// Runs one Query object again and again, changing only its parameter, to show that nothing of an
// earlier run remains: neither the old value, nor a branch taken, nor an error. Quantity 10 gives
// 'grande' and quantity 3 gives 'pequeno'.
void tst_OracleSemantics::blockRunAgainTakesItsNewValues()
{
    Query block;
    block.setSql(QStringLiteral("DECLARE v NUMBER; BEGIN SELECT qtd INTO v FROM torvi.valores WHERE id = :id; "
                                "IF v > 5 THEN INSERT INTO torvi.registro VALUES (:id, 'grande'); "
                                "ELSE INSERT INTO torvi.registro VALUES (:id, 'pequeno'); END IF; END;"));
    block.setInteger(QStringLiteral("id"), 1);
    block.exec();
    block.setInteger(QStringLiteral("id"), 2);
    block.exec();
    QCOMPARE(registro(), QStringLiteral("1 grande, 2 pequeno"));

    // Another workstation commits: the block's statements kept from its runs hold no
    // read, so this connection can still begin a write and the block sees that commit.
    {
        // The inner scope ends the second connection's query and handle before this connection
        // begins its own transaction.
        QSqlDatabase other = m_db->openOther(QStringLiteral("other"));
        QVERIFY(other.isOpen());
        QSqlQuery commit(other);
        // This statement goes straight to the Qt driver and not through the dialect, so it has to
        // use the table name the embedded database really has, torvi__valores.
        QVERIFY2(commit.exec(m_db->isPostgresql() ? QStringLiteral("UPDATE torvi.valores SET qtd = 1 WHERE id = 4")
                                                  : QStringLiteral("UPDATE torvi__valores SET qtd = 1 WHERE id = 4")),
                 qPrintable(commit.lastError().text()));
    }
    try {
        // Row 4 held 7, which would give 'grande'. The expected 'pequeno' can only come from the 1
        // the other connection wrote.
        TransactionGuard guard(*m_db->connection);
        block.setInteger(QStringLiteral("id"), 4);
        block.exec();
        guard.commit();
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(registro(), QStringLiteral("1 grande, 2 pequeno, 4 pequeno"));

    // No row has this id, so the SELECT INTO fails before either INSERT is reached. The same Query
    // must then work again with id 1, which is why '1 grande' appears twice at the end.
    block.setInteger(QStringLiteral("id"), 99);
    try {
        block.exec();
        QFAIL("the block ran without a row");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("ORA-01403: no data found"));
    }
    block.setInteger(QStringLiteral("id"), 1);
    block.exec();
    QCOMPARE(registro(), QStringLiteral("1 grande, 1 grande, 2 pequeno, 4 pequeno"));
}

// The first run fails because torvi.novo does not exist yet. The second run of the same Query has
// to find the table created in between, so the failure must not be remembered.
void tst_OracleSemantics::blockRunAgainSeesATableCreatedMeanwhile()
{
    Query block;
    block.setSql(QStringLiteral("BEGIN INSERT INTO torvi.registro VALUES (:n, 'antes'); "
                                "INSERT INTO torvi.novo (n) SELECT n FROM torvi.registro; END;"));
    block.setInteger(QStringLiteral("n"), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, block.exec());
    exec(QStringLiteral("CREATE TABLE torvi.NOVO (N NUMBER)"));
    block.exec();
    // A single row shows that the failed run left nothing in torvi.registro; had its insert
    // stayed, '1 antes' would appear twice.
    QCOMPARE(registro(), QStringLiteral("1 antes"));
    QCOMPARE(first(QStringLiteral("SELECT COUNT(*) FROM torvi.novo")), QStringLiteral("1"));
}

void tst_OracleSemantics::sessionSettingsReachEveryAdapterOfTheConnection()
{
    // The settings are made once, before readopt(), and are not repeated. The comma in the answer
    // shows that they still hold after it.
    brazilianSession();
    m_db->readopt();
    QCOMPARE(first(QStringLiteral("SELECT TO_CHAR(2.5) FROM DUAL")), QStringLiteral("2,5"));
}

// The ERP's schema as db/ writes it, in the server's SQL, loads through the dialect:
// its tables, defaults, indexes, views and triggers work as the schema says.
void tst_OracleSemantics::erpSchemaLoadsAndItsTriggersRun()
{
    try {
        // The scripts are loaded in one transaction. An exception or a failed check leaves before
        // commit() is called.
        TransactionGuard guard(*m_db->connection);
        // The schemas that others reference come first.
        for (const char *file : {"torvi", "torvi_fis", "torvi_ven", "torvi_mat", "torvi_rh", "torvi_pcp"}) {
            QFile script(QDir(QStringLiteral(ERP_SCHEMA_DIR)).filePath(QString::fromLatin1(file) + QStringLiteral(".sql")));
            QVERIFY2(script.open(QIODevice::ReadOnly), qPrintable(script.fileName()));
            // The scripts hold many statements, so they are split and run one at a time, and an
            // error then belongs to a single statement.
            for (const QString &statement : Sql::splitScript(QString::fromUtf8(script.readAll()))) {
                // Skips any statement that mentions this name in capitals, not only the one that
                // creates the table.
                if (statement.contains(QLatin1StringView("ORA_SEQUENCES")))
                    continue; // the sequences are the test's own (init)
                exec(statement);
            }
        }
        guard.commit();
        // The order follows the references: the lot names product 5, and the last insert names lot
        // 10 and chamber 3. The lot is inserted without a chamber, so the 3 read back below cannot
        // come from its own insert.
        for (const char *sql : {
                 "INSERT INTO torvi_fis.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico')",
                 "INSERT INTO torvi_ven.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (5, 'P5', 'Costela')",
                 "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (3, 30, 'Câmara 3')",
                 "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, DATA_PRODUCAO) "
                 "VALUES (10, '0000123', 5, SYSDATE)",
                 "INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, OPERACAO) "
                 "VALUES (1, 10, 3, 'E')",
             })
            exec(QString::fromUtf8(sql));
        // The trigger put the box in its chamber; DATA and USUARIO are the server's.
        QCOMPARE(first(QStringLiteral("SELECT ID_CAMARA FROM torvi_pcp.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 10")),
                 QStringLiteral("3"));
        // The insert gave no USUARIO, so the schema has to fill it in; OPERACAO is the value the
        // insert passed.
        QCOMPARE(first(QStringLiteral("SELECT USUARIO || ' ' || OPERACAO FROM torvi_pcp.ENDERECAMENTO_CAIXA")),
                 QStringLiteral("TESTER E"));
        // DATA was not given either. One twenty-fourth of a day is an hour, so the check allows an
        // hour on each side instead of asking for the exact moment.
        QCOMPARE(first(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.ENDERECAMENTO_CAIXA "
                                      "WHERE DATA BETWEEN SYSDATE - 1/24 AND SYSDATE + 1/24")),
                 QStringLiteral("1"));
        // Without a WHERE this touches the only row there is. Filling DATA_SAIDA has to take the
        // box out of its chamber, which the next check reads as NULL on the lot.
        exec(QStringLiteral("UPDATE torvi_pcp.ENDERECAMENTO_CAIXA SET DATA_SAIDA = SYSDATE"));
        QCOMPARE(first(QStringLiteral("SELECT ID_CAMARA FROM torvi_pcp.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = 10")), kNull);
        // The 0 matters less than the query running at all, which shows that the view was created
        // and can be read.
        QCOMPARE(first(QStringLiteral("SELECT COUNT(*) FROM torvi_mat.V_ALMOXARIFADO")), QStringLiteral("0"));
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

// Supplies main() with a core application and no GUI, so the tests need no display. The class is
// declared in this source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(tst_OracleSemantics)
#include "tst_oraclesemantics.moc"
