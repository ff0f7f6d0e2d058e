/*
 * Wraps the statement unchanged in a one-step program and lists its parameter tokens in order of
 * appearance, a repeated name once for each occurrence.
 */
#include "oracledialect.h"

#include "sql/sqltokenizer.h"

namespace Platform {

SqlProgram OracleDialect::translate(const QString &sql) const
{
    SqlStatement statement;
    statement.text = sql;
    statement.positional = false;
    for (const Sql::Token &t : Sql::tokenize(sql))
        if (t.kind == Sql::TokenKind::Parameter)
            statement.placeholders.append(t.text);
    SqlProgram program;
    SqlStep step;
    step.statement = statement;
    program.steps.append(step);
    return program;
}

} // namespace Platform
