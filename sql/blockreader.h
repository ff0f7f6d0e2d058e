#pragma once

#include "sql/sqlprogram.h"
#include "sql/sqltokenizer.h"

#include <QStringList>

// Reads an anonymous PL/SQL block into the steps BlockRunner runs, for any engine
// that cannot run the block whole: the reader finds the block's structure
// (declarations, loops, IF, assignments, SELECT ... INTO, routine calls); the
// engine's dialect writes each statement it finds.
namespace Platform::Sql {

// The names a statement inside a block may use besides the database's own.
struct BlockScope
{
    QStringList variables; // declared, and the counters of numeric loops, upper case: placeholders ".NAME"
    QStringList loopRows;  // the rows of the cursor loops around it, as written: placeholders "row.column"
};

// How one engine writes the statements the reader finds, in the server's SQL.
class StatementWriter
{
public:
    virtual ~StatementWriter() = default;
    // DML, a cursor's query, or the "SELECT ..." the reader makes of a value, a
    // condition ("SELECT CASE WHEN ... THEN 1 ELSE 0 END") or a range ("SELECT low, high").
    virtual SqlStatement statement(const Tokens &tokens, const BlockScope &scope) = 0;
    // A call of the routine named by the parts of its dotted name (unquoted); arguments
    // are the tokens from its opening parenthesis on, none when it has none.
    virtual SqlStatement call(const QStringList &routine, const Tokens &arguments, const BlockScope &scope) = 0;
};

// Whether the text is an anonymous block (it starts with BEGIN or DECLARE).
bool isBlock(const Tokens &tokens);

// The block's program. Throws DatabaseError with the server's message (PLS-...)
// for what it cannot read.
SqlProgram readBlock(const Tokens &tokens, StatementWriter &writer);

} // namespace Platform::Sql
