#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// A lexer for the server's SQL, enough to rewrite statements without touching
// string literals, quoted names or comments, and to find the :name parameters.
namespace Platform::Sql {

enum class TokenKind { Word, QuotedName, String, Number, Parameter, Comment, Space, Punct };

struct Token
{
    TokenKind kind;
    QString text; // exactly as written; for a Parameter the name without the colon

    bool is(TokenKind k) const { return kind == k; }
    bool isWord(QLatin1StringView word) const
    {
        return kind == TokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isWordOf(std::initializer_list<const char *> words) const
    {
        for (const char *w : words)
            if (isWord(QLatin1StringView(w)))
                return true;
        return false;
    }
    bool isPunct(QLatin1StringView p) const { return kind == TokenKind::Punct && text == p; }
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
    bool isBlank() const { return kind == TokenKind::Space || kind == TokenKind::Comment; }
};

using Tokens = QList<Token>;

Tokens tokenize(const QString &sql);

// The first token from `from` on that is neither blank nor a comment; size() when none.
int nextSignificant(const Tokens &tokens, int from);

// The text back, parameters written as :name.
QString join(const Tokens &tokens);

// A name and the names dotted after it ("schema.package.routine"), from tokens[from].
struct DottedName
{
    QStringList names; // as written
    bool quoted = false; // any of them quoted
    int end = 0;         // the token after the last name
};
DottedName dottedName(const Tokens &tokens, int from);

// The distinct parameter names in order of first appearance (case kept as first written).
QStringList parameterNames(const Tokens &tokens);

// Splits a script into statements at semicolons outside parentheses; a
// CREATE TRIGGER keeps its BEGIN ... END; body. Blank statements are dropped.
QStringList splitScript(const QString &script);

} // namespace Platform::Sql
