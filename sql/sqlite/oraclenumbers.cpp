/*
 * Computes the server's numeric functions, working on exact decimal digits where binary doubles
 * could give another last digit, and taking integer or double short cuts elsewhere. The public
 * functions check the argument count first and answer NULL if an argument is NULL, before anything
 * is converted. TO_NUMBER and TO_CHAR turn the mask text into a NumberMask; one then reads the
 * input against it, the other lays digits out by it. TRUNC, ROUND and TO_CHAR serve dates as well:
 * the second argument decides, and the date work goes to the shared date helpers.
 */
#include "oraclefunctions_p.h"

#include <cmath>

// The number family: TRUNC, ROUND, MOD, POWER, division, TO_NUMBER and TO_CHAR
// with the server's number masks.
namespace Platform::OracleFunctions {

using namespace Internal;

namespace {

struct NumberMask
{
    // Default shows a sign for negative numbers only, Leading and TrailingS show plus or minus,
    // and TrailingMI shows a minus or, without FM, a blank.
    enum class Sign { Default, Leading, TrailingS, TrailingMI };
    bool fill = false; // FM
    Sign sign = Sign::Default;
    QByteArray integerPart;  // '9', '0' or ',' per position left of the point (digits after V included)
    QByteArray fractionPart; // '9' or '0' per position right of the point
    bool point = false;
    int impliedDecimals = 0; // digits after V
    QChar decimal = u'.';    // '.' in the mask is a period, D the session's decimal character
    QChar group = u',';      // ',' in the mask is a comma, G the session's group character

    // Commas sit in integerPart as positions of their own, so they count towards the width but not
    // towards the digits a number may have.
    int integerDigits() const { return int(integerPart.size() - integerPart.count(',')); }
    bool grouped() const { return integerPart.contains(','); }
    // The output width without FM: one position for the sign besides the mask's own.
    int width() const { return int(integerPart.size() + (point ? 1 : 0) + fractionPart.size()) + 1; }
};

// Reads an optional FM and S, then the digit positions, then an optional S or MI. An empty result
// means "not a number mask", which toNumber turns into an error but toChar takes as a cue to try a
// date mask.
std::optional<NumberMask> parseNumberMask(const QString &text, const NlsSettings &nls)
{
    const QString mask = text.toUpper();
    NumberMask m;
    qsizetype i = 0;
    const qsizetype size = mask.size();
    // FM and a leading S may come in either order, each once; a second one ends the loop and makes
    // the mask invalid further down.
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
    // Digits after V stay in integerPart and are also counted as implied decimals: 999V99 gives
    // five integer positions and impliedDecimals 2.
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
    // Whatever stopped the loop must be a closing sign and nothing else, and only if no leading S
    // was read.
    const QStringView rest = QStringView(mask).mid(i);
    if (rest.isEmpty()) {
    } else if (rest == u"S" && m.sign == NumberMask::Sign::Default) {
        m.sign = NumberMask::Sign::TrailingS;
    } else if (rest == u"MI" && m.sign == NumberMask::Sign::Default) {
        m.sign = NumberMask::Sign::TrailingMI;
    } else {
        return std::nullopt;
    }
    // At least one digit position is required. Without this, the masks D and MI would pass as a
    // lone point and a lone sign, and toChar could not read them as date elements.
    if (m.integerDigits() + m.fractionPart.size() == 0)
        return std::nullopt;
    return m;
}

// Lays the digits out by the mask. 1234.5 under 999G990D00 gives 1,234.50 with the default
// characters, right-justified to 11 positions: seven left of the point, the point, two decimals
// and the sign.
QString formatNumber(Decimal value, const NumberMask &m)
{
    // V multiplies by a power of ten: under 999V99, 1.5 becomes 150. Zero has no digits to shift.
    if (!value.isZero())
        value.exponent += m.impliedDecimals;
    // Rounding comes before the overflow test because it can add a digit: 999.5 under 999 becomes
    // 1000, which needs four places and prints as ####.
    value.cut(int(m.fractionPart.size()), true);
    const int width = m.width();
    const QByteArray whole = value.integerDigits();
    if (whole.size() > m.integerDigits())
        return QString(width, u'#');

    // Digits fill the positions from the right; a '0' shows zeros from there on rightwards.
    const qsizetype positions = m.integerPart.size();
    QList<QChar> integer(positions, QChar());
    // With no '0' in the mask this is -1, and positions left of the number stay null, which later
    // means "print nothing here".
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
        // FM drops trailing zeros only at '9' positions, from the right. Under FM990.09, 1.5 loses
        // its last zero and prints 1.5, while 1 keeps the zero at the '0' position and prints 1.0.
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
            // A group character appears only after a digit has been printed, so 12 under 9,999
            // does not start with a comma.
            if (started)
                body += m.group;
        } else if (!integer.at(j).isNull()) {
            started = true;
            body += integer.at(j);
        }
    }
    // The point is printed even when FM has removed the whole fraction: 5 under FM999.99 gives
    // "5.".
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

// The reverse of formatNumber: strips the sign, checks the characters and digit counts against the
// mask, and builds the Decimal from the digits as written. Anything that does not fit is
// ORA-01722.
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
    // A leading sign is accepted whatever the mask says, unless a trailing minus has already been
    // taken.
    if (!negative && (s.startsWith(u'-') || s.startsWith(u'+'))) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    QByteArray whole;
    QByteArray fraction;
    bool point = false;
    // The mask's group character passes only if the mask has group positions, after a first digit
    // and before the decimal character; the decimal character passes once, and only if the mask
    // has a point.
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
    // Leading zeros do not use up mask positions: 0012 fits 99. Decimals are counted as written,
    // so 1.50 does not fit 9.9.
    qsizetype leadingZeros = 0;
    while (leadingZeros < whole.size() && whole.at(leadingZeros) == '0')
        ++leadingZeros;
    if (whole.size() - leadingZeros > m.integerDigits() || fraction.size() > m.fractionPart.size())
        invalidNumber();
    Decimal d;
    d.negative = negative;
    d.digits = whole + fraction;
    // The value is 0.digits × 10^exponent, so the exponent is the count of whole digits, less
    // those implied by V: 12345 under 999V99 has exponent 5 - 2 = 3 and reads as 123.45.
    // normalize() then restores the rule of no outer zeros.
    d.exponent = int(whole.size()) - m.impliedDecimals;
    d.normalize();
    return d;
}

QVariant truncateNumber(const QVariant &value, qlonglong places, const NlsSettings &nls)
{
    // An integer has no decimals to drop; only negative places can change it, as in TRUNC(1250,
    // -2) = 1200.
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
    // The clamp keeps the narrowing to int in range for absurd precisions.
    d.cut(int(std::clamp<qlonglong>(places, -1000, 1000)), false);
    return d.toVariant();
}

} // namespace

namespace Internal {

// 9 and 0 only appear in number masks (HH24 and HH12 carry other digits).
bool looksLikeNumberMask(const QString &mask)
{
    // Quoted text in a date mask may hold digits of its own, so a 9 or 0 between double quotes
    // does not count.
    bool quoted = false;
    for (QChar c : mask) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'9' || c == u'0'))
            return true;
    }
    return false;
}

} // namespace Internal

QVariant trunc(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 2);
    if (anyNull(args))
        return {};
    if (args.size() == 1)
        return truncateNumber(args[0], 0, nls);
    // floor, not trunc, in the DD branch: day number -0.5 belongs to day -1, and cutting towards
    // zero would move it to the next day.
    const QVariant &second = args[1];
    // TRUNC(date) of every row of a list: the day is the whole part of the day number.
    if (second.typeId() == QMetaType::QString && second.toString() == QLatin1StringView("DD")
        && isNumeric(args[0]))
        return std::floor(args[0].toDouble());
    // Text here is tried as a date unit first, then as a number, so '2' still works as a
    // precision.
    if (!isNumeric(second)) {
        if (const auto unit = dateUnit(textOf(second)))
            return truncateDate(dayNumberOf(args[0]), *unit);
        if (!parsePlainNumber(textOf(second)))
            fail("ORA-01899: bad precision specifier");
    }
    return truncateNumber(args[0], integerOf(second, nls), nls);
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
    // No short cut through double here: half cases depend on the decimal digits. ROUND(1.005, 2)
    // is 1.01, though the nearest double lies below 1.005.
    const qlonglong places = args.size() > 1 ? integerOf(args[1], nls) : 0;
    Decimal d = decimalOf(args[0], nls);
    d.cut(int(std::clamp<qlonglong>(places, -1000, 1000)), true);
    return d.toVariant();
}

QVariant mod(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 2);
    if (anyNull(args))
        return {};
    if (isInteger(args[0]) && isInteger(args[1])) {
        const qlonglong n = args[0].toLongLong();
        const qlonglong m = args[1].toLongLong();
        // -1 is answered apart because the lowest qlonglong % -1 overflows. The remainder takes
        // the sign of n: MOD(-7, 3) is -1.
        return m == 0 ? n : m == -1 ? 0 : n % m; // the sign of n, as TRUNC(n / m)
    }
    const Decimal n = decimalOf(args[0], nls);
    const Decimal m = decimalOf(args[1], nls);
    if (m.isZero())
        return n.toVariant();
    // On the decimal digits, so that MOD(0.3, 0.1) is 0 as on the server.
    const int places = int(std::max({qsizetype(0), n.digits.size() - n.exponent, m.digits.size() - m.exponent}));
    // Both numbers are scaled to whole ones: 7.5 and 2 become 75 and 20, the remainder 15 gives
    // 1.5. Nine places and values below 1e9 keep the products under 1e18, within qlonglong. A
    // non-zero m scales to at least 1 in size, so the division by b is defined.
    if (places <= 9 && std::abs(n.toDouble()) < 1e9 && std::abs(m.toDouble()) < 1e9) {
        const double scale = std::pow(10.0, places);
        // llround, because the product of a double and the scale can land just beside the whole
        // number.
        const qlonglong a = std::llround(n.toDouble() * scale);
        const qlonglong b = std::llround(m.toDouble() * scale);
        return Decimal::fromDouble(double(a % b) / scale).toVariant();
    }
    return std::fmod(n.toDouble(), m.toDouble());
}

QVariant power(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 2);
    if (anyNull(args))
        return {};
    const double base = doubleOf(args[0], nls);
    const double exponent = doubleOf(args[1], nls);
    // std::pow would answer NaN here.
    if (base < 0 && exponent != std::trunc(exponent))
        throw DatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(textOf(args[0], nls)));
    return std::pow(base, exponent);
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
        // Exact quotients stay integers: 6 / 3 is 2, while 7 / 2 goes on to 3.5. -1 takes the
        // double route, since the lowest qlonglong divided by it overflows.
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
    // The number mask is tried first, then the date mask. DD/MM/YYYY fails as a number mask at its
    // second D and has no 9 or 0, so it reaches formatDate; a faulty mask with such digits is
    // refused instead.
    if (const auto mask = parseNumberMask(maskText, nls))
        return textResult(formatNumber(decimalOf(args[0], nls), *mask));
    if (looksLikeNumberMask(maskText))
        fail("ORA-01481: invalid number format model");
    return textResult(formatDate(dayNumberOf(args[0]), maskText));
}

} // namespace Platform::OracleFunctions
