// The ERP client in small: what it does for the plug-in, step by step on stdout.
#include "demosession.h"
#include "hostdatabase.h"
#include "logondialog.h"
#include "options.h"
#include "pluginlibrary.h"
#include "screenwatcher.h"
#include "scriptsession.h"
#include "signalend.h"
#include "soundlog.h"
#include "virtualscanner.h"

#include "erpdb/demoplant.h"
#include "erpdb/erpsqldriver.h"

#include "sql/databasealiases.h"
#include "sql/errors.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

using namespace Host;

namespace {

void say(const QString &text)
{
    // Flushed line by line, so that a reader on a pipe sees each step as it happens and in order
    // with what goes to stderr.
    std::fprintf(stdout, "host: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fprintf(stderr, "host: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

bool hasDisplay()
{
    // A variable that is set but empty counts as no display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

struct Credentials
{
    QString user;
    std::optional<QString> password; // none: nothing configured gives one
    QString passwordSource;          // where it came from, never the password itself
};

Credentials credentialsFor(const Options &options)
{
    QSettings settings(options.settingsFile, QSettings::IniFormat);
    Credentials c;
    c.user = !options.user.isEmpty() ? options.user
                                     : settings.value(QStringLiteral("logon/user"), QStringLiteral("OPERADOR")).toString();
    if (qEnvironmentVariableIsSet("ERP_PASSWORD")) {
        c.password = qEnvironmentVariable("ERP_PASSWORD");
        c.passwordSource = QStringLiteral("ERP_PASSWORD");
    } else if (settings.contains(QStringLiteral("logon/password"))) {
        c.password = settings.value(QStringLiteral("logon/password")).toString();
        c.passwordSource = QStringLiteral("settings file");
        const QFile::Permissions open = QFile::ReadGroup | QFile::ReadOther;
        if (QFile::permissions(options.settingsFile) & open)
            complain(QStringLiteral("warning: %1 holds a password and others can read it (chmod 600 it).")
                         .arg(options.settingsFile));
    } else if (options.demoPassword) {
        c.password = ErpDb::demoPassword(c.user);
        c.passwordSource = QStringLiteral("demo default");
    } else {
        c.passwordSource = QStringLiteral("log-on dialog");
    }
    return c;
}

// Where the server's database is, and as whom the connection logs in.
struct ServerTarget
{
    ErpDb::ServerOptions options;
    bool loginIsLogOnUser = false; // as the log-on user's role, with the log-on password
    QString rolePrefix;            // of that role (the alias's)
    bool fromAlias = false;
};

// --db's server; else, without --db, the workstation's alias Data_Base when it names one.
std::optional<ServerTarget> serverTarget(const Options &options, const QString &logOnUser)
{
    if (options.server) {
        ServerTarget target;
        target.options = *options.server;
        target.loginIsLogOnUser = options.server->user.isEmpty()
                                  || options.server->user.compare(logOnUser.trimmed(), Qt::CaseInsensitive) == 0;
        return target;
    }
    if (options.databaseGiven)
        return std::nullopt;
    const std::optional<Platform::DatabaseAlias> alias = Platform::DatabaseAliases::find(QStringLiteral("Data_Base"));
    if (!alias || alias->driver.compare(QLatin1StringView("QPSQL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    ServerTarget target;
    target.options.host = alias->host;
    target.options.port = alias->port > 0 ? alias->port : 5432;
    target.options.database = alias->database;
    target.loginIsLogOnUser = true;
    target.rolePrefix = alias->rolePrefix;
    target.fromAlias = true;
    return target;
}

// The settings a BDE session would hand over; the password is not among them.
QList<QPair<QString, QString>> handOverRows(const Options &options, const HostDatabase &database, const QString &user)
{
    // The order counts, because handOver numbers the rows by their place in this list.
    return {
        {QStringLiteral("SERVER NAME"), database.filePath()},
        {QStringLiteral("USER NAME"), user.toUpper()},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
    };
}

// A message box the watcher reported, or the error dialog, answered by a session or not.
bool libraryReported(const ScreenWatcher &watcher)
{
    return watcher.messagesSeen() > 0 || watcher.errorDialogsSeen() > 0;
}

int run(const Options &options, bool offscreen)
{
    // Offscreen, a run that asks for nothing else shows what the screen does.
    const bool demo = offscreen && options.script.isEmpty() && options.screenshot.isEmpty();
    Credentials credentials = credentialsFor(options);
    if (!credentials.password && offscreen) {
        // Nobody could type it: never a default the administrator did not choose.
        complain(QStringLiteral("no password for %1: set ERP_PASSWORD or [logon] password= in %2, or run with a "
                                "display to be asked (--demo-password takes the demo database's default)")
                     .arg(credentials.user.toUpper(), options.settingsFile));
        return DatabaseUnavailable;
    }
    // Started before the library is loaded, so that its work folder is the scanner's from the first.
    VirtualScanner scanner;
    // Ended by SIGTERM or SIGINT, the host leaves no private folder behind.
    SignalEnd signalEnd([&scanner](int signal) {
        complain(QStringLiteral("%1: ending at once, the session unfinished")
                     .arg(signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM")));
        scanner.stop();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    });
    if (demo || !options.script.isEmpty() || options.scanner) {
        if (!scanner.start()) {
            complain(QStringLiteral("cannot start the virtual scanner: %1").arg(scanner.errorText()));
            return Failure;
        }
        say(QStringLiteral("virtual scanner: %1 (the library reads %2, as %3 says)")
                .arg(scanner.scannerPath(), scanner.readerPath(), scanner.settingsPath()));
        if (options.scanner)
            say(QStringLiteral("to scan a label by hand: printf '%s\\r\\n' 31000000001 > %1").arg(scanner.scannerPath()));
    }

    PluginLibrary library;
    switch (library.load(options.library)) {
    case PluginLibrary::Status::MissingLibrary:
        complain(QStringLiteral("cannot load the library %1: %2").arg(options.library, library.error()));
        return MissingLibrary;
    case PluginLibrary::Status::MissingExport:
        complain(QStringLiteral("the library %1 is not the plug-in: %2").arg(options.library, library.error()));
        return MissingExport;
    case PluginLibrary::Status::Loaded:
        say(QStringLiteral("library loaded: %1").arg(options.library));
        break;
    }
    // The plug-in must see LibExit before it is unloaded, whatever happens below.
    auto unload = [&library] {
        library.libExit();
        say(QStringLiteral("LibExit called"));
        library.unload();
        say(QStringLiteral("library unloaded"));
    };

    HostDatabase database(QStringLiteral("erp-host"));
    std::optional<ServerTarget> server;
    try {
        server = serverTarget(options, credentials.user);
    } catch (const Platform::Error &e) {
        complain(QStringLiteral("cannot read the workstation's alias Data_Base: %1").arg(e.message()));
        unload();
        return DatabaseUnavailable;
    }
    // Throws Platform::Error; the password only for a server's login as the log-on user.
    auto openDatabase = [&](const QString &user, const QString &password) {
        bool filled = false;
        if (server) {
            ErpDb::ServerOptions login = server->options;
            if (server->loginIsLogOnUser) {
                login.user = server->rolePrefix + user.trimmed().toLower();
                login.password = password;
            }
            database.openServer(login, serverWorkFolder(server->options), !server->fromAlias);
        } else {
            filled = database.open(options.databaseFolder);
        }
        const HostDatabase::Counts c = database.counts();
        say(QStringLiteral("database %1: %2 (%3 companies, %4 chambers, %5 addresses, %6 boxes, "
                           "%7 open addressings, %8 users)")
                .arg(filled ? QStringLiteral("created with the demo plant") : QStringLiteral("opened"),
                     database.filePath())
                .arg(c.companies)
                .arg(c.chambers)
                .arg(c.addresses)
                .arg(c.boxes)
                .arg(c.openAddressings)
                .arg(c.users));
    };
    const QString where = server ? ErpDb::serverUrl(server->options) : QStringLiteral("in ") + options.databaseFolder;
    // Logging in as the log-on user waits for the password the dialog asks for.
    const bool openAtLogOn = server && server->loginIsLogOnUser && !credentials.password;
    if (!openAtLogOn) {
        try {
            openDatabase(credentials.user, credentials.password.value_or(QString()));
        } catch (const Platform::Error &e) {
            complain(QStringLiteral("cannot open the database %1: %2").arg(where, e.message()));
            unload();
            return DatabaseUnavailable;
        }
    }

    if (credentials.password) {
        try {
            database.logOn(credentials.user, *credentials.password, options.company);
        } catch (const Platform::Error &e) {
            complain(QStringLiteral("cannot log on as %1 (password from %2): %3")
                         .arg(credentials.user, credentials.passwordSource, e.message()));
            unload();
            return DatabaseUnavailable;
        }
    } else {
        // The operator types them, as at the ERP client's log-on, until one goes through or Cancel.
        LogOnDialog logOn(credentials.user, [&](const QString &user, const QString &password) {
            try {
                if (!database.isOpen())
                    openDatabase(user, password);
                database.logOn(user, password, options.company);
                return QString();
            } catch (const Platform::Error &e) {
                return e.message();
            }
        });
        if (logOn.exec() != QDialog::Accepted) {
            complain(QStringLiteral("log-on cancelled"));
            unload();
            return DatabaseUnavailable;
        }
        credentials.user = logOn.user();
    }
    say(QStringLiteral("logged on as %1 (password from %2), company %3")
            .arg(credentials.user.toUpper(), credentials.passwordSource)
            .arg(options.company));

    try {
        const auto rows = handOverRows(options, database, credentials.user);
        database.handOver(rows);
        QStringList names;
        for (const auto &row : rows)
            names.append(row.first);
        say(QStringLiteral("rows handed over: %1 (%2)").arg(rows.size()).arg(names.join(QStringLiteral(", "))));
    } catch (const Platform::Error &e) {
        complain(QStringLiteral("cannot write the hand-over rows: %1").arg(e.message()));
        unload();
        return DatabaseUnavailable;
    }

    // The commands of the session, when there is one.
    std::optional<QList<SessionCommand>> commands;
    QString sessionName;
    if (!options.script.isEmpty()) {
        commands = options.scriptCommands;
        sessionName = QStringLiteral("script ") + options.script;
    } else if (demo) {
        try {
            const DemoSession picked = demoSession(HostDatabase::alias(), options.company,
                                                   QDir(database.folder()).filePath(QStringLiteral("coletor")));
            commands = parseScript(picked.script).commands;
            sessionName = QStringLiteral("demo");
            say(QStringLiteral("built-in demo session: %1").arg(picked.description));
        } catch (const Platform::Error &e) {
            say(QStringLiteral("no built-in demo session for this database: %1").arg(e.message()));
        }
    }

    ScreenWatcher::Settings watch;
    watch.closeMessages = offscreen;
    watch.closeScreen = offscreen || !options.screenshot.isEmpty();
    watch.holdScreen = commands.has_value();
    watch.screenshot = options.screenshot;
    ScreenWatcher watcher(watch, say);

    std::unique_ptr<ScriptSession> session;
    std::optional<ScriptSession::Result> sessionResult;
    bool sessionStarted = false; // by the first screen only
    if (commands) {
        session = std::make_unique<ScriptSession>(sessionName, *commands, scanner, watcher, say);
        QObject::connect(&watcher, &ScreenWatcher::screenShown, &watcher, [&](QWidget *screen) {
            if (sessionStarted)
                return;
            sessionStarted = true;
            // Run from the screen's own loop, not from inside the watcher's look at the windows.
            QTimer::singleShot(0, screen, [&, screen] {
                sessionResult = session->run(screen);
                watcher.release();
            });
        });
    }

    watcher.start();
    const QByteArray handle = database.connectionName().toUtf8();
    library.dbSync(nullptr, handle.constData(), nullptr);
    say(QStringLiteral("DBSync called (connection \"%1\")").arg(database.connectionName()));
    watcher.check();

    say(QStringLiteral("Ex_F_EnderecamentoCaixa called (%1)")
            .arg(options.modal ? QStringLiteral("modal") : QStringLiteral("modeless")));
    library.exF(nullptr, options.modal ? 1 : 0);
    watcher.check();
    say(QStringLiteral("Ex_F_EnderecamentoCaixa returned"));
    if (!options.modal && watcher.screenOpen()) {
        // The operator works in the modeless screen; the host waits for it to close.
        QEventLoop untilClosed;
        QObject::connect(&watcher, &ScreenWatcher::screenClosed, &untilClosed, &QEventLoop::quit);
        untilClosed.exec();
    }
    watcher.stop();

    unload();
    say(QStringLiteral("host connection %1").arg(database.isOpen() ? QStringLiteral("still open")
                                                                    : QStringLiteral("closed by the library")));
    database.close();
    if (scanner.isRunning()) {
        scanner.stop();
        say(QStringLiteral("virtual scanner stopped"));
    }

    if (!watcher.screenSeen()) {
        complain(QStringLiteral("the library showed no screen"));
        return libraryReported(watcher) ? LibraryReported : Failure;
    }
    if (session && !sessionResult) {
        complain(QStringLiteral("%1: the screen closed before the session ran").arg(sessionName));
        return Failure;
    }
    if (sessionResult && !sessionResult->error.isEmpty()) {
        complain(sessionResult->error);
        return Failure;
    }
    if (session) {
        // A label the scanner sent and the screen never read is a box on the shelf
        // that the stock does not know: the session failed.
        if (const QStringList unread = session->unread(); !unread.isEmpty()) {
            complain(QStringLiteral("%1: %2 labels sent but never read by the screen: %3")
                         .arg(sessionName)
                         .arg(unread.size())
                         .arg(unread.join(QStringLiteral(", "))));
            return Failure;
        }
    }
    if (libraryReported(watcher))
        return LibraryReported;
    if (watcher.screenshotFailed())
        return Failure;
    return Success;
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display the host still runs, on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set ahead of the QApplication object, as is the platform variable above, which Qt reads
    // while that object is built.
    QApplication::setApplicationName(QStringLiteral("enderecamentocaixa-host"));
    QApplication app(argc, argv);
    SoundLog::install();
    // The embedded database's client driver, for the connections the library opens itself.
    ErpDb::registerDriver();
    // Asks Qt which platform is in effect instead of reading the variable, so a platform chosen on
    // the command line counts as well. The name is known only once the application object exists.
    const bool offscreen = QGuiApplication::platformName() == QLatin1StringView("offscreen")
                           || QGuiApplication::platformName() == QLatin1StringView("minimal");

    // By now Qt has taken its own switches, such as -platform, out of the arguments, and the
    // host's parser does not meet them.
    const ParseResult parsed = parseOptions(app.arguments());
    // Tested before the options, so that a request for help ends with Success and is not reported
    // as bad options.
    if (!parsed.help.isEmpty()) {
        std::fputs(parsed.help.toUtf8().constData(), stdout);
        return Success;
    }
    if (!parsed.options) {
        complain(parsed.error);
        complain(QStringLiteral("see --help"));
        return BadOptions;
    }
    if (offscreen)
        say(QStringLiteral("no display: running offscreen"));
    return run(*parsed.options, offscreen);
}
