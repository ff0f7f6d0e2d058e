/*
 * Turns one Oracle statement into the steps that a PostgreSQL server runs, working on the token
 * list and not on a syntax tree. Session settings, roles, triggers and blocks take paths of their
 * own; other text goes through one walk that replaces names and collects the placeholders, and
 * then through passes over that walk's output. The passes lean on their order, since each reads
 * the tokens as the one before left them. Blocks, calls and trigger bodies come back to the same
 * walk piece by piece, so one set of name rules serves them all. What cannot be carried over is
 * refused with a DatabaseError.
 */
#include "postgresrewriter.h"

#include "sql/blockreader.h"
#include "sql/errors.h"
#include "sql/rownum.h"
#include "sql/sqltokenizer.h"

#include <QSet>

namespace Platform {

using namespace Sql;

namespace {

// The text goes into SQL as a literal, so an apostrophe in it has to be doubled or it would end
// the literal early: O'Brien becomes 'O''Brien'.
QString quoteLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QLatin1StringView("''")) + u'\'';
}

// Drops the outer quotes and turns each doubled quote inside back into one, so "a""b" gives a"b. A
// token of another kind comes back as it was written.
QString unquoteName(const Token &t)
{
    if (t.kind != TokenKind::QuotedName)
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
}

// The text need not be a single word: whole fragments such as ora.sysdate() or " AS rowid" travel
// as one token. Later passes therefore cannot see the parentheses and dots inside it.
Token word(const QString &text)
{
    return Token{TokenKind::Word, text};
}

// Counterpart of nextSignificant for looking back. It gives -1 when only blanks precede, or when
// `from` is already negative, so callers test for before >= 0 ahead of indexing.
int previousSignificant(const Tokens &tokens, int from)
{
    while (from >= 0 && tokens[from].isBlank())
        --from;
    return from;
}

// The closing parenthesis of the one at `open`; size() when none.
int closingParenthesis(const Tokens &tokens, int open)
{
    int depth = 0;
    for (int k = open; k < tokens.size(); ++k) {
        if (tokens[k].isPunct(QLatin1StringView("(")))
            ++depth;
        else if (tokens[k].isPunct(QLatin1StringView(")")) && --depth == 0)
            return k;
    }
    return int(tokens.size());
}

// The tokens between two parentheses, split at their top-level commas.
QList<Tokens> splitArguments(const Tokens &tokens, int open, int close)
{
    // The list starts with one empty argument, so "()" counts as one argument and not as none. In
    // (a, g(b, c)) the inner comma is met at depth 1 and stays, which gives two arguments. Blanks
    // remain part of their argument.
    QList<Tokens> args{{}};
    int depth = 0;
    for (int k = open + 1; k < close; ++k) {
        const Token &t = tokens[k];
        if (t.isPunct(QLatin1StringView("(")))
            ++depth;
        else if (t.isPunct(QLatin1StringView(")")))
            --depth;
        if (depth == 0 && t.isPunct(QLatin1StringView(","))) {
            args.append(Tokens{});
            continue;
        }
        args.last().append(t);
    }
    return args;
}

// The functions the schema ora gives with the server's answers (oraclefunctions.sql).
bool isOracleFunction(const Token &t)
{
    static const QSet<QString> names = {"NVL", "NVL2", "TRUNC", "ROUND", "MOD", "POWER", "TO_CHAR", "TO_NUMBER",
                                        "TO_DATE", "SUBSTR", "INSTR", "LPAD", "RPAD", "TRIM", "LTRIM", "RTRIM",
                                        "REPLACE", "LENGTH", "CONCAT", "CONCAT_TEXT", "DIVIDE", "CHR",
                                        "ADD_MONTHS", "LAST_DAY", "JULIANDAY", "DECODE_KEY", "DECODE_RESULT",
                                        "UPPER", "LOWER"};
    return t.kind == TokenKind::Word && names.contains(t.text.toUpper());
}

// Oracle's column types as PostgreSQL's; empty when the word is none.
QString columnType(const Token &t)
{
    // A quoted name is never taken for a type. DATE becomes timestamp(0) because Oracle's DATE
    // carries the time of day to the second, which PostgreSQL's date would drop. A length or
    // precision stands in tokens of its own and follows unchanged.
    if (t.kind != TokenKind::Word)
        return {};
    const QString w = t.text.toUpper();
    if (w == QLatin1StringView("VARCHAR2") || w == QLatin1StringView("NVARCHAR2"))
        return QStringLiteral("varchar");
    if (w == QLatin1StringView("NUMBER"))
        return QStringLiteral("numeric");
    if (w == QLatin1StringView("DATE"))
        return QStringLiteral("timestamp(0)");
    if (w == QLatin1StringView("CLOB") || w == QLatin1StringView("LONG"))
        return QStringLiteral("text");
    if (w == QLatin1StringView("BLOB"))
        return QStringLiteral("bytea");
    if (w == QLatin1StringView("BINARY_DOUBLE"))
        return QStringLiteral("double precision");
    return {};
}

// DECODE(e, s1, r1, ..., d) compares e with each search as the first search's type
// has it, NULL matching NULL.
void decodeAsCase(Tokens &tokens)
{
    // A nested DECODE needs no recursion: the replacement is put in at k and the loop goes on
    // inside it, so a DECODE copied there from an argument is met later and rewritten in turn.
    for (int k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].isWord(QLatin1StringView("DECODE")))
            continue;
        // A name after a dot belongs to some schema or package and is not Oracle's own DECODE.
        const int before = previousSignificant(tokens, k - 1);
        if (before >= 0 && tokens[before].isPunct(QLatin1StringView(".")))
            continue;
        const int open = nextSignificant(tokens, k + 1);
        if (open >= tokens.size() || !tokens[open].isPunct(QLatin1StringView("(")))
            continue;
        const int close = closingParenthesis(tokens, open);
        const QList<Tokens> args = splitArguments(tokens, open, close);
        if (args.size() < 3)
            throw DatabaseError(QStringLiteral("ORA-00909: invalid number of arguments"));
        const Tokens &subject = args[0];
        const Tokens &firstSearch = args[1];
        // Both sides of a comparison are converted with the first search as the model. IS NOT
        // DISTINCT FROM then counts two NULLs as equal, where = would give NULL and the branch
        // would be missed.
        auto key = [&](const Tokens &value) {
            return tokenize(QStringLiteral("ora.decode_key(")) + firstSearch + tokenize(QStringLiteral(",")) + value
                   + tokenize(QStringLiteral(")"));
        };
        // Every answer after the first takes the first one's type.
        const Tokens &firstResult = args[2];
        auto answer = [&](const Tokens &value) {
            // The comparison is by address: the first answer is recognized as the element args[2]
            // itself, not by its text. This works because args is const, so indexing it gives a
            // reference to the stored element and no copy.
            if (&value == &firstResult)
                return value;
            return tokenize(QStringLiteral("ora.decode_result(")) + firstResult + tokenize(QStringLiteral(",")) + value
                   + tokenize(QStringLiteral(")"));
        };
        Tokens replacement = tokenize(QStringLiteral("(CASE"));
        int i = 1;
        // DECODE(x, 1, 'a', 2, 'b', 'c') has six arguments: i = 1 and i = 3 give the two WHEN
        // branches, and at i = 5 no pair is left, so args[5] becomes the ELSE. With five arguments
        // i ends at 5, there is no ELSE, and an unmatched value gives NULL as in Oracle.
        for (; i + 1 < args.size(); i += 2) {
            replacement += tokenize(QStringLiteral(" WHEN ")) + key(subject)
                           + tokenize(QStringLiteral(" IS NOT DISTINCT FROM ")) + key(args[i])
                           + tokenize(QStringLiteral(" THEN ")) + answer(args[i + 1]);
        }
        if (i < args.size())
            replacement += tokenize(QStringLiteral(" ELSE ")) + answer(args[i]);
        replacement += tokenize(QStringLiteral(" END)"));
        tokens.remove(k, close - k + 1);
        for (int r = 0; r < replacement.size(); ++r)
            tokens.insert(k + r, replacement[r]);
    }
}

// One object serves one text. For a block, readBlock takes it as the StatementWriter and calls
// back statement() and call() for the pieces, handing over the scope that tells which names are
// variables or loop rows.
class Rewriter : public StatementWriter
{
public:
    Rewriter(const ColumnNames &columns, const QSet<QString> &tables) : m_columns(columns), m_tables(tables) {}

    SqlProgram program(const QString &sql)
    {
        Tokens tokens = tokenize(sql);
        SqlProgram result;
        if (isBlock(tokens))
            return readBlock(tokens, *this);
        const int first = nextSignificant(tokens, 0);
        const int second = nextSignificant(tokens, first + 1);
        auto at = [&](int k, const char *w) { return k < tokens.size() && tokens[k].isWord(QLatin1StringView(w)); };
        if (at(first, "ALTER") && at(second, "SESSION")) {
            result.steps.append(statementStep(alterSession(tokens, second + 1)));
            return result;
        }
        if (at(first, "SET") && at(second, "ROLE")) {
            result.steps.append(statementStep(setRole(tokens, second + 1)));
            result.carriesPassword = true;
            return result;
        }
        if (at(first, "CREATE") || at(first, "ALTER") || at(first, "DROP")) {
            // For CREATE OR REPLACE VIEW, `second` is the OR, so two more steps lead over REPLACE
            // to the word that names the kind of object. Without OR, `second` is that word
            // already.
            int k = second;
            if (at(k, "OR"))
                k = nextSignificant(tokens, nextSignificant(tokens, k + 1) + 1);
            if (at(k, "TRIGGER"))
                return trigger(tokens, k + 1);
            if (at(k, "TABLE") || at(k, "VIEW") || at(k, "GLOBAL") || at(k, "TEMPORARY"))
                result.createdTables.append(QStringLiteral("*"));
        }
        result.steps.append(statementStep(statement(tokens, {})));
        return result;
    }

    SqlStatement call(const QStringList &routine, const Tokens &arguments, const BlockScope &scope) override
    {
        // PostgreSQL has no packages, so schema.package.procedure becomes
        // schema.package__procedure; a name of one or two parts is only joined with dots. The
        // arguments arrive with their own parentheses, which is why an empty list needs "()"
        // added.
        QString name = routine.join(u'.');
        if (routine.size() == 3)
            name = routine[0] + u'.' + routine[1] + QStringLiteral("__") + routine[2];
        Tokens call{word(QStringLiteral("SELECT ")), word(name)};
        if (arguments.isEmpty())
            call.append(Token{TokenKind::Punct, QStringLiteral("()")});
        else
            call += arguments;
        // Passing the call through statement() gives its arguments the same treatment as any other
        // SQL, including the placeholders for the block's variables.
        return statement(call, scope);
    }

    SqlStatement statement(const Tokens &input, const BlockScope &scope) override
    {
        Tokens tokens = input;
        const int firstWord = nextSignificant(tokens, 0);
        if (firstWord < tokens.size() && tokens[firstWord].isWord(QLatin1StringView("MERGE")))
            throw DatabaseError(QStringLiteral("MERGE: not emulated outside the ERP server"));
        const bool definition = firstWord < tokens.size() && tokens[firstWord].isWordOf({"CREATE", "ALTER"});
        // This has to come before the walk, because the subject of a DECODE is copied into every
        // branch. In DECODE(:a, 1, 'x', 2, 'y') the copies of :a are there when the walk begins,
        // so each gets its own question mark and its own entry in placeholders.
        decodeAsCase(tokens);
        SqlStatement result;
        Tokens out;
        out.reserve(tokens.size());
        const int n = int(tokens.size());
        // Looks back in the output, not in the input, so the tests on `before` see what has been
        // written so far. It gives null at the start of the statement.
        auto previous = [&out]() -> const Token * {
            for (auto k = out.size() - 1; k >= 0; --k)
                if (!out[k].isBlank())
                    return &out[k];
            return nullptr;
        };
        const QSet<QString> advancing = sequencesAdvanced(tokens);
        QSet<QString> drawn;

        for (int i = 0; i < n;) {
            const Token &t = tokens[i];
            if (t.kind == TokenKind::Parameter) {
                // A trigger's :NEW and :OLD are its rows.
                if (m_inTrigger && (t.text.compare(QLatin1StringView("NEW"), Qt::CaseInsensitive) == 0
                                    || t.text.compare(QLatin1StringView("OLD"), Qt::CaseInsensitive) == 0)) {
                    out.append(word(t.text.toUpper()));
                    ++i;
                    continue;
                }
                // Placeholders are positional: each question mark and its entry in
                // result.placeholders are appended together, and the order of the entries is what
                // ties a value to its mark. An entry is a bare name for a parameter, a dot and the
                // upper-case name for a block's variable, and row.column for a loop's row.
                out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                result.placeholders.append(t.text);
                ++i;
                continue;
            }
            if (!t.isName()) {
                out.append(t);
                ++i;
                continue;
            }
            const DottedName dotted = dottedName(tokens, i);
            const QStringList &names = dotted.names;
            const bool quoted = dotted.quoted;
            const int j = dotted.end;
            const int nextIndex = nextSignificant(tokens, j);
            const Token *next = nextIndex < n ? &tokens[nextIndex] : nullptr;
            const bool callFollows = next && next->isPunct(QLatin1StringView("("));
            const Token *before = previous();
            const int start = i;
            i = j;

            if (quoted) {
                // Oracle folds an unquoted name to upper case and PostgreSQL to lower: a
                // quoted name in upper case is the unquoted one on either.
                for (int k = start; k < j; ++k) {
                    const QString name = unquoteName(tokens[k]);
                    // "TORVI" becomes "torvi", while "Mixed" keeps its case because it was never
                    // the same as an unquoted name. A name without letters, such as "123", is
                    // equal in both cases and is left alone.
                    if (tokens[k].kind == TokenKind::QuotedName && name == name.toUpper() && name != name.toLower())
                        out.append(Token{TokenKind::QuotedName, u'"' + name.toLower().replace(u'"', QLatin1StringView("\"\"")) + u'"'});
                    else
                        out.append(tokens[k]);
                }
                continue;
            }
            if (names.size() == 1) {
                const QString &w = names.first();
                const QString type = columnType(t);
                const bool emptyCall = callFollows && nextIndex + 1 < n && tokens[nextIndex + 1].isPunct(QLatin1StringView(")"));
                // Variables are tried first, so inside a block a variable hides a built-in word or
                // type of the same name, such as USER. A name followed by a parenthesis is a call
                // and is never taken for a variable.
                if (!callFollows && scope.variables.contains(w.toUpper())) {
                    out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                    // The leading dot keeps a variable apart from a parameter of the same name in
                    // the one list.
                    result.placeholders.append(u'.' + w.toUpper());
                } else if (t.isWord(QLatin1StringView("SYSDATE")) && (!callFollows || emptyCall)) {
                    out.append(word(QStringLiteral("ora.sysdate()")));
                    // The function's text brings its own parentheses, so the pair in the input is
                    // skipped; otherwise SYSDATE() would come out as ora.sysdate()().
                    if (emptyCall)
                        i = nextIndex + 2;
                } else if (t.isWord(QLatin1StringView("USER")) && (!callFollows || emptyCall)) {
                    out.append(word(QStringLiteral("ora.usuario()")));
                    if (emptyCall)
                        i = nextIndex + 2;
                } else if (t.isWord(QLatin1StringView("UID")) && (!callFollows || emptyCall)) {
                    out.append(word(QStringLiteral("ora.uid()")));
                    if (emptyCall)
                        i = nextIndex + 2;
                } else if (t.isWord(QLatin1StringView("ROWID")) && !callFollows) {
                    // The row's place in its table, as text; named ROWID in a select list.
                    out.append(word(QStringLiteral("CAST(ctid AS text)")));
                    if (before && (before->isWord(QLatin1StringView("SELECT")) || before->isPunct(QLatin1StringView(",")))
                        && next && (next->isPunct(QLatin1StringView(",")) || next->isWord(QLatin1StringView("FROM"))))
                        out.append(word(QStringLiteral(" AS rowid")));
                } else if (t.isWord(QLatin1StringView("DUAL")) && before && before->isWordOf({"FROM", "JOIN"})) {
                    out.append(word(QStringLiteral("oracle.dual")));
                } else if (t.isWord(QLatin1StringView("DELETE")) && startsStatement(before)
                           && !(next && next->isWord(QLatin1StringView("FROM")))) {
                    out.append(t);
                    out.append(word(QStringLiteral(" FROM")));
                } else if (!type.isEmpty() && !(next && next->kind == TokenKind::String)
                           && (definition || (before && before->isWord(QLatin1StringView("AS"))))) {
                    out.append(word(type));
                } else {
                    out.append(t);
                }
                continue;
            }
            const QString last = names.last();
            if (last.compare(QLatin1StringView("NEXTVAL"), Qt::CaseInsensitive) == 0
                || last.compare(QLatin1StringView("CURRVAL"), Qt::CaseInsensitive) == 0) {
                const QString sequence = names.mid(0, names.size() - 1).join(u'.');
                // One row takes one value of a sequence: its first reference draws it
                // (also a CURRVAL before the NEXTVAL), the others repeat it.
                const QString key = sequence.toUpper();
                QString function = last.toLower();
                // With s.CURRVAL, s.NEXTVAL in one statement, the CURRVAL comes first and is
                // written as nextval, and the NEXTVAL after it as currval, so both give the same
                // new number. In a statement that has no NEXTVAL for the sequence, CURRVAL stays
                // currval.
                if (advancing.contains(key))
                    function = drawn.contains(key) ? QStringLiteral("currval") : QStringLiteral("nextval");
                drawn.insert(key);
                out.append(word(QStringLiteral("ora.") + function + u'(' + quoteLiteral(sequence.toLower()) + u')'));
                continue;
            }
            if (names.size() == 2 && scope.loopRows.contains(names.first(), Qt::CaseInsensitive)) {
                out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                result.placeholders.append(names.first() + u'.' + names.last());
                continue;
            }
            // Three parts may be schema.table.column or schema.package.function. Parentheses or an
            // unknown table decide for the function, so m_tables must know the schema's tables: a
            // column of a table absent from it would be written as a call.
            if (names.size() == 3
                && (callFollows || !m_tables.contains((names[0] + u'.' + names[1]).toLower()))) {
                // A package's function; the server calls one without arguments without parentheses.
                out.append(word(names[0] + u'.' + names[1] + QStringLiteral("__") + names[2]
                                + (callFollows ? QString() : QStringLiteral("()"))));
                continue;
            }
            // A package's function without arguments (TORVI.PKG_TORVI.Get_Empresa), not a
            // table's column: Oracle calls it without parentheses.
            if (names.size() == 3 && (names[1].startsWith(QLatin1StringView("PKG_"), Qt::CaseInsensitive)
                                      || names[1].startsWith(QLatin1StringView("DBMS_"), Qt::CaseInsensitive))) {
                out.append(word(names[0] + u'.' + names[1] + QStringLiteral("__") + names[2] + QStringLiteral("()")));
                continue;
            }
            out += tokens.mid(start, j - start);
        }
        // Table and index definitions keep their expressions as written; queries, changes to data
        // and the query inside a view are rewritten with the known columns.
        if (!definition || isViewDefinition(out))
            rewriteExpressions(out, m_columns, ExpressionRules{true});
        limitRownum(out);
        keepHintedViewsApart(out, QStringLiteral(" OFFSET 0 "));
        // Working on the finished output means that a listed function name written bare by an
        // earlier pass gets its schema too.
        qualifyFunctions(out);
        nameViews(out);
        result.text = join(out);
        return result;
    }

private:
    static SqlStep statementStep(SqlStatement s)
    {
        SqlStep step;
        step.statement = std::move(s);
        return step;
    }

    // The first telling word decides. In CREATE OR REPLACE VIEW v AS SELECT the word VIEW comes
    // before AS; in CREATE TABLE t AS SELECT the word TABLE comes first and the answer is no.
    static bool isViewDefinition(const Tokens &tokens)
    {
        for (int k = nextSignificant(tokens, 0); k < tokens.size(); k = nextSignificant(tokens, k + 1)) {
            if (tokens[k].isWord(QLatin1StringView("VIEW")))
                return true;
            if (tokens[k].isWordOf({"TABLE", "INDEX", "SEQUENCE", "AS", "ON"}))
                return false;
        }
        return false;
    }

    // Oracle's functions are the schema ora's.
    static void qualifyFunctions(Tokens &out)
    {
        for (int k = 0; k < out.size(); ++k) {
            if (!isOracleFunction(out[k]))
                continue;
            const int before = previousSignificant(out, k - 1);
            const int open = nextSignificant(out, k + 1);
            // NVL(a, 0) becomes ora.nvl(a, 0). A name without a parenthesis may be a column called
            // LENGTH and stays, and one after a dot already has its schema, as the ora.decode_key
            // that decodeAsCase writes.
            if ((before >= 0 && out[before].isPunct(QLatin1StringView("."))) || open >= out.size()
                || !out[open].isPunct(QLatin1StringView("(")) || trimWithKeywords(out, open))
                continue;
            out[k] = word(QStringLiteral("ora.") + out[k].text.toLower());
        }
    }

    // PostgreSQL 15 wants a name for every query in FROM; the server does not.
    static void nameViews(Tokens &out)
    {
        int named = 0;
        for (int k = 0; k < out.size(); ++k) {
            if (!out[k].isPunct(QLatin1StringView("(")))
                continue;
            const int before = previousSignificant(out, k - 1);
            const int select = nextSignificant(out, k + 1);
            if (before < 0 || !out[before].isWordOf({"FROM", "JOIN"}) || select >= out.size()
                || !out[select].isWordOf({"SELECT", "WITH"}))
                continue;
            const int close = closingParenthesis(out, k);
            const int after = nextSignificant(out, close + 1);
            // A token made by the rewriter may hold blanks and several words, such as " AS rowid",
            // so only its first word is compared. value() gives an empty token past the end, where
            // indexing would fail.
            const Token next{out.value(after).kind, out.value(after).text.trimmed().section(u' ', 0, 0)};
            const bool aliased = after < out.size()
                                 && (next.kind == TokenKind::QuotedName
                                     || (next.kind == TokenKind::Word
                                         && !next.isWordOf({"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "MINUS",
                                                                  "INTERSECT", "EXCEPT", "JOIN", "INNER", "LEFT",
                                                                  "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "LIMIT",
                                                                  "OFFSET", "FETCH", "FOR", "CONNECT", "START",
                                                                  "WINDOW"})));
            // The name goes in behind k, so the loop still reaches the queries nested inside this
            // one. The outer query is thus numbered before the inner: ora_view_1 holds ora_view_2.
            // Only names that are added count, which keeps them distinct within a statement.
            if (!aliased && close < out.size())
                out.insert(close + 1, word(QStringLiteral(" ora_view_%1").arg(++named)));
        }
    }

    // TRIM(LEADING 'x' FROM t) is PostgreSQL's own syntax too.
    static bool trimWithKeywords(const Tokens &tokens, int open)
    {
        const int close = closingParenthesis(tokens, open);
        for (int k = open + 1; k < close; ++k)
            if (tokens[k].isWordOf({"FROM", "LEADING", "TRAILING", "BOTH"}))
                return true;
        return false;
    }

    // THEN, ELSE and LOOP count as starts because trigger() cuts a body at semicolons only: IF x
    // THEN DELETE t arrives as one piece, with the DELETE in its middle.
    static bool startsStatement(const Token *before)
    {
        return !before || before->isPunct(QLatin1StringView(";")) || before->isWordOf({"BEGIN", "THEN", "ELSE", "LOOP"});
    }

    // The sequences a statement advances (owner.seq.NEXTVAL), upper case.
    static QSet<QString> sequencesAdvanced(const Tokens &tokens)
    {
        QSet<QString> sequences;
        // Starts at 2 since a sequence's name and a dot must come before NEXTVAL. For
        // torvi.seq.NEXTVAL the inner loop steps back over the dots, collects seq and then torvi,
        // and stores TORVI.SEQ, the same upper-case form as the key in statement().
        for (int i = 2; i < tokens.size(); ++i) {
            if (!tokens[i].isWord(QLatin1StringView("NEXTVAL")) || !tokens[i - 1].isPunct(QLatin1StringView(".")))
                continue;
            QStringList names;
            for (int j = i - 2; j >= 0 && tokens[j].isName(); j -= 2) {
                names.prepend(tokens[j].text);
                if (j < 1 || !tokens[j - 1].isPunct(QLatin1StringView(".")))
                    break;
            }
            sequences.insert(names.join(u'.').toUpper());
        }
        return sequences;
    }

    // ALTER SESSION SET name = 'value': the dialect's functions follow the session's settings.
    static SqlStatement alterSession(const Tokens &tokens, int i)
    {
        QList<Token> words;
        for (; i < tokens.size(); ++i)
            if (!tokens[i].isBlank() && !tokens[i].isPunct(QLatin1StringView(";")))
                words.append(tokens[i]);
        // Exactly one setting is accepted; a second one in the same statement makes more than four
        // tokens and is refused. The value is still a quoted literal and goes in as it is, while
        // the name has to be quoted first.
        if (words.size() != 4 || !words[0].isWord(QLatin1StringView("SET")) || words[1].kind != TokenKind::Word
            || !words[2].isPunct(QLatin1StringView("=")) || words[3].kind != TokenKind::String)
            throw DatabaseError(QStringLiteral("ORA-00922: missing or invalid option"));
        SqlStatement s;
        s.text = QStringLiteral("SELECT ora.alter_session(%1, %2)").arg(quoteLiteral(words[1].text), words[3].text);
        return s;
    }

    // SET ROLE name IDENTIFIED BY password: the server's function proves the password.
    static SqlStatement setRole(const Tokens &tokens, int i)
    {
        QStringList words;
        for (; i < tokens.size(); ++i)
            if (!tokens[i].isBlank() && !tokens[i].isPunct(QLatin1StringView(";")))
                words.append(unquoteName(tokens[i]));
        // The password has to be a single token, quoted or not. Quotes are already removed here,
        // because both values travel as parameters and not as SQL text.
        if (words.size() != 4 || words[1].compare(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive) != 0
            || words[2].compare(QLatin1StringView("BY"), Qt::CaseInsensitive) != 0)
            throw DatabaseError(QStringLiteral("ORA-00922: missing or invalid option"));
        // The password beside the text: the server logs a failed statement's text.
        SqlStatement s;
        s.text = QStringLiteral("SELECT torvi.set_role($1, $2)");
        s.serverParameters = {words[0], words[3]};
        return s;
    }

    // CREATE TRIGGER name timing events ON table [FOR EACH ROW] [WHEN (...)] body: the
    // body becomes a PL/pgSQL function in the table's schema, which the trigger runs for
    // each row (the embedded engine's triggers are all row triggers).
    SqlProgram trigger(const Tokens &tokens, int k)
    {
        k = nextSignificant(tokens, k);
        int bodyStart = -1;
        int onTable = -1;
        for (int i = k; i < tokens.size(); ++i) {
            // Only the first ON names the table, and the body is looked for only after it.
            if (tokens[i].isWord(QLatin1StringView("ON")) && onTable < 0)
                onTable = nextSignificant(tokens, i + 1);
            if (onTable >= 0 && tokens[i].isWordOf({"BEGIN", "DECLARE"})) {
                bodyStart = i;
                break;
            }
        }
        if (bodyStart < 0 || onTable >= tokens.size())
            throw DatabaseError(QStringLiteral("ORA-04079: invalid trigger specification"));
        // The loop below keeps the last part of a dotted name, since a PostgreSQL trigger takes no
        // schema of its own: it lives with its table. The function does need one and gets the
        // table's.
        QString name = tokens[k].text;
        int afterName = k + 1;
        while (afterName + 1 < tokens.size() && tokens[afterName].isPunct(QLatin1StringView("."))) {
            name = tokens[afterName + 1].text;
            afterName += 2;
        }
        const QString schema = onTable + 1 < tokens.size() && tokens[onTable + 1].isPunct(QLatin1StringView("."))
                                   ? tokens[onTable].text + u'.'
                                   : QString();
        Tokens header = tokens.mid(afterName, bodyStart - afterName);
        bool eachRow = false;
        for (const Token &t : std::as_const(header))
            eachRow = eachRow || t.isWord(QLatin1StringView("EACH"));
        QString headerText = join(header).trimmed();
        if (!eachRow) {
            // FOR EACH ROW goes before a WHEN clause.
            const qsizetype when = headerText.indexOf(QLatin1StringView(" WHEN "), 0, Qt::CaseInsensitive);
            if (when < 0)
                headerText += QStringLiteral(" FOR EACH ROW");
            else
                headerText.insert(when, QStringLiteral(" FOR EACH ROW"));
        }

        // The body's statements, between its BEGIN and its END.
        m_inTrigger = true;
        QStringList statements;
        Tokens body = tokens.mid(bodyStart + 1);
        int end = int(body.size()) - 1;
        while (end >= 0 && (body[end].isBlank() || body[end].isPunct(QLatin1StringView(";"))))
            --end;
        // END has to be the last word once blanks and semicolons are dropped, so an END followed
        // by the trigger's name is refused.
        if (end < 0 || !body[end].isWord(QLatin1StringView("END")))
            throw DatabaseError(QStringLiteral("ORA-04079: invalid trigger specification"));
        body = body.mid(0, end);
        Tokens current;
        int depth = 0;
        // A piece of nothing but blanks gives no statement. The call after the loop picks up a
        // last statement that has no semicolon.
        auto flush = [&] {
            if (nextSignificant(current, 0) < current.size())
                statements.append(statement(current, {}).text.trimmed() + u';');
            current.clear();
        };
        for (const Token &t : std::as_const(body)) {
            if (t.isPunct(QLatin1StringView("(")))
                ++depth;
            else if (t.isPunct(QLatin1StringView(")")))
                --depth;
            // A semicolon inside a string is part of the string's token and does not cut the
            // statement.
            if (depth == 0 && t.isPunct(QLatin1StringView(";"))) {
                flush();
                continue;
            }
            current.append(t);
        }
        flush();
        m_inTrigger = false;

        const QString function = schema + name.toLower() + QStringLiteral("_fn");
        SqlProgram program;
        program.isBlock = true;
        SqlStatement create;
        // In a DELETE trigger NEW is null, and a BEFORE row trigger that returns null cancels the
        // row's change, hence OLD for that case. The dollar quotes let apostrophes in the body
        // stand undoubled. Both values are filled in by one arg() call, so a %1 inside the body's
        // text is not replaced.
        create.text = QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $ora_trigger$\n"
                                     "BEGIN\n    %2\n    IF TG_OP = 'DELETE' THEN RETURN OLD; END IF;\n"
                                     "    RETURN NEW;\nEND\n$ora_trigger$")
                          .arg(function, statements.join(QStringLiteral("\n    ")));
        SqlStatement attach;
        attach.text = QStringLiteral("CREATE OR REPLACE TRIGGER %1 %2 EXECUTE FUNCTION %3()").arg(name, headerText, function);
        // The function must come first, because CREATE TRIGGER fails when the function it names
        // does not exist.
        program.steps = {statementStep(create), statementStep(attach)};
        return program;
    }

    // Both sets are held by reference and must outlive the object; rewriteForPostgres uses it only
    // within the one call.
    const ColumnNames &m_columns;
    const QSet<QString> &m_tables;
    // Set while a trigger's body is translated, so that statement() writes :NEW and :OLD as row
    // names and not as placeholders. If statement() throws, the flag stays set, which does not
    // matter as the next text gets a new Rewriter.
    bool m_inTrigger = false;
};

} // namespace

SqlProgram rewriteForPostgres(const QString &sql, const ColumnNames &columns, const QSet<QString> &tables)
{
    return Rewriter(columns, tables).program(sql);
}

} // namespace Platform
