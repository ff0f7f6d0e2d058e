#pragma once

#include "sql/sqltokenizer.h"

// The server's ROWNUM and NO_MERGE for an engine that has neither, over the tokens of
// a statement whose names the dialect already mapped.
namespace Platform::Sql {

// ROWNUM numbers the rows as they pass WHERE, before grouping and ORDER BY:
// "ROWNUM <= n" becomes "LIMIT n" of the rows of its level, taken before the level's
// aggregation or ordering when it has any; ROWNUM in a select list is the row's number.
void limitRownum(Tokens &out);

// The server's NO_MERGE hint in a view's own query block keeps the view apart from the
// query around it. An engine that merges the view into it runs the outer conditions on
// every row before the view's ORDER BY; the fence (a LIMIT or OFFSET that takes every
// row) makes it read the view in its order, the outer conditions only on the rows taken.
// A view that ends with a LIMIT already (limitRownum's) is left as it is.
void keepHintedViewsApart(Tokens &out, const QString &fence);

} // namespace Platform::Sql
