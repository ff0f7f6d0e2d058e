#include "oraclefunctions.h"

#include "sql/daynumber.h"
#include "sql/errors.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Platform::OracleFunctions {

namespace {

[[noreturn]] void fail(const char *message)
{
    throw DatabaseError(QString::fromLatin1(message));
}

[[noreturn]] void invalidNumber()
{
    fail("ORA-01722: invalid number");
}

void checkArgumentCount(const QVariantList &args, int min, int max)
{
    if (args.size() < min || args.size() > max)
        fail("ORA-00909: invalid number of arguments");
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isInteger(const QVariant &value)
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

bool isNumeric(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
        || value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
}

// The server has no empty string: '' is NULL everywhere.
bool isNull(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty();
    return false;
}

bool anyNull(const QVariantList &args)
{
    return std::any_of(args.cbegin(), args.cend(), isNull);
}

QVariant textResult(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant nullIfEmpty(const QVariant &value)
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

    void normalize()
    {
        qsizetype leading = 0;
        while (leading < digits.size() && digits.at(leading) == '0')
            ++leading;
        digits.remove(0, leading);
        exponent -= int(leading);
        while (!digits.isEmpty() && digits.back() == '0')
            digits.chop(1);
        if (digits.isEmpty()) {
            negative = false;
            exponent = 0;
        }
    }

    static Decimal fromInteger(qlonglong value)
    {
        Decimal d;
        QByteArray text = QByteArray::number(value);
        if (text.startsWith('-')) {
            d.negative = true;
            text.remove(0, 1);
        }
        d.digits = text;
        d.exponent = int(text.size());
        d.normalize();
        return d;
    }

    static Decimal fromDouble(double value)
    {
        if (!std::isfinite(value))
            invalidNumber();
        // The shortest text that reads back as the same double is the value the user meant.
        const QByteArray text = QString::number(value, 'e', QLocale::FloatingPointShortest).toLatin1();
        Decimal d;
        qsizetype i = 0;
        if (text.startsWith('-')) {
            d.negative = true;
            i = 1;
        }
        const qsizetype e = text.indexOf('e');
        for (; i < e; ++i) {
            if (text.at(i) != '.')
                d.digits += text.at(i);
        }
        d.exponent = text.mid(e + 1).toInt() + 1;
        d.normalize();
        return d;
    }

    // Drops (or rounds half away from zero) everything after `places` decimals; negative places reach left of the point.
    void cut(int places, bool round)
    {
        const qsizetype keep = qsizetype(exponent) + places;
        if (keep >= digits.size())
            return;
        if (keep < 0) {
            digits.clear();
            normalize();
            return;
        }
        const bool up = round && digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.prepend('1');
                ++exponent;
            }
        }
        normalize();
    }

    QByteArray integerDigits() const
    {
        if (exponent <= 0)
            return {};
        QByteArray whole = digits.left(exponent);
        return whole + QByteArray(exponent - whole.size(), '0');
    }

    char fractionDigit(int index) const
    {
        const qsizetype at = qsizetype(exponent) + index;
        return at >= 0 && at < digits.size() ? digits.at(at) : '0';
    }

    double toDouble() const
    {
        if (isZero())
            return 0.0;
        const QByteArray text = (negative ? "-0." : "0.") + digits + 'e' + QByteArray::number(exponent);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            if (exponent < 0)
                return 0.0;
            fail("ORA-01426: numeric overflow");
        }
        return value;
    }

    // Integral values that fit come back as integers, so SQLite keeps them as INTEGER.
    QVariant toVariant() const
    {
        if (isZero())
            return qlonglong(0);
        if (exponent >= digits.size() && exponent <= 19) {
            QByteArray text = digits + QByteArray(exponent - digits.size(), '0');
            if (negative)
                text.prepend('-');
            bool ok = false;
            const qlonglong value = text.toLongLong(&ok);
            if (ok)
                return value;
        }
        return toDouble();
    }

    // The server's own rendering: no trailing zeros, no leading zero before the point (.5).
    QString text(QChar decimal = u'.') const
    {
        if (isZero())
            return QStringLiteral("0");
        const int count = int(digits.size());
        QByteArray t;
        if (exponent <= 0)
            t = '.' + QByteArray(-exponent, '0') + digits;
        else if (exponent >= count)
            t = digits + QByteArray(exponent - count, '0');
        else
            t = digits.left(exponent) + '.' + digits.mid(exponent);
        if (t.size() > 40) {
            const int power = exponent - 1;
            t = digits.left(1);
            if (count > 1)
                t += '.' + digits.mid(1);
            t += (power < 0 ? "E-" : "E+") + QByteArray::number(std::abs(power)).rightJustified(2, '0');
        }
        if (negative)
            t.prepend('-');
        QString out = QString::fromLatin1(t);
        if (decimal != u'.')
            out.replace(u'.', decimal);
        return out;
    }
};

// A plain decimal as the server reads text without a mask: blanks around, sign,
// the session's decimal character, exponent.
std::optional<Decimal> parsePlainNumber(QStringView text, QChar decimal = u'.')
{
    text = text.trimmed();
    Decimal d;
    qsizetype i = 0;
    const qsizetype size = text.size();
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    QByteArray whole;
    QByteArray fraction;
    while (i < size && isAsciiDigit(text[i]))
        whole += char(text[i++].unicode());
    if (i < size && text[i] == decimal) {
        ++i;
        while (i < size && isAsciiDigit(text[i]))
            fraction += char(text[i++].unicode());
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    int power = 0;
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativePower = false;
        if (i < size && (text[i] == u'+' || text[i] == u'-')) {
            negativePower = text[i] == u'-';
            ++i;
        }
        if (i >= size || !isAsciiDigit(text[i]))
            return std::nullopt;
        while (i < size && isAsciiDigit(text[i])) {
            power = std::min(power * 10 + text[i].digitValue(), 100000);
            ++i;
        }
        if (negativePower)
            power = -power;
    }
    if (i != size)
        return std::nullopt;
    d.digits = whole + fraction;
    d.exponent = int(whole.size()) + power;
    d.normalize();
    return d;
}

const NlsSettings kDefaultNls;

QString textOf(const QVariant &value, const NlsSettings &nls = kDefaultNls);

// Text meets a number: the server reads it with the session's decimal character.
Decimal decimalOf(const QVariant &value, const NlsSettings &nls = kDefaultNls)
{
    if (isInteger(value))
        return Decimal::fromInteger(value.toLongLong());
    if (isNumeric(value))
        return Decimal::fromDouble(value.toDouble());
    const auto parsed = parsePlainNumber(textOf(value), nls.decimal);
    if (!parsed)
        invalidNumber();
    return *parsed;
}

double doubleOf(const QVariant &value, const NlsSettings &nls = kDefaultNls)
{
    if (isNumeric(value))
        return value.toDouble();
    return decimalOf(value, nls).toDouble();
}

// Positions and lengths: the server truncates fractions; the bounds keep arithmetic in range.
qlonglong integerOf(const QVariant &value, const NlsSettings &nls = kDefaultNls)
{
    if (isInteger(value))
        return value.toLongLong();
    const double number = std::trunc(doubleOf(value, nls));
    return qlonglong(std::clamp(number, -1e15, 1e15));
}

// A number becomes text with the session's decimal character.
QString textOf(const QVariant &value, const NlsSettings &nls)
{
    if (isInteger(value))
        return QString::number(value.toLongLong());
    if (isNumeric(value)) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::isnan(number) ? QStringLiteral("Nan") : number > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
        return Decimal::fromDouble(number).text(nls.decimal);
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// ---- Dates ----------------------------------------------------------------

struct DateTimeParts
{
    QDate date;
    int msecs = 0;
};

// Split by hand rather than through QDateTime: local time would move times that fall in a DST gap.
DateTimeParts splitDayNumber(double dayNumber)
{
    if (!std::isfinite(dayNumber))
        invalidNumber();
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    double days = std::floor(dayNumber);
    qint64 msecs = std::llround((dayNumber - days) * 86400000.0);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += 1;
    }
    return {QDate::fromJulianDay(qint64(days) + epoch), int(msecs)};
}

double joinDayNumber(QDate date, qint64 msecs)
{
    return DayNumber::fromDate(date) + double(msecs) / 86400000.0;
}

double dayNumberOf(const QVariant &value);

enum class DateElement {
    Separator, Quoted, FM, FX,
    YYYY, YYY, YY, Y, RRRR, RR,
    MM, MON, MONTH,
    DD, DDD, D, DY, DAY,
    HH, HH12, HH24, MI, SS, SSSSS,
    AM, PM, AMDots, PMDots,
    J, Q,
};

struct DateToken
{
    DateElement element;
    QString text; // the separator or quoted text, or the element as written (its case picks the case of names)
};

// Longest names first, so that YYYY is not read as YY YY.
constexpr std::array<std::pair<const char16_t *, DateElement>, 28> kDateElements = {{
    {u"YYYY", DateElement::YYYY}, {u"YYY", DateElement::YYY}, {u"YY", DateElement::YY}, {u"Y", DateElement::Y},
    {u"RRRR", DateElement::RRRR}, {u"RR", DateElement::RR},
    {u"MONTH", DateElement::MONTH}, {u"MON", DateElement::MON}, {u"MM", DateElement::MM}, {u"MI", DateElement::MI},
    {u"DDD", DateElement::DDD}, {u"DD", DateElement::DD}, {u"DAY", DateElement::DAY}, {u"DY", DateElement::DY},
    {u"D", DateElement::D},
    {u"HH24", DateElement::HH24}, {u"HH12", DateElement::HH12}, {u"HH", DateElement::HH},
    {u"SSSSS", DateElement::SSSSS}, {u"SS", DateElement::SS},
    {u"A.M.", DateElement::AMDots}, {u"P.M.", DateElement::PMDots}, {u"AM", DateElement::AM}, {u"PM", DateElement::PM},
    {u"FM", DateElement::FM}, {u"FX", DateElement::FX}, {u"J", DateElement::J}, {u"Q", DateElement::Q},
}};

bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber() && c != u'"';
}

QList<DateToken> tokenizeDateMask(const QString &mask)
{
    QList<DateToken> tokens;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        if (c == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            if (end < 0)
                fail("ORA-01821: date format not recognized");
            tokens.append({DateElement::Quoted, mask.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (isSeparator(c)) {
            qsizetype end = i;
            while (end < mask.size() && isSeparator(mask.at(end)))
                ++end;
            tokens.append({DateElement::Separator, mask.mid(i, end - i)});
            i = end;
        } else {
            const QStringView rest = QStringView(mask).mid(i);
            bool found = false;
            for (const auto &[name, element] : kDateElements) {
                const QStringView n(name);
                if (rest.startsWith(n, Qt::CaseInsensitive)) {
                    tokens.append({element, rest.left(n.size()).toString()});
                    i += n.size();
                    found = true;
                    break;
                }
            }
            if (!found)
                fail("ORA-01821: date format not recognized");
        }
    }
    return tokens;
}

constexpr std::array<const char *, 12> kMonths = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                                  "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr std::array<const char *, 7> kDays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY",
                                               "SUNDAY"};

// Matches a full or three-letter English name at pos; returns its 1-based index.
template<std::size_t N>
int matchName(const QString &input, qsizetype &pos, const std::array<const char *, N> &names)
{
    const QStringView rest = QStringView(input).mid(pos);
    for (bool full : {true, false}) {
        for (std::size_t k = 0; k < N; ++k) {
            const QString name = QString::fromLatin1(names[k]).left(full ? -1 : 3);
            if (rest.startsWith(name, Qt::CaseInsensitive)) {
                pos += name.size();
                return int(k) + 1;
            }
        }
    }
    return 0;
}

struct DateFields
{
    std::optional<int> year, month, day, dayOfYear, julian;
    std::optional<int> hour24, hour12, minute, second, secondsOfDay;
    std::optional<bool> pm;
};

int fieldOf(DateElement e)
{
    switch (e) {
    case DateElement::YYYY: case DateElement::YYY: case DateElement::YY: case DateElement::Y:
    case DateElement::RRRR: case DateElement::RR:
        return 1;
    case DateElement::MM: case DateElement::MON: case DateElement::MONTH:
        return 2;
    case DateElement::DD:
        return 3;
    case DateElement::DDD:
        return 4;
    case DateElement::D: case DateElement::DY: case DateElement::DAY:
        return 5;
    case DateElement::HH: case DateElement::HH12: case DateElement::HH24:
        return 6;
    case DateElement::MI:
        return 7;
    case DateElement::SS:
        return 8;
    case DateElement::SSSSS:
        return 9;
    case DateElement::AM: case DateElement::PM: case DateElement::AMDots: case DateElement::PMDots:
        return 10;
    case DateElement::J:
        return 11;
    default:
        return 0;
    }
}

void validateInputMask(const QList<DateToken> &tokens)
{
    std::array<int, 12> seen{};
    bool hour24 = false;
    for (const DateToken &t : tokens) {
        if (t.element == DateElement::Q)
            fail("ORA-01820: format code cannot appear in date input format");
        const int category = fieldOf(t.element);
        if (category != 0 && ++seen[category] > 1)
            fail("ORA-01810: format code appears twice");
        hour24 = hour24 || t.element == DateElement::HH24;
    }
    if (hour24 && seen[10] > 0)
        fail("ORA-01818: 'HH24' precludes use of meridian indicator");
}

// The server's RR: a two-digit year lands within fifty years of the current one.
int rrYear(int twoDigits, int currentYear)
{
    const int century = currentYear / 100;
    const int current = currentYear % 100;
    if (twoDigits < 50)
        return (current < 50 ? century : century + 1) * 100 + twoDigits;
    return (current < 50 ? century - 1 : century) * 100 + twoDigits;
}

double parseDate(const QString &input, const QString &mask)
{
    const QList<DateToken> tokens = tokenizeDateMask(mask);
    validateInputMask(tokens);
    const QDate today = QDate::currentDate();
    DateFields f;
    qsizetype pos = 0;
    const qsizetype size = input.size();

    auto skipBlanks = [&] {
        while (pos < size && input.at(pos).isSpace())
            ++pos;
    };
    // Fewer digits than the element's width are fine: the next non-digit ends the number.
    auto readNumber = [&](int width, int *count = nullptr) {
        int value = 0;
        int read = 0;
        while (read < width && pos < size && isAsciiDigit(input.at(pos))) {
            value = value * 10 + input.at(pos).digitValue();
            ++pos;
            ++read;
        }
        if (count)
            *count = read;
        if (read == 0)
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        return value;
    };
    auto inRange = [](int value, int low, int high, const char *message) {
        if (value < low || value > high)
            fail(message);
        return value;
    };
    auto readMonthName = [&] {
        const int month = matchName(input, pos, kMonths);
        if (month == 0)
            fail("ORA-01843: not a valid month");
        return month;
    };
    auto yearWithLowDigits = [&](int digits, int power) {
        return today.year() - today.year() % power + digits;
    };

    for (const DateToken &token : tokens) {
        if (token.element == DateElement::FM || token.element == DateElement::FX)
            continue;
        if (token.element == DateElement::Separator) {
            // Any run of punctuation matches a separator, and a separator may be left out.
            while (pos < size && isSeparator(input.at(pos)))
                ++pos;
            continue;
        }
        skipBlanks();
        if (pos >= size)
            break; // trailing elements left out take their defaults (the time, typically)
        int count = 0;
        switch (token.element) {
        case DateElement::Quoted: {
            const QString literal = token.text.trimmed();
            if (!QStringView(input).mid(pos).startsWith(literal, Qt::CaseInsensitive))
                fail("ORA-01861: literal does not match format string");
            pos += literal.size();
            break;
        }
        case DateElement::YYYY:
        case DateElement::RRRR: {
            const int year = readNumber(4, &count);
            f.year = token.element == DateElement::RRRR && count <= 2 ? rrYear(year, today.year()) : year;
            break;
        }
        case DateElement::YY:
        case DateElement::RR: {
            // Four digits where two are expected are taken as the full year.
            const int year = readNumber(4, &count);
            if (count > 2)
                f.year = year;
            else
                f.year = token.element == DateElement::RR ? rrYear(year, today.year()) : yearWithLowDigits(year, 100);
            break;
        }
        case DateElement::YYY:
            f.year = yearWithLowDigits(readNumber(3), 1000);
            break;
        case DateElement::Y:
            f.year = yearWithLowDigits(readNumber(1), 10);
            break;
        case DateElement::MM:
            if (input.at(pos).isLetter())
                f.month = readMonthName();
            else
                f.month = inRange(readNumber(2), 1, 12, "ORA-01843: not a valid month");
            break;
        case DateElement::MON:
        case DateElement::MONTH:
            f.month = readMonthName();
            break;
        case DateElement::DD:
            f.day = inRange(readNumber(2), 1, 31, "ORA-01847: day of month must be between 1 and last day of month");
            break;
        case DateElement::DDD:
            f.dayOfYear = inRange(readNumber(3), 1, 366,
                                  "ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            break;
        case DateElement::D:
            inRange(readNumber(1), 1, 7, "ORA-01846: not a valid day of the week");
            break;
        case DateElement::DY:
        case DateElement::DAY:
            if (matchName(input, pos, kDays) == 0)
                fail("ORA-01846: not a valid day of the week");
            break;
        case DateElement::HH:
        case DateElement::HH12:
            f.hour12 = inRange(readNumber(2), 1, 12, "ORA-01849: hour must be between 1 and 12");
            break;
        case DateElement::HH24:
            f.hour24 = inRange(readNumber(2), 0, 23, "ORA-01850: hour must be between 0 and 23");
            break;
        case DateElement::MI:
            f.minute = inRange(readNumber(2), 0, 59, "ORA-01851: minutes must be between 0 and 59");
            break;
        case DateElement::SS:
            f.second = inRange(readNumber(2), 0, 59, "ORA-01852: seconds must be between 0 and 59");
            break;
        case DateElement::SSSSS:
            f.secondsOfDay = inRange(readNumber(5), 0, 86399,
                                     "ORA-01853: seconds in day must be between 0 and 86399");
            break;
        case DateElement::AM:
        case DateElement::PM:
        case DateElement::AMDots:
        case DateElement::PMDots: {
            const QStringView rest = QStringView(input).mid(pos);
            bool matched = false;
            for (const char16_t *name : {u"A.M.", u"P.M.", u"AM", u"PM"}) {
                const QStringView n(name);
                if (rest.startsWith(n, Qt::CaseInsensitive)) {
                    f.pm = n.front() == u'P';
                    pos += n.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                fail("ORA-01855: AM/A.M. or PM/P.M. required");
            break;
        }
        case DateElement::J:
            f.julian = inRange(readNumber(7), 1, 5373484, "ORA-01854: julian date must be between 1 and 5373484");
            break;
        case DateElement::Separator:
        case DateElement::Q:
        case DateElement::FM:
        case DateElement::FX:
            break;
        }
    }
    skipBlanks();
    if (pos < size)
        fail("ORA-01830: date format picture ends before converting entire input string");

    int year = f.year.value_or(today.year());
    if (year == 0)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    QDate date;
    if (f.julian) {
        date = QDate::fromJulianDay(*f.julian);
    } else if (f.dayOfYear) {
        const QDate first(year, 1, 1);
        if (*f.dayOfYear > first.daysInYear())
            fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        date = first.addDays(*f.dayOfYear - 1);
    } else {
        const int month = f.month.value_or(today.month());
        const int day = f.day.value_or(1);
        if (day > QDate(year, month, 1).daysInMonth())
            fail("ORA-01839: date not valid for month specified");
        date = QDate(year, month, day);
    }

    int hour = 0;
    if (f.hour24)
        hour = *f.hour24;
    else if (f.hour12)
        hour = f.pm ? *f.hour12 % 12 + (*f.pm ? 12 : 0) : *f.hour12;
    qint64 seconds = f.secondsOfDay ? *f.secondsOfDay : hour * 3600 + f.minute.value_or(0) * 60 + f.second.value_or(0);
    return joinDayNumber(date, seconds * 1000);
}

// Names follow the element's case: MON -> JAN, Mon -> Jan, mon -> jan.
QString inCaseOf(const QString &written, QString name)
{
    if (written.at(0).isLower())
        return name.toLower();
    if (written.size() > 1 && written.at(1).isLower())
        return name.left(1) + name.mid(1).toLower();
    return name;
}

QString formatDate(double dayNumber, const QString &mask)
{
    const DateTimeParts parts = splitDayNumber(dayNumber);
    const QDate date = parts.date;
    const QTime time = QTime::fromMSecsSinceStartOfDay(parts.msecs);
    const QList<DateToken> tokens = tokenizeDateMask(mask);
    bool fill = false; // FM: no padding; each FM toggles it
    QString out;
    auto number = [&](qint64 value, int width) {
        const QString digits = QString::number(value);
        out += fill ? digits : digits.rightJustified(width, u'0');
    };
    auto name = [&](const QString &written, const QString &upper, int width) {
        const QString text = inCaseOf(written, upper);
        out += fill ? text : text.leftJustified(width, u' ');
    };
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    for (const DateToken &token : tokens) {
        switch (token.element) {
        case DateElement::Separator:
        case DateElement::Quoted: out += token.text; break;
        case DateElement::FM: fill = !fill; break;
        case DateElement::FX: break;
        case DateElement::YYYY:
        case DateElement::RRRR: number(date.year(), 4); break;
        case DateElement::YYY: number(date.year() % 1000, 3); break;
        case DateElement::YY:
        case DateElement::RR: number(date.year() % 100, 2); break;
        case DateElement::Y: number(date.year() % 10, 1); break;
        case DateElement::MM: number(date.month(), 2); break;
        case DateElement::MON:
            name(token.text, QString::fromLatin1(kMonths[date.month() - 1]).left(3), 3);
            break;
        case DateElement::MONTH: name(token.text, QString::fromLatin1(kMonths[date.month() - 1]), 9); break;
        case DateElement::DD: number(date.day(), 2); break;
        case DateElement::DDD: number(date.dayOfYear(), 3); break;
        case DateElement::D: number(date.dayOfWeek() % 7 + 1, 1); break; // Sunday is 1, as in the Americas
        case DateElement::DY: name(token.text, QString::fromLatin1(kDays[date.dayOfWeek() - 1]).left(3), 3); break;
        case DateElement::DAY: name(token.text, QString::fromLatin1(kDays[date.dayOfWeek() - 1]), 9); break;
        case DateElement::HH:
        case DateElement::HH12: number(hour12, 2); break;
        case DateElement::HH24: number(time.hour(), 2); break;
        case DateElement::MI: number(time.minute(), 2); break;
        case DateElement::SS: number(time.second(), 2); break;
        case DateElement::SSSSS: number(time.msecsSinceStartOfDay() / 1000, 5); break;
        case DateElement::AM:
        case DateElement::PM:
            out += inCaseOf(token.text, time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            break;
        case DateElement::AMDots:
        case DateElement::PMDots:
            out += inCaseOf(token.text, time.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."));
            break;
        case DateElement::J: number(date.toJulianDay(), 7); break;
        case DateElement::Q: number((date.month() + 2) / 3, 1); break;
        }
    }
    return out;
}

// Without a mask the local default is read: DD/MM/YYYY, optionally followed by HH24:MI:SS.
const QString kDefaultDateMask = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

double dayNumberOf(const QVariant &value)
{
    if (isNumeric(value))
        return value.toDouble();
    const QString text = textOf(value);
    if (const auto number = parsePlainNumber(text))
        return number->toDouble();
    return parseDate(text, kDefaultDateMask);
}

// ---- Number masks ---------------------------------------------------------

struct NumberMask
{
    enum class Sign { Default, Leading, TrailingS, TrailingMI };
    bool fill = false; // FM
    Sign sign = Sign::Default;
    QByteArray integerPart;  // '9', '0' or ',' per position left of the point (digits after V included)
    QByteArray fractionPart; // '9' or '0' per position right of the point
    bool point = false;
    int impliedDecimals = 0; // digits after V
    QChar decimal = u'.';    // '.' in the mask is a period, D the session's decimal character
    QChar group = u',';      // ',' in the mask is a comma, G the session's group character

    int integerDigits() const { return int(integerPart.size() - integerPart.count(',')); }
    bool grouped() const { return integerPart.contains(','); }
    // The output width without FM: one position for the sign besides the mask's own.
    int width() const { return int(integerPart.size() + (point ? 1 : 0) + fractionPart.size()) + 1; }
};

std::optional<NumberMask> parseNumberMask(const QString &text, const NlsSettings &nls = kDefaultNls)
{
    const QString mask = text.toUpper();
    NumberMask m;
    qsizetype i = 0;
    const qsizetype size = mask.size();
    for (;;) {
        if (!m.fill && QStringView(mask).mid(i).startsWith(u"FM")) {
            m.fill = true;
            i += 2;
        } else if (m.sign == NumberMask::Sign::Default && i < size && mask.at(i) == u'S') {
            m.sign = NumberMask::Sign::Leading;
            ++i;
        } else {
            break;
        }
    }
    bool afterV = false;
    for (; i < size; ++i) {
        const QChar c = mask.at(i);
        if (c == u'9' || c == u'0') {
            if (m.point) {
                m.fractionPart += char(c.unicode());
            } else {
                m.integerPart += char(c.unicode());
                if (afterV)
                    ++m.impliedDecimals;
            }
        } else if (c == u',' || c == u'G') {
            if (m.point || afterV || m.integerPart.isEmpty())
                return std::nullopt;
            m.integerPart += ',';
            m.group = c == u'G' ? nls.group : u',';
        } else if (c == u'.' || c == u'D') {
            if (m.point || afterV)
                return std::nullopt;
            m.point = true;
            m.decimal = c == u'D' ? nls.decimal : u'.';
        } else if (c == u'V') {
            if (m.point || afterV)
                return std::nullopt;
            afterV = true;
        } else {
            break;
        }
    }
    const QStringView rest = QStringView(mask).mid(i);
    if (rest.isEmpty()) {
    } else if (rest == u"S" && m.sign == NumberMask::Sign::Default) {
        m.sign = NumberMask::Sign::TrailingS;
    } else if (rest == u"MI" && m.sign == NumberMask::Sign::Default) {
        m.sign = NumberMask::Sign::TrailingMI;
    } else {
        return std::nullopt;
    }
    if (m.integerDigits() + m.fractionPart.size() == 0)
        return std::nullopt;
    return m;
}

// 9 and 0 only appear in number masks (HH24 and HH12 carry other digits).
bool looksLikeNumberMask(const QString &mask)
{
    bool quoted = false;
    for (QChar c : mask) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'9' || c == u'0'))
            return true;
    }
    return false;
}

QString formatNumber(Decimal value, const NumberMask &m)
{
    if (!value.isZero())
        value.exponent += m.impliedDecimals;
    value.cut(int(m.fractionPart.size()), true);
    const int width = m.width();
    const QByteArray whole = value.integerDigits();
    if (whole.size() > m.integerDigits())
        return QString(width, u'#');

    // Digits fill the positions from the right; a '0' shows zeros from there on rightwards.
    const qsizetype positions = m.integerPart.size();
    QList<QChar> integer(positions, QChar());
    const qsizetype firstZero = m.integerPart.indexOf('0');
    qsizetype digit = whole.size() - 1;
    for (qsizetype j = positions - 1; j >= 0; --j) {
        if (m.integerPart.at(j) == ',')
            continue;
        if (digit >= 0)
            integer[j] = QChar::fromLatin1(whole.at(digit--));
        else if (firstZero >= 0 && j >= firstZero)
            integer[j] = u'0';
    }
    QString fraction;
    for (int k = 0; k < m.fractionPart.size(); ++k)
        fraction += QChar::fromLatin1(value.fractionDigit(k));
    if (m.fill) {
        while (!fraction.isEmpty() && fraction.back() == u'0' && m.fractionPart.at(fraction.size() - 1) == '9')
            fraction.chop(1);
    }
    const bool anyDigit = std::any_of(integer.cbegin(), integer.cend(), [](QChar c) { return !c.isNull(); });
    if (!anyDigit && fraction.isEmpty()) {
        // Nothing would show: zero still prints one 0 in the units position.
        for (qsizetype j = positions - 1; j >= 0; --j) {
            if (m.integerPart.at(j) != ',') {
                integer[j] = u'0';
                break;
            }
        }
    }
    QString body;
    bool started = false;
    for (qsizetype j = 0; j < positions; ++j) {
        if (m.integerPart.at(j) == ',') {
            if (started)
                body += m.group;
        } else if (!integer.at(j).isNull()) {
            started = true;
            body += integer.at(j);
        }
    }
    if (m.point)
        body += m.decimal;
    body += fraction;

    QString out;
    switch (m.sign) {
    case NumberMask::Sign::Default: out = (value.negative ? QStringLiteral("-") : QString()) + body; break;
    case NumberMask::Sign::Leading: out = QChar(value.negative ? u'-' : u'+') + body; break;
    case NumberMask::Sign::TrailingS: out = body + QChar(value.negative ? u'-' : u'+'); break;
    case NumberMask::Sign::TrailingMI:
        out = body + (value.negative ? QStringLiteral("-") : m.fill ? QString() : QStringLiteral(" "));
        break;
    }
    return m.fill ? out : out.rightJustified(width, u' ');
}

Decimal parseWithNumberMask(const QString &input, const NumberMask &m)
{
    QStringView s = QStringView(input).trimmed();
    bool negative = false;
    if (m.sign == NumberMask::Sign::TrailingMI || m.sign == NumberMask::Sign::TrailingS) {
        if (s.endsWith(u'-')) {
            negative = true;
            s.chop(1);
        } else if (m.sign == NumberMask::Sign::TrailingS && s.endsWith(u'+')) {
            s.chop(1);
        }
    }
    if (!negative && (s.startsWith(u'-') || s.startsWith(u'+'))) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    QByteArray whole;
    QByteArray fraction;
    bool point = false;
    for (QChar c : s) {
        if (isAsciiDigit(c))
            (point ? fraction : whole) += char(c.unicode());
        else if (c == m.group && !point && m.grouped() && !whole.isEmpty())
            continue; // group separators are optional in the input
        else if (c == m.decimal && !point && m.point)
            point = true;
        else
            invalidNumber();
    }
    if (whole.isEmpty() && fraction.isEmpty())
        invalidNumber();
    qsizetype leadingZeros = 0;
    while (leadingZeros < whole.size() && whole.at(leadingZeros) == '0')
        ++leadingZeros;
    if (whole.size() - leadingZeros > m.integerDigits() || fraction.size() > m.fractionPart.size())
        invalidNumber();
    Decimal d;
    d.negative = negative;
    d.digits = whole + fraction;
    d.exponent = int(whole.size()) - m.impliedDecimals;
    d.normalize();
    return d;
}

// TRUNC's date units, by the format names the server accepts.
enum class DateUnit { Day, Month, Quarter, Year, IsoWeek, Hour, Minute };

std::optional<DateUnit> dateUnit(const QString &format)
{
    const QString f = format.trimmed().toUpper();
    static const QList<std::pair<QStringList, DateUnit>> units = {
        {{"DD", "DDD", "J"}, DateUnit::Day},
        {{"MM", "MON", "MONTH", "RM"}, DateUnit::Month},
        {{"Q"}, DateUnit::Quarter},
        {{"YYYY", "YYY", "YY", "Y", "YEAR", "SYYYY", "SYEAR"}, DateUnit::Year},
        {{"IW"}, DateUnit::IsoWeek},
        {{"HH", "HH12", "HH24"}, DateUnit::Hour},
        {{"MI"}, DateUnit::Minute},
    };
    for (const auto &[names, unit] : units) {
        if (names.contains(f))
            return unit;
    }
    return std::nullopt;
}

double truncateDate(double dayNumber, DateUnit unit)
{
    const DateTimeParts parts = splitDayNumber(dayNumber);
    const QDate d = parts.date;
    switch (unit) {
    case DateUnit::Day: return joinDayNumber(d, 0);
    case DateUnit::Month: return joinDayNumber(QDate(d.year(), d.month(), 1), 0);
    case DateUnit::Quarter: return joinDayNumber(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1), 0);
    case DateUnit::Year: return joinDayNumber(QDate(d.year(), 1, 1), 0);
    case DateUnit::IsoWeek: return joinDayNumber(d.addDays(1 - d.dayOfWeek()), 0);
    case DateUnit::Hour: return joinDayNumber(d, parts.msecs / 3600000 * 3600000LL);
    case DateUnit::Minute: return joinDayNumber(d, parts.msecs / 60000 * 60000LL);
    }
    return dayNumber;
}

// ROUND of a date: to the nearest unit, half a unit rounding up.
double roundDate(double dayNumber, DateUnit unit)
{
    const double start = truncateDate(dayNumber, unit);
    const QDate d = splitDayNumber(start).date;
    double next = start;
    switch (unit) {
    case DateUnit::Day: next = start + 1; break;
    case DateUnit::Month: next = joinDayNumber(d.addMonths(1), 0); break;
    case DateUnit::Quarter: next = joinDayNumber(d.addMonths(3), 0); break;
    case DateUnit::Year: next = joinDayNumber(d.addYears(1), 0); break;
    case DateUnit::IsoWeek: next = start + 7; break;
    case DateUnit::Hour: next = start + 1.0 / 24; break;
    case DateUnit::Minute: next = start + 1.0 / 1440; break;
    }
    // The server rounds months from the 16th and years from July 1st.
    double half = (start + next) / 2;
    if (unit == DateUnit::Month)
        half = joinDayNumber(QDate(d.year(), d.month(), 16), 0);
    else if (unit == DateUnit::Year)
        half = joinDayNumber(QDate(d.year(), 7, 1), 0);
    return dayNumber >= half ? next : start;
}

QVariant truncateNumber(const QVariant &value, qlonglong places, const NlsSettings &nls)
{
    if (isInteger(value) && places >= 0)
        return value.toLongLong();
    // TRUNC(date) runs for every row of a list. Below 2^53 the shortest text of a double
    // has the double's own whole part, so the decimal reading is not needed for it.
    if (places == 0 && value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::abs(number) < kWholeDoubles)
            return qlonglong(std::trunc(number));
    }
    Decimal d = decimalOf(value, nls);
    d.cut(int(std::clamp<qlonglong>(places, -1000, 1000)), false);
    return d.toVariant();
}

} // namespace

QVariant nvl(const QVariantList &args, const NlsSettings &)
{
    checkArgumentCount(args, 2, 2);
    return nullIfEmpty(isNull(args[0]) ? args[1] : args[0]);
}

QVariant decode(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 3, 255);
    // The expression and every search take the type of the first search; the
    // answer takes the type of the first result (text when that is NULL).
    const bool numericSearch = isNumeric(args[1]);
    const QVariant expr = isNull(args[0]) ? QVariant()
                          : numericSearch ? decimalOf(args[0], nls).toVariant()
                                          : QVariant(textOf(args[0], nls));
    auto matches = [&](const QVariant &search) {
        if (isNull(expr) || isNull(search))
            return isNull(expr) && isNull(search);
        if (numericSearch)
            return decimalOf(expr).text() == decimalOf(search, nls).text();
        return expr.toString() == textOf(search, nls);
    };
    const bool numericResult = isNumeric(args[2]);
    auto answer = [&](const QVariant &result) -> QVariant {
        if (isNull(result))
            return {};
        return numericResult ? decimalOf(result, nls).toVariant() : QVariant(textOf(result, nls));
    };
    const qsizetype pairsEnd = 1 + (args.size() - 1) / 2 * 2;
    for (qsizetype i = 1; i < pairsEnd; i += 2) {
        if (matches(args[i]))
            return answer(args[i + 1]);
    }
    return pairsEnd < args.size() ? answer(args.back()) : QVariant();
}

QVariant trunc(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    if (args.size() == 1)
        return truncateNumber(args[0], 0, nls);
    const QVariant &second = args[1];
    // TRUNC(date) of every row of a list: the day is the whole part of the day number.
    if (second.typeId() == QMetaType::QString && second.toString() == QLatin1StringView("DD")
        && isNumeric(args[0]))
        return std::floor(args[0].toDouble());
    if (!isNumeric(second)) {
        if (const auto unit = dateUnit(textOf(second)))
            return truncateDate(dayNumberOf(args[0]), *unit);
        if (!parsePlainNumber(textOf(second)))
            fail("ORA-01899: bad precision specifier");
    }
    return truncateNumber(args[0], integerOf(second, nls), nls);
}

QVariant toDate(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    return parseDate(textOf(args[0], nls), args.size() > 1 ? textOf(args[1], nls) : kDefaultDateMask);
}

QVariant toNumber(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    if (args.size() == 1)
        return decimalOf(args[0], nls).toVariant();
    const auto mask = parseNumberMask(textOf(args[1]), nls);
    if (!mask)
        fail("ORA-01481: invalid number format model");
    return parseWithNumberMask(textOf(args[0], nls), *mask).toVariant();
}

QVariant toChar(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    if (args.size() == 1)
        return textResult(textOf(args[0], nls));
    const QString maskText = textOf(args[1]);
    if (const auto mask = parseNumberMask(maskText, nls))
        return textResult(formatNumber(decimalOf(args[0], nls), *mask));
    if (looksLikeNumberMask(maskText))
        fail("ORA-01481: invalid number format model");
    return textResult(formatDate(dayNumberOf(args[0]), maskText));
}

QVariant dateToChar(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    if (anyNull(args))
        return {};
    return textResult(formatDate(dayNumberOf(args[0]), nls.dateFormat));
}

// LPAD and RPAD: the padding on the left or on the right of the text.
QVariant pad(const QVariantList &args, const NlsSettings &nls, bool onTheLeft)
{
    checkArgumentCount(args, 2, 3);
    if (anyNull(args))
        return {};
    const QString text = textOf(args[0], nls);
    // The server never returns longer text; the bound also keeps memory in check.
    const qlonglong length = std::min<qlonglong>(integerOf(args[1], nls), 32767);
    if (length <= 0)
        return {};
    if (text.size() >= length)
        return text.left(length);
    const QString filler = args.size() > 2 ? textOf(args[2], nls) : QStringLiteral(" ");
    const qsizetype missing = length - text.size();
    const QString padding = filler.repeated(missing / filler.size() + 1).left(missing);
    return onTheLeft ? padding + text : text + padding;
}

QVariant lpad(const QVariantList &args, const NlsSettings &nls)
{
    return pad(args, nls, true);
}

QVariant instr(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 4);
    if (anyNull(args))
        return {};
    const QString text = textOf(args[0], nls);
    const QString sought = textOf(args[1], nls);
    const qlonglong position = args.size() > 2 ? integerOf(args[2], nls) : 1;
    const qlonglong occurrence = args.size() > 3 ? integerOf(args[3], nls) : 1;
    if (occurrence <= 0)
        throw DatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (position == 0 || std::abs(position) > text.size())
        return qlonglong(0);
    qsizetype found = -1;
    if (position > 0) {
        qsizetype from = position - 1;
        for (qlonglong n = 0; n < occurrence; ++n) {
            found = text.indexOf(sought, from);
            if (found < 0)
                return qlonglong(0);
            from = found + 1;
        }
    } else {
        // Backwards from the position counted from the end; a match may start there.
        qsizetype from = text.size() + position;
        for (qlonglong n = 0; n < occurrence; ++n) {
            found = from < 0 ? -1 : text.lastIndexOf(sought, from);
            if (found < 0)
                return qlonglong(0);
            from = found - 1;
        }
    }
    return qlonglong(found + 1);
}

QVariant substr(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 3);
    if (anyNull(args))
        return {};
    const QString text = textOf(args[0], nls);
    const qlonglong position = integerOf(args[1], nls);
    qlonglong start = position > 0 ? position - 1 : position == 0 ? 0 : text.size() + position;
    if (start < 0 || start >= text.size())
        return {};
    if (args.size() < 3)
        return textResult(text.mid(start));
    const qlonglong length = integerOf(args[2], nls);
    if (length < 1)
        return {};
    return textResult(text.mid(start, std::min<qlonglong>(length, text.size())));
}

QVariant power(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 2);
    if (anyNull(args))
        return {};
    const double base = doubleOf(args[0], nls);
    const double exponent = doubleOf(args[1], nls);
    if (base < 0 && exponent != std::trunc(exponent))
        throw DatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(textOf(args[0], nls)));
    return std::pow(base, exponent);
}

QVariant replace(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 3);
    if (isNull(args[0]))
        return {};
    QString text = textOf(args[0], nls);
    if (isNull(args[1]))
        return text;
    const QString replacement = args.size() > 2 && !isNull(args[2]) ? textOf(args[2], nls) : QString();
    return textResult(text.replace(textOf(args[1], nls), replacement));
}

QVariant upper(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    return isNull(args[0]) ? QVariant() : QVariant(textOf(args[0], nls).toUpper());
}

QVariant lower(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    return isNull(args[0]) ? QVariant() : QVariant(textOf(args[0], nls).toLower());
}

QVariant nvl2(const QVariantList &args, const NlsSettings &)
{
    checkArgumentCount(args, 3, 3);
    return nullIfEmpty(isNull(args[0]) ? args[2] : args[1]);
}

QVariant rpad(const QVariantList &args, const NlsSettings &nls)
{
    return pad(args, nls, false);
}

QVariant mod(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 2);
    if (anyNull(args))
        return {};
    if (isInteger(args[0]) && isInteger(args[1])) {
        const qlonglong n = args[0].toLongLong();
        const qlonglong m = args[1].toLongLong();
        return m == 0 ? n : m == -1 ? 0 : n % m; // the sign of n, as TRUNC(n / m)
    }
    const Decimal n = decimalOf(args[0], nls);
    const Decimal m = decimalOf(args[1], nls);
    if (m.isZero())
        return n.toVariant();
    // On the decimal digits, so that MOD(0.3, 0.1) is 0 as on the server.
    const int places = int(std::max({qsizetype(0), n.digits.size() - n.exponent, m.digits.size() - m.exponent}));
    if (places <= 9 && std::abs(n.toDouble()) < 1e9 && std::abs(m.toDouble()) < 1e9) {
        const double scale = std::pow(10.0, places);
        const qlonglong a = std::llround(n.toDouble() * scale);
        const qlonglong b = std::llround(m.toDouble() * scale);
        return Decimal::fromDouble(double(a % b) / scale).toVariant();
    }
    return std::fmod(n.toDouble(), m.toDouble());
}

QVariant round(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    if (args.size() == 2 && !isNumeric(args[1])) {
        if (const auto unit = dateUnit(textOf(args[1])))
            return roundDate(dayNumberOf(args[0]), *unit);
        if (!parsePlainNumber(textOf(args[1])))
            fail("ORA-01899: bad precision specifier");
    }
    const qlonglong places = args.size() > 1 ? integerOf(args[1], nls) : 0;
    Decimal d = decimalOf(args[0], nls);
    d.cut(int(std::clamp<qlonglong>(places, -1000, 1000)), true);
    return d.toVariant();
}

QVariant concat(const QVariantList &args, const NlsSettings &nls)
{
    QString text;
    for (const QVariant &arg : args) {
        if (!isNull(arg))
            text += textOf(arg, nls);
    }
    return textResult(text);
}

QVariant divide(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 2);
    if (anyNull(args))
        return {};
    if (isInteger(args[0]) && isInteger(args[1])) {
        const qlonglong n = args[0].toLongLong();
        const qlonglong m = args[1].toLongLong();
        if (m == 0)
            fail("ORA-01476: divisor is equal to zero");
        if (m != -1 && n % m == 0)
            return n / m;
        return double(n) / double(m);
    }
    const double divisor = doubleOf(args[1], nls);
    if (divisor == 0)
        fail("ORA-01476: divisor is equal to zero");
    // Fifteen significant digits: 0.3 / 0.1 is 3, as on the server's decimal NUMBER.
    const double quotient = doubleOf(args[0], nls) / divisor;
    return Decimal::fromDouble(QString::number(quotient, 'g', 15).toDouble()).toVariant();
}

QVariant trim(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    if (isNull(args[0]))
        return {};
    return ltrim({rtrim({args[0]}, nls)}, nls);
}

QVariant ltrim(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    const QString text = textOf(args[0], nls);
    const QString set = args.size() > 1 ? textOf(args[1], nls) : QStringLiteral(" ");
    qsizetype from = 0;
    while (from < text.size() && set.contains(text.at(from)))
        ++from;
    return textResult(text.mid(from));
}

QVariant rtrim(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    const QString text = textOf(args[0], nls);
    const QString set = args.size() > 1 ? textOf(args[1], nls) : QStringLiteral(" ");
    qsizetype to = text.size();
    while (to > 0 && set.contains(text.at(to - 1)))
        --to;
    return textResult(text.left(to));
}

void alterSession(NlsSettings &nls, const QString &name, const QString &value)
{
    if (name.compare(QLatin1StringView("NLS_DATE_FORMAT"), Qt::CaseInsensitive) == 0) {
        if (value.trimmed().isEmpty() || looksLikeNumberMask(value))
            fail("ORA-01821: date format not recognized");
        tokenizeDateMask(value); // throws ORA-01821 for an unknown element
        nls.dateFormat = value;
        return;
    }
    if (name.compare(QLatin1StringView("NLS_NUMERIC_CHARACTERS"), Qt::CaseInsensitive) != 0)
        throw DatabaseError(
            QStringLiteral("ALTER SESSION SET %1: not emulated on the embedded database").arg(name.toUpper()));
    auto invalid = [](QChar c) {
        return c.isDigit() || c.isSpace() || c == u'+' || c == u'-' || c == u'<' || c == u'>';
    };
    if (value.size() != 2 || value.at(0) == value.at(1) || invalid(value.at(0)) || invalid(value.at(1)))
        throw DatabaseError(QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment specified"));
    nls.decimal = value.at(0);
    nls.group = value.at(1);
}

const QList<Entry> &all()
{
    static const QList<Entry> table = {
        {"nvl", 2, 2, &nvl, true},
        {"nvl2", 3, 3, &nvl2, true},
        {"decode", 3, 255, &decode, true},
        {"trunc", 1, 2, &trunc, true},
        {"round", 1, 2, &round, true},
        {"mod", 2, 2, &mod, true},
        {"to_date", 1, 2, &toDate, true},
        {"to_number", 1, 2, &toNumber, true},
        {"to_char", 1, 2, &toChar, true},
        {"date_to_char", 1, 1, &dateToChar, true},
        {"lpad", 2, 3, &lpad, true},
        {"rpad", 2, 3, &rpad, true},
        {"instr", 2, 4, &instr, true},
        {"substr", 2, 3, &substr, true},
        {"power", 2, 2, &power, true},
        {"replace", 2, 3, &replace, true},
        {"upper", 1, 1, &upper, true},
        {"lower", 1, 1, &lower, true},
        {"trim", 1, 1, &trim, true},
        {"ltrim", 1, 2, &ltrim, true},
        {"rtrim", 1, 2, &rtrim, true},
        {"concat", 0, 255, &concat, true},
        {"divide", 2, 2, &divide, true},
    };
    return table;
}

} // namespace Platform::OracleFunctions
