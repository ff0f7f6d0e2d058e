// The query layer: connections by alias, parameters, values, the cursor, transactions,
// on each engine.
#include "sql/errors.h"
#include "sql/oracledialect.h"
#include "sql/preparedstatement.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "support/testdatabase.h"
#include "support/testengine.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace Platform;

// Runs the query layer against a new database for each test function and engine. init() selects
// the engine, builds the TestDatabase and fills torvi.item with three known rows, and cleanup()
// takes the database down, so a test may change or break the table freely. The tests mostly work
// through Query, which finds the connection without being handed one, and write their statements
// in Oracle's form whatever engine runs them. Where a step has to bypass the layer, it uses a
// plain QSqlQuery on the host's connection or a second one, with the table name the engine itself
// knows.
class tst_Query : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data() are global in Qt Test: the test functions run once per
    // row, multiplied by the rows of their own _data() function. init() picks the current one up
    // with QFETCH_GLOBAL.
    void initTestCase_data() { TestEngine::addEngineRows(); }
    void init();
    void cleanup();

    void aliasIgnoresLetterCase();
    void unknownAliasFails();
    void paramsAreLinesLookedUpByName();
    void paramsRefusedWhileConnected();
    void typedValuesRoundTrip_data();
    void typedValuesRoundTrip();
    void unknownOrUnboundParameterFails();
    void valuesReadBackAsTheEngineHoldsThem_data();
    void valuesReadBackAsTheEngineHoldsThem();
    void columnsAreNamedAsWritten();
    void columnsFoundByTheNamesReported_data();
    void columnsFoundByTheNamesReported();
    void aStatementThatCannotRunSaysWhy_data();
    void aStatementThatCannotRunSaysWhy();
    void aConnectionClosedUnderTheLibraryIsReported();
    void aSessionEndedByTheServerIsReported();
    void otherEnginesRunThroughTheDriver();
    void cursorWalksRows();
    void rowsKeepTheirOwnDates();
    void emptyResultIsAtEof();
    void fieldLookupIgnoresCase();
    void openOfAStatementWithoutRowsFails();
    void guardRollsBackUnlessCommitted();
    void nestedGuardJoinsTheOuterTransaction();
    void failureCarriesTheServerMessage();
    void aFailedStatementInsideATransactionUndoesOnlyItself();
    void freedQueryReleasesItsReadLock();
    void openReadsDoNotStopAWrite_data();
    void openReadsDoNotStopAWrite();
    void closingLetsGoWithoutClosingTheHost();
    void closingLeavesTheFileFreeToClose();
    void modelKeepsTheRowsThatDidNotChange_data();
    void modelKeepsTheRowsThatDidNotChange();
    void modelLeavesTheRowsWhenOnlyASummaryChanged();
    void adoptingAnUnknownConnectionFails();
    void modelRowsEndWhereReadingFails();

private:
    int count(const QString &where = QString());
    // The table's name as the engine itself has it, for statements past the query layer.
    QString engineTable() const { return m_db->isPostgresql() ? QStringLiteral("torvi.item") : QStringLiteral("torvi__item"); }
    // Held by pointer because its lifetime is one test: built in init() once the engine is
    // selected, destroyed in cleanup().
    std::unique_ptr<TestDatabase> m_db;
};

// The condition is appended as it is, so it must bring its own "where", as in count("where valor =
// 10"). The query runs on the same connection as the test, so inside a transaction it counts that
// transaction's uncommitted changes too; the guard tests depend on this.
int tst_Query::count(const QString &where)
{
    Query q;
    q.setSql(QStringLiteral("select count(*) n from torvi.item ") + where);
    q.open();
    return int(q.field(QStringLiteral("n")).asInteger());
}

void tst_Query::init()
{
    // The engine is selected before the database is constructed, as the constructor gets no
    // argument naming it.
    QFETCH_GLOBAL(QString, engine);
    TestEngine::select(engine);
    m_db = std::make_unique<TestDatabase>();
    Query q;
    q.setSql(QStringLiteral("CREATE TABLE torvi.ITEM (ID NUMBER PRIMARY KEY, TEXTO VARCHAR2(50), VALOR NUMBER, "
                            "QUANDO DATE, DADOS BLOB)"));
    q.exec();
    // One statement is bound and run three times. DADOS is left out of the insert and stays null.
    q.setSql(QStringLiteral("INSERT INTO torvi.item (id, texto, valor, quando) VALUES (:id, :t, :v, :d)"));
    for (int i = 1; i <= 3; ++i) {
        q.setInteger(QStringLiteral("id"), i);
        q.setText(QStringLiteral("t"), QStringLiteral("item %1").arg(i));
        // The rows hold valor 1.5, 3 and 4.5, texto "item 1" to "item 3", and dates on 1, 2 and 3
        // January 2026 at 10:00. Expected results throughout the tests are worked out from these
        // numbers, so a change here moves them as well.
        q.setFloat(QStringLiteral("v"), i * 1.5);
        q.setDateTime(QStringLiteral("d"), QDateTime(QDate(2026, 1, i), QTime(10, 0)));
        q.exec();
    }
}

void tst_Query::cleanup()
{
    // Destroyed here and not left to the next init(): assigning a new make_unique there would
    // construct the second database while the first was still alive.
    m_db.reset();
}

void tst_Query::aliasIgnoresLetterCase()
{
    // Compares addresses, so the lookup must give the very connection object the test database
    // holds, not an equal one.
    QCOMPARE(&Connection::byAlias(QStringLiteral("data_base")), m_db->connection.get());
    Query q(QStringLiteral("DATA_BASE"));
    q.setSql(QStringLiteral("select texto from torvi.item where id = 2"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("TEXTO")).asString(), QStringLiteral("item 2"));
}

void tst_Query::unknownAliasFails()
{
    Query q(QStringLiteral("Outra_Base"));
    q.setSql(QStringLiteral("select 1 from dual"));
    // The exception is expected from open(). Constructing a query on an unknown alias and giving
    // it text must pass quietly, since a throw there would escape the macro and fail the test.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
}

void tst_Query::paramsAreLinesLookedUpByName()
{
    Connection c(QStringLiteral("Param_Test"));
    // LANGUAGE is given twice in different letter case; the first line wins, so the lookup below
    // yields 3 and not 9. The name may contain a space and ends at the equals sign.
    c.setParams({QStringLiteral("LANGUAGE=3"), QStringLiteral("DEFAULT COMPANY=12"), QStringLiteral("language=9"),
                 QStringLiteral("EMPTY=")});
    QCOMPARE(c.param(QStringLiteral("Language")), QStringLiteral("3"));
    QCOMPARE(c.param(QStringLiteral("default company")), QStringLiteral("12"));
    // A name present with nothing after the equals sign gives an empty string that is not null,
    // while a missing name gives a null one. Callers can tell the two apart by this alone.
    QVERIFY(!c.param(QStringLiteral("EMPTY")).isNull());
    QVERIFY(c.param(QStringLiteral("MISSING")).isNull());
}

void tst_Query::paramsRefusedWhileConnected()
{
    // The test database arrives connected, so the parameters are refused until close(). After that
    // the new list replaces what was there, which the comparison of the whole list checks.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->connection->setParams({QStringLiteral("A=1")}));
    m_db->connection->close();
    m_db->connection->setParams({QStringLiteral("A=1")});
    QCOMPARE(m_db->connection->params(), QStringList{QStringLiteral("A=1")});
}

void tst_Query::typedValuesRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("asString");
    // Quotes, comment openers and a backslash in one value: it survives only if it travels as a
    // bound value or is escaped correctly, never if pasted into the statement as it is.
    QTest::newRow("text") << QVariant(QStringLiteral("D'Ávila \"x\" -- /* \\")) << "D'Ávila \"x\" -- /* \\";
    // Larger than 32 bits can hold, so a cut to int on the way would show.
    QTest::newRow("integer") << QVariant(qlonglong(12345678901)) << "12345678901";
    QTest::newRow("float") << QVariant(0.125) << "0.125";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59))) << "15/12/2026 23:59:59";
    // A time of exactly midnight is dropped from the text, where the row above keeps its 23:59:59.
    QTest::newRow("date at midnight") << QVariant(QDateTime(QDate(2026, 2, 28), QTime(0, 0))) << "28/02/2026";
    // An invalid QVariant is not of date type, so this case is written to the text column and must
    // come back null, with empty text.
    QTest::newRow("null") << QVariant() << "";
}

void tst_Query::typedValuesRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QString, asString);
    // Dates go to the DATE column and the other values, numbers included, to the text column. The
    // integer and float rows therefore check the text a bound number turns into: 0.125 must be
    // stored and read as "0.125".
    const bool isDate = value.typeId() == QMetaType::QDateTime;
    Query q;
    q.setSql(isDate ? QStringLiteral("UPDATE torvi.item SET quando = :v WHERE id = 1")
                    : QStringLiteral("UPDATE torvi.item SET texto = :v WHERE id = 1"));
    q.setParam(QStringLiteral("v"), value);
    q.exec();
    // The same Query takes a new text after exec(); the alias v lets one field lookup serve both
    // columns.
    q.setSql(isDate ? QStringLiteral("select quando v from torvi.item where id = 1")
                    : QStringLiteral("select texto v from torvi.item where id = 1"));
    q.open();
    const Field f = q.field(QStringLiteral("v"));
    QCOMPARE(f.asString(), asString);
    QCOMPARE(f.isNull(), value.isNull());
    if (isDate)
        QCOMPARE(f.asDateTime(), value.toDateTime());
}

void tst_Query::unknownOrUnboundParameterFails()
{
    Query q;
    q.setSql(QStringLiteral("select texto from torvi.item where id = :id and valor > :minimo"));
    // Names are reported without the colon, in the order they appear in the text.
    QCOMPARE(q.paramNames(), (QStringList{QStringLiteral("id"), QStringLiteral("minimo")}));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.setInteger(QStringLiteral("outro"), 1));
    // Binding ignores letter case, so "ID" fills :id. That leaves :minimo unbound, and open() must
    // refuse to run instead of passing a null for it.
    q.setInteger(QStringLiteral("ID"), 1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
}

void tst_Query::valuesReadBackAsTheEngineHoldsThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored"); // written straight to the engine, past the query layer
    QTest::addColumn<QVariant>("expected");
    // Past the 32-bit range, and expected as a 64-bit integer although the column is declared
    // NUMBER, which also holds the 2.75 of the next row.
    QTest::newRow("integer") << "valor" << "4102444800123" << QVariant(qlonglong(4102444800123));
    QTest::newRow("real") << "valor" << "2.75" << QVariant(2.75);
    QTest::newRow("text beyond ASCII") << "texto" << "'Câmara Frigorífica ç'"
                                       << QVariant(QStringLiteral("Câmara Frigorífica ç"));
    QTest::newRow("empty text, not null") << "texto" << "''" << QVariant(QString(u""_qs));
    // The length is passed because the first byte is zero: without it QByteArray would take the
    // literal as a C string and end up empty.
    QTest::newRow("bytes") << "dados" << "x'00ff10'" << QVariant(QByteArray("\x00\xff\x10", 3));
    // The null is expected to be of string type even though valor is a number column; the test
    // compares the type of nulls as well.
    QTest::newRow("null") << "valor" << "NULL" << QVariant(QMetaType::fromType<QString>());
}

void tst_Query::valuesReadBackAsTheEngineHoldsThem()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    // PostgreSQL writes bytes as '\x...'.
    if (m_db->isPostgresql() && stored.startsWith(u'x'))
        stored = QStringLiteral("'\\x") + stored.mid(2);
    // By now the bytes row reads '\x00ff10' on PostgreSQL: mid(2) dropped the x and the opening
    // quote and kept the closing one. The literal is spliced into a statement on the host's
    // connection, so the layer under test does the reading and not the writing.
    QSqlQuery write(m_db->database());
    QVERIFY2(write.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE id = 2").arg(engineTable(), column, stored)),
             qPrintable(write.lastError().text()));
    Query q;
    q.setSql(QStringLiteral("select %1 from torvi.item where id = :id").arg(column));
    for (int run = 0; run < 2; ++run) { // prepared once, run again
        // The second pass binds and opens again without a close() between, so open() on a query
        // already open has to run the statement anew.
        q.setInteger(QStringLiteral("id"), 2);
        q.open();
        const QVariant value = q.field(0).value();
        // Type and nullness are compared before the value, because QVariant's own comparison
        // converts between numeric types and would accept 2.75 in another number type.
        QCOMPARE(value.typeId(), expected.typeId());
        QCOMPARE(value.isNull(), expected.isNull());
        QCOMPARE(value, expected);
    }
}

void tst_Query::columnsAreNamedAsWritten()
{
    Query q;
    // Four ways a column gets its name: a plain column in lower case, a quoted alias with accents,
    // an unquoted alias on an expression, and a DATE column.
    q.setSql(QStringLiteral("select id, texto \"Descrição\", valor * 2 dobro, quando from torvi.item where id = 3"));
    q.open();
    // A column as declared, a quoted alias as written; an alias without quotes as written
    // on the embedded database, in upper case as the server reports it on PostgreSQL.
    const QString dobro = m_db->isPostgresql() ? QStringLiteral("DOBRO") : QStringLiteral("dobro");
    QCOMPARE(q.fieldNames(), (QStringList{"ID", "Descrição", dobro, "QUANDO"}));
    // The lookup folds accented letters as well: "DESCRIÇÃO" has to find "Descrição".
    QCOMPARE(q.field(QStringLiteral("DESCRIÇÃO")).asString(), QStringLiteral("item 3"));
    // Row 3 holds valor 4.5, doubled to 9.
    QCOMPARE(q.field(QStringLiteral("Dobro")).asFloat(), 9.0);
    QCOMPARE(q.field(QStringLiteral("quando")).asDateTime(), QDateTime(QDate(2026, 1, 3), QTime(10, 0)));
}

// A lookup filters and orders its statement's rows by the names the result reports,
// quoted: on Oracle an unquoted name is its upper case quoted, a quoted one is itself.
void tst_Query::columnsFoundByTheNamesReported_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    // dobro is 3, 6 and 9 for rows 1 to 3. The filter above 4 drops row 1, and the descending
    // order puts row 3 before row 2.
    QTest::newRow("an unquoted alias, quoted in upper case")
        << "select * from (select id, valor * 2 dobro from torvi.item) where \"DOBRO\" > 4 order by \"DOBRO\" desc"
        << QStringList{"3", "2"};
    // upper() turns "item 2" into "ITEM 2", so row 2 is filtered out and rows 3 and 1 remain in
    // descending order of their text.
    QTest::newRow("a quoted alias with accents, in mixed case")
        << "select * from (select id, texto \"Descrição\" from torvi.item) where upper(\"Descrição\") <> 'ITEM 2' "
           "order by \"Descrição\" desc"
        << QStringList{"3", "1"};
    QTest::newRow("a table's columns, quoted in upper case")
        << "select \"ID\" from torvi.item where \"TEXTO\" like 'item%' order by \"VALOR\" desc"
        << QStringList{"3", "2", "1"};
}

void tst_Query::columnsFoundByTheNamesReported()
{
    // The first column is the id in each of the statements, so the ids in reading order show both
    // the filter and the order at work.
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    Query q;
    q.setSql(sql);
    q.open();
    QStringList got;
    for (; !q.eof(); q.next())
        got << q.field(0).asString();
    QCOMPARE(got, rows);
}

void tst_Query::aStatementThatCannotRunSaysWhy_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message"); // the engine's own words name what it could not read
    QTest::newRow("not SQL") << "selec id from torvi.item" << "\"selec\"";
    QTest::newRow("unknown table") << "select id from torvi.nada" << "ORA-00942: table or view does not exist";
    QTest::newRow("unknown routine") << "select torvi.pkg_nada.calcula(1) from dual"
                                     << "PLS-00201: identifier 'TORVI.PKG_NADA.CALCULA' must be declared";
    // The divisor 3 - id is 2, then 1, then 0, so in id order the failure belongs to the third
    // row.
    QTest::newRow("failing on a later row") << "select 1 / (3 - id) from torvi.item order by id"
                                            << "ORA-01476: divisor is equal to zero";
}

void tst_Query::aStatementThatCannotRunSaysWhy()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    Query q;
    q.setSql(sql);
    try {
        q.open();
        // An engine may report the failing row at open() or when the cursor reaches it, so the
        // rows are read to the end inside the try.
        while (!q.eof())
            q.next();
        QFAIL("the statement must fail");
    } catch (const DatabaseError &e) {
        // Messages with an ORA- or PLS- code must match in full. The others are the engine's own
        // wording, which differs between engines, so just the offending word is looked for.
        if (message.startsWith(QLatin1StringView("ORA-")) || message.startsWith(QLatin1StringView("PLS-")))
            QCOMPARE(e.message(), message);
        else
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Nothing is left running: the connection writes at once.
    TransactionGuard transaction(*m_db->connection);
    Query write;
    write.setSql(QStringLiteral("UPDATE torvi.item SET valor = 0"));
    write.exec();
    transaction.commit();
    // The count of affected rows is read after the commit and must still be there; three is the
    // whole table.
    QCOMPARE(write.rowsAffected(), 3);
}

void tst_Query::aConnectionClosedUnderTheLibraryIsReported()
{
    Query q;
    q.setSql(QStringLiteral("select texto from torvi.item where id = 1"));
    q.open();
    QCOMPARE(q.field(0).asString(), QStringLiteral("item 1"));
    // The query's read ends before the host's connection is closed, so what fails next is a new
    // run and not a read in progress.
    q.close();
    m_db->database().close(); // the host's connection goes, the library's statements stay prepared
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
    // Opened a second time because the macro above does not hand over the exception. If this run
    // succeeded instead, the check after it would find the query open.
    try {
        q.open();
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), closedConnectionMessage());
    }
    // A failed open() must not leave the query marked as open.
    QVERIFY(!q.isOpen());
}

void tst_Query::aSessionEndedByTheServerIsReported()
{
    if (!m_db->isPostgresql())
        QSKIP("The embedded database has no server that could end the session");
    // The query runs once while the session is alive, so the later failure can come only from the
    // session's end and not from the statement or its parameter.
    Query q;
    q.setSql(QStringLiteral("select texto from torvi.item where id = :id"));
    q.setInteger(QStringLiteral("id"), 1);
    q.open();
    q.close();
    // An administrator ends the workstation's session on the server.
    QSqlDatabase admin = m_db->openOther(QStringLiteral("admin"));
    // The administrator is a second session on the same database. pg_backend_pid() keeps it from
    // ending itself; the other sessions there are terminated.
    QSqlQuery end(admin);
    QVERIFY2(end.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                     "WHERE datname = current_database() AND pid <> pg_backend_pid()")),
             qPrintable(end.lastError().text()));
    try {
        q.open();
        QFAIL("the statement ran on an ended session");
    } catch (const DatabaseError &e) {
        // The same message as for a connection closed on this side, so callers handle both losses
        // alike.
        QCOMPARE(e.message(), closedConnectionMessage());
    }
}

void tst_Query::otherEnginesRunThroughTheDriver()
{
    // The server's dialect hands statements to Qt's driver as written, binding names.
    const OracleDialect driver;
    // This test builds the statement by hand and calls the dialect directly. Nothing rewrites the
    // text, hence the engine's own table name.
    SqlStatement update;
    update.text = QStringLiteral("UPDATE %1 SET texto = :t WHERE id >= :id").arg(engineTable());
    // The position in this list is the index bind() takes: 0 is :t and 1 is :id. With positional
    // off, the text keeps its named placeholders.
    update.placeholders = {QStringLiteral("t"), QStringLiteral("id")};
    update.positional = false;
    const std::unique_ptr<PreparedStatement> write = driver.prepare(m_db->database(), update);
    write->bind(0, QStringLiteral("novo"));
    write->bind(1, 2);
    write->execute();
    QVERIFY(!write->returnsRows());
    // Rows 2 and 3 meet id >= 2.
    QCOMPARE(write->rowsAffected(), 2);
    write->finish();

    SqlStatement select;
    // The aliases are quoted because PostgreSQL would otherwise report them in lower case and the
    // column names below would not match.
    select.text = QStringLiteral("SELECT id \"ID\", texto \"TEXTO\" FROM %1 WHERE id > :id ORDER BY id").arg(engineTable());
    select.placeholders = {QStringLiteral("id")};
    select.positional = false;
    const std::unique_ptr<PreparedStatement> read = driver.prepare(m_db->database(), select);
    read->bind(0, 1);
    read->execute();
    QVERIFY(read->returnsRows());
    QCOMPARE(read->columnNames(), (QStringList{"ID", "TEXTO"}));
    QStringList rows;
    // Unlike Query, which stands on its first row after open(), a prepared statement stands before
    // it, so next() comes ahead of the first value().
    while (read->next())
        rows.append(read->value(0).toString() + u'=' + read->value(1).toString());
    QCOMPARE(rows, (QStringList{"2=novo", "3=novo"}));
    read->finish();
    // Text that is not SQL has to fail in prepare() itself, before anything is bound or run.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, driver.prepare(m_db->database(), SqlStatement{"SELEC 1", {}, false, {}}));
}

void tst_Query::cursorWalksRows()
{
    Query q;
    q.addLine(QStringLiteral("select id, texto"));
    q.addLine(QStringLiteral("  from torvi.item"));
    q.addLine(QStringLiteral(" order by id"));
    q.open();
    // After open() the cursor is on the first row and bof() is already true there; it does not
    // mean a place before the rows.
    QVERIFY(!q.eof());
    QVERIFY(q.bof());
    QStringList seen;
    for (; !q.eof(); q.next())
        seen.append(q.field(QStringLiteral("id")).asString());
    QCOMPARE(seen, (QStringList{"1", "2", "3"}));
    QCOMPARE(q.field(QStringLiteral("id")).asInteger(), 3); // the last row stays current
    QVERIFY(q.first());
    QCOMPARE(q.field(QStringLiteral("id")).asInteger(), 1);
    QVERIFY(q.last());
    // last() reports eof() although row 3 is current and readable. So eof() does not mean there is
    // no row to read, and prior() steps from row 3 to row 2, not back onto row 3.
    QVERIFY(q.eof());
    QCOMPARE(q.field(QStringLiteral("texto")).asString(), QStringLiteral("item 3"));
    QVERIFY(q.prior());
    QCOMPARE(q.field(QStringLiteral("id")).asInteger(), 2);
    q.close();
    QVERIFY(!q.isOpen());
}

void tst_Query::rowsKeepTheirOwnDates()
{
    // The first three dates are stored in rows 1 to 3, and the fourth is row 1's again for the
    // second pass below. Equal neighbours and a different date between equal ones would show a
    // value carried over from an earlier row.
    const QList<QDateTime> dates = {QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                                    QDateTime(QDate(2026, 12, 15), QTime(8, 0)),
                                    QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)),
                                    QDateTime(QDate(2026, 12, 15), QTime(8, 0))};
    Query update;
    update.setSql(QStringLiteral("UPDATE torvi.item SET quando = :v WHERE id = :id"));
    for (int id = 1; id <= 3; ++id) {
        update.setParam(QStringLiteral("v"), dates.at(id - 1));
        update.setInteger(QStringLiteral("id"), id);
        update.exec();
    }
    // The same rows twice over: each row's date is its own, whatever was read before it.
    Query q;
    // volta puts the three rows of the first pass ahead of the repeated row 1, giving the ids 1,
    // 2, 3, 1 in the order of the dates list.
    q.setSql(QStringLiteral("select quando from (select 1 volta, id, quando from torvi.item where id <= 3 union all "
                            "select 2 volta, id, quando from torvi.item where id = 1) order by volta, id"));
    q.open();
    QList<QDateTime> seen;
    for (; !q.eof(); q.next())
        seen.append(q.field(QStringLiteral("quando")).asDateTime());
    QCOMPARE(seen, dates);
}

void tst_Query::emptyResultIsAtEof()
{
    Query q;
    q.setSql(QStringLiteral("select id, texto from torvi.item where id < 0"));
    q.open();
    QVERIFY(q.eof());
    QVERIFY(q.isEmpty());
    // Without a row, reading is still allowed: next() answers false, a known field is null and its
    // integer value is 0. An unknown name is a different case and throws, as the field lookup test
    // shows.
    QVERIFY(!q.next());
    QVERIFY(q.field(QStringLiteral("texto")).isNull());
    QCOMPARE(q.field(QStringLiteral("id")).asInteger(), 0);
    QCOMPARE(q.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("TEXTO")})); // as declared
}

void tst_Query::fieldLookupIgnoresCase()
{
    Query q;
    // One name is a quoted alias in mixed case and the other a plain column; neither is asked for
    // in the case it was written.
    q.setSql(QStringLiteral("select id \"Id\", valor from torvi.item where id = 2"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("ID")).asInteger(), 2);
    QCOMPARE(q.field(QStringLiteral("Valor")).asFloat(), 3.0);
    QVERIFY(q.hasField(QStringLiteral("VALOR")));
    // field() throws on an unknown name, so code unsure of a column asks hasField() first.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.field(QStringLiteral("nenhum")));
}

void tst_Query::openOfAStatementWithoutRowsFails()
{
    Query q;
    q.setSql(QStringLiteral("UPDATE torvi.item SET valor = 0 WHERE id = 1"));
    // An UPDATE yields no rows to stand on, so open() refuses it; such statements go through
    // exec().
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
}

void tst_Query::guardRollsBackUnlessCommitted()
{
    Connection &c = *m_db->connection;
    {
        // The inner block matters: the guard's destructor at its end is what rolls the delete
        // back. count() sees 2 rows inside the block and 3 after it.
        TransactionGuard guard(c);
        QVERIFY(c.inTransaction());
        Query q;
        // DELETE without FROM is Oracle's short form, which the layer has to accept on the other
        // engines too.
        q.setSql(QStringLiteral("DELETE torvi.item WHERE id = 1"));
        q.exec();
        QCOMPARE(count(), 2);
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(count(), 3);
    {
        TransactionGuard guard(c);
        Query q;
        q.setSql(QStringLiteral("DELETE torvi.item WHERE id = 1"));
        q.exec();
        guard.commit();
    }
    // The committed delete outlives its guard: three rows less one.
    QCOMPARE(count(), 2);
}

void tst_Query::nestedGuardJoinsTheOuterTransaction()
{
    Connection &c = *m_db->connection;
    TransactionGuard outer(c);
    {
        TransactionGuard inner(c);
        // A guard created while a transaction runs does not own it, so its commit() below ends
        // nothing and its destructor rolls nothing back.
        QVERIFY(!inner.owns());
        Query q;
        q.setSql(QStringLiteral("DELETE torvi.item WHERE id = 2"));
        q.exec();
        inner.commit();
    }
    QVERIFY(c.inTransaction());
    // If the inner commit had gone through, this rollback could not restore row 2. The outer guard
    // is still alive here, and its destructor then finds the transaction already ended.
    c.rollback();
    QCOMPARE(count(), 3);
}

void tst_Query::failureCarriesTheServerMessage()
{
    Query q;
    // Row 1 exists from init(), and the primary key is the table's one constraint, so this insert
    // can fail on nothing else.
    q.setSql(QStringLiteral("INSERT INTO torvi.item (id) VALUES (1)"));
    try {
        q.exec();
        QFAIL("a duplicate key must fail");
    } catch (const DatabaseError &e) {
        // The engine's words on SQLite, the server's on PostgreSQL: the catalogue knows both.
        QCOMPARE(e.message(), m_db->isPostgresql() ? QStringLiteral("ORA-00001: unique constraint (ITEM_PKEY) violated")
                                                   : QStringLiteral("UNIQUE constraint failed: torvi.ITEM.ID"));
    }
}

void tst_Query::aFailedStatementInsideATransactionUndoesOnlyItself()
{
    // As on the server: the transaction goes on with the work before and after it.
    TransactionGuard guard(*m_db->connection);
    // Both queries are kept and rebound throughout, so a statement that failed once must also be
    // fit to run again.
    Query insert;
    insert.setSql(QStringLiteral("INSERT INTO torvi.item (id, texto) VALUES (:id, 'novo')"));
    Query read;
    read.setSql(QStringLiteral("SELECT TO_NUMBER(texto) FROM torvi.item WHERE id = :id"));
    insert.setInteger(QStringLiteral("id"), 4);
    insert.exec();
    insert.setInteger(QStringLiteral("id"), 1);
    // PostgreSQL by itself refuses further statements after an error until a rollback, at least to
    // a savepoint. The count that follows works only if the failed insert is undone alone, with
    // row 4 still in place.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.exec());
    QCOMPARE(count(), 4);
    read.setInteger(QStringLiteral("id"), 4);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, read.open()); // 'novo' is no number
    QCOMPARE(count(), 4);
    insert.setInteger(QStringLiteral("id"), 5);
    insert.exec();
    guard.commit();
    QCOMPARE(count(), 5);
    // Rows 4 and 5, written before and after the two failures.
    QCOMPARE(count(QStringLiteral("where texto = 'novo'")), 2);
}

void tst_Query::freedQueryReleasesItsReadLock()
{
    if (m_db->isPostgresql())
        QSKIP("PostgreSQL has no read lock that blocks a writer: its readers read a snapshot");
    // With a rollback journal an unfinished read blocks every other writer.
    QSqlQuery(m_db->database()).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    // A second connection to the same file stands in for another writer. SQLite locks between
    // connections, so one connection could not block itself this way.
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    writer.setDatabaseName(m_db->path());
    // Keeps the expected failure short: the blocked update gives up after about 100 ms. The option
    // takes effect when the connection opens, so it is set before.
    writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
    QVERIFY(writer.open());
    {
        // The inner block ends the two QSqlQuery objects before their connection is closed and
        // removed below.
        auto reader = std::make_unique<Query>();
        reader->setSql(QStringLiteral("select id from torvi.item"));
        reader->open();
        QSqlQuery blocked(writer);
        QVERIFY(!blocked.exec(QStringLiteral("UPDATE torvi__item SET valor = 9")));
        // The reader is destroyed without a close(), still on its first row, so the destructor has
        // to end the read and let the lock go.
        reader.reset();
        QSqlQuery free(writer);
        QVERIFY2(free.exec(QStringLiteral("UPDATE torvi__item SET valor = 9")), qPrintable(free.lastError().text()));
    }
    writer.close();
    // QSqlDatabase is a handle; removeDatabase() warns that the connection is still in use while a
    // copy exists, so this one is emptied first.
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

void tst_Query::openReadsDoNotStopAWrite_data()
{
    QTest::addColumn<bool>("grid");

    QTest::newRow("a query on its first row") << false;
    QTest::newRow("a grid's query after its first batch") << true;
}

void tst_Query::openReadsDoNotStopAWrite()
{
    // In WAL mode an open read keeps its snapshot: once another workstation commits,
    // this connection's write could not start from it.
    QFETCH(bool, grid);
    {
        // Brings the table to six rows, more than the batch of two below, so that the grid's read
        // is truly unfinished when the write comes.
        Query more;
        more.setSql(QStringLiteral("INSERT INTO torvi.item (id, texto) VALUES (:id, 'mais')"));
        for (int id = 4; id <= 6; ++id) {
            more.setInteger(QStringLiteral("id"), id);
            more.exec();
        }
    }
    Query reader;
    reader.setSql(QStringLiteral("select id from torvi.item order by id"));
    std::unique_ptr<QueryModel> model;
    if (grid) {
        model = std::make_unique<QueryModel>(&reader);
        // Set before refresh(), which then reads two rows and leaves four waiting.
        model->setBatchSize(2);
    }
    reader.open();
    if (model)
        model->refresh();

    QSqlDatabase other = m_db->openOther(QStringLiteral("other"));
    QVERIFY(other.isOpen());
    QSqlQuery commit(other);
    // Run outside a transaction, so the update is committed at once. It changes row 1 while this
    // connection's read is still open, and the write that follows is to row 2, so the two do not
    // compete for a row.
    QVERIFY2(commit.exec(QStringLiteral("UPDATE %1 SET valor = 9 WHERE id = 1").arg(engineTable())),
             qPrintable(commit.lastError().text()));
    commit.finish();

    // The message is kept and compared with an empty string afterwards, so a failing run prints
    // what the engine said.
    QString failure;
    try {
        TransactionGuard guard(*m_db->connection);
        Query write;
        write.setSql(QStringLiteral("UPDATE torvi.item SET valor = 10 WHERE id = 2"));
        write.exec();
        guard.commit();
    } catch (const DatabaseError &e) {
        failure = e.message();
    }
    QCOMPARE(failure, QString());
    QCOMPARE(count(QStringLiteral("where valor = 10")), 1);

    // The reader goes on where it stood, each row once.
    QList<qint64> ids;
    // The grid reads its remaining rows through fetchAll(), the plain query through its own
    // cursor. Either way a repeated or skipped id would break the expected list of 1 to 6.
    if (model) {
        model->fetchAll();
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->value(row, QStringLiteral("id")).toLongLong();
    } else {
        for (; !reader.eof(); reader.next())
            ids << reader.field(0).asInteger();
    }
    QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4, 5, 6}));
}

void tst_Query::closingLetsGoWithoutClosingTheHost()
{
    Query q;
    q.setSql(QStringLiteral("select id from torvi.item"));
    q.open();
    // Closing the library's connection closes the queries open on it, but the host's Qt connection
    // stays open because the host owns it.
    m_db->connection->close();
    QVERIFY(!q.isOpen());
    QVERIFY(!m_db->connection->isConnected());
    QVERIFY(m_db->database().isOpen());
    // Adopting the same Qt connection by name is enough to go on: the query kept its text and
    // opens again without setSql().
    m_db->connection->adopt(m_db->qtName());
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
}

void tst_Query::closingLeavesTheFileFreeToClose()
{
    // What the connection keeps prepared for the next run (a transaction's start and
    // end, a sequence's next value, the statements of queries made and dropped) goes
    // when it closes, so that the host's own close lets the file go.
    if (m_db->isPostgresql())
        QSKIP("PostgreSQL's database is no file of this process");
    Query q;
    // The table the sequence's state is kept in: last number 10 with a step of 1, so NEXTVAL gives
    // 11 and then 12.
    q.setSql(QStringLiteral("CREATE TABLE torvi.ORA_SEQUENCES (SEQUENCE_NAME VARCHAR2(30), LAST_NUMBER NUMBER, "
                            "INCREMENT_BY NUMBER)"));
    q.exec();
    q.setSql(QStringLiteral("INSERT INTO torvi.ora_sequences VALUES ('SQ_ITEM', 10, 1)"));
    q.exec();
    // Called after the sequence's row exists and before the first NEXTVAL, so the connection is
    // adopted with the sequence already in place.
    m_db->readopt();
    // Two rounds, so that the transaction's statements and the sequence's are run again after
    // first use, not just prepared.
    for (const qint64 expected : {11, 12}) {
        TransactionGuard transaction(*m_db->connection);
        Query next;
        next.setSql(QStringLiteral("SELECT TORVI.SQ_ITEM.NEXTVAL N FROM DUAL"));
        next.open();
        QCOMPARE(next.field(QStringLiteral("N")).asInteger(), expected);
        transaction.commit();
    }
    Query reading;
    reading.setSql(QStringLiteral("select id from torvi.item order by id"));
    reading.open(); // left on its first row
    QCOMPARE(reading.field(0).asInteger(), 1);

    // The links under /proc/self/fd show resolved paths, so the file's own path has to be resolved
    // before comparing.
    const QString file = QFileInfo(m_db->path()).canonicalFilePath();
    // Looks through this process's open descriptors. Matching by prefix also catches the journal
    // files SQLite names after the database. Without /proc nothing is found, and the first check
    // below fails.
    auto fileIsOpen = [&file] {
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QFileInfo &fd : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget().startsWith(file))
                return true;
        return false;
    };
    // Checked while open as well, which proves the probe can see the file before its absence is
    // taken as a result.
    QVERIFY(fileIsOpen());
    // The order is the point: the library must drop its statements first, as SQLite does not close
    // a connection that still has prepared statements.
    m_db->connection->close();
    m_db->database().close();
    QVERIFY(!fileIsOpen());
}

void tst_Query::adoptingAnUnknownConnectionFails()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->connection->adopt(QStringLiteral("no-such-connection")));
    // The connection was in use before the call, so a failed adopt() does not fall back to the
    // earlier one.
    QVERIFY(!m_db->connection->isConnected());
}

void tst_Query::modelKeepsTheRowsThatDidNotChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("batch"); // rows the model reads at a time
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("selected"); // the selected row's text after the refresh (the third, or the second of a cut list); empty when it went

    const QStringList all = {QStringLiteral("item 1"), QStringLiteral("item 2"), QStringLiteral("item 3")};
    // Id 0 sorts ahead of the existing rows and shifts them down by one.
    const QString addFirst = QStringLiteral("INSERT INTO torvi.item (id, texto) VALUES (0, 'item 0')");
    const QString removeFirst = QStringLiteral("DELETE torvi.item WHERE id = 1");
    QTest::newRow("nothing") << QString() << 256 << all << QStringLiteral("item 3");
    QTest::newRow("a row added before") << addFirst << 256 << (QStringList{QStringLiteral("item 0")} + all)
                                        << QStringLiteral("item 3");
    QTest::newRow("a row removed before") << removeFirst << 256 << all.mid(1) << QStringLiteral("item 3");
    // A row whose content changed counts as a different row: the old one goes and takes the
    // selection with it, hence the empty text.
    QTest::newRow("that row changed")
        << QStringLiteral("UPDATE torvi.item SET texto = 'novo' WHERE id = 3") << 256
        << QStringList{QStringLiteral("item 1"), QStringLiteral("item 2"), QStringLiteral("novo")} << QString();
    QTest::newRow("every row gone") << QStringLiteral("DELETE torvi.item") << 256 << QStringList() << QString();
    // The list holds what it read: a row added above pushes its last one out, a row
    // gone above lets the next one in; the rows between only move.
    QTest::newRow("a row added before, list cut") << addFirst << 3
                                                  << QStringList{QStringLiteral("item 0")} + all.mid(0, 2)
                                                  << QStringLiteral("item 2");
    // With row 4 added, the model first shows items 1 and 2. Once row 1 is gone it shows items 2
    // and 3, and the selected item 2 has moved from the second place to the first.
    QTest::newRow("a row removed before, list cut") << removeFirst << 2 << all.mid(1) << QStringLiteral("item 2");
}

void tst_Query::modelKeepsTheRowsThatDidNotChange()
{
    QFETCH(QString, change);
    QFETCH(int, batch);
    QFETCH(QStringList, rows);
    QFETCH(QString, selected);
    {
        Query more; // the cut lists need a row below what they show
        more.setSql(QStringLiteral("INSERT INTO torvi.item (id, texto) VALUES (4, 'item 4')"));
        if (batch < 256)
            more.exec();
    }
    Query reader;
    reader.setSql(QStringLiteral("select id, texto from torvi.item order by id"));
    QueryModel model(&reader);
    model.setBatchSize(batch);
    // Watches the signals the model sends while refreshing and reports inconsistent inserts, moves
    // or removals as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    reader.open();
    model.refresh();
    // A view's selection follows its row through the refresh, or goes with it.
    const QPersistentModelIndex chosen = model.index(batch < 256 ? 1 : 2, 1);

    if (!change.isEmpty()) {
        Query write;
        write.setSql(change);
        write.exec();
    }
    // The query is run again before refresh(), which then has to match the new result against the
    // rows the model already holds.
    reader.close();
    reader.open();
    model.refresh();

    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.data(model.index(row, 1)).toString());
    QCOMPARE(shown, rows);
    // The persistent index is invalid once its row was removed, which stands for the empty text of
    // the data rows.
    QCOMPARE(chosen.isValid() ? chosen.data().toString() : QString(), selected);
}

void tst_Query::modelLeavesTheRowsWhenOnlyASummaryChanged()
{
    Query reader;
    // total repeats the row count on each row, so one insert turns it from 3 to 4 everywhere.
    // Compared with it, no row would look unchanged.
    reader.setSql(QStringLiteral("select id, texto, count(*) over () total from torvi.item order by id"));
    QueryModel model(&reader);
    // Naming the field as a summary takes it out of the comparison and of the model's columns,
    // which is why two columns remain below. It can still be read from the query. The letter case
    // differs from the alias on purpose of the lookup, which ignores it.
    model.setSummaryField(QStringLiteral("TOTAL"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    reader.open();
    model.refresh();
    const QPersistentModelIndex second = model.index(1, 1);

    Query write;
    write.setSql(QStringLiteral("INSERT INTO torvi.item (id, texto) VALUES (4, 'item 4')"));
    write.exec();
    reader.close();
    reader.open();
    model.refresh();

    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(second.isValid() ? second.data().toString() : QString(), QStringLiteral("item 2"));
    QCOMPARE(reader.field(QStringLiteral("total")).asInteger(), 4);
}

void tst_Query::modelRowsEndWhereReadingFails()
{
    // The third row cannot be computed: a view scrolling to it keeps the rows before it.
    // (Computed over rows already in order, the view kept apart: a server that sorts the
    // computed rows meets the failure before the first row.)
    Query q;
    // The quotients are 6 / 2 = 3 for row 1 and 6 / 1 = 6 for row 2; row 3 divides by zero.
    q.setSql(QStringLiteral("select id, 6 / (3 - id) quociente from (select /*+ NO_MERGE */ id from torvi.item order by id)"));
    if (m_db->isPostgresql()) {
        // PostgreSQL's driver reads a result whole when the statement runs: the failure
        // comes before the first row, with the server's message.
        try {
            q.open();
            QFAIL("the third row must fail");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("ORA-01476: divisor is equal to zero"));
        }
        return;
    }
    q.open();
    QueryModel model(&q);
    QAbstractItemModelTester tester(&model);
    // With one row per batch, refresh() stops well before the failing row, and the error is met
    // later, in fetchAll().
    model.setBatchSize(1);
    model.refresh();
    QCOMPARE(model.rowCount(), 1);
    // Has to be announced before the call that logs it. It is also a check: the test fails if the
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "QueryModel: could not read more rows: ORA-01476: divisor is equal to zero");
    model.fetchAll();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.value(1, QStringLiteral("quociente")).toInt(), 6);
    // After the failure the model offers no more rows, so a view does not keep asking for the one
    // that cannot be read.
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

// Runs with a QCoreApplication and no display; the models are tested without a view. The moc
// output is included below because the class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Query)
#include "tst_query.moc"
