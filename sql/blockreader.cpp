/*
 * Turns the tokens of a PL/SQL anonymous block into a tree of steps: assignments, conditions,
 * loops, selects into variables, commits and plain statements. It is a recursive descent in which
 * the methods share a position i and move it past what they have consumed. Control flow and
 * variable names are settled here, while each SQL statement or procedure call is handed to the
 * StatementWriter together with its scope: the variables known so far and the rows of the
 * enclosing cursor loops. Malformed input throws an error worded like the server's, and no partial
 * program is returned.
 */
#include "blockreader.h"

#include "sql/errors.h"

namespace Platform::Sql {

namespace {


[[noreturn]] void blockError(const QString &near)
{
    throw DatabaseError(QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(near.left(40)));
}

[[noreturn]] void undeclared(const QString &name)
{
    throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
}

// Drops the outer quotes and halves doubled ones inside, so the token "a""b" gives a"b. An
// unquoted name comes back as written, with its case unchanged.
QString unquoteName(const Token &t)
{
    if (t.kind != TokenKind::QuotedName)
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
}

SqlStep statementStep(SqlStatement s)
{
    SqlStep step;
    step.statement = std::move(s);
    return step;
}

// Tokens up to the next semicolon outside parentheses; i ends after it.
Tokens untilSemicolon(const Tokens &tokens, int &i)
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
    // Running out of tokens means the semicolon is missing, and the error quotes what was
    // collected. On success the semicolon is skipped and is not part of the result.
    if (i >= n)
        blockError(join(statementTokens).trimmed());
    ++i;
    return statementTokens;
}

// Holds the state of one block while it is read. A single variable list serves the whole block,
// nested DECLARE sections included, so the order of reading decides which names a statement can
// see.
class Reader
{
public:
    explicit Reader(StatementWriter &writer) : m_writer(writer) {}

    SqlProgram program(const Tokens &tokens)
    {
        SqlProgram result;
        int i = nextSignificant(tokens, 0);
        if (i < tokens.size() && tokens[i].isWord(QLatin1StringView("DECLARE")))
            result.steps = declarations(tokens, ++i);
        // In both cases i stands on BEGIN: declarations stops on it without consuming it, and
        // without DECLARE it must be the first word. Tokens that isBlock refuses would lose their
        // first one here.
        ++i;
        result.steps += steps(tokens, i, {}, Until::End);
        result.isBlock = true;
        return result;
    }

private:
    // Tells steps which ending closes the run it is reading. EndIf also stops at ELSIF and ELSE.
    enum class Until { End, EndLoop, EndIf };

    BlockScope scope(const QStringList &loopRows) const { return BlockScope{m_variables, loopRows}; }

    SqlStatement statement(const Tokens &tokens, const QStringList &loopRows)
    {
        return m_writer.statement(tokens, scope(loopRows));
    }

    // "SELECT expression" over a block's tokens.
    SqlStatement valueOf(const Tokens &expression, const QStringList &loopRows)
    {
        return statement(tokenize(QStringLiteral("SELECT ")) + expression, loopRows);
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
            // Variables are kept in upper case because unquoted PL/SQL names ignore case; later
            // lookups convert the same way.
            const QString name = tokens[i].text.toUpper();
            const Tokens declaration = untilSemicolon(tokens, i);
            Tokens value{Token{TokenKind::Word, QStringLiteral("NULL")}};
            // Type and modifiers are passed over and not kept: "n NUMBER(5) := 3" assigns the
            // result of SELECT 3, and "n NUMBER(5)" that of SELECT NULL.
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
            // Added only after its own initial value has been written, so that value can use the
            // variables declared before it but not itself.
            m_variables.append(name);
        }
    }

    // IF condition THEN ... [ELSIF condition THEN ...] [ELSE ...] END IF;
    SqlStep ifStatement(const Tokens &tokens, int &i, const QStringList &loopRows)
    {
        SqlStep step;
        step.kind = SqlStep::Kind::If;
        const int n = int(tokens.size());
        // Each turn begins with i on IF, ELSIF or ELSE and adds one Branch to the body, in source
        // order. An ELSE branch is left without a condition statement.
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
                // SQL cannot select a bare condition, so it is turned into a number: "a > 1"
                // becomes SELECT CASE WHEN a > 1 THEN 1 ELSE 0 END. A condition that is NULL falls
                // to ELSE and gives 0, matching PL/SQL, where it does not count as true.
                branch.statement = statement(tokenize(QStringLiteral("SELECT CASE WHEN ")) + condition
                                                 + tokenize(QStringLiteral(" THEN 1 ELSE 0 END")),
                                             loopRows);
            }
            branch.body = steps(tokens, i, loopRows, Until::EndIf);
            step.body.append(branch);
            if (i < n && (tokens[i].isWord(QLatin1StringView("ELSIF")) || tokens[i].isWord(QLatin1StringView("ELSE"))))
                continue;
            return step;
        }
    }

    QList<SqlStep> steps(const Tokens &tokens, int &i, const QStringList &loopRows, Until until)
    {
        QList<SqlStep> result;
        const int n = int(tokens.size());
        for (;;) {
            i = nextSignificant(tokens, i);
            if (i >= n)
                blockError(QStringLiteral("end-of-file"));
            // Stays bound to the statement's first token and is still used after untilSemicolon
            // has moved i on; the token list is not changed meanwhile, so the reference remains
            // valid.
            const Token &t = tokens[i];
            // Returns without consuming the word, because ifStatement needs it to choose the next
            // kind of branch.
            if (until == Until::EndIf && (t.isWord(QLatin1StringView("ELSIF")) || t.isWord(QLatin1StringView("ELSE"))))
                return result;
            if (t.isWord(QLatin1StringView("END"))) {
                i = nextSignificant(tokens, i + 1);
                // A loop or an IF must name itself after END, so a wrongly nested ending throws
                // here. A plain block may carry a label instead, which is skipped.
                if (until != Until::End) {
                    const char *closing = until == Until::EndLoop ? "LOOP" : "IF";
                    if (i >= n || !tokens[i].isWord(QLatin1StringView(closing)))
                        blockError(QStringLiteral("END"));
                    i = nextSignificant(tokens, i + 1);
                } else if (i < n && tokens[i].kind == TokenKind::Word) {
                    i = nextSignificant(tokens, i + 1); // END label;
                }
                // The semicolon is optional, so a block whose last token is END is accepted.
                if (i < n && tokens[i].isPunct(QLatin1StringView(";")))
                    ++i;
                return result;
            }
            if (t.isWord(QLatin1StringView("BEGIN"))) {
                ++i;
                // A nested block gets no step of its own: its steps are added to the enclosing
                // list in order.
                result += steps(tokens, i, loopRows, Until::End);
                continue;
            }
            if (t.isWord(QLatin1StringView("DECLARE"))) {
                // The initial values become assignments at this place in the list. declarations
                // stops on BEGIN, which the next turn then reads as a nested block.
                result += declarations(tokens, ++i);
                continue;
            }
            if (t.isWord(QLatin1StringView("FOR"))) {
                result.append(loop(tokens, i, loopRows));
                continue;
            }
            if (t.isWord(QLatin1StringView("IF"))) {
                result.append(ifStatement(tokens, i, loopRows));
                continue;
            }
            const Tokens statementTokens = untilSemicolon(tokens, i);
            // The second significant token tells an assignment from the other statements: in
            // "total := total + 1" it is ":=", the target is TOTAL and the rest is written as
            // SELECT total + 1. This is tested before the keywords below.
            const int second = nextSignificant(statementTokens, nextSignificant(statementTokens, 0) + 1);
            if (second < statementTokens.size() && statementTokens[second].isPunct(QLatin1StringView(":="))) {
                SqlStep assign;
                assign.kind = SqlStep::Kind::Assign;
                assign.targets = {t.text.toUpper()};
                if (!m_variables.contains(assign.targets.first()))
                    undeclared(assign.targets.first());
                assign.statement = valueOf(statementTokens.mid(second + 1), loopRows);
                result.append(assign);
                continue;
            }
            if (t.isWord(QLatin1StringView("SELECT"))) {
                result.append(selectInto(statementTokens, loopRows));
                continue;
            }
            // COMMIT becomes a step without a statement, so the writer does not see it, and NULL
            // adds no step. Whatever matches none of these words is read as a procedure call.
            if (t.isWord(QLatin1StringView("COMMIT"))) {
                SqlStep commit;
                commit.kind = SqlStep::Kind::Commit;
                result.append(commit);
            } else if (t.isWord(QLatin1StringView("NULL"))) {
                // nothing to do
            } else if (t.isWordOf({"INSERT", "UPDATE", "DELETE", "MERGE", "WITH"})) {
                result.append(statementStep(statement(statementTokens, loopRows)));
            } else {
                result.append(statementStep(procedureCall(statementTokens, loopRows)));
            }
        }
    }

    // FOR r IN ( query ) LOOP statements END LOOP;
    SqlStep loop(const Tokens &tokens, int &i, const QStringList &loopRows)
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
        // What follows IN decides the kind of loop: an opening parenthesis starts a cursor query,
        // anything else is read as numeric bounds.
        if (k < n && !tokens[k].isPunct(QLatin1StringView("(")))
            return numericLoop(tokens, k, i, step.loopVariable, loopRows);
        if (k >= n)
            blockError(QStringLiteral("IN"));
        Tokens cursor;
        // Starts at 1 for the parenthesis already passed. In "(SELECT f(a) FROM t)" the inner pair
        // is kept and the outer one dropped.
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
        // Written with the outer rows only, since the query is evaluated before this loop has a
        // row. The body below gets a list extended by the new name, and the caller's list stays as
        // it was.
        step.statement = statement(cursor, loopRows);
        i = k + 1;
        step.body = steps(tokens, i, loopRows + QStringList{step.loopVariable}, Until::EndLoop);
        return step;
    }

    // FOR i IN [REVERSE] low..high LOOP statements END LOOP; the bounds are read once.
    SqlStep numericLoop(const Tokens &tokens, int k, int &i, const QString &variable, const QStringList &loopRows)
    {
        SqlStep step;
        step.kind = SqlStep::Kind::NumericLoop;
        // Upper case because the counter joins the variable list; a cursor loop's row name is kept
        // as written and travels in loopRows instead.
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
        // Both bounds become one query: "1..10" has its dots at position 1 and gives SELECT 1, 10.
        // REVERSE does not swap them and only sets the flag. The counter is not yet registered, so
        // the bounds cannot pick it up.
        step.statement = valueOf(tokenize(text.left(dots)) + tokenize(QStringLiteral(", ") + text.mid(dots + 2)),
                                 loopRows);
        i = k + 1;
        // The counter counts as a variable within the body only. If the name was already there it
        // is neither added nor removed, so an outer variable survives the loop.
        const bool known = m_variables.contains(step.loopVariable);
        if (!known)
            m_variables.append(step.loopVariable);
        step.body = steps(tokens, i, loopRows, Until::EndLoop);
        if (!known)
            m_variables.removeOne(step.loopVariable);
        return step;
    }

    // SELECT columns INTO variables FROM ...: one row, or the server's error.
    SqlStep selectInto(const Tokens &tokens, const QStringList &loopRows)
    {
        Tokens query;
        QStringList targets;
        int depth = 0;
        for (int k = 0; k < tokens.size(); ++k) {
            if (tokens[k].isPunct(QLatin1StringView("(")))
                ++depth;
            else if (tokens[k].isPunct(QLatin1StringView(")")))
                --depth;
            // Only the first INTO outside parentheses is cut out: "SELECT a, b INTO x, y FROM t"
            // leaves "SELECT a, b FROM t" with the targets X and Y. Each target must be declared.
            if (depth == 0 && targets.isEmpty() && tokens[k].isWord(QLatin1StringView("INTO"))) {
                for (++k; k < tokens.size() && !tokens[k].isWord(QLatin1StringView("FROM")); ++k)
                    if (tokens[k].kind == TokenKind::Word)
                        targets.append(tokens[k].text.toUpper());
                for (const QString &target : std::as_const(targets))
                    if (!m_variables.contains(target))
                        undeclared(target);
                // Keeps the words apart where the INTO list was removed. k now rests on FROM,
                // which is appended below, or past the end when there is none, hence the bounds
                // test.
                query.append(Token{TokenKind::Space, QStringLiteral(" ")});
            }
            if (k < tokens.size())
                query.append(tokens[k]);
        }
        // Inside a block a select must have somewhere to put its row, so one without targets is
        // refused before the writer is called.
        if (targets.isEmpty())
            throw DatabaseError(QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
        SqlStep step;
        step.kind = SqlStep::Kind::SelectInto;
        step.targets = targets;
        step.statement = statement(query, loopRows);
        return step;
    }

    // name[(arguments)]
    SqlStatement procedureCall(const Tokens &tokens, const QStringList &loopRows)
    {
        int i = nextSignificant(tokens, 0);
        QStringList parts;
        const int n = int(tokens.size());
        // Collects a qualified name: TORVI.PKG_TORVI.SET_EMPRESA(1) gives three parts. The dot
        // must touch both names; with a space beside it the name ends early and the parenthesis
        // test below throws.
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
        const int args = nextSignificant(tokens, i);
        if (args < n && !tokens[args].isPunct(QLatin1StringView("(")))
            blockError(tokens[args].text);
        // The arguments are passed with their parentheses, and a call without any passes an empty
        // token list.
        return m_writer.call(parts, args < n ? tokens.mid(args) : Tokens(), scope(loopRows));
    }

    StatementWriter &m_writer;
    QStringList m_variables; // the block's, upper case
};

} // namespace

bool isBlock(const Tokens &tokens)
{
    // The position may lie past the end when there is nothing significant, so an empty text is
    // simply not a block.
    const int first = nextSignificant(tokens, 0);
    return first < tokens.size() && tokens[first].isWordOf({"BEGIN", "DECLARE"});
}

SqlProgram readBlock(const Tokens &tokens, StatementWriter &writer)
{
    // A new Reader for each call keeps one block's variables from leaking into the next. It refers
    // to the writer without owning it.
    return Reader(writer).program(tokens);
}

} // namespace Platform::Sql
