#pragma once

// What the families of the server's functions (numbers, texts, dates, the shared
// core in oraclefunctions.cpp) share: the server's NULL, the exact decimal and the
// conversions between values. Not for callers outside these files.

#include "oraclefunctions.h"

#include "sql/errors.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <optional>

namespace Platform::OracleFunctions::Internal {

[[noreturn]] void fail(const char *message);
[[noreturn]] void invalidNumber(); // ORA-01722

inline void checkArgumentCount(const QVariantList &args, int min, int max)
{
    if (args.size() < min || args.size() > max)
        fail("ORA-00909: invalid number of arguments");
}

inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

inline bool isNumeric(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
        || value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
}

// The server has no empty string: '' is NULL everywhere.
inline bool isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty();
    return false;
}

inline bool anyNull(const QVariantList &args)
{
    return std::any_of(args.cbegin(), args.cend(), isNull);
}

inline QVariant textResult(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

inline QVariant nullIfEmpty(const QVariant &value)
{
    return isNull(value) ? QVariant() : value;
}

// An exact decimal, so that rounding and truncation work on the digits the user
// wrote (1.005 and not 1.00499999999999989...) as the server's NUMBER does.
struct Decimal
{
    bool negative = false;
    QByteArray digits; // significant digits, no leading or trailing zeros; empty is zero
    int exponent = 0;  // value = 0.digits × 10^exponent

    bool isZero() const { return digits.isEmpty(); }
    void normalize();

    static Decimal fromInteger(qlonglong value);
    static Decimal fromDouble(double value);

    // Drops (or rounds half away from zero) everything after `places` decimals; negative places reach left of the point.
    void cut(int places, bool round);

    QByteArray integerDigits() const;
    char fractionDigit(int index) const;
    double toDouble() const;
    // Integral values that fit come back as integers, so SQLite keeps them as INTEGER.
    QVariant toVariant() const;
    // The server's own rendering: no trailing zeros, no leading zero before the point (.5).
    QString text(QChar decimal = u'.') const;
};

// A plain decimal as the server reads text without a mask: blanks around, sign,
// the session's decimal character, exponent.
std::optional<Decimal> parsePlainNumber(QStringView text, QChar decimal = u'.');

inline const NlsSettings kDefaultNls;

// Text meets a number: the server reads it with the session's decimal character.
Decimal decimalOf(const QVariant &value, const NlsSettings &nls = kDefaultNls);
double doubleOf(const QVariant &value, const NlsSettings &nls = kDefaultNls);
// Positions and lengths: the server truncates fractions; the bounds keep arithmetic in range.
qlonglong integerOf(const QVariant &value, const NlsSettings &nls = kDefaultNls);
// A number becomes text with the session's decimal character.
QString textOf(const QVariant &value, const NlsSettings &nls = kDefaultNls);

// Dates (oracledates.cpp): a day number from a number or a text in the local default mask.
double dayNumberOf(const QVariant &value);
QString formatDate(double dayNumber, const QString &mask);

// TRUNC's and ROUND's date units, by the format names the server accepts.
enum class DateUnit { Day, Month, Quarter, Year, IsoWeek, Hour, Minute };
std::optional<DateUnit> dateUnit(const QString &format);
double truncateDate(double dayNumber, DateUnit unit);
double roundDate(double dayNumber, DateUnit unit);

// Number masks (oraclenumbers.cpp): 9 and 0 only appear in number masks.
bool looksLikeNumberMask(const QString &mask);

} // namespace Platform::OracleFunctions::Internal
