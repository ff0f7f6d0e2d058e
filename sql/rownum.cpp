/*
 * Rewrites a statement's tokens in place, in two separate passes. One takes out each ROWNUM
 * comparison and puts a LIMIT in its stead, either at the end of the same query level or, where
 * that level groups or orders, inside a subselect wrapped round its source; the other adds the
 * caller's fence text to parenthesised selects that carry a NO_MERGE hint. Both find a level's end
 * by counting parentheses, so an insertion stays inside its own subquery. A LIMIT goes in as one
 * Word token, which the fence pass looks for, so it sees these limits only when it runs second.
 */
#include "rownum.h"

#include "sql/errors.h"

#include <QRegularExpression>

namespace Platform::Sql {

namespace {

// -1 when there is none.
int previousSignificant(const Tokens &tokens, int from)
{
    while (from >= 0 && tokens[from].isBlank())
        --from;
    // A negative start comes back unchanged, -2 as -2, so callers test for below zero and not for
    // -1.
    return from;
}

// Where the query level that `from` is in ends: its closing parenthesis, a `;`, or
// the end of the statement.
int endOfLevel(const Tokens &tokens, int from)
{
    // Depth counts from the starting level: from A in "(A (B) C)" it goes to 1 and back to 0, and
    // the last parenthesis takes it to -1, which ends the level.
    int depth = 0;
    for (; from < tokens.size(); ++from) {
        if (tokens[from].isPunct(QLatin1StringView("(")))
            ++depth;
        else if (tokens[from].isPunct(QLatin1StringView(")")) && --depth < 0)
            break;
        else if (depth == 0 && tokens[from].isPunct(QLatin1StringView(";")))
            break;
    }
    return from;
}

bool isPunct(const Token &t, const char *p) { return t.isPunct(QLatin1StringView(p)); }

// At the level of the condition that stood at `at` (ending at `end`): when the
// level groups, aggregates or orders, its single source becomes
// "(SELECT * FROM source WHERE ... LIMIT n) alias".
bool limitBeforeGrouping(Tokens &out, int at, int end, const Token &limitToken)
{
    int select = -1;
    int depth = 0;
    // Walks back over closed subqueries to the SELECT of this level; an opening parenthesis met at
    // depth 0 means the condition's level has none before it.
    for (int k = at - 1; k >= 0; --k) {
        if (isPunct(out[k], ")"))
            ++depth;
        else if (isPunct(out[k], "(") && depth-- == 0)
            break;
        else if (depth == 0 && out[k].isWord(QLatin1StringView("SELECT"))) {
            select = k;
            break;
        }
    }
    if (select < 0)
        return false;
    int fromWord = -1;
    int tail = end;
    bool groups = false;
    depth = 0;
    for (int k = select + 1; k < end; ++k) {
        if (isPunct(out[k], "(")) {
            ++depth;
            continue;
        }
        if (isPunct(out[k], ")")) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        const Token &t = out[k];
        // Before FROM an aggregate or DISTINCT marks the level; after it the first closing clause
        // fixes the tail, where the source and its WHERE stop. A set operator ends the source too
        // but does not count as grouping.
        if (fromWord < 0) {
            if (t.isWord(QLatin1StringView("FROM")))
                fromWord = k;
            else if (t.isWordOf({"DISTINCT", "UNIQUE", "COUNT", "SUM", "MIN", "MAX", "AVG"}))
                groups = true;
        } else if (tail == end && t.isWordOf({"GROUP", "HAVING", "ORDER", "UNION", "MINUS", "INTERSECT",
                                              "EXCEPT"})) {
            tail = k;
            groups = groups || t.isWordOf({"GROUP", "ORDER", "HAVING"});
        }
    }
    // Nothing in the tokens has changed up to here, so on false the caller's end index still holds
    // for its own insertion.
    if (!groups || fromWord < 0)
        return false;
    // One source only: its alias keeps naming the rows.
    QList<int> names;
    depth = 0;
    for (int k = fromWord + 1; k < tail; ++k) {
        if (isPunct(out[k], "("))
            ++depth;
        else if (isPunct(out[k], ")"))
            --depth;
        else if (depth == 0 && out[k].isWord(QLatin1StringView("WHERE")))
            break;
        else if (depth == 0 && (isPunct(out[k], ",") || out[k].isWordOf({"JOIN"})))
            throw DatabaseError(QStringLiteral("ROWNUM over a join with grouping or ORDER BY: not emulated outside the ERP server"));
        else if (depth == 0 && out[k].kind == TokenKind::Word)
            names.append(k);
    }
    // With a source "T A" the last word, A, names the subselect as well, so the clauses left
    // outside can still refer to A.
    const QString alias = names.size() >= 2 ? out[names.last()].text.trimmed() : QStringLiteral("ora_rownum");
    // The WHERE moves inside with the source: "SELECT COUNT(*) FROM T A WHERE X = 1" with limit 5
    // becomes "SELECT COUNT(*) FROM (SELECT * FROM T A WHERE X = 1 LIMIT 5) A", which counts at
    // most five rows.
    Tokens wrapped = out.mid(fromWord + 1, tail - fromWord - 1);
    Tokens replacement{Token{TokenKind::Word, QStringLiteral(" (SELECT * FROM ")}};
    replacement += wrapped;
    replacement.append(limitToken);
    replacement.append(Token{TokenKind::Word, QStringLiteral(") ") + alias + u' '});
    out.remove(fromWord + 1, tail - fromWord - 1);
    for (int i = 0; i < replacement.size(); ++i)
        out.insert(fromWord + 1 + i, replacement[i]);
    return true;
}

} // namespace

// ROWNUM numbers the rows as they pass WHERE, before grouping and ORDER BY:
// "ROWNUM <= n" becomes "LIMIT n" of the rows of its level, taken before the
// level's aggregation or ordering when it has any; ROWNUM in a select list is
// the row's number.
void limitRownum(Tokens &out)
{
    for (int k = 0; k < out.size(); ++k) {
        if (!out[k].isWord(QLatin1StringView("ROWNUM")))
            continue;
        const int op = nextSignificant(out, k + 1);
        const bool comparison = op < out.size() && out[op].kind == TokenKind::Punct
                                && QStringList{"=", "<", "<=", ">", ">=", "<>", "!="}.contains(out[op].text);
        if (!comparison) {
            out[k] = Token{TokenKind::Word, QStringLiteral("(row_number() OVER ())")};
            continue;
        }
        const int number = nextSignificant(out, op + 1);
        if (number >= out.size() || out[number].kind != TokenKind::Number)
            throw DatabaseError(QStringLiteral("ROWNUM: only ROWNUM = n, <= n or < n is supported"));
        const qlonglong value = out[number].text.toLongLong();
        qlonglong limit;
        // A row gets number 2 only after another took 1, so "= 1" keeps one row and "= 3" none; "<
        // 5" gives 4.
        if (isPunct(out[op], "="))
            limit = value == 1 ? 1 : 0;
        else if (isPunct(out[op], "<="))
            limit = value;
        else if (isPunct(out[op], "<"))
            limit = value - 1;
        else
            throw DatabaseError(QStringLiteral("ROWNUM: only ROWNUM = n, <= n or < n is supported"));

        // One neighbouring connective goes with the condition: "WHERE ROWNUM <= 5 AND X = 1" keeps
        // its WHERE, while a WHERE with no other condition is removed too.
        const int before = previousSignificant(out, k - 1);
        int after = nextSignificant(out, number + 1);
        int from = k;
        int to = number; // inclusive
        if (before >= 0 && out[before].isWord(QLatin1StringView("AND"))) {
            from = before;
        } else if (after < out.size() && out[after].isWord(QLatin1StringView("AND"))) {
            to = after;
        } else if (before >= 0 && out[before].isWord(QLatin1StringView("WHERE"))) {
            from = before;
        }
        out.remove(from, to - from + 1);

        // Measured after the removal, which shifted the later tokens.
        const int end = endOfLevel(out, from);
        const Token limitToken{TokenKind::Word, QStringLiteral(" LIMIT %1 ").arg(limit)};
        if (!limitBeforeGrouping(out, from, end, limitToken))
            out.insert(end, limitToken);
        k = from;
    }
}

void keepHintedViewsApart(Tokens &out, const QString &fence)
{
// Matches a hint comment, even over several lines, with a bare NO_MERGE; "NO_MERGE(V)", which
// names a view, does not match.
const QRegularExpression noMerge(QStringLiteral("^/\\*\\+.*\\bNO_MERGE\\b(?!\\s*\\()"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    for (int k = 0; k < out.size(); ++k) {
        if (out[k].kind != TokenKind::Comment || !noMerge.match(out[k].text).hasMatch())
            continue;
        const int select = previousSignificant(out, k - 1);
        const int open = previousSignificant(out, select - 1);
        // The test on open comes first because it also covers a missing SELECT, whose negative
        // index must not be used.
        if (open < 0 || !out[select].isWord(QLatin1StringView("SELECT")) || !isPunct(out[open], "("))
            continue;
        const int close = endOfLevel(out, k + 1);
        if (close >= out.size() || !isPunct(out[close], ")"))
            continue;
        // A view that already ends in an inserted LIMIT token gets no fence.
        const Token &last = out[previousSignificant(out, close - 1)];
        if (last.kind == TokenKind::Word
            && last.text.trimmed().startsWith(QLatin1StringView("LIMIT"), Qt::CaseInsensitive))
            continue;
        // Goes in just before the closing parenthesis, behind k, so the scan carries on into any
        // hinted views nested in this one.
        out.insert(close, Token{TokenKind::Word, fence});
    }
}

} // namespace Platform::Sql
