// The server's functions with the answers its SQL Language Reference documents: the
// embedded engine's C++ functions called straight, and on PostgreSQL the same calls
// through the dialect (the schema ora's functions), every row on both.
#include "sql/daynumber.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/sqlite/oraclefunctions.h"
#include "support/testdatabase.h"
#include "support/testengine.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace Platform;
namespace F = Platform::OracleFunctions;

namespace {

// Values as SQLite hands them over: integers are qlonglong, reals double, texts QString.
QVariant I(qlonglong value) { return QVariant(value); }
QVariant R(double value) { return QVariant(value); }
// Decoded as UTF-8 for the rows with accents. S("") is a valid value with no characters and thus
// differs from Null, which lets the rows test both forms of a null.
QVariant S(const char *text) { return QVariant(QString::fromUtf8(text)); }
const QVariant Null;

// The whole part is the date's day number and the fraction the share of the day gone by: 18:00 is
// 64800000 of 86400000 ms, so 0.75 is added.
double day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return DayNumber::fromDate(QDate(year, month, dayOfMonth))
        + QTime(hour, minute, second).msecsSinceStartOfDay() / 86400000.0;
}

// Compares names exactly, and the table's names are lower case. Returns null for an unknown name,
// which the callers check before use. The pointer leads into the list from F::all(), so that list
// has to outlive the call.
const F::Entry *findFunction(const QString &name)
{
    for (const F::Entry &entry : F::all()) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// Prints doubles with 17 significant digits, enough to tell any two apart: 4.35 appears as
// 4.3499999999999996, so a mismatch in the last bit is visible in the failure message.
QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Double)
        return QStringLiteral("double %1").arg(value.toDouble(), 0, 'g', 17);
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(value.typeName()), value.toString());
}

// The PostgreSQL database of the running row; null on the embedded engine.
TestDatabase *g_server = nullptr;

// A date mask, not a number mask: it has a date's element and no digit of a number's.
bool isDateMask(const QVariant &mask)
{
    // The second argument may also be a count of digits, as in trunc(1.239, 2), and that is no
    // mask.
    if (mask.typeId() != QMetaType::QString)
        return false;
    QString text = mask.toString().toUpper();
    // Quoted text is copied literally and must not decide the kind of mask: "Dia" DD is judged by
    // its DD alone.
    text.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
    // Has to come before the search for date elements, because MI means minutes in a date mask and
    // a trailing minus in a number mask: 99MI leaves here on account of its digits.
    if (text.contains(u'9') || text.contains(u'0'))
        return false;
    // J, Q and IW count only as the whole mask. The other elements are found anywhere, so DD/XX is
    // still taken for a date mask and reaches the server as such, where it is refused.
    static const QRegularExpression element(QStringLiteral("DD|MM|YY|RR|HH|MI|SS|MON|DY|DAY|AM|PM|^J$|^Q$|^IW$|YEAR"));
    return element.match(text).hasMatch();
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: return true;
    default: return false;
    }
}

// The call as a statement on PostgreSQL: a day number for a date is a date there, and
// a date comes back as the embedded engine's day number.
QVariant callOnServer(const QString &function, const QVariantList &args)
{
    // For trunc, round and to_char the mask decides what the number means: to_char(45000.0,
    // 'DD/XX') gets a date, while to_char(5, '99X') and the one-argument trunc(45000.75) keep
    // their number. date_to_char has no mask and takes a date in any case.
    const bool dates = ((function == QLatin1StringView("trunc") || function == QLatin1StringView("round")
                         || function == QLatin1StringView("to_char"))
                        && args.size() == 2 && isNumber(args[0]) && isDateMask(args[1]))
                       || function == QLatin1StringView("date_to_char");
    // The arguments are bound as p0, p1 and so on, so their types reach the server instead of
    // being written into the SQL text. With no arguments the call becomes UPPER(), which the error
    // rows need.
    QStringList placeholders;
    for (int i = 0; i < args.size(); ++i)
        placeholders.append(QStringLiteral(":p%1").arg(i));
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT %1(%2) FROM DUAL").arg(function.toUpper(), placeholders.join(QStringLiteral(", "))));
    for (int i = 0; i < args.size(); ++i) {
        QVariant value = args[i];
        // Only the first argument can be a date; the ones after it are masks or digits.
        if (i == 0 && dates && isNumber(value))
            value = Platform::DayNumber::toDateTime(value.toDouble());
        q.setParam(QStringLiteral("p%1").arg(i), value);
    }
    q.open();
    const QVariant value = q.field(0).value();
    // Turned back into a day number, so that one expected value serves both engines.
    if (value.typeId() == QMetaType::QDateTime)
        return Platform::DayNumber::fromDateTime(value.toDateTime());
    // A database null may carry a type. It is returned as an invalid QVariant, the form that
    // verifyCall() recognises as null.
    return value.isNull() ? QVariant() : value;
}

// The names must match those fetched in verifyCall(), and this has to run before the first row().
void addCallColumns()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QVariant>("expected");
}

void row(const char *name, const char *function, const QVariantList &args, const QVariant &expected)
{
    QTest::newRow(name) << QString::fromLatin1(function) << args << expected;
}

// Calls through the registration table, so a row also proves the name and argument limits.
void verifyCall()
{
    // A failed check returns from this helper only, so a slot that calls it must do nothing
    // afterwards; the slots here consist of this one call.
    QFETCH(QString, function);
    QFETCH(QVariantList, args);
    QFETCH(QVariant, expected);
    const F::Entry *entry = findFunction(function);
    QVERIFY2(entry, qPrintable(function));
    // Checked on both engines, although the server call does not use the entry, so a row also
    // fails there if the table's limits are too narrow for it.
    QVERIFY(args.size() >= entry->minArgs && args.size() <= entry->maxArgs);
    QVariant actual;
    try {
        actual = g_server ? callOnServer(function, args) : entry->function(args, F::NlsSettings());
    } catch (const DatabaseError &error) {
        // Turns an unexpected database error into a failed row that quotes its message, instead of
        // letting the exception leave the test slot.
        QFAIL(qPrintable(error.message()));
    }
    const QString message = QStringLiteral("got %1, expected %2").arg(describe(actual), describe(expected));
    // A number is a number on the server: a whole one comes back as an integer.
    if (g_server && isNumber(actual) && isNumber(expected)) {
        // Compares by value and returns before the type check below, so an expected I(2) accepts a
        // double 2 from the server.
        QVERIFY2(actual.toDouble() == expected.toDouble(), qPrintable(message));
        return;
    }
    // The embedded engine must return the very type expected, since an integer and a real behave
    // differently in SQLite. The exception is a null result, which matches any null expectation.
    QVERIFY2(actual.typeId() == expected.typeId() || (!actual.isValid() && expected.isNull()), qPrintable(message));
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(actual.toDouble() == expected.toDouble(), qPrintable(message));
    else
        QVERIFY2(actual == expected, qPrintable(message));
}

} // namespace

class tst_OracleFunctions : public QObject
{
    Q_OBJECT

private slots:
    // Global data: the whole class runs once per engine row, and init() fetches the row's name as
    // engine.
    void initTestCase_data() { TestEngine::addEngineRows(); }
    void init();
    void cleanup();
    void registration_data();
    void registration();
    void registrationHasNothingElse();
    void nvlAndDecode_data();
    void nvlAndDecode() { verifyCall(); }
    void trunc_data();
    void trunc() { verifyCall(); }
    void toDate_data();
    void toDate() { verifyCall(); }
    void toNumber_data();
    void toNumber() { verifyCall(); }
    void toChar_data();
    void toChar() { verifyCall(); }
    void lpadInstrSubstr_data();
    void lpadInstrSubstr() { verifyCall(); }
    void otherTextAndNumber_data();
    void otherTextAndNumber() { verifyCall(); }
    void errors_data();
    void errors();

private:
    // Owns the database behind g_server for the running row; stays empty on the embedded engine.
    std::unique_ptr<TestDatabase> m_server;
};

// Runs before each row. The engine has to be selected before TestDatabase is constructed, and
// g_server then makes verifyCall() and errors() go through the server instead of calling the C++
// function.
void tst_OracleFunctions::init()
{
    QFETCH_GLOBAL(QString, engine);
    TestEngine::select(engine);
    if (engine == TestEngine::kPostgresql) {
        m_server = std::make_unique<TestDatabase>();
        g_server = m_server.get();
    }
}

void tst_OracleFunctions::cleanup()
{
    // Cleared before the database is destroyed, so the global pointer never refers to a dead
    // object.
    g_server = nullptr;
    m_server.reset();
}

// The row's name is itself the function name that registration() looks up, so it has to be spelled
// exactly as in the table.
void tst_OracleFunctions::registration_data()
{
    QTest::addColumn<int>("minArgs");
    QTest::addColumn<int>("maxArgs");
    QTest::newRow("nvl") << 2 << 2;
    // The least decode takes is an expression, a search and a result; beyond that come further
    // pairs and perhaps a default.
    QTest::newRow("decode") << 3 << 255;
    QTest::newRow("trunc") << 1 << 2;
    QTest::newRow("to_date") << 1 << 2;
    QTest::newRow("to_number") << 1 << 2;
    QTest::newRow("to_char") << 1 << 2;
    QTest::newRow("lpad") << 2 << 3;
    QTest::newRow("instr") << 2 << 4;
    QTest::newRow("substr") << 2 << 3;
    QTest::newRow("power") << 2 << 2;
    QTest::newRow("replace") << 2 << 3;
    QTest::newRow("upper") << 1 << 1;
    QTest::newRow("lower") << 1 << 1;
    QTest::newRow("nvl2") << 3 << 3;
    QTest::newRow("round") << 1 << 2;
    QTest::newRow("mod") << 2 << 2;
    QTest::newRow("rpad") << 2 << 3;
    QTest::newRow("trim") << 1 << 1;
    QTest::newRow("ltrim") << 1 << 2;
    QTest::newRow("rtrim") << 1 << 2;
    QTest::newRow("concat") << 0 << 255;
    QTest::newRow("divide") << 2 << 2;
    QTest::newRow("date_to_char") << 1 << 1;
}

void tst_OracleFunctions::registration()
{
    QFETCH(int, minArgs);
    QFETCH(int, maxArgs);
    const F::Entry *entry = findFunction(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(entry);
    QCOMPARE(entry->minArgs, minArgs);
    QCOMPARE(entry->maxArgs, maxArgs);
    QVERIFY(entry->function);
    QVERIFY(entry->deterministic);
}

void tst_OracleFunctions::registrationHasNothingElse()
{
    // Equals the number of rows in registration_data(). A newly registered function needs a row
    // there and a higher count here.
    QCOMPARE(F::all().size(), 23);
}

// An empty text counts as null throughout these rows, both as an argument and as a value to be
// matched, whereas zero is an ordinary value.
void tst_OracleFunctions::nvlAndDecode_data()
{
    addCallColumns();
    row("nvl null takes second", "nvl", {Null, S("x")}, S("x"));
    row("nvl empty text is null", "nvl", {S(""), S("x")}, S("x"));
    row("nvl zero is a value", "nvl", {I(0), I(5)}, I(0));
    row("nvl both null", "nvl", {Null, S("")}, Null);

    // An integer and a real with the same value match, although their QVariant types differ.
    row("decode integer matches real", "decode", {I(1), R(1.0), S("one"), S("other")}, S("one"));
    // Read as expression, then pairs, then default: null is tried against 1, then against Null,
    // which matches here although null = null would not be true in SQL.
    row("decode null matches null", "decode", {Null, I(1), S("a"), Null, S("null"), S("d")}, S("null"));
    row("decode empty text matches null", "decode", {S(""), Null, S("empty")}, S("empty"));
    row("decode null is not zero", "decode", {Null, I(0), S("zero")}, Null);
    // The first search is a number, so the text '10' is converted to 10 before the comparison.
    row("decode numeric text vs number", "decode", {S("10"), I(10), S("ten")}, S("ten"));
    // The expression takes the type of the first search: 5 becomes the text '5'.
    row("decode number vs numeric text", "decode", {I(5), S("5.0"), S("five")}, Null);
    row("decode number vs the same text", "decode", {I(5), S("5"), S("five")}, S("five"));
    // The second pair matches, but its 7 is returned as the text '7' because the first result,
    // 'a', is a text.
    row("decode result takes the first result's type", "decode", {I(2), I(1), S("a"), I(2), I(7)}, S("7"));
    row("decode text is case sensitive", "decode", {S("a"), S("A"), S("upper"), S("default")}, S("default"));
    row("decode first match wins", "decode", {I(2), I(2), S("first"), I(2), S("second")}, S("first"));
    // After the expression the arguments are taken in pairs, and one left over is the default.
    // With four arguments that is the last; the five of the next row leave none, so the answer is
    // null.
    row("decode default", "decode", {I(9), I(1), S("a"), S("default")}, S("default"));
    row("decode no match no default", "decode", {I(3), I(1), S("a"), I(2), S("b")}, Null);
    row("decode result keeps type", "decode", {S("B"), S("A"), I(1), S("B"), R(2.5)}, R(2.5));
}

// One function covers two jobs: a number or numeric text as second argument counts decimals, and a
// unit such as MM cuts a date. Whole results of the numeric form are integers, those of the date
// form are doubles.
void tst_OracleFunctions::trunc_data()
{
    addCallColumns();
    row("positive toward zero", "trunc", {R(2.7)}, I(2));
    row("negative toward zero", "trunc", {R(-2.7)}, I(-2));
    row("integer unchanged", "trunc", {I(7), I(2)}, I(7));
    row("two decimals", "trunc", {R(1.239), I(2)}, R(1.23));
    row("two decimals negative", "trunc", {R(-1.239), I(2)}, R(-1.23));
    // In binary 4.35 * 100 is 434.99999999999994, so scaling and cutting would yield 4.34. The
    // expected value demands that the decimal digits are cut instead.
    row("decimal digits, not binary", "trunc", {R(4.35), I(2)}, R(4.35));
    // Negative digits clear places to the left of the point: -2 turns 1289 into 1200, and toward
    // zero also -1289 into -1200.
    row("negative digits integer", "trunc", {I(1289), I(-2)}, I(1200));
    row("negative digits negative", "trunc", {I(-1289), I(-2)}, I(-1200));
    row("negative digits real", "trunc", {R(1234.5), I(-2)}, I(1200));
    // The text '1' is a count of digits here and must not be taken for a date unit.
    row("digits as numeric text", "trunc", {R(2.567), S("1")}, R(2.5));
    row("day number drops time", "trunc", {R(45000.75)}, I(45000));
    // This is the double next below 45001. Rounding it to 15 significant digits first would give
    // 45001, a day too many.
    row("just below the next whole number", "trunc", {R(45000.999999999993)}, I(45000));
    // Cutting toward zero gives 0; rounding on the way would give -1.
    row("just above a negative whole number", "trunc", {R(-0.9999999999999999)}, I(0));
    // Above 2^53 the doubles are two apart, so the literal ending in 67 is already stored as the
    // one ending in 68.
    row("beyond the doubles' whole numbers", "trunc", {R(12345678901234567.0)}, I(12345678901234568));
    row("null value", "trunc", {Null}, Null);
    row("null digits", "trunc", {R(2.5), Null}, Null);

    // 15 March 2024 at 13:45:30, a Friday. The units below cut it step by step: MM to 1 March, Q
    // to 1 January as March lies in the first quarter, and IW back four days to Monday the 11th.
    const QVariant when = R(day(2024, 3, 15, 13, 45, 30));
    row("DD", "trunc", {when, S("DD")}, R(day(2024, 3, 15)));
    row("dd lower case", "trunc", {when, S("dd")}, R(day(2024, 3, 15)));
    row("DDD", "trunc", {when, S("DDD")}, R(day(2024, 3, 15)));
    row("J", "trunc", {when, S("J")}, R(day(2024, 3, 15)));
    row("MM", "trunc", {when, S("MM")}, R(day(2024, 3, 1)));
    row("MON", "trunc", {when, S("MON")}, R(day(2024, 3, 1)));
    row("MONTH", "trunc", {when, S("MONTH")}, R(day(2024, 3, 1)));
    row("YYYY", "trunc", {when, S("YYYY")}, R(day(2024, 1, 1)));
    row("YEAR", "trunc", {when, S("YEAR")}, R(day(2024, 1, 1)));
    row("YY", "trunc", {when, S("YY")}, R(day(2024, 1, 1)));
    row("Q", "trunc", {when, S("Q")}, R(day(2024, 1, 1)));
    row("IW goes back to Monday", "trunc", {when, S("IW")}, R(day(2024, 3, 11)));
    row("HH24", "trunc", {when, S("HH24")}, R(day(2024, 3, 15, 13)));
    row("HH", "trunc", {when, S("HH")}, R(day(2024, 3, 15, 13)));
    row("MI", "trunc", {when, S("MI")}, R(day(2024, 3, 15, 13, 45)));
    // 0.9999 of a day is 23:59:51, still the 15th; the row fails if the number is rounded instead
    // of cut.
    row("end of day stays in day", "trunc", {R(day(2024, 3, 15) + 0.9999), S("DD")}, R(day(2024, 3, 15)));
}

// Rows with one argument use the default mask, day first, where the time and its seconds may be
// left out. A null text or a null mask gives null and no error.
void tst_OracleFunctions::toDate_data()
{
    addCallColumns();
    row("default mask date only", "to_date", {S("15/03/2024")}, R(day(2024, 3, 15)));
    row("default mask with time", "to_date", {S("15/03/2024 13:45:30")}, R(day(2024, 3, 15, 13, 45, 30)));
    row("default mask without seconds", "to_date", {S("15/03/2024 13:45")}, R(day(2024, 3, 15, 13, 45)));
    row("full mask", "to_date", {S("15/03/2024 13:45:30"), S("DD/MM/YYYY HH24:MI:SS")},
        R(day(2024, 3, 15, 13, 45, 30)));
    row("mask case ignored", "to_date", {S("15/03/2024 13:45:30"), S("dd/mm/yyyy hh24:mi:ss")},
        R(day(2024, 3, 15, 13, 45, 30)));
    row("no separators", "to_date", {S("15032024"), S("DDMMYYYY")}, R(day(2024, 3, 15)));
    row("timestamp digits", "to_date", {S("20240315134530"), S("YYYYMMDDHH24MISS")},
        R(day(2024, 3, 15, 13, 45, 30)));
    // Punctuation in the text need not be that of the mask, and the next row shows that it may
    // even be missing where the digits are complete.
    row("any punctuation matches", "to_date", {S("15-03.2024"), S("DD/MM/YYYY")}, R(day(2024, 3, 15)));
    row("separator left out", "to_date", {S("2024-0315"), S("YYYY-MM-DD")}, R(day(2024, 3, 15)));
    // A separator ends a number early, so 5/3/2024 needs no leading zeros. Without separators the
    // full width is what divides the digits, as in 15032024.
    row("fewer digits before separator", "to_date", {S("5/3/2024 7:05"), S("DD/MM/YYYY HH24:MI")},
        R(day(2024, 3, 5, 7, 5)));
    row("surrounding blanks", "to_date", {S(" 15/03/2024 "), S("DD/MM/YYYY")}, R(day(2024, 3, 15)));
    row("leap day", "to_date", {S("29/02/2024"), S("DD/MM/YYYY")}, R(day(2024, 2, 29)));
    row("MON", "to_date", {S("15-MAR-2024"), S("DD-MON-YYYY")}, R(day(2024, 3, 15)));
    row("MON any case", "to_date", {S("15-mar-2024"), S("dd-Mon-yyyy")}, R(day(2024, 3, 15)));
    row("MON accepts full name", "to_date", {S("15 December 2024"), S("DD MON YYYY")}, R(day(2024, 12, 15)));
    row("MM accepts name", "to_date", {S("15-MAR-2024"), S("DD-MM-YYYY")}, R(day(2024, 3, 15)));
    // The AM in the mask merely marks the place: the text says PM, so 02:30 becomes 14:30.
    row("HH PM", "to_date", {S("01/02/2024 02:30 PM"), S("DD/MM/YYYY HH:MI AM")}, R(day(2024, 2, 1, 14, 30)));
    // Twelve is the special hour of the 12-hour clock: 12:05 am is 0:05, and in the next row 12:05
    // P.M. stays 12:05.
    row("HH12 midnight", "to_date", {S("01/02/2024 12:05 am"), S("DD/MM/YYYY HH12:MI PM")},
        R(day(2024, 2, 1, 0, 5)));
    row("HH noon", "to_date", {S("01/02/2024 12:05 P.M."), S("DD/MM/YYYY HH:MI A.M.")},
        R(day(2024, 2, 1, 12, 5)));
    row("quoted literal", "to_date", {S("15/03/2024 at 10:20"), S("DD/MM/YYYY \"at\" HH24:MI")},
        R(day(2024, 3, 15, 10, 20)));
    row("YY with four digits", "to_date", {S("15/03/1999"), S("DD/MM/YY")}, R(day(1999, 3, 15)));
    row("RR with four digits", "to_date", {S("15/03/1985"), S("DD/MM/RR")}, R(day(1985, 3, 15)));
    // YYYY takes the digits as they are, so 24 is the year 24 and no century is added; YY and RR
    // do add one.
    row("YYYY with two digits is that year", "to_date", {S("15/03/24"), S("DD/MM/YYYY")}, R(day(24, 3, 15)));
    // Day 75 of the leap year 2024: 31 + 29 + 15 leads to 15 March.
    row("DDD", "to_date", {S("2024 075"), S("YYYY DDD")}, R(day(2024, 3, 15)));
    row("J", "to_date", {S("2451545"), S("J")}, R(day(2000, 1, 1)));
    // The number is turned into its digits first and then read with the mask like a text.
    row("number argument", "to_date", {I(20240315), S("YYYYMMDD")}, R(day(2024, 3, 15)));
    row("null", "to_date", {Null}, Null);
    row("empty is null", "to_date", {S(""), S("DD/MM/YYYY")}, Null);
    row("null mask", "to_date", {S("15/03/2024"), Null}, Null);

    // The two-digit year rules depend on today's century; these hold from 2000 to 2049.
    const int year = QDate::currentDate().year();
    if (year >= 2000 && year < 2050) {
        // YY puts 87 into the current century, giving 2087. RR divides at 50, so 49 becomes 2049
        // and 50 becomes 1950, and RRRR reads the same 87 as 1987.
        row("YY current century", "to_date", {S("15/03/87"), S("DD/MM/YY")}, R(day(2087, 3, 15)));
        row("RR below 50", "to_date", {S("15/03/49"), S("DD/MM/RR")}, R(day(2049, 3, 15)));
        row("RR from 50", "to_date", {S("15/03/50"), S("DD/MM/RR")}, R(day(1950, 3, 15)));
        row("RRRR with two digits", "to_date", {S("15/03/87"), S("DD/MM/RRRR")}, R(day(1987, 3, 15)));
    }
}

// A whole result is expected as an integer however it was written: 1e3 gives 1000 and 12.000 gives
// 12.
void tst_OracleFunctions::toNumber_data()
{
    addCallColumns();
    row("integer", "to_number", {S("123")}, I(123));
    row("blanks around", "to_number", {S("  42 ")}, I(42));
    row("negative decimal", "to_number", {S("-12.5")}, R(-12.5));
    row("plus sign", "to_number", {S("+7")}, I(7));
    row("no leading zero", "to_number", {S(".5")}, R(0.5));
    row("exponent", "to_number", {S("1e3")}, I(1000));
    row("integral decimal is integer", "to_number", {S("12.000")}, I(12));
    // Above 9223372036854775807, the largest 64-bit integer, so the value has to come back as a
    // double.
    row("too big for integer", "to_number", {S("12345678901234567890")}, R(12345678901234567890.0));
    row("integer argument", "to_number", {I(5)}, I(5));
    row("real argument", "to_number", {R(2.5)}, R(2.5));
    row("null", "to_number", {Null}, Null);
    row("empty is null", "to_number", {S("")}, Null);
    row("null mask", "to_number", {S("1"), Null}, Null);

    // The group separators of the mask are optional in the text, and fewer digits than the mask
    // offers are accepted too; more are an error, as errors_data() shows.
    row("groups left out", "to_number", {S("1234.56"), S("9,999.99")}, R(1234.56));
    row("groups given", "to_number", {S("1,234.56"), S("9,999.99")}, R(1234.56));
    row("fewer digits than mask", "to_number", {S("12"), S("9,999.99")}, I(12));
    row("D and G", "to_number", {S("1,234.5"), S("9G999D99")}, R(1234.5));
    // V stands for a point that is not written: the last two digits are decimals, so 12345 is
    // 123.45, and the shorter 345 of the next row is 3.45.
    row("V implied decimals", "to_number", {S("12345"), S("999V99")}, R(123.45));
    row("V short input", "to_number", {S("345"), S("999V99")}, R(3.45));
    row("zeros mask", "to_number", {S("0012"), S("0000")}, I(12));
    row("leading S negative", "to_number", {S("-12"), S("S99")}, I(-12));
    row("leading S positive", "to_number", {S("+12"), S("S99")}, I(12));
    // With MI the sign follows the digits, and leaving it out means a positive number.
    row("trailing MI negative", "to_number", {S("12-"), S("99MI")}, I(-12));
    row("trailing MI positive", "to_number", {S("12"), S("99MI")}, I(12));
    // A leading minus is accepted even though the mask provides no place for a sign.
    row("minus without S", "to_number", {S("-3.5"), S("9.9")}, R(-3.5));
    row("FM ignored", "to_number", {S(" 7.5 "), S("FM99.99")}, R(7.5));
    row("mask case ignored", "to_number", {S("1,234.5"), S("9g999d9")}, R(1234.5));
}

// Without a mask a number is written as short as possible, and the zero before the point is
// dropped. With a number mask the width is fixed: the mask's own characters plus a place for the
// sign.
void tst_OracleFunctions::toChar_data()
{
    addCallColumns();
    row("integer", "to_char", {I(42)}, S("42"));
    row("integral real", "to_char", {R(2.0)}, S("2"));
    row("real", "to_char", {R(2.5)}, S("2.5"));
    row("fraction without zero", "to_char", {R(0.5)}, S(".5"));
    row("negative fraction", "to_char", {R(-0.25)}, S("-.25"));
    // Written out in digits; the usual conversion of a double would give 1e+20.
    row("large real", "to_char", {R(1e20)}, S("100000000000000000000"));
    row("text unchanged", "to_char", {S("abc")}, S("abc"));
    row("null", "to_char", {Null}, Null);
    row("null mask", "to_char", {I(1), Null}, Null);

    // The mask has eight characters and the result nine: the extra blank is the place of the sign.
    row("groups and decimals", "to_char", {R(1234.5), S("9,999.99")}, S(" 1,234.50"));
    // A group separator without digits to its left becomes a blank, so the result keeps its six
    // characters.
    row("unused group is blank", "to_char", {I(5), S("9,999")}, S("     5"));
    row("millions", "to_char", {I(1234567), S("9,999,999")}, S(" 1,234,567"));
    row("zeros and group", "to_char", {I(-5), S("0,000")}, S("-0,005"));
    row("leading zeros", "to_char", {I(7), S("000")}, S(" 007"));
    row("zero shows one digit", "to_char", {I(0), S("999")}, S("   0"));
    // A 9 leaves the zero before the point blank, while the 0 in the mask of the next row forces
    // it out. Both results are seven characters wide.
    row("zero integer part blank", "to_char", {R(0.5), S("999.99")}, S("    .50"));
    row("zero integer part forced", "to_char", {R(0.5), S("990.99")}, S("   0.50"));
    // The minus stands directly before the first digit shown, with the padding to its left.
    row("minus floats to digits", "to_char", {R(-0.5), S("990.99")}, S("  -0.50"));
    row("rounds half away from zero", "to_char", {R(2.345), S("9.99")}, S(" 2.35"));
    // Halves go away from zero; rounding to the even neighbour would give -2.
    row("rounds negative", "to_char", {R(-2.5), S("9")}, S("-3"));
    row("FM drops padding and zeros", "to_char", {R(0.5), S("FM999.99")}, S(".5"));
    // FM drops the padding and the trailing zeros but keeps the point, hence "0." and not "0".
    row("FM zero", "to_char", {I(0), S("FM999.99")}, S("0."));
    row("FM keeps 0 decimals", "to_char", {R(1.5), S("FM990.00")}, S("1.50"));
    row("FM with D and G", "to_char", {R(1234.5), S("FM9G999D99")}, S("1,234.5"));
    // V multiplies by ten for each digit after it: 123.45 becomes 12345, with no point written.
    row("V", "to_char", {R(123.45), S("999V99")}, S(" 12345"));
    row("leading S plus", "to_char", {I(12), S("S999")}, S(" +12"));
    row("leading S minus", "to_char", {I(-12), S("S999")}, S(" -12"));
    // MI reserves the place of the sign at the end, so a positive number ends in a blank and has
    // no sign place in front.
    row("trailing MI positive", "to_char", {I(12), S("999MI")}, S(" 12 "));
    row("trailing MI negative", "to_char", {I(-12), S("999MI")}, S(" 12-"));
    row("trailing MI with FM", "to_char", {I(-12), S("FM999MI")}, S("12-"));
    // A number that does not fit is never cut: the full width is filled with #, here two digits
    // and the sign.
    row("too large", "to_char", {I(1234), S("99")}, S("###"));
    row("too large with decimals", "to_char", {I(12345), S("9,999.99")}, S("#########"));
    row("numeric text", "to_char", {S("12.5"), S("99.9")}, S(" 12.5"));

    // 5 March 2024 at 14:07:09, a Tuesday. The single-digit parts show whether leading zeros are
    // written, and FM in a row below removes them.
    const QVariant when = R(day(2024, 3, 5, 14, 7, 9));
    row("date and time", "to_char", {when, S("DD/MM/YYYY HH24:MI:SS")}, S("05/03/2024 14:07:09"));
    row("two-digit year", "to_char", {when, S("dd/mm/yy")}, S("05/03/24"));
    row("compact", "to_char", {when, S("YYYYMMDD")}, S("20240305"));
    // The mask says AM, yet the result says PM, because the time decides; the case of the letters
    // does follow the mask, as the next row shows.
    row("twelve hours", "to_char", {when, S("HH:MI AM")}, S("02:07 PM"));
    row("twelve hours lower case", "to_char", {when, S("hh12:mi am")}, S("02:07 pm"));
    row("midnight is 12 AM", "to_char", {R(day(2024, 3, 5)), S("HH:MI PM")}, S("12:00 AM"));
    row("MON upper", "to_char", {when, S("DD-MON-YYYY")}, S("05-MAR-2024"));
    row("Mon capitalised", "to_char", {when, S("DD-Mon-YYYY")}, S("05-Mar-2024"));
    // Names are padded to the length of the longest month, nine characters for September, so March
    // gets four blanks.
    row("Month padded", "to_char", {when, S("Month")}, S("March    "));
    row("FM drops padding", "to_char", {when, S("FMDD/MM/YYYY")}, S("5/3/2024"));
    row("quoted text", "to_char", {when, S("\"Dia\" DD")}, S("Dia 05"));
    // Tuesday is day 3, so the week is counted from Sunday.
    row("day of week", "to_char", {when, S("DY D")}, S("TUE 3"));
    // 0.9999 of a day is 86391.36 seconds, and the fraction of a second is dropped.
    row("end of day", "to_char", {R(day(2024, 3, 5) + 0.9999), S("HH24:MI:SS")}, S("23:59:51"));
    // A text given with a date mask is first read as a date by the default mask and then written
    // with the one given.
    row("date from text", "to_char", {S("15/03/2024"), S("YYYY-MM-DD")}, S("2024-03-15"));
}

// Positions count from 1. lpad and substr give null, not an empty text, when nothing is left over.
void tst_OracleFunctions::lpadInstrSubstr_data()
{
    addCallColumns();
    row("lpad zeros", "lpad", {S("7"), I(3), S("0")}, S("007"));
    row("lpad blank default", "lpad", {S("abc"), I(5)}, S("  abc"));
    // A length below that of the text cuts it on the right, although the padding goes on the left.
    row("lpad truncates", "lpad", {S("abcdef"), I(3)}, S("abc"));
    // Five places are to be filled, so xy is repeated and its last copy cut: xyxyx, then ab.
    row("lpad repeats pad", "lpad", {S("ab"), I(7), S("xy")}, S("xyxyxab"));
    row("lpad number", "lpad", {I(42), I(5), S("0")}, S("00042"));
    // The number is turned into text first, giving .5 without a zero, and then padded to four
    // characters.
    row("lpad real", "lpad", {R(0.5), I(4), S("0")}, S("00.5"));
    row("lpad length truncated", "lpad", {S("abc"), R(4.9)}, S(" abc"));
    row("lpad zero length", "lpad", {S("abc"), I(0)}, Null);
    row("lpad negative length", "lpad", {S("abc"), I(-1)}, Null);
    row("lpad null text", "lpad", {Null, I(3)}, Null);
    row("lpad empty text", "lpad", {S(""), I(3), S("x")}, Null);
    row("lpad empty pad", "lpad", {S("abc"), I(5), S("")}, Null);

    row("instr first", "instr", {S("abcabc"), S("b")}, I(2));
    // The search starts at the third character, but the position returned is counted from the
    // start of the text: 5, not 3.
    row("instr from position", "instr", {S("abcabc"), S("b"), I(3)}, I(5));
    row("instr second occurrence", "instr", {S("abcabc"), S("b"), I(1), I(2)}, I(5));
    row("instr missing occurrence", "instr", {S("abcabc"), S("b"), I(1), I(3)}, I(0));
    row("instr absent", "instr", {S("abcabc"), S("x")}, I(0));
    // The second match may begin inside the first, at 2; going on after the end of the first would
    // give 3.
    row("instr overlapping", "instr", {S("aaaa"), S("aa"), I(1), I(2)}, I(2));
    row("instr backwards from end", "instr", {S("abcabc"), S("c"), I(-1)}, I(6));
    row("instr backwards second", "instr", {S("abcabc"), S("b"), I(-1), I(2)}, I(2));
    // -2 is the second character from the end, position 5, and bc begins exactly there. In the
    // next row abc would have to begin at 5 or before it, and the nearest such place is 4.
    row("instr backwards match at position", "instr", {S("abcabc"), S("bc"), I(-2)}, I(5));
    row("instr backwards before position", "instr", {S("abcabc"), S("abc"), I(-2)}, I(4));
    row("instr position zero", "instr", {S("abcabc"), S("b"), I(0)}, I(0));
    row("instr past end", "instr", {S("abc"), S("a"), I(10)}, I(0));
    row("instr before start", "instr", {S("abc"), S("a"), I(-10)}, I(0));
    row("instr number text", "instr", {I(12345), S("3")}, I(3));
    row("instr null", "instr", {Null, S("a")}, Null);
    row("instr empty sought", "instr", {S("abc"), S("")}, Null);

    row("substr to end", "substr", {S("abcdef"), I(3)}, S("cdef"));
    row("substr length", "substr", {S("abcdef"), I(3), I(2)}, S("cd"));
    // Position 0 is treated like 1, unlike in instr, where it finds nothing.
    row("substr position zero", "substr", {S("abcdef"), I(0), I(2)}, S("ab"));
    row("substr negative", "substr", {S("abcdef"), I(-2)}, S("ef"));
    // -3 starts at the third character from the end, d, and the length is then counted forward as
    // usual: de.
    row("substr negative with length", "substr", {S("abcdef"), I(-3), I(2)}, S("de"));
    row("substr length past end", "substr", {S("abcdef"), I(5), I(10)}, S("ef"));
    // Both arguments are cut and not rounded, so 2.9 and 2.9 act as 2 and 2.
    row("substr fractions truncated", "substr", {S("abcdef"), R(2.9), R(2.9)}, S("bc"));
    row("substr before start", "substr", {S("abcdef"), I(-10)}, Null);
    row("substr past end", "substr", {S("abcdef"), I(7)}, Null);
    row("substr zero length", "substr", {S("abcdef"), I(2), I(0)}, Null);
    row("substr negative length", "substr", {S("abcdef"), I(2), I(-1)}, Null);
    row("substr number", "substr", {I(2024), I(1), I(2)}, S("20"));
    row("substr null", "substr", {Null, I(1)}, Null);
    row("substr null position", "substr", {S("abc"), Null}, Null);
}

// power returns a double even where the result is whole, which is why the first row expects
// 1024.0.
void tst_OracleFunctions::otherTextAndNumber_data()
{
    addCallColumns();
    row("power", "power", {I(2), I(10)}, R(1024.0));
    row("power negative exponent", "power", {I(2), I(-1)}, R(0.5));
    row("power fractional exponent", "power", {I(2), R(0.5)}, R(std::sqrt(2.0)));
    // A negative base is fine with a whole exponent; errors_data() has the opposite case, -8
    // raised to a third.
    row("power negative base integral", "power", {I(-2), I(3)}, R(-8.0));
    row("power numeric text", "power", {S("3"), I(2)}, R(9.0));
    row("power null", "power", {Null, I(2)}, Null);

    row("replace", "replace", {S("a-b-c"), S("-"), S("+")}, S("a+b+c"));
    row("replace without replacement", "replace", {S("a-b-c"), S("-")}, S("abc"));
    row("replace with null", "replace", {S("a-b-c"), S("-"), Null}, S("abc"));
    row("replace with empty", "replace", {S("a-b-c"), S("-"), S("")}, S("abc"));
    // A null sought text leaves the text as it is, whereas a null replacement, two rows above,
    // deletes what was found.
    row("replace null sought", "replace", {S("abc"), Null, S("x")}, S("abc"));
    row("replace empty sought", "replace", {S("abc"), S(""), S("x")}, S("abc"));
    // Nothing remains after the deletion, and an empty text is null.
    row("replace to empty is null", "replace", {S("aaa"), S("a")}, Null);
    row("replace null text", "replace", {Null, S("a"), S("b")}, Null);

    // The upper and lower functions built into SQLite change ASCII letters only, so the accented
    // rows fail if those are reached instead.
    row("upper accents", "upper", {S("câmara")}, S("CÂMARA"));
    row("lower accents", "lower", {S("AÇÃO")}, S("ação"));
    row("upper number", "upper", {I(5)}, S("5"));
    row("upper null", "upper", {Null}, Null);
    row("lower empty is null", "lower", {S("")}, Null);
}

// errors() compares the whole message, code and wording, so the same text has to come from both
// engines.
void tst_OracleFunctions::errors_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("message");
    auto error = [](const char *name, const char *function, const QVariantList &args, const char *message) {
        QTest::newRow(name) << QString::fromLatin1(function) << args << QString::fromLatin1(message);
    };
    const char *invalidNumber = "ORA-01722: invalid number";
    error("to_number letters", "to_number", {S("12a")}, invalidNumber);
    error("to_number groups without mask", "to_number", {S("1,234")}, invalidNumber);
    error("to_number sign alone", "to_number", {S("-")}, invalidNumber);
    // Five integer digits for a mask with four places. The following rows exceed the decimals, use
    // a point where the mask has none, and give six digits to the five places around V.
    error("to_number too many integer digits", "to_number", {S("12345"), S("9,999.99")}, invalidNumber);
    error("to_number too many decimals", "to_number", {S("1.234"), S("9.99")}, invalidNumber);
    error("to_number point without D", "to_number", {S("12.5"), S("999")}, invalidNumber);
    error("to_number too long for V", "to_number", {S("123456"), S("999V99")}, invalidNumber);
    error("to_number letters with mask", "to_number", {S("1x"), S("99")}, invalidNumber);
    error("to_number bad mask", "to_number", {S("12"), S("99X")}, "ORA-01481: invalid number format model");
    error("to_char text with number mask", "to_char", {S("abc"), S("999")}, invalidNumber);
    error("to_char bad number mask", "to_char", {I(5), S("99X")}, "ORA-01481: invalid number format model");
    error("to_char bad date mask", "to_char", {R(45000.0), S("DD/XX")}, "ORA-01821: date format not recognized");
    error("substr position not numeric", "substr", {S("abc"), S("x")}, invalidNumber);

    error("to_date month 13", "to_date", {S("15/13/2024")}, "ORA-01843: not a valid month");
    error("to_date month name", "to_date", {S("15/XYZ/2024"), S("DD/MON/YYYY")}, "ORA-01843: not a valid month");
    // There are two separate checks of the day: 32 and 0 are out of range for any month, while
    // 29/02/2023 passes that check and fails only against its month, with another message.
    error("to_date day 32", "to_date", {S("32/01/2024")},
          "ORA-01847: day of month must be between 1 and last day of month");
    error("to_date day 0", "to_date", {S("00/01/2024")},
          "ORA-01847: day of month must be between 1 and last day of month");
    error("to_date day past month end", "to_date", {S("29/02/2023")},
          "ORA-01839: date not valid for month specified");
    error("to_date letters for digits", "to_date", {S("xx/01/2024")},
          "ORA-01858: a non-numeric character was found where a numeric was expected");
    // The default mask counts 24 hours from 0 to 23, so 24 is refused; HH in the next row counts
    // from 1 to 12 and refuses 13 even with PM.
    error("to_date hour 24", "to_date", {S("15/01/2024 24:00")}, "ORA-01850: hour must be between 0 and 23");
    error("to_date hour 13 of 12", "to_date", {S("13:00 PM"), S("HH:MI AM")},
          "ORA-01849: hour must be between 1 and 12");
    error("to_date minute 60", "to_date", {S("15/01/2024 10:60")}, "ORA-01851: minutes must be between 0 and 59");
    error("to_date second 60", "to_date", {S("15/01/2024 10:10:60")},
          "ORA-01852: seconds must be between 0 and 59");
    error("to_date meridian", "to_date", {S("10:00 XM"), S("HH:MI AM")}, "ORA-01855: AM/A.M. or PM/P.M. required");
    error("to_date literal", "to_date", {S("15/03/2024 at 10"), S("DD/MM/YYYY \"on\" HH24")},
          "ORA-01861: literal does not match format string");
    // The default mask is used up after the seconds, so the x that remains is an error.
    error("to_date extra input", "to_date", {S("15/03/2024 10:00:00 x")},
          "ORA-01830: date format picture ends before converting entire input string");
    error("to_date unknown element", "to_date", {S("15/03/2024"), S("DD/MM/YYYY XX")},
          "ORA-01821: date format not recognized");
    error("to_date element twice", "to_date", {S("15/03/2024"), S("DD/DD/YYYY")},
          "ORA-01810: format code appears twice");
    error("to_date year 0", "to_date", {S("15/03/0000")},
          "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");

    error("trunc bad unit", "trunc", {R(45000.5), S("XX")}, "ORA-01899: bad precision specifier");
    // Positions may be zero, but the occurrence must be at least 1.
    error("instr occurrence 0", "instr", {S("abc"), S("b"), I(1), I(0)}, "ORA-01428: argument '0' is out of range");
    error("power root of negative", "power", {I(-8), R(1.0 / 3)}, "ORA-01428: argument '-8' is out of range");

    const char *arguments = "ORA-00909: invalid number of arguments";
    // Unlike verifyCall(), errors() does not test the table's argument limits first, so on the
    // embedded engine the function itself has to refuse a wrong count with this message.
    error("nvl one argument", "nvl", {I(1)}, arguments);
    error("decode two arguments", "decode", {I(1), I(2)}, arguments);
    // The numeric first search forces the expression 'A' into a number, and that fails before the
    // later pair with 'A' could match.
    error("decode text against a numeric first search", "decode", {S("A"), I(1), S("x"), S("A"), S("letter")},
          invalidNumber);
    error("substr one argument", "substr", {S("a")}, arguments);
    error("upper no argument", "upper", {}, arguments);
    error("instr five arguments", "instr", {S("a"), S("a"), I(1), I(1), I(1)}, arguments);
}

// The same choice of engine as in verifyCall(). A call that returns a value fails the row and
// reports that value; only DatabaseError is caught, so an exception of another type is not taken
// for the expected one.
void tst_OracleFunctions::errors()
{
    QFETCH(QString, function);
    QFETCH(QVariantList, args);
    QFETCH(QString, message);
    const F::Entry *entry = findFunction(function);
    QVERIFY(entry);
    try {
        const QVariant result = g_server ? callOnServer(function, args) : entry->function(args, F::NlsSettings());
        QFAIL(qPrintable(QStringLiteral("no error; returned %1").arg(describe(result))));
    } catch (const DatabaseError &error) {
        QCOMPARE(error.message(), message);
    }
}

// No widgets are used here, so an application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(tst_OracleFunctions)
#include "tst_oraclefunctions.moc"
