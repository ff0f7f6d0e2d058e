/*
 * Moves values between QVariant, text, double and Decimal, and builds the type-neutral functions
 * on top of that. A Decimal stands for 0.DIGITS times ten to its exponent, with the sign kept
 * apart; the operations that build or shorten one end in normalize, so equal values have equal
 * digits and exponents. Arguments come in through decimalOf, doubleOf, integerOf or textOf, and
 * exact results go back through Decimal::toVariant. Failures are thrown as DatabaseError from
 * fail, so callers need no error checks.
 */
#include "oraclefunctions_p.h"

#include <QLocale>

#include <cmath>

// The shared core: the server's NULL, the exact decimal, the conversions between
// values, the functions of every type (NVL, NVL2, DECODE, ||) and the table of them all.
namespace Platform::OracleFunctions {

namespace Internal {

void fail(const char *message)
{
    throw DatabaseError(QString::fromLatin1(message));
}

void invalidNumber()
{
    fail("ORA-01722: invalid number");
}

// Brings the number to its one normal form. Removing a leading zero shifts the point, so the
// exponent drops with it; a trailing zero has no effect on the value. Digits "00120" with exponent
// 3, which is 1.2, become "12" with exponent 1. Zero is empty digits with exponent 0 and no sign,
// so there is no negative zero.
void Decimal::normalize()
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

Decimal Decimal::fromInteger(qlonglong value)
{
    Decimal d;
    // Going through text avoids negating the value, which would overflow for the lowest qlonglong.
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

Decimal Decimal::fromDouble(double value)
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
    // The text has one digit before the point and a Decimal has none, hence the 1 added: 12.5 is
    // written 1.25e+01 and becomes "125" with exponent 2.
    d.exponent = text.mid(e + 1).toInt() + 1;
    d.normalize();
    return d;
}

void Decimal::cut(int places, bool round)
{
    // keep is the number of digits that stay. A negative places cuts to the left of the point:
    // 1250 is "125" with exponent 4, so places -2 keeps 2 digits, and rounding gives 1300. The
    // sign plays no part, so halves round away from zero.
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
        // The carry runs through the nines. When every kept digit was a nine, or none was kept, a
        // new leading 1 raises the exponent: 9.96 to one place becomes "100" with exponent 2,
        // which is 10.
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

QByteArray Decimal::integerDigits() const
{
    if (exponent <= 0)
        return {};
    QByteArray whole = digits.left(exponent);
    // Puts back the zeros that normalize dropped: "12" with exponent 4 gives "1200". Numbers below
    // one give an empty array, not "0".
    return whole + QByteArray(exponent - whole.size(), '0');
}

// Index 0 is the first digit after the point. For 0.05, "5" with exponent -1, index 0 gives '0'
// and index 1 gives '5'; places outside the stored digits read as '0'.
char Decimal::fractionDigit(int index) const
{
    const qsizetype at = qsizetype(exponent) + index;
    return at >= 0 && at < digits.size() ? digits.at(at) : '0';
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0.0;
    const QByteArray text = (negative ? "-0." : "0.") + digits + 'e' + QByteArray::number(exponent);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        // A failed conversion with a negative exponent is a number too small for a double and
        // becomes 0; otherwise it is too large and raises an error.
        if (exponent < 0)
            return 0.0;
        fail("ORA-01426: numeric overflow");
    }
    return value;
}

QVariant Decimal::toVariant() const
{
    if (isZero())
        return qlonglong(0);
    // Whole numbers stay exact integers as long as they fit. 19 digits is the longest a qlonglong
    // can have, and toLongLong refuses those above its limit, which then go on as doubles.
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

// No zero is written before the point, so one half is ".5". Beyond 40 characters, not counting the
// sign, the scientific form is used: "12" with exponent 51 gives "1.2E+50". The text is built with
// a dot, which is replaced at the end.
QString Decimal::text(QChar decimal) const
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

// Accepts a sign, digits with an optional decimal character, and an exponent, with blanks only
// around the whole. "5." and ".5" are numbers and "." is not. Group characters are not accepted.
// Any other text gives an empty result, not an error, so dayNumberOf can go on to try a date.
std::optional<Decimal> parsePlainNumber(QStringView text, QChar decimal)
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
    // The point sits after the whole digits and the power moves it: "12.5e3" gives "125" with
    // exponent 2 + 3 = 5, which is 12500.
    d.exponent = int(whole.size()) + power;
    d.normalize();
    return d;
}

// Integers go in directly and not through double, which would lose digits beyond 2^53. Text must
// use the session's decimal character, or ORA-01722 is raised.
Decimal decimalOf(const QVariant &value, const NlsSettings &nls)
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

double doubleOf(const QVariant &value, const NlsSettings &nls)
{
    if (isNumeric(value))
        return value.toDouble();
    return decimalOf(value, nls).toDouble();
}

qlonglong integerOf(const QVariant &value, const NlsSettings &nls)
{
    if (isInteger(value))
        return value.toLongLong();
    const double number = std::trunc(doubleOf(value, nls));
    // Fractions are dropped toward zero, so -2.7 gives -2. The clamp comes before the cast because
    // converting a double outside the range of qlonglong is undefined; 1e30 ends up as 1e15.
    return qlonglong(std::clamp(number, -1e15, 1e15));
}

QString textOf(const QVariant &value, const NlsSettings &nls)
{
    if (isInteger(value))
        return QString::number(value.toLongLong());
    if (isNumeric(value)) {
        const double number = value.toDouble();
        // Handled here because Decimal::fromDouble throws for infinities and NaN.
        if (!std::isfinite(number))
            return std::isnan(number) ? QStringLiteral("Nan") : number > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
        return Decimal::fromDouble(number).text(nls.decimal);
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

} // namespace Internal

using namespace Internal;

QVariant nvl(const QVariantList &args, const NlsSettings &)
{
    checkArgumentCount(args, 2, 2);
    return nullIfEmpty(isNull(args[0]) ? args[1] : args[0]);
}

QVariant nvl2(const QVariantList &args, const NlsSettings &)
{
    checkArgumentCount(args, 3, 3);
    return nullIfEmpty(isNull(args[0]) ? args[2] : args[1]);
}

// Walks the search and result pairs in order and converts only what it reaches, so a text search
// that is no number raises an error under a numeric first search only if no earlier pair matched.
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
        // Two NULLs match here, unlike in an SQL comparison.
        if (isNull(expr) || isNull(search))
            return isNull(expr) && isNull(search);
        // Comparing the normalized text makes '01' equal to 1 and avoids comparing doubles. Both
        // sides are printed with the same decimal character, so the session's setting cannot tell
        // them apart.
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
    // Index just past the last full pair. Six arguments give 1 + 5 / 2 * 2 = 5, leaving args[5] as
    // the default; five arguments also give 5, so there is no default and the answer is NULL when
    // nothing matches.
    const qsizetype pairsEnd = 1 + (args.size() - 1) / 2 * 2;
    for (qsizetype i = 1; i < pairsEnd; i += 2) {
        if (matches(args[i]))
            return answer(args[i + 1]);
    }
    return pairsEnd < args.size() ? answer(args.back()) : QVariant();
}

// NULL arguments are left out and do not make the whole result NULL, as the server's || does.
QVariant concat(const QVariantList &args, const NlsSettings &nls)
{
    QString text;
    for (const QVariant &arg : args) {
        if (!isNull(arg))
            text += textOf(arg, nls);
    }
    return textResult(text);
}

const QList<Entry> &all()
{
    // Built once, on the first call, and shared by reference afterwards. The counts for nvl, nvl2,
    // decode, to_date and date_to_char are repeated in their own checkArgumentCount calls, so a
    // change has to be made in both places.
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
