#include "sqliterewriter.h"

#include "sql/errors.h"
#include "sql/sqlite/sqlexpressions.h"
#include "sql/sqltokenizer.h"

#include <QRegularExpression>

namespace Platform {

using namespace Sql;

namespace {

bool isOneOf(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (t.isWord(QLatin1StringView(w)))
            return true;
    return false;
}

// Words after a table name that cannot be its alias.
bool endsTableReference(const Token *t)
{
    if (!t || t->kind == TokenKind::QuotedName)
        return !t;
    if (t->kind != TokenKind::Word)
        return true;
    return isOneOf(*t, {"AS", "WHERE", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                        "GROUP", "ORDER", "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT", "SET", "VALUES",
                        "SELECT", "USING", "CONNECT", "START", "FOR", "WITH", "LIMIT", "OUTER", "RETURNING",
                        "WINDOW"});
}

[[noreturn]] void notEmulated(const QString &construct)
{
    throw DatabaseError(QStringLiteral("%1: not emulated on the embedded database").arg(construct));
}

[[noreturn]] void blockError(const QString &near)
{
    throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(near.left(40)));
}

QString quoteLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QLatin1StringView("''")) + u'\'';
}

QString unquoteName(const Token &t)
{
    if (t.kind != TokenKind::QuotedName)
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
}

} // namespace

namespace {

class Rewriter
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
        if (first < tokens.size() && isOneOf(tokens[first], {"BEGIN", "DECLARE"})) {
            int i = first;
            if (tokens[i].isWord(QLatin1StringView("DECLARE")))
                result.steps = declarations(tokens, ++i);
            ++i;
            result.steps += steps(tokens, i, {}, Until::End);
            result.isBlock = true;
            result.createdTables = m_created;
            return result;
        }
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
                result.carriesPassword = true;
                return result;
            }
        }
        result.steps.append(statementStep(statement(tokens, {})));
        result.createdTables = m_created;
        return result;
    }

private:
    static int nextSignificant(const Tokens &tokens, int from)
    {
        while (from < tokens.size() && tokens[from].isBlank())
            ++from;
        return int(from);
    }

    // -1 when there is none.
    static int previousSignificant(const Tokens &tokens, int from)
    {
        while (from >= 0 && tokens[from].isBlank())
            --from;
        return from;
    }

    // Where the query level that `from` is in ends: its closing parenthesis, a `;`, or
    // the end of the statement.
    static int endOfLevel(const Tokens &tokens, int from)
    {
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
        if (words.size() != 4 || words[1].compare(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive) != 0
            || words[2].compare(QLatin1StringView("BY"), Qt::CaseInsensitive) != 0)
            throw DatabaseError(QStringLiteral("ORA-00922: missing or invalid option"));
        SqlStatement s;
        s.text = QStringLiteral("SELECT set_role(%1, %2)").arg(quoteLiteral(words[0]), quoteLiteral(words[3]));
        return s;
    }

    enum class Until { End, EndLoop, EndIf };

    // Tokens up to the next semicolon outside parentheses; i ends after it.
    static Tokens untilSemicolon(const Tokens &tokens, int &i)
    {
        Tokens statementTokens;
        int depth = 0;
        const int n = int(tokens.size());
        for (; i < n; ++i) {
            if (tokens[i].isPunct(QLatin1StringView("(")))
                ++depth;
            else if (tokens[i].isPunct(QLatin1StringView(")")))
                --depth;
            else if (depth == 0 && tokens[i].isPunct(QLatin1StringView(";")))
                break;
            statementTokens.append(tokens[i]);
        }
        if (i >= n)
            blockError(join(statementTokens).trimmed());
        ++i;
        return statementTokens;
    }

    // "SELECT expression" over a block's tokens.
    SqlStatement valueOf(const Tokens &expression, const QStringList &loopVariables)
    {
        return statement(tokenize(QStringLiteral("SELECT ")) + expression, loopVariables);
    }

    // name [CONSTANT] type [NOT NULL] [:= | DEFAULT value]; ... up to BEGIN. Each
    // variable starts as its value (NULL without one).
    QList<SqlStep> declarations(const Tokens &tokens, int &i)
    {
        QList<SqlStep> result;
        for (;;) {
            i = nextSignificant(tokens, i);
            if (i >= tokens.size())
                blockError(QStringLiteral("end-of-file"));
            if (tokens[i].isWord(QLatin1StringView("BEGIN")))
                return result;
            if (tokens[i].kind != TokenKind::Word)
                blockError(tokens[i].text);
            const QString name = tokens[i].text.toUpper();
            const Tokens declaration = untilSemicolon(tokens, i);
            Tokens value{Token{TokenKind::Word, QStringLiteral("NULL")}};
            for (int k = 0; k < declaration.size(); ++k) {
                if (declaration[k].isPunct(QLatin1StringView(":=")) || declaration[k].isWord(QLatin1StringView("DEFAULT"))) {
                    value = declaration.mid(k + 1);
                    break;
                }
            }
            SqlStep assign;
            assign.kind = SqlStep::Kind::Assign;
            assign.statement = valueOf(value, {});
            assign.targets = {name};
            result.append(assign);
            m_variables.append(name);
        }
    }

    // IF condition THEN ... [ELSIF condition THEN ...] [ELSE ...] END IF;
    SqlStep ifStatement(const Tokens &tokens, int &i, const QStringList &loopVariables)
    {
        SqlStep step;
        step.kind = SqlStep::Kind::If;
        const int n = int(tokens.size());
        for (;;) {
            SqlStep branch;
            branch.kind = SqlStep::Kind::Branch;
            if (tokens[i].isWord(QLatin1StringView("ELSE"))) {
                ++i;
            } else {
                Tokens condition;
                for (++i; i < n && !tokens[i].isWord(QLatin1StringView("THEN")); ++i)
                    condition.append(tokens[i]);
                if (i >= n)
                    blockError(QStringLiteral("IF"));
                ++i;
                branch.statement = statement(tokenize(QStringLiteral("SELECT CASE WHEN ")) + condition
                                                 + tokenize(QStringLiteral(" THEN 1 ELSE 0 END")),
                                             loopVariables);
            }
            branch.body = steps(tokens, i, loopVariables, Until::EndIf);
            step.body.append(branch);
            if (i < n && (tokens[i].isWord(QLatin1StringView("ELSIF")) || tokens[i].isWord(QLatin1StringView("ELSE"))))
                continue;
            return step;
        }
    }

    QList<SqlStep> steps(const Tokens &tokens, int &i, const QStringList &loopVariables, Until until)
    {
        QList<SqlStep> result;
        const int n = int(tokens.size());
        for (;;) {
            i = nextSignificant(tokens, i);
            if (i >= n)
                blockError(QStringLiteral("end-of-file"));
            const Token &t = tokens[i];
            if (until == Until::EndIf && (t.isWord(QLatin1StringView("ELSIF")) || t.isWord(QLatin1StringView("ELSE"))))
                return result;
            if (t.isWord(QLatin1StringView("END"))) {
                i = nextSignificant(tokens, i + 1);
                if (until != Until::End) {
                    const char *closing = until == Until::EndLoop ? "LOOP" : "IF";
                    if (i >= n || !tokens[i].isWord(QLatin1StringView(closing)))
                        blockError(QStringLiteral("END"));
                    i = nextSignificant(tokens, i + 1);
                } else if (i < n && tokens[i].kind == TokenKind::Word) {
                    i = nextSignificant(tokens, i + 1); // END label;
                }
                if (i < n && tokens[i].isPunct(QLatin1StringView(";")))
                    ++i;
                return result;
            }
            if (t.isWord(QLatin1StringView("BEGIN"))) {
                ++i;
                result += steps(tokens, i, loopVariables, Until::End);
                continue;
            }
            if (t.isWord(QLatin1StringView("DECLARE"))) {
                result += declarations(tokens, ++i);
                continue;
            }
            if (t.isWord(QLatin1StringView("FOR"))) {
                result.append(loop(tokens, i, loopVariables));
                continue;
            }
            if (t.isWord(QLatin1StringView("IF"))) {
                result.append(ifStatement(tokens, i, loopVariables));
                continue;
            }
            const Tokens statementTokens = untilSemicolon(tokens, i);
            const int second = nextSignificant(statementTokens, nextSignificant(statementTokens, 0) + 1);
            if (second < statementTokens.size() && statementTokens[second].isPunct(QLatin1StringView(":="))) {
                SqlStep assign;
                assign.kind = SqlStep::Kind::Assign;
                assign.targets = {t.text.toUpper()};
                if (!m_variables.contains(assign.targets.first()))
                    throw DatabaseError(
                        QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(assign.targets.first()));
                assign.statement = valueOf(statementTokens.mid(second + 1), loopVariables);
                result.append(assign);
                continue;
            }
            if (t.isWord(QLatin1StringView("SELECT"))) {
                result.append(selectInto(statementTokens, loopVariables));
                continue;
            }
            if (t.isWord(QLatin1StringView("COMMIT"))) {
                SqlStep commit;
                commit.kind = SqlStep::Kind::Commit;
                result.append(commit);
            } else if (t.isWord(QLatin1StringView("NULL"))) {
                // nothing to do
            } else if (isOneOf(t, {"INSERT", "UPDATE", "DELETE", "MERGE", "WITH"})) {
                result.append(statementStep(statement(statementTokens, loopVariables)));
            } else {
                result.append(statementStep(procedureCall(statementTokens, loopVariables)));
            }
        }
    }

    // FOR r IN ( query ) LOOP statements END LOOP;
    SqlStep loop(const Tokens &tokens, int &i, const QStringList &loopVariables)
    {
        const int n = int(tokens.size());
        int k = nextSignificant(tokens, i + 1);
        if (k >= n || tokens[k].kind != TokenKind::Word)
            blockError(QStringLiteral("FOR"));
        SqlStep step;
        step.kind = SqlStep::Kind::Loop;
        step.loopVariable = tokens[k].text;
        k = nextSignificant(tokens, k + 1);
        if (k >= n || !tokens[k].isWord(QLatin1StringView("IN")))
            blockError(step.loopVariable);
        k = nextSignificant(tokens, k + 1);
        if (k < n && !tokens[k].isPunct(QLatin1StringView("(")))
            return numericLoop(tokens, k, i, step.loopVariable, loopVariables);
        if (k >= n)
            blockError(QStringLiteral("IN"));
        Tokens cursor;
        int depth = 1;
        for (++k; k < n; ++k) {
            if (tokens[k].isPunct(QLatin1StringView("(")))
                ++depth;
            else if (tokens[k].isPunct(QLatin1StringView(")")) && --depth == 0)
                break;
            cursor.append(tokens[k]);
        }
        k = nextSignificant(tokens, k + 1);
        if (k >= n || !tokens[k].isWord(QLatin1StringView("LOOP")))
            blockError(QStringLiteral(")"));
        step.statement = statement(cursor, loopVariables);
        i = k + 1;
        step.body = steps(tokens, i, loopVariables + QStringList{step.loopVariable}, Until::EndLoop);
        return step;
    }

    // FOR i IN [REVERSE] low..high LOOP statements END LOOP; the bounds are read once.
    SqlStep numericLoop(const Tokens &tokens, int k, int &i, const QString &variable, const QStringList &loopVariables)
    {
        SqlStep step;
        step.kind = SqlStep::Kind::NumericLoop;
        step.loopVariable = variable.toUpper();
        const int n = int(tokens.size());
        if (tokens[k].isWord(QLatin1StringView("REVERSE"))) {
            step.reverse = true;
            ++k;
        }
        Tokens range;
        for (; k < n && !tokens[k].isWord(QLatin1StringView("LOOP")); ++k)
            range.append(tokens[k]);
        if (k >= n)
            blockError(QStringLiteral("FOR"));
        // "1..10" reads as one number; the range splits at the two dots.
        const QString text = join(range);
        const qsizetype dots = text.indexOf(QLatin1StringView(".."));
        if (dots < 0)
            blockError(text.trimmed());
        step.statement = valueOf(tokenize(text.left(dots)) + tokenize(QStringLiteral(", ") + text.mid(dots + 2)),
                                 loopVariables);
        i = k + 1;
        const bool known = m_variables.contains(step.loopVariable);
        if (!known)
            m_variables.append(step.loopVariable);
        step.body = steps(tokens, i, loopVariables, Until::EndLoop);
        if (!known)
            m_variables.removeOne(step.loopVariable);
        return step;
    }

    // SELECT columns INTO variables FROM ...: one row, or the server's error.
    SqlStep selectInto(const Tokens &tokens, const QStringList &loopVariables)
    {
        Tokens query;
        QStringList targets;
        int depth = 0;
        for (int k = 0; k < tokens.size(); ++k) {
            if (tokens[k].isPunct(QLatin1StringView("(")))
                ++depth;
            else if (tokens[k].isPunct(QLatin1StringView(")")))
                --depth;
            if (depth == 0 && targets.isEmpty() && tokens[k].isWord(QLatin1StringView("INTO"))) {
                for (++k; k < tokens.size() && !tokens[k].isWord(QLatin1StringView("FROM")); ++k)
                    if (tokens[k].kind == TokenKind::Word)
                        targets.append(tokens[k].text.toUpper());
                for (const QString &target : std::as_const(targets))
                    if (!m_variables.contains(target))
                        throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(target));
                query.append(Token{TokenKind::Space, QStringLiteral(" ")});
            }
            if (k < tokens.size())
                query.append(tokens[k]);
        }
        if (targets.isEmpty())
            throw DatabaseError(QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
        SqlStep step;
        step.kind = SqlStep::Kind::SelectInto;
        step.targets = targets;
        step.statement = statement(query, loopVariables);
        return step;
    }

    // name[(arguments)]: the routine as a function of the same dotted name.
    SqlStatement procedureCall(const Tokens &tokens, const QStringList &loopVariables)
    {
        int i = nextSignificant(tokens, 0);
        QStringList parts;
        const int n = int(tokens.size());
        while (i < n && tokens[i].isName()) {
            parts.append(unquoteName(tokens[i]));
            if (i + 2 < n && tokens[i + 1].isPunct(QLatin1StringView(".")) && tokens[i + 2].isName())
                i += 2;
            else {
                ++i;
                break;
            }
        }
        if (parts.isEmpty())
            blockError(join(tokens).trimmed());
        Tokens call{Token{TokenKind::Word, QStringLiteral("SELECT ")},
                    Token{TokenKind::Word, parts.join(QLatin1StringView("__"))}};
        const int args = nextSignificant(tokens, i);
        if (args < n && tokens[args].isPunct(QLatin1StringView("(")))
            call += tokens.mid(args);
        else if (args < n)
            blockError(tokens[args].text);
        else
            call.append(Token{TokenKind::Punct, QStringLiteral("()")});
        return statement(call, loopVariables);
    }

    SqlStatement statement(const Tokens &tokens, const QStringList &loopVariables)
    {
        const int firstWord = nextSignificant(tokens, 0);
        if (firstWord < tokens.size() && tokens[firstWord].isWord(QLatin1StringView("MERGE")))
            notEmulated(QStringLiteral("MERGE"));
        SqlStatement result;
        Tokens out;
        out.reserve(tokens.size());
        const int n = int(tokens.size());
        auto previous = [&out]() -> const Token * {
            for (auto k = out.size() - 1; k >= 0; --k)
                if (!out[k].isBlank())
                    return &out[k];
            return nullptr;
        };
        auto word = [](const QString &text) { return Token{TokenKind::Word, text}; };
        const QSet<QString> advancing = sequencesAdvanced(tokens);
        const QSet<QString> namedByColumns = tablesNamingColumns(tokens);
        QSet<QString> drawn;

        for (int i = 0; i < n;) {
            const Token &t = tokens[i];
            if (t.kind == TokenKind::Parameter) {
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
            QStringList parts{t.text};
            bool quoted = t.kind == TokenKind::QuotedName;
            int j = i + 1;
            while (j + 1 < n && tokens[j].isPunct(QLatin1StringView(".")) && tokens[j + 1].isName()) {
                parts.append(tokens[j + 1].text);
                quoted = quoted || tokens[j + 1].kind == TokenKind::QuotedName;
                j += 2;
            }
            const int nextIndex = nextSignificant(tokens, j);
            const Token *next = nextIndex < n ? &tokens[nextIndex] : nullptr;
            const bool callFollows = next && next->isPunct(QLatin1StringView("("));
            const Token *before = previous();
            i = j;

            if (quoted) {
                out += tokens.mid(i - (2 * parts.size() - 1), 2 * parts.size() - 1);
                continue;
            }
            if (parts.size() == 1) {
                const QString &w = parts.first();
                if (!callFollows && m_variables.contains(w.toUpper())) {
                    out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                    result.placeholders.append(u'.' + w.toUpper());
                } else if (!callFollows && isOneOf(t, {"SYSDATE", "USER", "UID"})) {
                    out.append(word(w.toLower() + QStringLiteral("()")));
                } else if (t.isWord(QLatin1StringView("FROM")) && next && next->isWord(QLatin1StringView("DUAL"))
                           && !(nextIndex + 1 < n && tokens[nextIndex + 1].isPunct(QLatin1StringView(".")))) {
                    i = nextIndex + 1; // SQLite selects without FROM
                } else if (t.isWord(QLatin1StringView("DELETE")) && startsStatement(before)
                           && !(next && next->isWord(QLatin1StringView("FROM")))) {
                    out.append(t);
                    out.append(word(QStringLiteral(" FROM")));
                } else {
                    out.append(t);
                }
                continue;
            }
            const QString last = parts.last();
            if (last.compare(QLatin1StringView("NEXTVAL"), Qt::CaseInsensitive) == 0
                || last.compare(QLatin1StringView("CURRVAL"), Qt::CaseInsensitive) == 0) {
                const QString sequence = parts.mid(0, parts.size() - 1).join(u'.');
                // One row takes one value of a sequence: its first reference draws it
                // (also a CURRVAL before the NEXTVAL), the others repeat it.
                const QString key = sequence.toUpper();
                QString function = last.toLower();
                if (advancing.contains(key))
                    function = drawn.contains(key) ? QStringLiteral("currval") : QStringLiteral("nextval");
                drawn.insert(key);
                out.append(word(function + u'(' + quoteLiteral(sequence) + u')'));
                continue;
            }
            if (parts.size() == 2 && loopVariables.contains(parts.first(), Qt::CaseInsensitive)) {
                out.append(Token{TokenKind::Punct, QStringLiteral("?")});
                result.placeholders.append(parts.first() + u'.' + parts.last());
                continue;
            }
            const QString engineName = parts[0] + QStringLiteral("__") + parts[1];
            const QString key = engineName.toLower();
            if (parts.size() == 2) {
                const bool defines = before && isOneOf(*before, {"TABLE", "VIEW", "EXISTS"});
                if (defines) {
                    if (!isKnownTable(key))
                        m_created.append(key);
                    out.append(word(engineName));
                } else if (isKnownTable(key)) {
                    out.append(word(engineName));
                    // Oracle lets a query name an unaliased table by its own name.
                    if (before && isOneOf(*before, {"FROM", "JOIN"}) && !deleteTarget(out) && endsTableReference(next))
                        out.append(word(QStringLiteral(" ") + parts[1]));
                    else if (before && before->isPunct(QLatin1StringView(",")) && endsTableReference(next))
                        out.append(word(QStringLiteral(" ") + parts[1]));
                    // The target of UPDATE or DELETE, when schema.table.column names its columns.
                    else if (before && (before->isWord(QLatin1StringView("UPDATE")) || deleteTarget(out))
                             && namedByColumns.contains(key) && endsTableReference(next))
                        out.append(word(QStringLiteral(" AS ") + parts[1]));
                } else if (callFollows) {
                    out.append(word(engineName));
                } else {
                    out.append(word(parts.join(u'.')));
                }
                continue;
            }
            if (parts.size() == 3 && isKnownTable(key)) {
                out.append(word(parts[1] + u'.' + parts[2]));
                continue;
            }
            out.append(word(parts.join(QLatin1StringView("__")) + (callFollows ? QString() : QStringLiteral("()"))));
        }
        const int first = nextSignificant(out, 0);
        // Definitions are written in the engine's own SQL.
        if (first >= out.size() || !out[first].isWord(QLatin1StringView("CREATE")))
            result.dateColumns = rewriteExpressions(out, m_columns).dateColumns;
        limitRownum(out);
        keepHintedViewsApart(out);
        result.text = join(out);
        return result;
    }

    // The sequences a statement advances (owner.seq.NEXTVAL), upper case.
    static QSet<QString> sequencesAdvanced(const Tokens &tokens)
    {
        QSet<QString> sequences;
        for (int i = 2; i < tokens.size(); ++i) {
            if (!tokens[i].isWord(QLatin1StringView("NEXTVAL")) || !tokens[i - 1].isPunct(QLatin1StringView(".")))
                continue;
            QStringList parts;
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
        return !before || before->isPunct(QLatin1StringView(";")) || isOneOf(*before, {"BEGIN", "THEN", "ELSE", "LOOP"});
    }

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

    static bool isPunct(const Token &t, const char *p) { return t.isPunct(QLatin1StringView(p)); }

    // ROWNUM numbers the rows as they pass WHERE, before grouping and ORDER BY:
    // "ROWNUM <= n" becomes "LIMIT n" of the rows of its level, taken before the
    // level's aggregation or ordering when it has any; ROWNUM in a select list is
    // the row's number.
    static void limitRownum(Tokens &out)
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
            if (isPunct(out[op], "="))
                limit = value == 1 ? 1 : 0;
            else if (isPunct(out[op], "<="))
                limit = value;
            else if (isPunct(out[op], "<"))
                limit = value - 1;
            else
                throw DatabaseError(QStringLiteral("ROWNUM: only ROWNUM = n, <= n or < n is supported"));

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

            const int end = endOfLevel(out, from);
            const Token limitToken{TokenKind::Word, QStringLiteral(" LIMIT %1 ").arg(limit)};
            if (!limitBeforeGrouping(out, from, end, limitToken))
                out.insert(end, limitToken);
            k = from;
        }
    }

    // The server's NO_MERGE hint in a view's own query block keeps the view apart from
    // the query around it. The engine merges a view into it, and then runs the outer
    // conditions on every row before the view's ORDER BY; a view with a LIMIT, here
    // LIMIT -1 (none), is read in its order instead, and the outer conditions only run
    // on the rows taken. A view that ends with a LIMIT already (limitRownum's) is left
    // as it is.
    static void keepHintedViewsApart(Tokens &out)
    {
        static const QRegularExpression noMerge(QStringLiteral("^/\\*\\+.*\\bNO_MERGE\\b(?!\\s*\\()"),
                                                QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
        for (int k = 0; k < out.size(); ++k) {
            if (out[k].kind != TokenKind::Comment || !noMerge.match(out[k].text).hasMatch())
                continue;
            const int select = previousSignificant(out, k - 1);
            const int open = previousSignificant(out, select - 1);
            if (open < 0 || !out[select].isWord(QLatin1StringView("SELECT")) || !isPunct(out[open], "("))
                continue;
            const int close = endOfLevel(out, k + 1);
            if (close >= out.size() || !isPunct(out[close], ")"))
                continue;
            const Token &last = out[previousSignificant(out, close - 1)];
            if (last.kind == TokenKind::Word
                && last.text.trimmed().startsWith(QLatin1StringView("LIMIT"), Qt::CaseInsensitive))
                continue;
            out.insert(close, Token{TokenKind::Word, QStringLiteral(" LIMIT -1 ")});
        }
    }

    // At the level of the condition that stood at `at` (ending at `end`): when the
    // level groups, aggregates or orders, its single source becomes
    // "(SELECT * FROM source WHERE ... LIMIT n) alias".
    static bool limitBeforeGrouping(Tokens &out, int at, int end, const Token &limitToken)
    {
        int select = -1;
        int depth = 0;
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
            if (fromWord < 0) {
                if (t.isWord(QLatin1StringView("FROM")))
                    fromWord = k;
                else if (isOneOf(t, {"DISTINCT", "UNIQUE", "COUNT", "SUM", "MIN", "MAX", "AVG"}))
                    groups = true;
            } else if (tail == end && isOneOf(t, {"GROUP", "HAVING", "ORDER", "UNION", "MINUS", "INTERSECT",
                                                  "EXCEPT"})) {
                tail = k;
                groups = groups || isOneOf(t, {"GROUP", "ORDER", "HAVING"});
            }
        }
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
            else if (depth == 0 && (isPunct(out[k], ",") || isOneOf(out[k], {"JOIN"})))
                notEmulated(QStringLiteral("ROWNUM over a join with grouping or ORDER BY"));
            else if (depth == 0 && out[k].kind == TokenKind::Word)
                names.append(k);
        }
        const QString alias = names.size() >= 2 ? out[names.last()].text.trimmed() : QStringLiteral("ora_rownum");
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

    bool isKnownTable(const QString &key) const
    {
        return m_knownTables.contains(key) || m_created.contains(key);
    }

    const QSet<QString> &m_knownTables;
    const ColumnNames &m_columns;
    QStringList m_variables; // the block's, upper case
    QStringList m_created; // engine names, lower case, in order
};

} // namespace

SqlProgram rewriteForSqlite(const QString &sql, const QSet<QString> &knownTables, const ColumnNames &columns)
{
    return Rewriter(knownTables, columns).program(sql);
}


} // namespace Platform
