/*
 * Turns a flat token list into nested nodes and back, and reads chains of operands from a run of
 * sibling nodes. The build functions go through the tokens once, recursing at each parenthesis or
 * CASE, and flatten writes the nodes out again in the same order. chain relies on factorEnd and
 * primaryEnd, which give the index just past an operand or -1, and steps over blanks with
 * nextSignificant. Positions are indexes into the sibling list passed in, so they mean nothing in
 * a child's list.
 */
#include "expressiontree.h"

#include <QSet>

namespace Platform::Sql::ExpressionTree {

namespace {

// The index is shared by the whole recursion, so each level resumes where the inner one stopped.
// Unbalanced text raises no error: an unclosed group ends with the tokens, and a ")" outside a
// group stays a plain leaf.
Nodes build(const Tokens &tokens, int &i, bool inGroup, bool inCase)
{
    Nodes out;
    while (i < tokens.size()) {
        const Token &t = tokens[i];
        if (t.isPunct(QLatin1StringView("("))) {
            ++i;
            out.append(group(build(tokens, i, true, false)));
            continue;
        }
        if (t.isPunct(QLatin1StringView(")")) && inGroup) {
            ++i;
            return out;
        }
        if (inCase && t.isWord(QLatin1StringView("END")))
            return out; // the caller takes the END
        if (t.isWord(QLatin1StringView("CASE"))) {
            Node c;
            c.kind = Node::Kind::Case;
            c.token = t;
            ++i;
            c.children = build(tokens, i, false, true);
            if (i < tokens.size()) {
                // Without an END the field keeps its empty text, which flatten reads as nothing to
                // write.
                c.end = tokens[i];
                ++i;
            }
            out.append(c);
            continue;
        }
        Node n;
        n.token = t;
        out.append(n);
        ++i;
    }
    return out;
}

bool isArithmetic(const Node &n)
{
    if (n.kind != Node::Kind::Leaf || n.token.kind != TokenKind::Punct)
        return false;
    const QString &p = n.token.text;
    return p == u'+' || p == u'-' || p == u'*' || p == u'/' || p == QLatin1StringView("||");
}

// Where the operand starting at k ends, or -1 when none starts there.
int primaryEnd(const Nodes &s, int k)
{
    if (k >= s.size())
        return -1;
    const Node &n = s[k];
    if (n.kind != Node::Kind::Leaf)
        return k + 1;
    const Token &t = n.token;
    switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Parameter:
        return k + 1;
    case TokenKind::Punct:
        return t.text == u'?' ? k + 1 : -1;
    case TokenKind::Word:
    case TokenKind::QuotedName: {
        // A keyword starts no operand, so a chain stops before FROM or AND instead of swallowing
        // it.
        if (t.kind == TokenKind::Word && isKeyword(wordOf(n)))
            return -1;
        // A qualified name is one operand: T.COL starting at 0 moves the end from 1 to 3. Dots
        // count only when no blank stands between the parts.
        int end = k + 1;
        while (end + 1 < s.size() && isPunct(s[end], QLatin1StringView(".")) && s[end + 1].kind == Node::Kind::Leaf
               && (s[end + 1].token.isName() || s[end + 1].token.isPunct(QLatin1StringView("*"))))
            end += 2;
        // Blanks may separate a function from its arguments, as in NVL (A, B). A name whose text
        // already holds a parenthesis takes no group after it.
        const int call = nextSignificant(s, end);
        if (call < s.size() && s[call].kind == Node::Kind::Group && !t.text.contains(u'('))
            return call + 1;
        return end;
    }
    default:
        return -1;
    }
}

int factorEnd(const Nodes &s, int k)
{
    // One sign belongs to the operand, so -5 is a single factor; a second sign gives -1.
    if (k < s.size() && (isPunct(s[k], QLatin1StringView("-")) || isPunct(s[k], QLatin1StringView("+"))))
        return primaryEnd(s, nextSignificant(s, k + 1));
    return primaryEnd(s, k);
}

} // namespace

Nodes build(const Tokens &tokens)
{
    int i = 0;
    return build(tokens, i, false, false);
}

void flatten(const Nodes &nodes, Tokens &out)
{
    for (const Node &n : nodes) {
        switch (n.kind) {
        case Node::Kind::Leaf:
            out.append(n.token);
            break;
        case Node::Kind::Group:
            out.append(Token{TokenKind::Punct, QStringLiteral("(")});
            flatten(n.children, out);
            out.append(Token{TokenKind::Punct, QStringLiteral(")")});
            break;
        case Node::Kind::Case:
        case Node::Kind::Call:
            out.append(n.token);
            flatten(n.children, out);
            if (!n.end.text.isEmpty())
                out.append(n.end);
            break;
        }
    }
}

Node leaf(TokenKind kind, const QString &text)
{
    Node n;
    n.token = Token{kind, text};
    return n;
}

Node group(Nodes children)
{
    Node n;
    n.kind = Node::Kind::Group;
    n.children = std::move(children);
    return n;
}

bool isKeyword(const QString &word)
{
    // The match is exact and in upper case, the form wordOf returns.
    static const QSet<QString> keywords = {
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "ESCAPE", "AS", "ON",
        "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "CROSS", "FULL", "NATURAL", "USING", "GROUP", "BY", "ORDER",
        "HAVING", "UNION", "ALL", "MINUS", "INTERSECT", "EXCEPT", "DISTINCT", "UNIQUE", "SET", "VALUES", "INTO",
        "INSERT", "UPDATE", "DELETE", "WHEN", "THEN", "ELSE", "END", "CASE", "LIMIT", "OFFSET", "ASC", "DESC",
        "NULLS", "FIRST", "LAST", "OVER", "PARTITION", "RETURNING", "EXISTS", "WITH", "CONNECT", "START",
        "PRIOR", "ROWS", "RANGE", "UNBOUNDED", "PRECEDING", "FOLLOWING", "CURRENT", "FOR", "NOWAIT", "ANY",
        "SOME", "COLLATE", "WINDOW", "FILTER"};
    return keywords.contains(word);
}

int nextSignificant(const Nodes &s, int k)
{
    while (k < s.size() && isBlank(s[k]))
        ++k;
    return k;
}

QList<Nodes> arguments(const Nodes &children)
{
    // Starting with one empty list means that no children give one empty argument, not zero.
    // Commas inside a nested call sit in that group's children and do not split here.
    QList<Nodes> args{{}};
    for (const Node &n : children) {
        if (isPunct(n, QLatin1StringView(",")))
            args.append(Nodes{});
        else
            args.last().append(n);
    }
    return args;
}

Chain chain(const Nodes &s, int k)
{
    Chain c;
    int end = factorEnd(s, k);
    if (end < 0)
        return c;
    c.operands.append(s.mid(k, end - k));
    // Precedence is not applied: A + B * 2 gives operands A, B, 2 and operators +, * in written
    // order.
    for (;;) {
        const int op = nextSignificant(s, end);
        if (op >= s.size() || !isArithmetic(s[op]))
            break;
        const int start = nextSignificant(s, op + 1);
        const int operandEnd = factorEnd(s, start);
        // An operator with no operand after it is left outside the chain, so operators number one
        // fewer than operands and the end stays after the last operand.
        if (operandEnd < 0)
            break;
        c.operators.append(s[op].token.text);
        c.operands.append(s.mid(start, operandEnd - start));
        end = operandEnd;
    }
    c.end = end;
    return c;
}

} // namespace Platform::Sql::ExpressionTree
