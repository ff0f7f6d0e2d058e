#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Platform {

// A statement ready for the driver, with its placeholders in order. A placeholder
// names a parameter of the query or, inside a cursor loop, a column of the loop's
// row written "r.column".
struct SqlStatement
{
    QString text;
    QStringList placeholders;
    bool positional = true; // '?' placeholders; otherwise the driver binds :name itself
    // Result columns that hold dates the engine cannot report as such (date
    // expressions); empty when none.
    QList<bool> dateColumns;
    // Values the dialect sends beside the text as the server's own parameters ($1, ...),
    // never written into any statement's text: a role's password.
    QVariantList serverParameters;
};

// What one query text becomes for a driver: one statement, or the steps of an
// anonymous block that the query layer runs itself.
// A block's variables are placeholders written ".name"; a cursor loop's row "r.column".
struct SqlStep
{
    enum class Kind { Statement, Commit, Loop, NumericLoop, If, Branch, Assign, SelectInto };
    Kind kind = Kind::Statement;
    // Statement; the cursor query of a Loop; "SELECT low, high" of a NumericLoop;
    // "SELECT 1 or 0" of a Branch's condition (none for ELSE); "SELECT value" of
    // an Assign; the query of a SelectInto
    SqlStatement statement;
    QString loopVariable;    // Loop, NumericLoop
    bool reverse = false;    // NumericLoop
    QStringList targets;     // Assign, SelectInto: the variables, upper case
    QList<SqlStep> body;     // Loop, NumericLoop, Branch; the Branches of an If
};

struct SqlProgram
{
    QList<SqlStep> steps;
    bool isBlock = false;
    QStringList createdTables;    // engine names the statement defines, lower case
    bool carriesPassword = false; // SET ROLE ... IDENTIFIED BY: never kept beyond its run
};

} // namespace Platform
