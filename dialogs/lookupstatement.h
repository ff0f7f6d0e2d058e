#pragma once

#include <QString>
#include <QStringList>

// The statement of the lookup dialogs as a list of lines: the caller's statement
// wrapped as a derived table, a condition between the WHERE and ORDER BY markers
// and an ordering after the ORDER BY marker. Plain functions, so that the layout
// and its invariants are tested without a window and shared by the lookup family.
namespace LookupStatement {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

enum class CaseOption { Maiusculas, Minusculas, Identico };

// The operators in the order the lookup offers them.
QStringList operators();

// An operator's or a result column's name as the operator reads it, in the session's
// language (the library's lookups' own names; any other as it is). The statement
// keeps the name.
QString displayName(const QString &name);

// A result column named in the statement: between double quotes, inner ones doubled.
QString quotedName(const QString &name);

// "SELECT * FROM (", sql, ")", the two markers and, with orderField, the ordering.
QStringList build(const QString &sql, const QString &orderField);

// "SELECT T.*  FROM (", sql, ") T " and the two markers: the multi-select lookup's layout.
QStringList buildAliased(const QString &sql);

// The search text as it travels as data: blanks and control characters gone from
// both ends, NUL characters gone (SQLite ends a statement's text at one).
QString trimmedValue(const QString &text);

// Replaces the condition between the markers (there is at most one).
void setCondition(QStringList &lines, const QString &condition);

// Replaces the ordering: the ORDER BY marker and one ordering line end the statement.
void setOrdering(QStringList &lines, const QString &field);

// Upper("name"), Lower("name") or "name".
QString columnExpression(CaseOption option, const QString &column);

// The search text as compared: only a-z or A-Z change, accented letters never do.
QString caseValue(CaseOption option, const QString &text);

// The predicate of a condition; the value always stays one text literal.
QString predicate(const QString &operador, const QString &valor);

// "WHERE " + column expression + " " + predicate.
QString condition(CaseOption option, const QString &column, const QString &operador, const QString &text);

} // namespace LookupStatement
