/*
 * Cuts SQL text into tokens in one pass and builds the other helpers on them. Each character lands
 * in one token except a parameter's colon, which join writes back, so untouched tokens give the
 * same text again. Because strings, quoted names and comments are whole tokens, splitScript and
 * parameterNames cannot mistake a semicolon or a :name inside them for a real one.
 */
#include "sqltokenizer.h"

namespace Platform::Sql {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
// A $ or # may continue a word but not start one; a parameter name takes neither, so :a$b ends
// after a.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
bool isParamChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

Tokens tokenize(const QString &sql)
{
    Tokens tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto add = [&](TokenKind kind, qsizetype from, qsizetype to) {
        tokens.append(Token{kind, sql.mid(from, to - from)});
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && sql.at(j).isSpace())
                ++j;
            add(TokenKind::Space, i, j);
        } else if (c == u'-' && next == u'-') {
            while (j < n && sql.at(j) != u'\n')
                ++j;
            add(TokenKind::Comment, i, j);
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QLatin1StringView("*/"), i + 2);
            j = end < 0 ? n : end + 2;
            add(TokenKind::Comment, i, j);
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays part of the literal.
            while (j < n) {
                // 'it''s' is one token of seven characters: at the doubled quote j jumps by two,
                // and the lone quote at the end stops the loop.
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            add(c == u'\'' ? TokenKind::String : TokenKind::QuotedName, i, j);
        } else if (c == u':' && next == u'=') {
            add(TokenKind::Punct, i, i + 2);
            j = i + 2;
        } else if (c == u':' && !next.isNull() && isParamChar(next)) {
            j = i + 1;
            while (j < n && isParamChar(sql.at(j)))
                ++j;
            tokens.append(Token{TokenKind::Parameter, sql.mid(i + 1, j - i - 1)});
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            while (j < n && (sql.at(j).isDigit() || sql.at(j) == u'.'))
                ++j;
            // An exponent counts only when a digit follows: 1.5e-3 is one number, while in 2em the
            // number is 2 and em a word.
            if (j < n && (sql.at(j) == u'e' || sql.at(j) == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (sql.at(k) == u'+' || sql.at(k) == u'-'))
                    ++k;
                if (k < n && sql.at(k).isDigit()) {
                    j = k;
                    while (j < n && sql.at(j).isDigit())
                        ++j;
                }
            }
            add(TokenKind::Number, i, j);
        } else if (isWordStart(c)) {
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            add(TokenKind::Word, i, j);
        } else {
            static const QLatin1StringView pairs[] = {QLatin1StringView("||"), QLatin1StringView("<="),
                                                      QLatin1StringView(">="), QLatin1StringView("<>"),
                                                      QLatin1StringView("!="), QLatin1StringView("=>")};
            j = i + 1;
            for (const auto &p : pairs) {
                if (QStringView(sql).mid(i, 2) == p) {
                    j = i + 2;
                    break;
                }
            }
            add(TokenKind::Punct, i, j);
        }
        i = j;
    }
    return tokens;
}

QString join(const Tokens &tokens)
{
    QString out;
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Parameter)
            out += u':';
        out += t.text;
    }
    return out;
}

QStringList parameterNames(const Tokens &tokens)
{
    QStringList names;
    for (const Token &t : tokens) {
        // :Id followed by :id gives the one name Id.
        if (t.kind == TokenKind::Parameter && !names.contains(t.text, Qt::CaseInsensitive))
            names.append(t.text);
    }
    return names;
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    Tokens current;
    int depth = 0;
    int triggerBlocks = 0; // BEGIN ... END nesting inside a CREATE TRIGGER
    bool inTrigger = false;
    auto significant = [&]() {
        Tokens words;
        for (const Token &t : current)
            if (!t.isBlank())
                words.append(t);
        return words;
    };
    auto flush = [&]() {
        const QString text = join(current).trimmed();
        // Text made only of comments is dropped, while a comment beside real code stays with its
        // statement.
        bool onlyBlank = true;
        for (const Token &t : current)
            onlyBlank = onlyBlank && t.isBlank();
        if (!onlyBlank && !text.isEmpty())
            statements.append(text);
        current.clear();
        inTrigger = false;
        triggerBlocks = 0;
    };
    for (const Token &t : tokenize(script)) {
        if (t.isPunct(QLatin1StringView("(")))
            ++depth;
        else if (t.isPunct(QLatin1StringView(")")))
            --depth;
        else if (t.isWord(QLatin1StringView("TRIGGER"))) {
            // The token at hand is not yet in current, so this looks at how the statement began:
            // CREATE OR REPLACE TRIGGER qualifies, DROP TRIGGER does not.
            const Tokens words = significant();
            if (!words.isEmpty() && words.first().isWord(QLatin1StringView("CREATE")))
                inTrigger = true;
        } else if (inTrigger && (t.isWord(QLatin1StringView("BEGIN")) || t.isWord(QLatin1StringView("CASE"))))
            ++triggerBlocks;
        else if (inTrigger && t.isWord(QLatin1StringView("END")))
            --triggerBlocks;
        // In a trigger's BEGIN UPDATE t SET a = 1; END; the count is 1 at the first semicolon,
        // which stays in the body, and 0 at the second, which ends the statement and is dropped.
        // CASE is counted too because its END would otherwise close the BEGIN early.
        if (t.isPunct(QLatin1StringView(";")) && depth == 0 && triggerBlocks <= 0) {
            flush();
            continue;
        }
        current.append(t);
    }
    // The last statement needs no semicolon.
    flush();
    return statements;
}

int nextSignificant(const Tokens &tokens, int from)
{
    while (from < tokens.size() && tokens[from].isBlank())
        ++from;
    return from;
}

// tokens[from] must exist and be the first name. From the start of "torvi_mat.camara c" the loop
// takes the dot and camara and leaves end at 3, the space. A dot with no name right after it, as
// in c.*, stays outside.
DottedName dottedName(const Tokens &tokens, int from)
{
    DottedName name{{tokens[from].text}, tokens[from].kind == TokenKind::QuotedName, from + 1};
    const int n = int(tokens.size());
    while (name.end + 1 < n && tokens[name.end].isPunct(QLatin1StringView(".")) && tokens[name.end + 1].isName()) {
        name.names.append(tokens[name.end + 1].text);
        name.quoted = name.quoted || tokens[name.end + 1].kind == TokenKind::QuotedName;
        name.end += 2;
    }
    return name;
}

} // namespace Platform::Sql
