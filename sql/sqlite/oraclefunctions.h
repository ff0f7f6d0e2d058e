#pragma once

#include <QList>
#include <QVariant>

// The server's (Oracle's) SQL functions that SQLite lacks or does differently,
// as plain functions over values: a null QVariant is SQL NULL, numbers come in as
// qlonglong or double, texts as QString, and dates as day numbers (daynumber.h).
// A function that the server would refuse throws Platform::DatabaseError with the
// server's message ("ORA-01722: invalid number", ...).
namespace Platform::OracleFunctions {

// What the session's ALTER SESSION settings change in the functions' answers.
struct NlsSettings
{
    // NLS_NUMERIC_CHARACTERS: the decimal and group characters of D and G in
    // masks, of TO_NUMBER without a mask and of numbers turned into text.
    QChar decimal = u'.';
    QChar group = u',';
    // NLS_DATE_FORMAT: a date turned into text without a mask. Until the session
    // sets it (TORVI.SET_NLS_PARAMETERS: DD/MM/YYYY), the server's default.
    QString dateFormat = QStringLiteral("DD-MON-RR");
};

// ALTER SESSION SET name = 'value' for NLS_NUMERIC_CHARACTERS and NLS_DATE_FORMAT;
// the server's error for a wrong value, DatabaseError naming any other setting.
void alterSession(NlsSettings &nls, const QString &name, const QString &value);

using Function = QVariant (*)(const QVariantList &args, const NlsSettings &nls);

// 2^53: below it a double's whole part is exact, so TRUNC takes it from the double
// itself, not from its decimal digits (and the SQLite dialect's shortcut does the same).
inline constexpr double kWholeDoubles = 9007199254740992.0;

struct Entry
{
    const char *name;   // lower case, as registered on the connection
    int minArgs;
    int maxArgs;
    Function function;
    bool deterministic;
};

// Every function the SQLite dialect registers on a connection.
const QList<Entry> &all();

QVariant nvl(const QVariantList &args, const NlsSettings &nls = {});       // NVL(a, b)
QVariant decode(const QVariantList &args, const NlsSettings &nls = {});    // DECODE(expr, search, result [, search, result]... [, default])
QVariant trunc(const QVariantList &args, const NlsSettings &nls = {});     // TRUNC(number [, digits]) | TRUNC(day number, 'DD'|'MM'|'YYYY'|...)
QVariant toDate(const QVariantList &args, const NlsSettings &nls = {});    // TO_DATE(text [, mask]) -> day number
QVariant toNumber(const QVariantList &args, const NlsSettings &nls = {});  // TO_NUMBER(text [, mask])
QVariant toChar(const QVariantList &args, const NlsSettings &nls = {});    // TO_CHAR(value [, mask]); a mask with date elements reads a day number
QVariant dateToChar(const QVariantList &args, const NlsSettings &nls = {}); // TO_CHAR(date) or a date in ||: NLS_DATE_FORMAT
QVariant lpad(const QVariantList &args, const NlsSettings &nls = {});      // LPAD(text, length [, pad])
QVariant instr(const QVariantList &args, const NlsSettings &nls = {});     // INSTR(text, sought [, position [, occurrence]])
QVariant substr(const QVariantList &args, const NlsSettings &nls = {});    // SUBSTR(text, position [, length])
QVariant power(const QVariantList &args, const NlsSettings &nls = {});     // POWER(x, y)
QVariant replace(const QVariantList &args, const NlsSettings &nls = {});   // REPLACE(text, sought [, replacement])
QVariant upper(const QVariantList &args, const NlsSettings &nls = {});     // Unicode-aware UPPER
QVariant lower(const QVariantList &args, const NlsSettings &nls = {});     // Unicode-aware LOWER
QVariant nvl2(const QVariantList &args, const NlsSettings &nls = {});      // NVL2(a, if not null, if null)
QVariant rpad(const QVariantList &args, const NlsSettings &nls = {});      // RPAD(text, length [, pad])
QVariant mod(const QVariantList &args, const NlsSettings &nls = {});       // MOD(n, m): n when m is 0
QVariant round(const QVariantList &args, const NlsSettings &nls = {});     // ROUND(number [, digits]) | ROUND(day number, unit)
QVariant concat(const QVariantList &args, const NlsSettings &nls = {});    // a || b || ...: NULL is empty text
QVariant divide(const QVariantList &args, const NlsSettings &nls = {});    // a / b, never integer division
QVariant trim(const QVariantList &args, const NlsSettings &nls = {});      // TRIM(text)
QVariant ltrim(const QVariantList &args, const NlsSettings &nls = {});     // LTRIM(text [, set])
QVariant rtrim(const QVariantList &args, const NlsSettings &nls = {});     // RTRIM(text [, set])

} // namespace Platform::OracleFunctions
