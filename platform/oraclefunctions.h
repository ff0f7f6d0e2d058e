#pragma once

#include <QList>
#include <QVariant>

// The server's (Oracle's) SQL functions that SQLite lacks or does differently,
// as plain functions over values: a null QVariant is SQL NULL, numbers come in as
// qlonglong or double, texts as QString, and dates as day numbers (daynumber.h).
// A function that the server would refuse throws Platform::DatabaseError with the
// server's message ("ORA-01722: invalid number", ...).
namespace Platform::OracleFunctions {

using Function = QVariant (*)(const QVariantList &args);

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

QVariant nvl(const QVariantList &args);       // NVL(a, b)
QVariant decode(const QVariantList &args);    // DECODE(expr, search, result [, search, result]... [, default])
QVariant trunc(const QVariantList &args);     // TRUNC(number [, digits]) | TRUNC(day number, 'DD'|'MM'|'YYYY'|...)
QVariant toDate(const QVariantList &args);    // TO_DATE(text [, mask]) -> day number
QVariant toNumber(const QVariantList &args);  // TO_NUMBER(text [, mask])
QVariant toChar(const QVariantList &args);    // TO_CHAR(value [, mask]); a mask with date elements reads a day number
QVariant lpad(const QVariantList &args);      // LPAD(text, length [, pad])
QVariant instr(const QVariantList &args);     // INSTR(text, sought [, position [, occurrence]])
QVariant substr(const QVariantList &args);    // SUBSTR(text, position [, length])
QVariant power(const QVariantList &args);     // POWER(x, y)
QVariant replace(const QVariantList &args);   // REPLACE(text, sought [, replacement])
QVariant upper(const QVariantList &args);     // Unicode-aware UPPER
QVariant lower(const QVariantList &args);     // Unicode-aware LOWER

} // namespace Platform::OracleFunctions
