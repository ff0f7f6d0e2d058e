#pragma once

#include "sql/sqltokenizer.h"

#include <QList>
#include <QSet>
#include <QString>

// Oracle's meaning of a statement's expressions, for an engine that emulates the server
// (docs/architecture.md, "The SQLite dialect"): `||` ignores NULL, `/` never
// divides as integers, `''` is NULL, NULLs sort last ascending, TRUNC and ROUND
// of a date work on days, a text compared with a number becomes a number, a date
// turned into text takes the session's date format; and which result columns are
// date expressions.
namespace Platform::Sql {

// What the schema says of columns by name (lower case), in every table that has them.
struct ColumnNames
{
    QSet<QString> dates;   // declared DATE
    QSet<QString> notNull; // NOT NULL or primary key: ordering them needs no NULLS clause
    QSet<QString> numbers; // declared NUMBER (or another numeric type) in every table that has them
    QSet<QString> texts;   // declared VARCHAR2, CHAR or CLOB in every table that has them
};

struct ExpressionResult
{
    // Per result column of the statement's first select list, whether it is a
    // date expression (SYSDATE, a DATE column, date arithmetic, MAX of a date...);
    // empty when none is.
    QList<bool> dateColumns;
};

// What the engine's values are like.
struct ExpressionRules
{
    // Its values carry their types (PostgreSQL): every operand of || and CONCAT becomes
    // text through the engine's concat_text(x), which knows a date or a number by its
    // type; DECODE becomes a CASE that compares as the first search's type.
    bool typedValues = false;
};

// Rewrites the tokens of one statement whose names and parameters the dialect
// already mapped. Throws DatabaseError naming a construct that is not emulated.
ExpressionResult rewriteExpressions(Tokens &tokens, const ColumnNames &columns, const ExpressionRules &rules = {});

} // namespace Platform::Sql
