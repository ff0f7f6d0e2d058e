#pragma once

#include "sessionscript.h"

#include "erpdb/embeddeddatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Host {

// Distinct exit codes, so that scripts and tests can tell the failures apart.
enum ExitCode {
    Success = 0,
    Failure = 1,            // anything else, said on stderr (a scripted session that could not go on)
    MissingLibrary = 2,
    MissingExport = 3,
    DatabaseUnavailable = 4, // cannot open, create or log on
    LibraryReported = 5,     // the library showed an error message
    BadOptions = 64,         // as sysexits' EX_USAGE; a script line not understood too
};

struct Options
{
    QString databaseFolder;
    bool databaseGiven = false; // --db given: no alias of the workstation chooses a server
    // --db postgresql://...: the database on that server, the folder unused.
    std::optional<ErpDb::ServerOptions> server;
    int company = 1;
    int language = 1;
    bool modal = true;
    QString library;
    QString user;           // empty: the settings file's, else the demo operator
    QString settingsFile;
    bool demoPassword = false; // the demo user's default when nothing gives a password
    QString script;
    QList<SessionCommand> scriptCommands;
    bool scanner = false;   // the virtual scanner, for a person to scan into
    QString screenshot;
};

struct ParseResult
{
    std::optional<Options> options; // empty with an error, or after help
    QString error;
    QString help;                   // set when --help or --version was asked: the text to print
};

// Parses the arguments as QApplication left them (program name first).
ParseResult parseOptions(const QStringList &arguments);

// "host 1.2.3", with the name the program was started as.
QString versionText();
QString defaultDatabaseFolder();
// The host's own files for a server's database (the aliases, the demo session's collector
// files), one folder for each.
QString serverWorkFolder(const ErpDb::ServerOptions &server);
QString defaultLibrary();
QString defaultSettingsFile();

} // namespace Host
