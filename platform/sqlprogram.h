#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
};

// What one query text becomes for a driver: one statement, or the steps of an
// anonymous block that the query layer runs itself.
struct SqlStep
{
    enum class Kind { Statement, Commit, Loop };
    Kind kind = Kind::Statement;
    SqlStatement statement;  // Statement; the cursor query of a Loop
    QString loopVariable;    // Loop
    QList<SqlStep> body;     // Loop
};

struct SqlProgram
{
    QList<SqlStep> steps;
    bool isBlock = false;
    QStringList createdTables;    // engine names the statement defines, lower case
    bool carriesPassword = false; // SET ROLE ... IDENTIFIED BY: never kept beyond its run
};

} // namespace Platform
