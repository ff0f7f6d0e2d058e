/*
 * Turns the command line into an Options value, or into an error or help text when there is
 * nothing to run. parseOptions checks syntax, help, stray arguments, exclusive switches and then
 * the values, and returns at the first failure with no options set. The script is read and the
 * screenshot's folder looked up here, while the database folder, library and settings file are
 * taken unchecked. The default paths depend on the application object and its names, which must be
 * set up first.
 */
#include "options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Host {

QString defaultDatabaseFolder()
{
    // AppDataLocation is built from the organization and application names, so changing either
    // moves the default database. The path is only joined here; the folder need not exist.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("demo-db"));
}

QString defaultLibrary()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libenderecamentocaixa.so"));
}

QString defaultSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("host.ini"));
}

namespace {

// Gives the number when the text is a decimal integer within min and max, both included. With 1 to
// 3, "3" gives 3, while "4", "2x" and an empty text give nothing.
std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt returns 0 for text it cannot read or that overflows an int, so ok tells a real 0 from
    // a failure.
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

ParseResult parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the box-addressing plug-in as the ERP client does: opens the embedded ERP database "
        "(created with a demo plant on first use), logs on, hands the session over and calls "
        "DBSync, Ex_F_EnderecamentoCaixa and LibExit.\n"
        "The password comes from ERP_PASSWORD, else from the settings file ([logon] password=), "
        "else it is the demo user's default."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("Folder of the embedded database (default %1).").arg(defaultDatabaseFolder()),
                                QStringLiteral("folder"), defaultDatabaseFolder());
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Company of the session (default 1)."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("1 Portuguese, 2 Spanish, 3 English (default 1)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption modal(QStringLiteral("modal"), QStringLiteral("Open the screen modally (default)."));
    const QCommandLineOption modeless(QStringLiteral("modeless"), QStringLiteral("Open the screen modeless."));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("The plug-in to load (default: beside this program)."),
                                     QStringLiteral("path"), defaultLibrary());
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Database user (default: the settings file's, else OPERADOR)."),
                                  QStringLiteral("name"));
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Settings file (default %1).").arg(defaultSettingsFile()),
                                      QStringLiteral("file"), defaultSettingsFile());
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Work in the screen as the file says, one command a line: "
                                                   "camara CODE, endereco CODE, etiqueta LABEL (through the "
                                                   "virtual scanner), digita LABEL (typed)."),
                                    QStringLiteral("file"));
    const QCommandLineOption scanner(QStringLiteral("scanner"),
                                     QStringLiteral("Open a virtual scanner (socat) and say how to scan into it."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                       QStringLiteral("Save the screen as PNG once shown, then close it."),
                                       QStringLiteral("file"));
    parser.addOptions({db, company, language, modal, modeless, library, user, settings, script, scanner, screenshot});

    ParseResult result;
    // Unlike process(), parse() neither prints nor ends the program. It comes before the help
    // test, so an unknown option beside --help is reported as an error.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.help = parser.helpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return result;
    }
    if (parser.isSet(modal) && parser.isSet(modeless)) {
        result.error = QStringLiteral("--modal and --modeless exclude each other.");
        return result;
    }

    Options options;
    const std::optional<int> companyValue = wholeNumber(parser.value(company), 1, 999999);
    if (!companyValue) {
        result.error = QStringLiteral("--company takes a positive whole number, not \"%1\".").arg(parser.value(company));
        return result;
    }
    const std::optional<int> languageValue = wholeNumber(parser.value(language), 1, 3);
    if (!languageValue) {
        result.error = QStringLiteral("--language takes 1, 2 or 3, not \"%1\".").arg(parser.value(language));
        return result;
    }
    options.company = *companyValue;
    options.language = *languageValue;
    // Modal is the default, so --modal matters only in the exclusion check above.
    options.modal = !parser.isSet(modeless);
    // Relative paths are fixed to the working directory of this moment: from /tmp, "data/../db"
    // becomes "/tmp/db".
    options.databaseFolder = QDir::cleanPath(QFileInfo(parser.value(db)).absoluteFilePath());
    // dlopen searches the loader's directories for a name without a slash; an absolute path names
    // one file.
    options.library = QFileInfo(parser.value(library)).absoluteFilePath();
    options.user = parser.value(user).trimmed();
    options.settingsFile = parser.value(settings);
    if (parser.isSet(script)) {
        options.script = parser.value(script);
        if (!QFileInfo(options.script).isFile()) {
            result.error = QStringLiteral("--script: no file \"%1\".").arg(options.script);
            return result;
        }
        const ParsedScript parsed = readScript(options.script);
        if (!parsed.error.isEmpty()) {
            // Both texts go in with one arg call, so a "%2" inside the script's path is not taken
            // for the placeholder.
            result.error = QStringLiteral("--script %1, %2").arg(options.script, parsed.error);
            return result;
        }
        options.scriptCommands = parsed.commands;
    }
    options.scanner = parser.isSet(scanner);
    if (parser.isSet(screenshot)) {
        options.screenshot = QFileInfo(parser.value(screenshot)).absoluteFilePath();
        // The picture is saved late in a run, so a missing folder is caught now. For "shots/a.png"
        // from /tmp, /tmp/shots must exist; the file itself need not.
        if (!QFileInfo(QFileInfo(options.screenshot).absolutePath()).isDir()) {
            result.error = QStringLiteral("--screenshot: no folder for \"%1\".").arg(options.screenshot);
            return result;
        }
    }
    // Set last, so that each early return above leaves options empty.
    result.options = options;
    return result;
}

} // namespace Host
