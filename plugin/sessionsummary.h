#pragma once

#include <QString>
#include <QStringList>

class TDataModule_Library;

namespace Plugin {

// What the library knows of its session, for the placeholder screen. A value
// that could not be read holds the failure's text instead.
struct SessionSummary
{
    QString user;
    QString company;
    QString language;
    QStringList params; // secrets hidden
};

SessionSummary summarise(const TDataModule_Library &dataModule);

} // namespace Plugin
