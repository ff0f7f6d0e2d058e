/*
 * Converts between date text and day numbers, doubles that count days from 1899-12-30 with the
 * time of day as the fraction. Both directions start in tokenizeDateMask, which turns a mask into
 * DateToken values: parseDate consumes input against them and collects DateFields before building
 * a date, while formatDate appends text for each of them. TRUNC and ROUND skip masks and work on
 * the pieces from splitDayNumber, put back together by joinDayNumber. Bad masks and bad input end
 * in fail, which throws. The one lasting state is the caller's NlsSettings, which alterSession
 * changes and dateToChar reads.
 */
#include "oraclefunctions_p.h"

#include "sql/daynumber.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>

// The date family: TO_DATE and the text of a date with the server's date masks,
// TRUNC's and ROUND's date units, and the session's NLS settings.
namespace Platform::OracleFunctions {

using namespace Internal;

namespace {

struct DateTimeParts
{
    QDate date;
    // Milliseconds since midnight; splitDayNumber keeps this between 0 and 86399999.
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
    // Rounding to the nearest millisecond can reach a full 86400000 when the fraction is just
    // below 1. That carries into the next day at midnight, so the time never reaches 24:00.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += 1;
    }
    return {QDate::fromJulianDay(qint64(days) + epoch), int(msecs)};
}

// DayNumber::fromDate has to count from the same 1899-12-30 as splitDayNumber, because
// truncateDate and roundDate split a number and join it again.
double joinDayNumber(QDate date, qint64 msecs)
{
    return DayNumber::fromDate(date) + double(msecs) / 86400000.0;
}

// A new element needs a row in kDateElements, a category in fieldOf if it may appear only once in
// an input mask, and a case in the switches of both parseDate and formatDate.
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

// Blanks count as separators along with punctuation. The double quote is left out because it opens
// a quoted literal in a mask.
bool isSeparator(QChar c)
{
    return !c.isLetterOrNumber() && c != u'"';
}

// Splits a mask from left to right into quoted text, runs of separators and named elements. "DD/MM
// hh24" gives DD, "/", MM, " " and HH24, the last keeping its written text "hh24". Letters or
// digits that match no element, and a quote that is never closed, raise ORA-01821. An empty mask
// gives an empty list.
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
            // A whole run becomes one token, so ", " is a single separator that formatDate writes
            // back unchanged.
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
    // Full names are tried for the whole table before the short forms. Otherwise "MARCH" would
    // match as "MAR" and leave "CH" in the input for the next element. pos moves only on a match,
    // and 0 means that no name fits.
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

// What parseDate has read so far. An empty optional means the input gave no such element, which
// differs from a value of 0 and lets the defaults be chosen after the whole input is read.
struct DateFields
{
    std::optional<int> year, month, day, dayOfYear, julian;
    std::optional<int> hour24, hour12, minute, second, secondsOfDay;
    std::optional<bool> pm;
};

// Groups elements that supply the same piece of a date, so that validateInputMask can refuse two
// of them in one mask, such as MM with MON or HH12 with HH24. Elements in category 0 may repeat.
// The highest category must stay below the size of the seen array there.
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

// Applies to reading only: formatDate accepts Q, repeated elements, and HH24 next to AM.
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
    // Category 10 is the meridian group from fieldOf. The test waits until the loop is done
    // because AM may stand before or after HH24 in the mask.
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

// Walks the mask's tokens while pos advances through the input, and only then turns the collected
// fields into a date and a time. The mask is checked in full before any input is read, so a bad
// mask is reported even when the input is bad too.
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
    // Replaces the low digits of the current year, with power giving how many of them. In 2024, YY
    // 99 gives 2099, YYY 987 gives 2987 and Y 7 gives 2027.
    auto yearWithLowDigits = [&](int digits, int power) {
        return today.year() - today.year() % power + digits;
    };

    for (const DateToken &token : tokens) {
        // FM and FX change nothing when reading. They are passed over before the end-of-input test
        // and without skipping blanks.
        if (token.element == DateElement::FM || token.element == DateElement::FX)
            continue;
        if (token.element == DateElement::Separator) {
            // Any run of punctuation matches a separator, and a separator may be left out.
            while (pos < size && isSeparator(input.at(pos)))
                ++pos;
            continue;
        }
        // Blanks in front of an element are accepted even where the mask has none.
        skipBlanks();
        if (pos >= size)
            break; // trailing elements left out take their defaults (the time, typically)
        int count = 0;
        switch (token.element) {
        case DateElement::Quoted: {
            // Trimmed because the blanks in front have already been skipped; a literal with a
            // leading blank could not match otherwise.
            const QString literal = token.text.trimmed();
            if (!QStringView(input).mid(pos).startsWith(literal, Qt::CaseInsensitive))
                fail("ORA-01861: literal does not match format string");
            pos += literal.size();
            break;
        }
        case DateElement::YYYY:
        case DateElement::RRRR: {
            const int year = readNumber(4, &count);
            // Only RRRR widens a short year: in 2024, "24" reads as 2024 under RRRR but as the
            // year 24 under YYYY.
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
            // MM also takes a month name, so "15/JAN/2024" can be read with DD/MM/YYYY.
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
            // A day of the week is checked for form and then dropped. It is not compared with the
            // resulting date.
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
            // The input may use either half of the day and either spelling, whichever of the four
            // the mask names. The text found in the input decides pm, not the mask.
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
    // Input left after the last token is an error, while tokens left after the end of the input
    // are not.
    if (pos < size)
        fail("ORA-01830: date format picture ends before converting entire input string");

    int year = f.year.value_or(today.year());
    if (year == 0)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    QDate date;
    // The most complete source wins: a Julian day ignores the year, month and day fields, and a
    // day of the year ignores month and day. A missing year is the current year, and a year of 0
    // is refused before this point whatever the source.
    if (f.julian) {
        date = QDate::fromJulianDay(*f.julian);
    } else if (f.dayOfYear) {
        // The range check during reading lets 366 through because the year may come later in the
        // mask. Here the year is known: 366 passes for 2024 and fails for 2023.
        const QDate first(year, 1, 1);
        if (*f.dayOfYear > first.daysInYear())
            fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
        date = first.addDays(*f.dayOfYear - 1);
    } else {
        // A missing month is the current month, but a missing day is the first: "2020" read with
        // YYYY in May gives 1 May 2020.
        const int month = f.month.value_or(today.month());
        const int day = f.day.value_or(1);
        // Checked before the date is built, since QDate would turn 30 February into an invalid
        // date instead of raising an error.
        if (day > QDate(year, month, 1).daysInMonth())
            fail("ORA-01839: date not valid for month specified");
        date = QDate(year, month, day);
    }

    // With a meridian, 12 counts as 0 before the half day is added: 12 AM is hour 0, 12 PM is 12
    // and 3 PM is 15. Without one, an hour from HH or HH12 is used as it stands, and no hour at
    // all means midnight.
    int hour = 0;
    if (f.hour24)
        hour = *f.hour24;
    else if (f.hour12)
        hour = f.pm ? *f.hour12 % 12 + (*f.pm ? 12 : 0) : *f.hour12;
    // SSSSS gives the whole time by itself and takes precedence over hour, minute and second.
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

// Without a mask the local default is read: DD/MM/YYYY, optionally followed by HH24:MI:SS.
const QString kDefaultDateMask = QStringLiteral("DD/MM/YYYY HH24:MI:SS");

} // namespace

namespace Internal {

// Writes each token in turn; fill carries over from one token to those after it. With "FMDD/MM", 5
// March gives "5/3", and with "DD/MM" it gives "05/03".
QString formatDate(double dayNumber, const QString &mask)
{
    const DateTimeParts parts = splitDayNumber(dayNumber);
    const QDate date = parts.date;
    const QTime time = QTime::fromMSecsSinceStartOfDay(parts.msecs);
    const QList<DateToken> tokens = tokenizeDateMask(mask);
    bool fill = false; // FM: no padding; each FM toggles it
    QString out;
    // The width is a minimum: longer values are not cut, so callers reduce the value themselves,
    // as YY does with year % 100.
    auto number = [&](qint64 value, int width) {
        const QString digits = QString::number(value);
        out += fill ? digits : digits.rightJustified(width, u'0');
    };
    // Names are padded on the right to the longest English one, so MONTH writes MAY with six
    // blanks after it unless FM is on.
    auto name = [&](const QString &written, const QString &upper, int width) {
        const QString text = inCaseOf(written, upper);
        out += fill ? text : text.leftJustified(width, u' ');
    };
    // Midnight and noon both show as 12 on the twelve-hour clock; 15 shows as 3.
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
        // Qt numbers Monday 1 to Sunday 7; the remainder moves the start of the week, so Monday
        // becomes 2 and Saturday 7.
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
            // The time decides between AM and PM; the mask's choice of either sets only the letter
            // case and, with the dotted elements, the dots.
            out += inCaseOf(token.text, time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            break;
        case DateElement::AMDots:
        case DateElement::PMDots:
            out += inCaseOf(token.text, time.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."));
            break;
        case DateElement::J: number(date.toJulianDay(), 7); break;
        // Adding 2 before dividing keeps three months together: March gives 5 / 3 = 1 and April 6
        // / 3 = 2.
        case DateElement::Q: number((date.month() + 2) / 3, 1); break;
        }
    }
    return out;
}

// Numbers are taken as day numbers as they are. Text is first tried as a plain number, so
// "45000.5" is a day number too; "31/01/2024" fails there at the slash and is read as a date with
// the default mask.
double dayNumberOf(const QVariant &value)
{
    if (isNumeric(value))
        return value.toDouble();
    const QString text = textOf(value);
    if (const auto number = parsePlainNumber(text))
        return number->toDouble();
    return parseDate(text, kDefaultDateMask);
}

// Matches the whole format, ignoring case and outer blanks, and not through tokenizeDateMask,
// which knows no RM, YEAR, SYYYY or SYEAR. An empty result means that the format names no unit
// listed here.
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

// Returns the first instant of the unit that holds dayNumber. The time is worked out in whole
// milliseconds, so 14:35, or 52500000 ms, cut to the hour is exactly 50400000.
double truncateDate(double dayNumber, DateUnit unit)
{
    const DateTimeParts parts = splitDayNumber(dayNumber);
    const QDate d = parts.date;
    switch (unit) {
    case DateUnit::Day: return joinDayNumber(d, 0);
    case DateUnit::Month: return joinDayNumber(QDate(d.year(), d.month(), 1), 0);
    // Integer division finds the first month of the quarter: for August, (8 - 1) / 3 * 3 + 1 = 7.
    case DateUnit::Quarter: return joinDayNumber(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1), 0);
    case DateUnit::Year: return joinDayNumber(QDate(d.year(), 1, 1), 0);
    // Steps back to Monday: a Wednesday is day 3, so 1 - 3 moves it two days earlier.
    case DateUnit::IsoWeek: return joinDayNumber(d.addDays(1 - d.dayOfWeek()), 0);
    case DateUnit::Hour: return joinDayNumber(d, parts.msecs / 3600000 * 3600000LL);
    case DateUnit::Minute: return joinDayNumber(d, parts.msecs / 60000 * 60000LL);
    }
    return dayNumber;
}

// ROUND of a date: to the nearest unit, half a unit rounding up.
double roundDate(double dayNumber, DateUnit unit)
{
    // start and next are the two possible answers, and dayNumber is compared with the point
    // between them. Months, quarters and years vary in length, so next comes from the calendar and
    // not from a fixed number of days.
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
    // The true midpoint would differ: for February 2024 it is noon on the 15th, and for the year
    // 2024 it is 2 July.
    if (unit == DateUnit::Month)
        half = joinDayNumber(QDate(d.year(), d.month(), 16), 0);
    else if (unit == DateUnit::Year)
        half = joinDayNumber(QDate(d.year(), 7, 1), 0);
    return dayNumber >= half ? next : start;
}

} // namespace Internal

QVariant toDate(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    // Both arguments are read as text, so a number passed as the first one is parsed by the mask
    // and not taken as a day number.
    return parseDate(textOf(args[0], nls), args.size() > 1 ? textOf(args[1], nls) : kDefaultDateMask);
}

QVariant dateToChar(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    if (anyNull(args))
        return {};
    return textResult(formatDate(dayNumberOf(args[0]), nls.dateFormat));
}

// Each setting is checked in full before anything is assigned, so a refused value leaves nls as it
// was. Names are compared without regard to case, and a name other than these two is an error.
void alterSession(NlsSettings &nls, const QString &name, const QString &value)
{
    if (name.compare(QLatin1StringView("NLS_DATE_FORMAT"), Qt::CaseInsensitive) == 0) {
        if (value.trimmed().isEmpty() || looksLikeNumberMask(value))
            fail("ORA-01821: date format not recognized");
        // Called only for its exception; the tokens are dropped and formatDate splits the mask
        // again on each use.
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
    // Exactly two different characters are needed, the decimal one first: ",." makes the comma the
    // decimal character and the dot the group character. Digits, blanks and signs are refused
    // because they already have a meaning inside a number.
    if (value.size() != 2 || value.at(0) == value.at(1) || invalid(value.at(0)) || invalid(value.at(1)))
        throw DatabaseError(QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment specified"));
    nls.decimal = value.at(0);
    nls.group = value.at(1);
}

} // namespace Platform::OracleFunctions
