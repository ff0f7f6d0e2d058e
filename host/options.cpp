/*
 * Turns the command line into a filled-in Options record, or into an error or a text to print, and
 * works out the default paths that stand in for options not given. Parsing runs in stages: the
 * option table is built with its defaults, the arguments are parsed, help and version are
 * answered, conflicts are refused, and then values are checked and stored one after another. The
 * first problem ends the run. The path helpers only compose names and create no folder. They take
 * their answers from the application object and its names, so those must be set up before the
 * helpers or the parser are called.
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
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("demo-db"));
}

// A host may be a socket folder, whose slashes would split the name into nested folders, so each
// becomes an underscore. Host /var/run/postgresql, port 5432 and database erp give the folder
// servidor-_var_run_postgresql-5432-erp. Port and database are part of the name, so two databases
// on one server keep their files apart.
QString serverWorkFolder(const ErpDb::ServerOptions &server)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("servidor-%1-%2-%3")
                      .arg(QString(server.host).replace(u'/', u'_'))
                      .arg(server.port)
                      .arg(server.database));
}

QString defaultLibrary()
{
    // Built, the plug-in lies beside the host; installed, in the library folder, found
    // from the host's own folder so that the installed tree can move as a whole.
    const QDir own(QCoreApplication::applicationDirPath());
    const QString beside = own.filePath(QStringLiteral("libenderecamentocaixa.so"));
    if (QFileInfo::exists(beside))
        return beside;
    // Returned without a look at the disk: when neither place holds the plug-in, the caller still
    // gets a path, and the failure shows only on loading. cleanPath folds any ".." steps between
    // the host's folder and the library's.
    return QDir::cleanPath(own.filePath(QStringLiteral(HOST_INSTALLED_LIBRARY)));
}

QString defaultSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("host.ini"));
}

namespace {

// Gives a value only when the whole text is a decimal integer within min and max, both included.
// With 1 to 3, "3" passes, while "4", "2.5" and an empty text give nullopt.
std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // ok is tested first because toInt returns 0 on failure, which a range containing 0 would let
    // through. A number too large for int also clears ok.
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

// What --help adds after the options: the script's commands and the exit codes
// (host/README.md and the manual page say more).
constexpr char kHelpEnd[] = R"(
Script commands (--script FILE, one a line; blank lines and lines starting with # are skipped):
  camara CODE                       types the chamber's code into EditCamara and presses Enter
  endereco CODE                     the same with EdtEndereco; 0 is the chamber alone
  etiqueta LABEL                    reads a label through the virtual scanner
  digita LABEL                      types the label into EditCodBar at a person's pace, then Enter
  escaneia LABEL                    a keyboard scanner types the label and Enter where the focus is
  rajada LABEL LABEL ...            a scanner's burst: every label in one write
  importa LAYOUT FILE               imports the collector file with that layout
  testa LABEL                       tests the label on "Testar Etiqueta": its lines, nothing written
  desfaz N [USUARIO]                undoes the N newest readings on "Desfazer", approved by USUARIO
                                    (SUPERVISOR; password: ERP_APPROVAL_PASSWORD, else the demo's)
  transferir ORIGEM END_ORIGEM DESTINO END_DESTINO
                                    moves an address's boxes on "Transferir de Câmara"
  transferir-selecionadas DESTINO [CAIXA ...]
                                    moves the selected boxes of the list to the chamber
  contabilizacao N                  a failed online accounting with N inconsistencies
  pausa MS                          waits MS milliseconds (at most 60000)
  repete SEGUNDOS ... fim           the lines between again until SEGUNDOS have passed
  (câmara, endereço and contabilização are understood too)

Exit codes: 0 done; 1 any other failure; 2 the library cannot be loaded; 3 it lacks an
export; 4 the database cannot be opened, the log-on is refused or cancelled, or no
password is given offscreen; 5 the library showed an error message or its error dialog;
64 bad options or a script line not understood. SIGTERM and SIGINT end the host at once,
the virtual scanner's folder removed.
)";

} // namespace

QString versionText()
{
    return QStringLiteral("%1 %2\n").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                         QStringLiteral(ENDERECAMENTO_VERSION));
}

// Exactly one outcome is filled in: options on success, error on a refusal, help when a text was
// asked for. The caller must look at which one is set before using options.
ParseResult parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Loads the box-addressing plug-in as the ERP client does: opens the embedded ERP database "
        "(created with a demo plant on first use) or the ERP database on a PostgreSQL server, logs on, "
        "hands the session over and calls DBSync, Ex_F_EnderecamentoCaixa and LibExit.\n"
        "The password comes from ERP_PASSWORD, else from the settings file ([logon] password=), "
        "else, with --demo-password, it is the demo user's default; else the host asks for it in a "
        "log-on dialog (with a display) or ends (offscreen). On a server the connection logs in as "
        "the address's user with its password from libpq's settings (PGPASSFILE, ~/.pgpass, "
        "PGPASSWORD); an address without a user, or naming the log-on user, logs in as that user "
        "with the log-on password, as does the alias Data_Base with Driver=QPSQL when --db is not "
        "given."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // The default is given twice on purpose: once inside the help text and once as the value the
    // parser returns when --db is absent.
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("Folder of the embedded database (default %1, unless the workstation's "
                                               "alias Data_Base names a PostgreSQL server), or a database on a "
                                               "PostgreSQL server: postgresql://USER@HOST:PORT/DATABASE (HOST may be a "
                                               "socket folder, percent-encoded, or ?host=FOLDER; no password in it).")
                                    .arg(defaultDatabaseFolder()),
                                QStringLiteral("folder|url"), defaultDatabaseFolder());
    // Defaults are texts, so an absent --company or --language passes through the same range check
    // as a typed one.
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
    const QCommandLineOption demoPassword(QStringLiteral("demo-password"),
                                          QStringLiteral("Without a password configured, log on with the demo "
                                                         "user's default (the demo database and tests only)."));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Work in the screen as the file says, one command a line "
                                                   "(below), through the virtual scanner."),
                                    QStringLiteral("file"));
    const QCommandLineOption scanner(QStringLiteral("scanner"),
                                     QStringLiteral("Open a virtual scanner (socat) and say how to scan into it."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                       QStringLiteral("Save the screen as PNG once shown, then close it."),
                                       QStringLiteral("file"));
    parser.addOptions(
        {db, company, language, modal, modeless, library, user, settings, demoPassword, script, scanner, screenshot});

    ParseResult result;
    // parse(), unlike process(), neither prints nor exits, which leaves output and exit code to
    // the caller. It fails on an unknown option or a missing value, and it comes before the help
    // test, so --help beside an unknown option yields the error.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        // The closing text holds accented letters as UTF-8 bytes, hence the explicit conversion.
        result.help = parser.helpText() + QString::fromUtf8(kHelpEnd);
        return result;
    }
    if (parser.isSet(version)) {
        result.help = versionText();
        return result;
    }
    // Tested after help and version, so a stray word beside --help still gets the help. No option
    // here is positional; only the first stray word is named.
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return result;
    }
    if (parser.isSet(modal) && parser.isSet(modeless)) {
        result.error = QStringLiteral("--modal and --modeless exclude each other.");
        return result;
    }

    Options options;
    // 0 and 1000000 are both refused, the limits 1 and 999999 accepted.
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
    // --modal itself changes nothing here, being the default; it counts only in the conflict test
    // above.
    options.modal = !parser.isSet(modeless);
    // Must be asked of the parser: value(db) is filled by the default too, so it cannot tell
    // whether the option was typed.
    options.databaseGiven = parser.isSet(db);
    // Matching the scheme without its slashes sends a mistyped address such as postgresql:/host to
    // the URL reader, which can explain it, instead of taking it for a folder name. A folder that
    // really starts so can be written ./postgres:x.
    if (const QString value = parser.value(db); value.startsWith(QLatin1StringView("postgresql:"))
                                                || value.startsWith(QLatin1StringView("postgres:"))) {
        QString why;
        options.server = ErpDb::serverFromUrl(value, &why);
        if (!options.server) {
            result.error = QStringLiteral("--db: %1").arg(why);
            return result;
        }
        // Keeps the field a real folder path, so that the address never lands in it.
        options.databaseFolder = defaultDatabaseFolder();
    } else {
        // Fixed against the current folder now, so a later change of folder cannot move it: from
        // /home/op, "../db" becomes /home/db.
        options.databaseFolder = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
    }
    // Made absolute because dlopen looks up a name without a slash in the system's library
    // folders, not in the current one. Existence is not tested here, since a missing library has
    // its own exit code apart from bad options.
    options.library = QFileInfo(parser.value(library)).absoluteFilePath();
    // Stays empty when --user is absent or blank, which leaves the choice to the settings file.
    options.user = parser.value(user).trimmed();
    options.settingsFile = parser.value(settings);
    options.demoPassword = parser.isSet(demoPassword);
    if (parser.isSet(script)) {
        options.script = parser.value(script);
        // isFile also turns away a folder, which a plain existence test would accept.
        if (!QFileInfo(options.script).isFile()) {
            result.error = QStringLiteral("--script: no file \"%1\".").arg(options.script);
            return result;
        }
        // The whole script is read during option parsing, so a line not understood comes back as
        // an option error and no command list is handed on.
        const ParsedScript parsed = readScript(options.script);
        if (!parsed.error.isEmpty()) {
            result.error = QStringLiteral("--script %1, %2").arg(options.script, parsed.error);
            return result;
        }
        options.scriptCommands = parsed.commands;
    }
    options.scanner = parser.isSet(scanner);
    if (parser.isSet(screenshot)) {
        options.screenshot = QFileInfo(parser.value(screenshot)).absoluteFilePath();
        // The picture need not exist yet, but its folder must: for shots/a.png under /home/op,
        // that is /home/op/shots. Checking now spares a session whose picture could only fail at
        // the end; other write failures are still reported when the picture is saved.
        if (!QFileInfo(QFileInfo(options.screenshot).absolutePath()).isDir()) {
            result.error = QStringLiteral("--screenshot: no folder for \"%1\".").arg(options.screenshot);
            return result;
        }
    }
    // Assigned only here, after the last check, so no early return can leak a half-filled record.
    result.options = options;
    return result;
}

} // namespace Host
