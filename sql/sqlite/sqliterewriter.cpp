/*
 * Turns the text of one Oracle statement or block into the steps SQLite runs. The text is cut into
 * tokens; a block goes to readBlock with the Rewriter as its statement writer, ALTER SESSION and
 * SET ROLE become calls of SQL functions, and other text goes through statement. That method walks
 * the tokens once, building the new token list and the names of its parameters side by side, then
 * applies the expression, ROWNUM and view rules to the list and joins it into text. Tables created
 * along the way are remembered for the whole text, so later statements recognise them.
 */
#include "sqliterewriter.h"

#include "sql/blockreader.h"
#include "sql/errors.h"
#include "sql/rownum.h"
#include "sql/sqlexpressions.h"
#include "sql/sqltokenizer.h"

#include <QRegularExpression>

namespace Platform {

using namespace Sql;

namespace {

// Words after a table name that cannot be its alias.
bool endsTableReference(const Token *t)
{
    // The end of the statement ends the reference, while a quoted name can be an alias. So `hr.emp
    // WHERE` and `hr.emp,` have no alias, but `hr.emp e` and `hr.emp "E"` do.
    if (!t || t->kind == TokenKind::QuotedName)
        return !t;
    if (t->kind != TokenKind::Word)
        return true;
    return t->isWordOf({"AS", "WHERE", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                        "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT", "SET", "VALUES",
                        "SELECT", "USING", "CONNECT", "START", "FOR", "WITH", "LIMIT", "OUTER", "RETURNING",
                        "WINDOW"});
}

[[noreturn]] void notEmulated(const QString &construct)
{
    throw DatabaseError(QStringLiteral("%1: not emulated outside the ERP server").arg(construct));
}

// Doubles the single quotes inside: O'Neil becomes 'O''Neil'.
QString quoteLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QLatin1StringView("''")) + u'\'';
}

QString unquoteName(const Token &t)
{
    if (t.kind != TokenKind::QuotedName)
        return t.text;
    // Drops the outer quotes and halves the doubled ones inside: "a""b" becomes a"b.
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
}

// Serves a single text: m_created gathers across its statements and is never cleared.
class Rewriter : public StatementWriter
{
public:
    Rewriter(const QSet<QString> &knownTables, const ColumnNames &columns)
        : m_knownTables(knownTables), m_columns(columns)
    {
    }

    SqlProgram program(const QString &sql)
    {
        const Tokens tokens = tokenize(sql);
        SqlProgram result;
        const int first = nextSignificant(tokens, 0);
        if (isBlock(tokens)) {
            result = readBlock(tokens, *this);
            // Read only after readBlock, because it is the statements written during that call
            // that fill m_created.
            result.createdTables = m_created;
            return result;
        }
        // nextSignificant can return an index past the end, as for a blank text, so each lookup is
        // checked against the size. ALTER without SESSION falls through to the ordinary path.
        if (first < tokens.size() && tokens[first].isWord(QLatin1StringView("ALTER"))) {
            const int session = nextSignificant(tokens, first + 1);
            if (session < tokens.size() && tokens[session].isWord(QLatin1StringView("SESSION"))) {
                result.steps.append(statementStep(alterSession(tokens, session + 1)));
                return result;
            }
        }
        if (first < tokens.size() && tokens[first].isWord(QLatin1StringView("SET"))) {
            const int role = nextSignificant(tokens, first + 1);
            if (role < tokens.size() && tokens[role].isWord(QLatin1StringView("ROLE"))) {
                result.steps.append(statementStep(setRole(tokens, role + 1)));
                // The password stands as a literal in the step's text, which this flag tells the
                // caller.
                result.carriesPassword = true;
                return result;
            }
        }
        result.steps.append(statementStep(statement(tokens, {})));
        result.createdTables = m_created;
        return result;
    }

    // The routine as a function of its dotted name, each dot written `__`.
    SqlStatement call(const QStringList &routine, const Tokens &arguments, const BlockScope &scope) override
    {
        // The name is joined into one word before statement sees it, so `hr.pay` arrives as
        // `hr__pay` and isn't looked up as a table. Passing the call through statement gets the
        // variables among its arguments replaced like those of any other statement.
        Tokens call{Token{TokenKind::Word, QStringLiteral("SELECT ")},
                    Token{TokenKind::Word, routine.join(QLatin1StringView("__"))}};
        if (arguments.isEmpty())
            call.append(Token{TokenKind::Punct, QStringLiteral("()")});
        else
            call += arguments;
        return statement(call, scope);
    }

    // Names, parameters and sequences as the engine has them, then the expression rules and ROWNUM.
    SqlStatement statement(const Tokens &given, const BlockScope &scope) override
    {
        // The row lock goes first, so that its UPDATE and the names after OF are not taken for
        // parts of the statement.
        const Tokens tokens = withoutRowLock(given);
        const int firstWord = nextSignificant(tokens, 0);
        if (firstWord < tokens.size() && tokens[firstWord].isWord(QLatin1StringView("MERGE")))
            notEmulated(QStringLiteral("MERGE"));
        SqlStatement result;
        Tokens out;
        // The pointer that previous returns leads into this list and is read again after further
        // appends, so the list must keep its storage meanwhile; don't drop the reserve.
        out.reserve(tokens.size());
        const int n = int(tokens.size());
        auto previous = [&out]() -> const Token * {
            for (auto k = out.size() - 1; k >= 0; --k)
                if (!out[k].isBlank())
                    return &out[k];
            return nullptr;
        };
        auto word = [](const QString &text) { return Token{TokenKind::Word, text}; };
        // Sequences and column prefixes are collected from the whole statement beforehand, because
        // the choice made at one token can depend on a later one.
        const QSet<QString> advancing = sequencesAdvanced(tokens);
        const QSet<QString> namedByColumns = tablesNamingColumns(tokens);
        QSet<QString> drawn;

        for (int i = 0; i < n;) {
            const Token &t = tokens[i];
            if (t.kind == TokenKind::Parameter) {
                // Each `?` written goes with one name appended to placeholders, in the same order,
                // so the third `?` takes its value from the third name. Keep the two appends
                // together.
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
            const QStringList &parts = dotted.names;
            const bool quoted = dotted.quoted;
            const int j = dotted.end;
            const int nextIndex = nextSignificant(tokens, j);
            const Token *next = nextIndex < n ? &tokens[nextIndex] : nullptr;
            const bool callFollows = next && next->isPunct(QLatin1StringView("("));
            const Token *before = previous();
            // Moved past the whole dotted name now, so that the branches below can simply
            // continue.
            i = j;

            if (quoted) {
                // A name of n parts takes n words and n - 1 dots, so three parts are the five
                // tokens before i. They are copied as written, since a quoted name is not looked
                // up.
                out += tokens.mid(i - (2 * parts.size() - 1), 2 * parts.size() - 1);
                continue;
            }
            if (parts.size() == 1) {
                const QString &w = parts.first();
                // Variables are tested before SYSDATE and the like, so a declared variable hides a
                // built-in of the same name. A word followed by a parenthesis is a call and never
                // a variable.
                if (!callFollows && scope.variables.contains(w.toUpper())) {
                    out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                    // The leading dot sets a block variable apart from a loop row's field:
                    // variable v_id is listed as `.V_ID`, field name of row r as `r.name`.
                    result.placeholders.append(u'.' + w.toUpper());
                } else if (!callFollows && t.isWordOf({"SYSDATE", "USER", "UID"})) {
                    // SQLite calls a function only with parentheses, so SYSDATE becomes
                    // `sysdate()`.
                    out.append(word(w.toLower() + QStringLiteral("()")));
                } else if (t.isWord(QLatin1StringView("FROM")) && next && next->isWord(QLatin1StringView("DUAL"))
                           && !(nextIndex + 1 < n && tokens[nextIndex + 1].isPunct(QLatin1StringView(".")))) {
                    i = nextIndex + 1; // SQLite selects without FROM
                } else if (t.isWord(QLatin1StringView("DELETE")) && startsStatement(before)
                           && !(next && next->isWord(QLatin1StringView("FROM")))) {
                    // Oracle lets FROM be left out here and SQLite doesn't: `DELETE hr.emp`
                    // becomes `DELETE FROM hr__emp`.
                    out.append(t);
                    out.append(word(QStringLiteral(" FROM")));
                } else {
                    out.append(t);
                }
                continue;
            }
            // Sequences are recognised before loop rows and tables, since `seq.NEXTVAL` has the
            // same two-part shape as `row.field` and `schema.table`.
            const QString last = parts.last();
            if (last.compare(QLatin1StringView("NEXTVAL"), Qt::CaseInsensitive) == 0
                || last.compare(QLatin1StringView("CURRVAL"), Qt::CaseInsensitive) == 0) {
                const QString sequence = parts.mid(0, parts.size() - 1).join(u'.');
                // One row takes one value of a sequence: its first reference draws it
                // (also a CURRVAL before the NEXTVAL), the others repeat it.
                const QString key = sequence.toUpper();
                // In `SELECT hr.s.CURRVAL, hr.s.NEXTVAL` the first becomes nextval('hr.s') and the
                // second currval('hr.s'), so both show the new value. A statement that has only
                // CURRVAL advances nothing and keeps currval.
                QString function = last.toLower();
                if (advancing.contains(key))
                    function = drawn.contains(key) ? QStringLiteral("currval") : QStringLiteral("nextval");
                drawn.insert(key);
                out.append(word(function + u'(' + quoteLiteral(sequence) + u')'));
                continue;
            }
            // Tested before the tables, so a loop row hides a schema of the same name.
            if (parts.size() == 2 && scope.loopRows.contains(parts.first(), Qt::CaseInsensitive)) {
                out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                result.placeholders.append(parts.first() + u'.' + parts.last());
                continue;
            }
            const QString engineName = parts[0] + QStringLiteral("__") + parts[1];
            // Tables are looked up in lower case, while the text keeps the spelling given:
            // `HR.Emp` is written HR__Emp and looked up as hr__emp.
            const QString key = engineName.toLower();
            if (parts.size() == 2) {
                const bool defines = before && before->isWordOf({"TABLE", "VIEW", "EXISTS"});
                if (defines) {
                    if (!isKnownTable(key))
                        m_created.append(key);
                    out.append(word(engineName));
                } else if (isKnownTable(key)) {
                    // The added alias keeps column prefixes working: `FROM hr.emp WHERE emp.id =
                    // 1` becomes `FROM hr__emp emp WHERE emp.id = 1`. A table that already has an
                    // alias gets none. The target of a DELETE is kept out of the first case
                    // because SQLite takes an alias there only with AS, which the last case
                    // writes.
                    out.append(word(engineName));
                    // Oracle lets a query name an unaliased table by its own name.
                    if (before && before->isWordOf({"FROM", "JOIN"}) && !deleteTarget(out) && endsTableReference(next))
                        out.append(word(QStringLiteral(" ") + parts[1]));
                    else if (before && before->isPunct(QLatin1StringView(",")) && endsTableReference(next))
                        out.append(word(QStringLiteral(" ") + parts[1]));
                    // The target of UPDATE or DELETE, when schema.table.column names its columns.
                    else if (before && (before->isWord(QLatin1StringView("UPDATE")) || deleteTarget(out))
                             && namedByColumns.contains(key) && endsTableReference(next))
                        out.append(word(QStringLiteral(" AS ") + parts[1]));
                } else if (callFollows) {
                    // Not a table but followed by a parenthesis, so it is a routine:
                    // `pkg.total(1)` becomes `pkg__total(1)`.
                    out.append(word(engineName));
                } else {
                    // What remains is mostly a column behind its alias, such as `e.name`, and
                    // keeps its dot.
                    out.append(word(parts.join(u'.')));
                }
                continue;
            }
            if (parts.size() == 3 && isKnownTable(key)) {
                // The schema goes and `hr.emp.id` becomes `emp.id`, which resolves through the
                // alias added where the table itself is named.
                out.append(word(parts[1] + u'.' + parts[2]));
                continue;
            }
            // Three or more names that lead to no known table are taken for a routine. Oracle
            // allows a call without parentheses, so `hr.pkg.today` becomes `hr__pkg__today()`.
            out.append(word(parts.join(QLatin1StringView("__")) + (callFollows ? QString() : QStringLiteral("()"))));
        }
        const int first = nextSignificant(out, 0);
        // Definitions are written in the engine's own SQL.
        if (first >= out.size() || !out[first].isWord(QLatin1StringView("CREATE")))
            result.dateColumns = rewriteExpressions(out, m_columns).dateColumns;
        limitRownum(out);
        // SQLite reads a negative LIMIT as no limit, so the clause cuts off no rows.
        keepHintedViewsApart(out, QStringLiteral(" LIMIT -1 "));
        result.text = join(out);
        return result;
    }

private:
    // A query's FOR UPDATE [OF ...] [NOWAIT | WAIT n | SKIP LOCKED] goes, up to the
    // statement's end or its `;`: SQLite has no row locks, and its transaction holds the
    // write lock from BEGIN IMMEDIATE on, which keeps every row the query read as it was
    // until the commit.
    static Tokens withoutRowLock(const Tokens &tokens)
    {
        // Only a FOR outside parentheses counts, and one not followed by UPDATE, as in a trigger's
        // FOR EACH ROW, is passed over. The `;` and what follows it are kept.
        int depth = 0;
        for (int i = 0; i < tokens.size(); ++i) {
            if (tokens[i].isPunct(QLatin1StringView("(")))
                ++depth;
            else if (tokens[i].isPunct(QLatin1StringView(")")))
                --depth;
            else if (depth == 0 && tokens[i].isWord(QLatin1StringView("FOR"))) {
                const int next = nextSignificant(tokens, i + 1);
                if (next >= tokens.size() || !tokens[next].isWord(QLatin1StringView("UPDATE")))
                    continue;
                int end = next;
                while (end < tokens.size() && !tokens[end].isPunct(QLatin1StringView(";")))
                    ++end;
                return tokens.mid(0, i) + tokens.mid(end);
            }
        }
        return tokens;
    }

    static SqlStep statementStep(SqlStatement s)
    {
        SqlStep step;
        step.statement = std::move(s);
        return step;
    }

    // ALTER SESSION SET name = 'value': the dialect's functions follow the session's settings.
    SqlStatement alterSession(const Tokens &tokens, int i)
    {
        QList<Token> words;
        for (; i < tokens.size(); ++i)
            if (!tokens[i].isBlank() && !tokens[i].isPunct(QLatin1StringView(";")))
                words.append(tokens[i]);
        // Exactly one setting is accepted, as the four tokens name, =, value after SET would
        // otherwise be ambiguous: `SET NLS_DATE_FORMAT = 'DD/MM/YYYY'` gives `SELECT
        // alter_session('NLS_DATE_FORMAT', 'DD/MM/YYYY')`. The value is a literal already and
        // isn't quoted again.
        if (words.size() != 4 || !words[0].isWord(QLatin1StringView("SET")) || words[1].kind != TokenKind::Word
            || !words[2].isPunct(QLatin1StringView("=")) || words[3].kind != TokenKind::String)
            throw DatabaseError(QStringLiteral("ORA-00922: missing or invalid option"));
        SqlStatement s;
        s.text = QStringLiteral("SELECT alter_session(%1, %2)").arg(quoteLiteral(words[1].text), words[3].text);
        return s;
    }

    // SET ROLE name IDENTIFIED BY password: the server side proves the password.
    SqlStatement setRole(const Tokens &tokens, int i)
    {
        QStringList words;
        for (; i < tokens.size(); ++i)
            if (!tokens[i].isBlank() && !tokens[i].isPunct(QLatin1StringView(";")))
                words.append(unquoteName(tokens[i]));
        // Only the form with a password passes; `SET ROLE NONE` gets the error. Name and password
        // have lost their double quotes by now and are written as string literals.
        if (words.size() != 4 || words[1].compare(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive) != 0
            || words[2].compare(QLatin1StringView("BY"), Qt::CaseInsensitive) != 0)
            throw DatabaseError(QStringLiteral("ORA-00922: missing or invalid option"));
        SqlStatement s;
        s.text = QStringLiteral("SELECT set_role(%1, %2)").arg(quoteLiteral(words[0]), quoteLiteral(words[3]));
        return s;
    }

    // The sequences a statement advances (owner.seq.NEXTVAL), upper case.
    static QSet<QString> sequencesAdvanced(const Tokens &tokens)
    {
        QSet<QString> sequences;
        // Starts at 2 because a sequence name and a dot must come before NEXTVAL.
        for (int i = 2; i < tokens.size(); ++i) {
            if (!tokens[i].isWord(QLatin1StringView("NEXTVAL")) || !tokens[i - 1].isPunct(QLatin1StringView(".")))
                continue;
            QStringList parts;
            // Walks back from name to name over the dots: for `hr.seq.NEXTVAL` it takes seq, then
            // hr, and yields HR.SEQ. This must stay the same form as the key built in statement,
            // or the lookup there misses.
            for (int j = i - 2; j >= 0 && tokens[j].isName(); j -= 2) {
                parts.prepend(tokens[j].text);
                if (j < 1 || !tokens[j - 1].isPunct(QLatin1StringView(".")))
                    break;
            }
            sequences.insert(parts.join(u'.').toUpper());
        }
        return sequences;
    }

    // The tables (engine names, lower case) that schema.table.column names in the statement.
    static QSet<QString> tablesNamingColumns(const Tokens &tokens)
    {
        QSet<QString> tables;
        for (int i = 0; i + 4 < tokens.size(); ++i) {
            // Only the first name of a dotted chain is considered, so `a.b.c.d` yields a__b and
            // not b__c as well. Routines and sequences of three parts get in too, but statement
            // consults the set only for known tables.
            if (tokens[i].kind != TokenKind::Word || (i > 0 && tokens[i - 1].isPunct(QLatin1StringView("."))))
                continue;
            if (tokens[i + 1].isPunct(QLatin1StringView(".")) && tokens[i + 2].kind == TokenKind::Word
                && tokens[i + 3].isPunct(QLatin1StringView(".")) && tokens[i + 4].kind == TokenKind::Word)
                tables.insert((tokens[i].text + QStringLiteral("__") + tokens[i + 2].text).toLower());
        }
        return tables;
    }

    // DELETE as a statement, not as a trigger's event or a foreign key's action.
    static bool startsStatement(const Token *before)
    {
        // In `ON DELETE CASCADE` the word before is ON, so that DELETE is left alone.
        return !before || before->isPunct(QLatin1StringView(";")) || before->isWordOf({"BEGIN", "THEN", "ELSE", "LOOP"});
    }

    // Must be asked after the table's name is appended and before any alias is, as it counts three
    // significant tokens back from the end: the name, FROM, DELETE.
    static bool deleteTarget(const Tokens &out)
    {
        // out ends with ... DELETE FROM <name>: the name was just appended.
        int seen = 0;
        for (auto k = out.size() - 1; k >= 0; --k) {
            if (out[k].isBlank())
                continue;
            if (++seen == 3)
                return out[k].isWord(QLatin1StringView("DELETE"));
        }
        return false;
    }

    // Expects the lower-case engine name. Tables created earlier in the same text count as known
    // although the caller's set lacks them.
    bool isKnownTable(const QString &key) const
    {
        return m_knownTables.contains(key) || m_created.contains(key);
    }

    // Both are references to the caller's objects, which must outlive the Rewriter.
    const QSet<QString> &m_knownTables;
    const ColumnNames &m_columns;
    QStringList m_created; // engine names, lower case, in order
};

} // namespace

SqlProgram rewriteForSqlite(const QString &sql, const QSet<QString> &knownTables, const ColumnNames &columns)
{
    // A new Rewriter for each text, so the tables created by one are not carried into the next.
    return Rewriter(knownTables, columns).program(sql);
}

} // namespace Platform
