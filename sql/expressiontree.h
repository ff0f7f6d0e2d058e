#pragma once

#include "sql/sqltokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>

// A statement's tokens as a tree, for the expression rules (sqlexpressions): a
// parenthesis or a CASE ... END is one node, so that an operand is a run of whole
// nodes; and the chains of operands and arithmetic operators read from it.
namespace Platform::Sql::ExpressionTree {

struct Node
{
    enum class Kind { Leaf, Group, Case, Call };
    Kind kind = Kind::Leaf;
    Token token;          // Leaf; the CASE word as written; a Call's function name
    Token end;            // Case: the END word as written
    QList<Node> children; // Group: between the parentheses; Case: between CASE and END; Call: its group
};
using Nodes = QList<Node>;

Nodes build(const Tokens &tokens);
void flatten(const Nodes &nodes, Tokens &out);

Node leaf(TokenKind kind, const QString &text);
Node group(Nodes children);

inline bool isBlank(const Node &n)
{
    return n.kind == Node::Kind::Leaf && n.token.isBlank();
}

inline bool isPunct(const Node &n, QLatin1StringView p)
{
    return n.kind == Node::Kind::Leaf && n.token.isPunct(p);
}

// A word's text as a keyword (the dialect's own words may carry a leading blank).
inline QString wordOf(const Node &n)
{
    if (n.kind != Node::Kind::Leaf || n.token.kind != TokenKind::Word)
        return {};
    return n.token.text.trimmed().toUpper();
}

bool isKeyword(const QString &word);

int nextSignificant(const Nodes &s, int k);

// The arguments of a call, split at its top-level commas.
QList<Nodes> arguments(const Nodes &children);

// Operands joined by +, -, *, / and ||, from where it starts to its end in the nodes.
struct Chain
{
    QList<Nodes> operands; // none when no operand starts there
    QStringList operators;
    int end = 0;
};

Chain chain(const Nodes &s, int k);

} // namespace Platform::Sql::ExpressionTree
