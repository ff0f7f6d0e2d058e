#pragma once

#include "sql/errors.h"

#include <QString>
#include <QVariant>

#include <cmath>
#include <optional>

// Arguments of the server routines as SQLite hands them over: null, qlonglong,
// double or text; the server converts a numeric text where a number is expected.
namespace ErpDb::Internal {

[[noreturn]] inline void raise(const QString &message)
{
    throw Platform::DatabaseError(message);
}

// A whole number, or nothing for null, a fraction or a text that is none.
inline std::optional<qlonglong> wholeNumber(const QVariant &value)
{
    bool ok = false;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double:
        number = value.toDouble();
        ok = true;
        break;
    case QMetaType::QString:
        number = value.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9e15)
        return std::nullopt;
    return qlonglong(number);
}

// A value as a message shows it: 9.0 as 9.
inline QString valueText(const QVariant &value)
{
    if (const auto whole = wholeNumber(value); whole && value.typeId() != QMetaType::QString)
        return QString::number(*whole);
    return value.toString();
}

} // namespace ErpDb::Internal
