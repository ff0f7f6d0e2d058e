/*
 * Answers the server's text functions on QString, with positions counted from 1 and negative ones
 * from the end of the text. Arguments pass through textOf and integerOf, so numbers are accepted
 * as texts and the session's decimal character applies. An empty text is NULL both coming in and
 * going out; apart from REPLACE, a NULL argument makes the result NULL. LPAD and RPAD share one
 * helper, and TRIM is RTRIM followed by LTRIM.
 */
#include "oraclefunctions_p.h"

#include <cstdlib>

// The text family: LPAD, RPAD, INSTR, SUBSTR, REPLACE, UPPER, LOWER and the trims.
namespace Platform::OracleFunctions {

using namespace Internal;

namespace {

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
    // Longer text loses its end in LPAD too: LPAD('abcdef', 3) is 'abc'.
    if (text.size() >= length)
        return text.left(length);
    const QString filler = args.size() > 2 ? textOf(args[2], nls) : QStringLiteral(" ");
    const qsizetype missing = length - text.size();
    // The filler cannot be empty, since anyNull has refused '', so the division is defined. The
    // extra repeat covers the remainder: LPAD('7', 5, 'ab') misses 4, repeats 'ab' 4 / 2 + 1 = 3
    // times, cuts that to 'abab' and gives 'abab7'.
    const QString padding = filler.repeated(missing / filler.size() + 1).left(missing);
    return onTheLeft ? padding + text : text + padding;
}

} // namespace

QVariant lpad(const QVariantList &args, const NlsSettings &nls)
{
    return pad(args, nls, true);
}

QVariant rpad(const QVariantList &args, const NlsSettings &nls)
{
    return pad(args, nls, false);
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
    // A position outside the text means "not found", which is 0 and not NULL.
    if (position == 0 || std::abs(position) > text.size())
        return qlonglong(0);
    qsizetype found = -1;
    if (position > 0) {
        qsizetype from = position - 1;
        for (qlonglong n = 0; n < occurrence; ++n) {
            found = text.indexOf(sought, from);
            if (found < 0)
                return qlonglong(0);
            // The search resumes one character after the match began, so overlapping matches
            // count: INSTR('aaa', 'aa', 1, 2) is 2.
            from = found + 1;
        }
    } else {
        // Backwards from the position counted from the end; a match may start there.
        qsizetype from = text.size() + position;
        for (qlonglong n = 0; n < occurrence; ++n) {
            // QString reads a negative start as counted from the end, so without the test a match
            // at index 0 would send the next search back to the last character and count matches
            // twice.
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
    // Position 0 means 1, and -2 in 'abcdef' gives start 4, hence 'ef'. A negative position beyond
    // the beginning leaves start below zero, which answers NULL.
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

QVariant replace(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 2, 3);
    if (isNull(args[0]))
        return {};
    QString text = textOf(args[0], nls);
    // A NULL sought text leaves the text as it is. It has to return here, because QString would
    // match an empty text between the characters.
    if (isNull(args[1]))
        return text;
    // A missing or NULL replacement deletes the matches; if nothing is left, the result is NULL.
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

QVariant trim(const QVariantList &args, const NlsSettings &nls)
{
    checkArgumentCount(args, 1, 1);
    if (isNull(args[0]))
        return {};
    // A text of blanks only comes back from rtrim as NULL, which ltrim passes on.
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
    // The set is a collection of characters, not a prefix: LTRIM('xyxab', 'xy') is 'ab'.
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

} // namespace Platform::OracleFunctions
