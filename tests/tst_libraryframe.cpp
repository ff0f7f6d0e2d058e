// The library's frame linked in directly, so that the standard dialogs are
// scripted and the local clock is the test's: the process-wide objects, DBSync,
// the addressing screen's clock test, LibExit, and the data module's own steps
// (design-time list, after-connect, SetEmpresa, localizer).
#include "plugin/frame.h"
#include "plugin/globals.h"
#include "plugin/libraryapplication.h"
#include "plugin/screenfactory.h"

#include "session/cxlocalizer.h"
#include "session/rolepassword.h"
#include "session/silangdispatcher.h"
#include "session/tdatamodule_library.h"

#include "dialogs/serialsettingsdialog.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/erpsqldriver.h"
#include "forms/base/tf_single_form5.h"
#include "sql/connection.h"
#include "sql/databasealiases.h"
#include "sql/daynumber.h"
#include "sql/errors.h"
#include "platform/gridview.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "platform/standarddialogs.h"

#include "support/erptestdatabase.h"
#include "support/testdatabase.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "support/modalcloser.h"
#include <QtTest>

using namespace Platform;

namespace {

// Compared as a whole list, so order, spelling and letter case all count. A change to the data
// module's design-time list must be made here too, or designTimeParameterList() and
// failedHandOverKeepsTheHandlerAndTheOldList() both fail.
const QStringList kDesignTimeParams{
    "NET PROTOCOL=TNS",
    "OPEN MODE=READ/WRITE",
    "SCHEMA CACHE SIZE=8",
    "LANGDRIVER=BLLT1PT0",
    "SQLQRYMODE=SERVER",
    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
    "SCHEMA CACHE TIME=-1",
    "MAX ROWS=-1",
    "BATCH COUNT=200",
    "ENABLE SCHEMA CACHE=FALSE",
    "SCHEMA CACHE DIR=",
    "ENABLE BCD=FALSE",
    "ENABLE INTEGERS=FALSE",
    "LIST SYNONYMS=NONE",
    "ROWSET SIZE=20",
    "BLOBS TO CACHE=6144",
    "BLOB SIZE=8192",
    "DEFAULT COMPANY=1",
};

// init() puts this into the environment for each test, and several tests then search logs and
// error texts for it. It has to stay letters and digits: rolePasswordSetting() shows that a value
// with a semicolon or a quote is refused before any statement runs.
const QString kRolePassword = QStringLiteral("PAPEL0123456789ABCDEFGHIJKLMN");

// The message of what work throws; empty when it throws nothing.
QString failureOf(const std::function<void()> &work)
{
    // Only std::exception is caught, so anything else thrown passes on to the test. The text comes
    // from EventGuard::messageOf and is therefore the one the error handling itself works with.
    try {
        work();
    } catch (const std::exception &failure) {
        return EventGuard::messageOf(failure);
    }
    return QString();
}

// The frame's tests need a screen, not the addressing screen's data: a bare one
// with the addressing screen's names.
class BareScreen : public TF_Single_Form5
{
public:
    explicit BareScreen(QWidget *parent) : TF_Single_Form5(parent)
    {
        setObjectName(QStringLiteral("F_EnderecamentoCaixa"));
        setWindowTitle(QStringLiteral("Endereçamento"));
        FormCreate();
    }
};

// Counts by object name over the application's windows, hidden ones included. A count of 0
// therefore shows that the screens are destroyed and not merely closed, even when
// F_EnderecamentoCaixa has already been cleared.
int addressingScreens()
{
    // The list is kept in a variable because both iterators must come from the same list; two
    // calls would give iterators into two different copies.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.cbegin(), windows.cend(), [](QWidget *w) {
        return w->objectName() == QStringLiteral("F_EnderecamentoCaixa");
    }));
}

// Remembers which screen was the newest, and whether it was visible, when a message was shown.
class WatchingDialogs : public ScriptedDialogs
{
public:
    // The state is noted before the scripted answer is given, because by the time
    // Ex_F_EnderecamentoCaixa returns the screen is gone and the global no longer tells what the
    // operator would have seen.
    Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) override
    {
        screenAtMessage = F_EnderecamentoCaixa;
        screenVisibleAtMessage = F_EnderecamentoCaixa && F_EnderecamentoCaixa->isVisible();
        return ScriptedDialogs::message(parent, icon, text, buttons);
    }

    // A QPointer, so it becomes null when the noted screen is destroyed. After the call, null
    // means that no screen existed at the message or that it has been freed since. The visibility
    // is a plain bool because it must outlast the screen.
    QPointer<TF_Single_Form5> screenAtMessage;
    bool screenVisibleAtMessage = false;
};

// The messages Qt's logging received while it lived.
class LogCapture
{
public:
    // Qt takes a plain function pointer as handler, so the lambda can capture nothing and writes
    // to a static list. Only one capture can be in use at a time, and each new one starts by
    // emptying the list. Messages are kept here and not passed on to the previous handler.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            s_lines.append(text);
        });
    }
    // Puts back the handler that was installed before, so the capture must end before anything
    // that handler depends on.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join(u'\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class tst_LibraryFrame : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test.
    void initTestCase();
    // Runs before each test function and again before each row of a data-driven one, so every row
    // starts with a new database and new dialogs.
    void init();
    // Also runs after a failed test. What a test sets process-wide is undone here and not at the
    // end of the test, since a failing check returns from the test at once.
    void cleanup();

    // Process-wide objects and LibExit.
    void processWideObjectsLiveFromFirstExportToLibExit();
    void libExitFreesInTheTablesOrderReferencesFirst();
    void libExitTwiceIsHarmless();

    // DBSync.
    void dbSyncInstallsTheErrorDialogAsHandler();
    void dbSyncClosesTheQueriesOnTheConnection();
    void failedHandOverKeepsTheHandlerAndTheOldList();
    void languageOfTheHandOver_data();
    void languageOfTheHandOver();

    // Ex_F_EnderecamentoCaixa.
    void modalClockTest_data();
    void modalClockTest();
    void modelessScreensSkipTheClockAndStayUntilLibExit();
    void failureReadingServerTimeEndsTheCall();

    // The data module.
    void designTimeParameterList();
    void afterConnectRunsItsThreeStatements_data();
    void afterConnectRunsItsThreeStatements();
    void queryRunsAgainAfterItsConnectionReopens();
    void rolePasswordSetting_data();
    void rolePasswordSetting();
    void failedRoleStopsTheOpening();
    void selfOpenBeforeHandOverFailsWithoutPrompt();
    void selfOpenThroughTheWorkstationAlias();
    void setEmpresaSetsTheSessionCompany();
    void localizerMissingStaysInactive();
    void localizerPresentIsLoaded_data();
    void localizerPresentIsLoaded();

private:
    void writeRows(const QList<QPair<QString, QString>> &rows);
    void syncWithRows(const QList<QPair<QString, QString>> &rows);
    // Static because it reads only what Qt shows at the moment and nothing of the fixture.
    static QStringList qtTextsShown();
    void fixServerClock(const QDateTime &server);
    void registerCatalogue();
    // Opens the data module's connection by itself: a fresh in-memory SQLite
    // whose routines record what the after-connect step runs.
    Connection::Opener recordingOpener();
    // What the recording opener's routines were called with, in order: on the server
    // the rows its stand-ins wrote, and a refused role for each refusal.
    QStringList calls() const;
    void clearCalls();
    // A statement of the test's own on its server database.
    void onServer(const QString &sql) const;

    // The host's side: the connection handed to DBSync. It must outlive the library's objects,
    // which adopt it without owning it.
    std::unique_ptr<TestDatabase> m_db;
    // Borrowed: StandardDialogs is given ownership in init(). Valid only until cleanup() installs
    // nullptr.
    WatchingDialogs *m_dialogs = nullptr;
    // Filled only with SQLite, by the registered functions. With PostgreSQL the notes are rows on
    // the server, so tests that run on both read them through calls().
    QStringList m_calls;
    // Lives as long as the test object, so a file one test writes is still there for the next.
    // init() therefore points the settings at names that no test writes.
    QTemporaryDir m_settings;
};

// Test mode sends QStandardPaths to separate locations, which keeps the tests off the user's own
// files. The driver has to be registered before a connection can ask for it by name.
void tst_LibraryFrame::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ErpDb::registerDriver();
}

void tst_LibraryFrame::init()
{
    // A connection left registered with Qt SQL after a failed opening is a leak.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    m_calls.clear();
    // Registered under the name "Host", which the fixture's own Query objects use to reach the
    // database without going through the library's connection.
    m_db = std::make_unique<TestDatabase>(QStringLiteral("Host"));
    Query create(QStringLiteral("Host"));
    create.setSql(QStringLiteral("CREATE TABLE torvi.TORVI_SESSION (NAME VARCHAR2(100) NOT NULL, "
                                 "C_VALUE VARCHAR2(4000), N_VALUE NUMBER)"));
    create.exec();
    if (m_db->isPostgresql()) {
        // The server's routines the after-connect step and SetEmpresa call, as stand-ins that
        // note their calls; the refused role's note survives its statement's undoing.
        for (const QString &sql : {
                 // The serial column gives calls() the order of the notes. The refusals need a
                 // sequence because PostgreSQL never undoes nextval, while an inserted row would
                 // vanish with the failed statement. trim_scale drops trailing zeros, so a company
                 // of 12.00 is noted as "empresa 12", just as the SQLite side writes it.
                 QStringLiteral("CREATE TABLE torvi.chamadas (n serial, texto text)"),
                 QStringLiteral("CREATE SEQUENCE torvi.papel_recusado"),
                 QStringLiteral("CREATE FUNCTION torvi.set_role(papel text, senha text) RETURNS void LANGUAGE sql AS "
                                "$$ INSERT INTO torvi.chamadas (texto) VALUES ('role ' || papel || ' ' || senha) $$"),
                 QStringLiteral("CREATE FUNCTION torvi.set_nls_parameters() RETURNS void LANGUAGE sql AS "
                                "$$ INSERT INTO torvi.chamadas (texto) VALUES ('nls') $$"),
                 QStringLiteral("CREATE FUNCTION torvi.pkg_torvi__set_empresa(empresa numeric) RETURNS void LANGUAGE sql AS "
                                "$$ INSERT INTO torvi.chamadas (texto) VALUES ('empresa ' || trim_scale(empresa)) $$"),
             })
            onServer(sql);
        m_db->readopt();
    }
    // The plain pointer has to be taken before the move, as the unique_ptr is null afterwards.
    auto dialogs = std::make_unique<WatchingDialogs>();
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    // Set again for each test because cleanup() removes it and some tests overwrite it.
    qputenv(Session::RolePassword::kVariable, kRolePassword.toLatin1());
    // No test creates this file, so unless a test says otherwise the role password comes from the
    // environment variable alone.
    Session::RolePassword::setFilePath(m_settings.filePath(QStringLiteral("none.ini")));
    DatabaseAliases::setFilePath(m_settings.filePath(QStringLiteral("no-aliases.ini")));
    // Removed before and after each test, so that a run broken off halfway cannot leave a
    // localizer file that changes the next run's texts.
    QFile::remove(TDataModule_Library::localizerPath());
    Plugin::setScreenFactory([](QWidget *parent) { return new BareScreen(parent); });
}

// LibExit comes first, while the scripted dialogs and the host's database still exist for whatever
// the library does as it closes. The database goes last because the library's connection may have
// adopted it. Tests that call LibExit themselves rely on a second call doing no harm.
void tst_LibraryFrame::cleanup()
{
    Plugin::LibExit();
    Plugin::setScreenFactory({});
    Plugin::setLocalClock({});
    StandardDialogs::install(nullptr);
    m_dialogs = nullptr;
    qunsetenv(Session::RolePassword::kVariable);
    Session::RolePassword::setFilePath(QString());
    DatabaseAliases::setFilePath(QString());
    QFile::remove(TDataModule_Library::localizerPath());
    m_db.reset();
}

// Inserts the pairs with one statement that is run again with new parameters. n_value numbers the
// rows from 1 in list order, so two pairs get 1 and 2. An empty list leaves the table empty.
void tst_LibraryFrame::writeRows(const QList<QPair<QString, QString>> &rows)
{
    Query insert(QStringLiteral("Host"));
    insert.setSql(QStringLiteral("insert into torvi.torvi_session (name, c_value, n_value) values (:n, :v, :o)"));
    int order = 0;
    for (const auto &[name, value] : rows) {
        insert.setText(QStringLiteral("n"), name);
        insert.setText(QStringLiteral("v"), value);
        insert.setInteger(QStringLiteral("o"), ++order);
        insert.exec();
    }
}

// The rows have to be there first, because DBSync reads them during the call. An empty list still
// gives a successful hand-over, unlike a missing table.
void tst_LibraryFrame::syncWithRows(const QList<QPair<QString, QString>> &rows)
{
    writeRows(rows);
    Plugin::DBSync(m_db->qtName());
}

// Sends the text as it stands through Qt SQL, not through Query. A failure ends the whole program:
// a QVERIFY here would only return from this helper, and the test would go on with a half-prepared
// server.
void tst_LibraryFrame::onServer(const QString &sql) const
{
    QSqlQuery q(m_db->database());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Replaces the server's sysdate with a constant, so the time that passes during a test cannot
// shift the difference being tested. On PostgreSQL the text keeps the milliseconds, since some
// rows of modalClockTest() differ from the limit by only one.
void tst_LibraryFrame::fixServerClock(const QDateTime &server)
{
    if (m_db->isPostgresql()) {
        onServer(QStringLiteral("CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql AS "
                                "$$ SELECT timestamp '%1' $$")
                     .arg(server.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
        return;
    }
    // Captured by value below, because the function stays registered after this call returns. A
    // millisecond is about 0.0000000116 of a day, far above the precision a double has at this
    // size, so the 1 ms rows stay distinct.
    const double day = DayNumber::fromDateTime(server);
    Sqlite::addFunction(Sqlite::handle(m_db->database()), QStringLiteral("sysdate"), 0,
                        [day](const QVariantList &) { return QVariant(day); });
}

void tst_LibraryFrame::registerCatalogue()
{
    if (m_db->isPostgresql()) {
        onServer(QStringLiteral("CREATE OR REPLACE FUNCTION torvi.pkg_erro__mensagem_erro(mensagem text) RETURNS text "
                                "LANGUAGE sql AS $$ SELECT 'Catálogo: ' || mensagem $$"));
        m_db->readopt();
        return;
    }
    // SQLite functions have no schema, so the schema is part of the name, joined with two
    // underscores. On PostgreSQL the same routine sits in the schema torvi.
    Sqlite::addFunction(Sqlite::handle(m_db->database()), QStringLiteral("torvi__pkg_erro__mensagem_erro"), 1,
                        [](const QVariantList &a) { return QVariant(u"Catálogo: "_qs + a.value(0).toString()); });
}

// Gives both databases' notes in the same form, so that tests can compare with one expected list.
QStringList tst_LibraryFrame::calls() const
{
    if (!m_db->isPostgresql())
        return m_calls;
    QStringList found;
    QSqlQuery refused(m_db->database());
    // A sequence that was never used already reports last_value 1, with is_called false, hence the
    // CASE. It yields 0 before the first refusal, 1 after it and 2 after the second.
    refused.exec(QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM torvi.papel_recusado"));
    // Adds one entry for each refusal, ahead of the noted rows. The list therefore doesn't tell
    // whether a refusal came before or after a successful call. If the sequence can't be read, no
    // refusal is added.
    for (qlonglong n = refused.next() ? refused.value(0).toLongLong() : 0; n > 0; --n)
        found.append(QStringLiteral("role refused"));
    QSqlQuery rows(m_db->database());
    rows.exec(QStringLiteral("SELECT texto FROM torvi.chamadas ORDER BY n"));
    while (rows.next())
        found.append(rows.value(0).toString());
    return found;
}

// On PostgreSQL this empties the table of notes but leaves the sequence alone, so refusals counted
// earlier still appear in calls().
void tst_LibraryFrame::clearCalls()
{
    m_calls.clear();
    if (m_db->isPostgresql())
        onServer(QStringLiteral("DELETE FROM torvi.chamadas"));
}

Connection::Opener tst_LibraryFrame::recordingOpener()
{
    // Opens another connection to the test database, where the routines created in init() note the
    // calls. Nothing has to be registered for each connection.
    if (m_db->isPostgresql())
        return [this](Connection &) { return m_db->openOther(QUuid::createUuid().toString(QUuid::WithoutBraces)); };
    return [this](Connection &) {
        // Qt SQL's connection names are process-wide and adding a name again replaces the earlier
        // connection. A new UUID for each opening keeps a reopened connection apart from the one
        // before.
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Each in-memory database starts empty and belongs to its connection alone, so the
        // functions below have to be registered again at every opening.
        db.setDatabaseName(QStringLiteral(":memory:"));
        // Opening comes before the handle is taken, since SQLite has none for a closed database.
        db.open();
        sqlite3 *h = Sqlite::handle(db);
        // The functions write to the fixture through this, so connections made here must not be
        // used after the test object is gone.
        Sqlite::addFunction(h, QStringLiteral("set_role"), 2, [this](const QVariantList &a) {
            // Both values go into one arg() call, which fills the places in one pass; a value that
            // contained "%2" itself would be left as it is.
            m_calls.append(QStringLiteral("role %1 %2").arg(a.value(0).toString(), a.value(1).toString()));
            return QVariant();
        });
        Sqlite::addFunction(h, QStringLiteral("torvi__set_nls_parameters"), 0, [this](const QVariantList &) {
            m_calls.append(QStringLiteral("nls"));
            return QVariant();
        });
        Sqlite::addFunction(h, QStringLiteral("torvi__pkg_torvi__set_empresa"), 1, [this](const QVariantList &a) {
            // Read as a number, so that text and number give the same note: 12 is written "12" and
            // 2.5 is written "2.5". The type itself is tested in
            // setEmpresaSetsTheSessionCompany().
            m_calls.append(QStringLiteral("empresa %1").arg(a.value(0).toDouble()));
            return QVariant();
        });
        return db;
    };
}

// ---- Process-wide objects and LibExit

void tst_LibraryFrame::processWideObjectsLiveFromFirstExportToLibExit()
{
    // Also shows that the previous test's cleanup() left nothing behind, since these are
    // process-wide.
    QVERIFY(!Plugin::LibraryApplication::instance());
    QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5 && !F_PesquisaGlobal5Report && !F_Erro
            && !DataModule_Library && !F_EnderecamentoCaixa);
    // Noted before the hand-over because DBSync changes the process's default locale; the end of
    // the test compares against it.
    const QString hostLocale = QLocale().name();

    Plugin::DBSync(m_db->qtName());

    QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
    QVERIFY(F_Erro);
    QVERIFY(DataModule_Library);
    for (QWidget *form : std::initializer_list<QWidget *>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                          F_PesquisaGlobal5Report, F_Erro})
        QVERIFY2(!form->isVisible(), "creating a form shows nothing");
    // Looked up in another letter case than the alias "Data_Base", so this also holds the lookup
    // to ignoring case.
    QCOMPARE(Connection::find(QStringLiteral("data_base")), DataModule_Library->Database1);
    // A default-constructed QLocale is the process's default, the one other code formats with. The
    // next check uses a day and a month below 10, so a swapped order or a lost leading zero would
    // show.
    QCOMPARE(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), QStringLiteral("05/03/2024"));

    Plugin::LibExit();

    QVERIFY(!Plugin::LibraryApplication::instance());
    QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5 && !F_PesquisaGlobal5Report && !F_Erro
            && !DataModule_Library);
    QCOMPARE(QLocale().name(), hostLocale);
    QVERIFY(!Connection::find(QStringLiteral("Data_Base")));
}

void tst_LibraryFrame::libExitFreesInTheTablesOrderReferencesFirst()
{
    Plugin::DBSync(m_db->qtName());
    // Modeless, so that the call returns and leaves a living screen for LibExit to free.
    Plugin::Ex_F_EnderecamentoCaixa(false);
    QStringList freed;
    // The handler writes to the local list when the object dies, so LibExit must run before this
    // test returns. Don't put a check that can return early between the watches and that call:
    // cleanup() would then free the objects and write to a list that no longer exists.
    auto watch = [&freed](QObject *object, const QString &name, std::function<bool()> referenceCleared) {
        QObject::connect(object, &QObject::destroyed, [&freed, name, referenceCleared] {
            freed.append(name + (referenceCleared() ? QString() : QStringLiteral(" (reference still set)")));
        });
    };
    // The screen's reference isn't tested at the moment of destruction, hence the constant true.
    // That it ends up null is checked after LibExit. The other watches read their global while the
    // object is being destroyed.
    watch(F_EnderecamentoCaixa, QStringLiteral("F_EnderecamentoCaixa"), [] { return true; });
    watch(F_PesquisaGlobal, QStringLiteral("F_PesquisaGlobal"), [] { return !F_PesquisaGlobal; });
    watch(F_PesquisaGlobal2, QStringLiteral("F_PesquisaGlobal2"), [] { return !F_PesquisaGlobal2; });
    watch(F_PesquisaGlobal5, QStringLiteral("F_PesquisaGlobal5"), [] { return !F_PesquisaGlobal5; });
    watch(F_PesquisaGlobal5Report, QStringLiteral("F_PesquisaGlobal5Report"), [] { return !F_PesquisaGlobal5Report; });
    watch(F_Erro, QStringLiteral("F_Erro"), [] { return !F_Erro; });
    watch(DataModule_Library, QStringLiteral("DataModule_Library"), [] { return !DataModule_Library; });

    Plugin::LibExit();

    // The order matters as much as the contents: screens first, then the search forms and the
    // error dialog, and the data module last. An entry with the suffix about its reference fails
    // the comparison as well.
    QCOMPARE(freed, (QStringList{"F_EnderecamentoCaixa", "F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                 "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
    QVERIFY(!F_EnderecamentoCaixa);
}

void tst_LibraryFrame::libExitTwiceIsHarmless()
{
    syncWithRows({{"*BDE*LANGUAGE", "2"}});
    Plugin::Ex_F_EnderecamentoCaixa(false);
    // QPointers see the objects themselves die. The globals alone could be cleared while the
    // objects lived on.
    QPointer<TF_Single_Form5> screen = F_EnderecamentoCaixa;
    QPointer<TF_Erro> errorDialog = F_Erro;

    Plugin::LibExit();
    Plugin::LibExit();

    QVERIFY(screen.isNull());
    QVERIFY(errorDialog.isNull());
    QVERIFY(!F_PesquisaGlobal5 && !F_Erro && !DataModule_Library && !F_EnderecamentoCaixa);
    // The library only adopted this connection, so closing it is left to the host.
    QVERIFY(m_db->database().isOpen());
    // The default handler is back: a failure is a plain message with the raw text.
    EventGuard::run([] { throw Error(QStringLiteral("depois do LibExit")); });
    QCOMPARE(m_dialogs->messages(), QStringList{"depois do LibExit"});
}

// ---- DBSync

void tst_LibraryFrame::dbSyncInstallsTheErrorDialogAsHandler()
{
    registerCatalogue();
    // The catalogue exists by now, yet the raw text is shown: without the hand-over, the default
    // handler doesn't ask it.
    EventGuard::run([] { throw DatabaseError(QStringLiteral("ORA-00001: antes")); });
    QCOMPARE(m_dialogs->messages(), QStringList{"ORA-00001: antes"});
    // Emptied so that the last check sees only plain messages shown after the hand-over.
    m_dialogs->clear();

    Plugin::DBSync(m_db->qtName());
    QString memo;
    QWidget *shown = nullptr;
    // The callback runs while the dialog is open, so the memo is read as the operator would see
    // it.
    ModalCloser closer([&](QWidget *modal) {
        shown = modal;
        memo = F_Erro->Memo1->toPlainText();
    });
    EventGuard::run([] { throw DatabaseError(QStringLiteral("ORA-00001: depois")); });
    // A SilentAbort must show nothing, which is why the closer still counts a single dialog after
    // two failures.
    EventGuard::run([] { throw SilentAbort(); });

    QCOMPARE(closer.seen(), 1);
    QCOMPARE(shown, F_Erro);
    QCOMPARE(memo, QStringLiteral("Catálogo: ORA-00001: depois"));
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("ORA-00001: depois"));
    QVERIFY(m_dialogs->messages().isEmpty());
}

void tst_LibraryFrame::dbSyncClosesTheQueriesOnTheConnection()
{
    // The first hand-over creates the connection Data_Base, which the query below needs. The
    // second finds that query open and has to close it before the connection beneath it changes.
    syncWithRows({{"*BDE*LANGUAGE", "1"}});
    Query open(QStringLiteral("Data_Base"));
    open.setSql(QStringLiteral("select 1 um from dual"));
    open.open();
    QVERIFY(open.isOpen());

    Plugin::DBSync(m_db->qtName());

    QVERIFY(!open.isOpen());
    QVERIFY(DataModule_Library->Database1->isAdopted());
}

void tst_LibraryFrame::failedHandOverKeepsTheHandlerAndTheOldList()
{
    registerCatalogue();
    // Without the table the hand-over fails on reading the rows, which is after it has adopted the
    // connection. The checks below fix what is kept at that point: the connection adopted, the old
    // parameter list and language 1.
    Query drop(QStringLiteral("Host"));
    drop.setSql(QStringLiteral("DROP TABLE torvi.TORVI_SESSION"));
    drop.exec();

    const QString failure = failureOf([this] { Plugin::DBSync(m_db->qtName()); });

    QVERIFY(!failure.isEmpty());
    QVERIFY(DataModule_Library->Database1->isAdopted());
    QCOMPARE(DataModule_Library->Database1->params(), kDesignTimeParams);
    QCOMPARE(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    ModalCloser closer([](QWidget *) {});
    EventGuard::run([] { throw Error(QStringLiteral("x")); });
    // One dialog closed means the library's handler is in place although DBSync threw. The
    // catalogue text in the memo shows that the adopted connection is usable too.
    QCOMPARE(closer.seen(), 1);
    QCOMPARE(F_Erro->Memo1->toPlainText(), QStringLiteral("Catálogo: x"));
}

void tst_LibraryFrame::languageOfTheHandOver_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    // Qt's own texts on the operator's dialogs: the scanner settings' Cancel, the
    // print dialog's Print, the file dialog's Open.
    QTest::addColumn<QStringList>("qtTexts");
    const QStringList portuguese{"Cancelar", "&Imprimir", "&Abrir"};
    const QStringList english{"Cancel", "&Print", "&Open"};
    QTest::newRow("1") << "1" << 1 << "Portuguese" << portuguese;
    // Spanish shares two of its three texts with Portuguese; only the print button tells the two
    // apart.
    QTest::newRow("2") << "2" << 2 << "Spanish" << QStringList{"Cancelar", "Im&primir", "&Abrir"};
    QTest::newRow("3") << "3" << 3 << "English" << english;
    QTest::newRow("blanks around") << " 3 " << 3 << "English" << english;
    // Only a whole number counts, blanks around it aside. "2.0", letters and an empty value all
    // fall back to 1.
    QTest::newRow("not whole") << "2.0" << 1 << "Portuguese" << portuguese;
    QTest::newRow("letters") << "Spanish" << 1 << "Portuguese" << portuguese;
    QTest::newRow("empty") << "" << 1 << "Portuguese" << portuguese;
    // A whole number outside the list is kept as it is and not brought back to 1. It has no name,
    // and Qt's texts stay the English ones that Qt has without a translation.
    QTest::newRow("outside the list") << "4" << 4 << "" << english;
}

void tst_LibraryFrame::languageOfTheHandOver()
{
    QFETCH(QString, value);
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QStringList, qtTexts);
    syncWithRows({{"*BDE*LANGUAGE", value}});

    const TsiLangDispatcher &dispatcher = *DataModule_Library->siLangDispatcher_Main;
    QCOMPARE(dispatcher.ActiveLanguage(), language);
    QCOMPARE(dispatcher.LangName(), name);
    QCOMPARE(qtTextsShown(), qtTexts);

    // The host's own Qt texts are Qt's again once the library is gone.
    Plugin::LibExit();
    QCOMPARE(qtTextsShown(), (QStringList{"Cancel", "&Print", "&Open"}));
}

// Builds the three dialogs anew on each call, so the texts are those of the translation installed
// at that moment. They are shown without exec(), so the call doesn't wait for anyone, and they are
// destroyed on return.
QStringList tst_LibraryFrame::qtTextsShown()
{
    // Takes the first visible button with the role, which is why the dialogs must be shown first.
    // If there is none the text is empty and the caller's comparison fails.
    auto textOf = [](const QWidget &dialog, QDialogButtonBox::ButtonRole role) {
        for (const QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == role && button->isVisible())
                    return button->text();
        return QString();
    };
    QStringList texts;
    SerialSettingsDialog settings{SerialSettings()};
    settings.show();
    texts << textOf(settings, QDialogButtonBox::RejectRole);
    QPrinter printer;
    QPrintDialog print(&printer);
    print.show();
    texts << textOf(print, QDialogButtonBox::AcceptRole);
    QFileDialog files;
    // A native file dialog belongs to the platform and would have no Qt button box to search.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    texts << textOf(files, QDialogButtonBox::AcceptRole);
    return texts;
}

// ---- Ex_F_EnderecamentoCaixa

void tst_LibraryFrame::modalClockTest_data()
{
    // Positive when the server is ahead of the workstation. The limit is three hours either way
    // and belongs to the allowed range: 10,800,000 ms opens the screen and 10,800,001 ms does not.
    QTest::addColumn<qint64>("serverAheadMs");
    QTest::addColumn<bool>("opens");
    const qint64 minute = 60 * 1000;
    const qint64 threeHours = 180 * minute;
    QTest::newRow("server 2 h 59 min ahead") << threeHours - minute << true;
    QTest::newRow("server 2 h 59 min behind") << -(threeHours - minute) << true;
    QTest::newRow("server exactly 3 h ahead") << threeHours << true;
    QTest::newRow("server exactly 3 h behind") << -threeHours << true;
    QTest::newRow("server 3 h 01 min ahead") << threeHours + minute << false;
    QTest::newRow("server 3 h 01 min behind") << -(threeHours + minute) << false;
    QTest::newRow("server 3 h and 1 ms ahead") << threeHours + 1 << false;
    QTest::newRow("server 3 h and 1 ms behind") << -(threeHours + 1) << false;
}

void tst_LibraryFrame::modalClockTest()
{
    QFETCH(qint64, serverAheadMs);
    QFETCH(bool, opens);
    // Creates the connection the server's time is read through; without it the addressing screen
    // would have no server to ask.
    syncWithRows({});
    const QDateTime server(QDate(2024, 7, 15), QTime(10, 17, 33, 123));
    fixServerClock(server);
    // The local clock is worked out back from the server's. With the server 3 h 01 min ahead of
    // the workstation, 10:17:33.123 there gives 07:16:33.123 here.
    Plugin::setLocalClock([=] { return server.addMSecs(-serverAheadMs); });
    QPointer<QWidget> shownScreen;
    // Notes the screen while it is open. The QPointer turns null when the screen is destroyed,
    // which the check after the call relies on.
    ModalCloser closer([&](QWidget *modal) {
        if (modal == F_EnderecamentoCaixa)
            shownScreen = modal;
    });

    Plugin::Ex_F_EnderecamentoCaixa(true);

    if (opens) {
        QCOMPARE(closer.seen(), 1);
        QVERIFY(m_dialogs->shown().isEmpty());
        QVERIFY2(shownScreen.isNull(), "the modal screen is freed once closed");
    } else {
        QCOMPARE(closer.seen(), 0);
        // Exactly one message, so neither a second warning nor a question may be added to the
        // refusal.
        QCOMPARE(m_dialogs->shown().size(), 1);
        const ScriptedDialogs::Shown warning = m_dialogs->shown().first();
        QCOMPARE(warning.icon, StandardDialogs::Icon::Warning);
        QCOMPARE(warning.buttons, StandardDialogs::Buttons::Ok);
        QCOMPARE(warning.text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        QVERIFY2(!m_dialogs->screenVisibleAtMessage, "the screen is never shown");
        QVERIFY2(m_dialogs->screenAtMessage.isNull(), "the refused screen is freed");
    }
    QVERIFY(!F_EnderecamentoCaixa);
    QCOMPARE(addressingScreens(), 0);
}

void tst_LibraryFrame::modelessScreensSkipTheClockAndStayUntilLibExit()
{
    syncWithRows({});
    const QDateTime server(QDate(2024, 7, 15), QTime(10, 0));
    fixServerClock(server);
    // A day apart would be refused for a modal screen, so the absence of a message shows that the
    // modeless call doesn't compare the clocks.
    Plugin::setLocalClock([=] { return server.addDays(1); });

    Plugin::Ex_F_EnderecamentoCaixa(false);
    QPointer<TF_Single_Form5> first = F_EnderecamentoCaixa;
    // A second call makes a second screen beside the first; the global then names the newer one.
    Plugin::Ex_F_EnderecamentoCaixa(false);
    QPointer<TF_Single_Form5> second = F_EnderecamentoCaixa;

    QVERIFY(m_dialogs->shown().isEmpty());
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    // Closing only hides a modeless screen. Its memory and the global's reference to it stay until
    // LibExit.
    second->close();
    QVERIFY2(!second.isNull(), "a closed modeless screen stays the library's");
    QCOMPARE(F_EnderecamentoCaixa, second.data());

    // A modal screen opened and freed in between leaves the newest living one designated.
    fixServerClock(QDateTime::currentDateTime());
    Plugin::setLocalClock({});
    ModalCloser closer([](QWidget *) {});
    // The clocks agree again by now, or the modal screen would be refused and the closer would
    // have nothing to close.
    Plugin::Ex_F_EnderecamentoCaixa(true);
    QCOMPARE(closer.seen(), 1);
    QCOMPARE(F_EnderecamentoCaixa, second.data());

    Plugin::LibExit();
    QVERIFY(first.isNull() && second.isNull());
    QVERIFY(!F_EnderecamentoCaixa);
}

void tst_LibraryFrame::failureReadingServerTimeEndsTheCall()
{
    syncWithRows({});
    // Reading the server's time is made to fail in the database itself, so the error takes the
    // same way as a lost connection would.
    if (m_db->isPostgresql())
        onServer(QStringLiteral("CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'ORA-03113: end-of-file on communication channel'; END $$"));
    else
        Sqlite::addFunction(Sqlite::handle(m_db->database()), QStringLiteral("sysdate"), 0, [](const QVariantList &) {
            // The return below is never reached. It gives the lambda its QVariant result; with the
            // throw alone the result would be void and addFunction couldn't take it.
            throw DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
            return QVariant();
        });
    // No dialog is expected, but the closer is needed all the same: a screen opened by mistake
    // would otherwise wait for an operator and hang the run.
    ModalCloser closer([](QWidget *) {});

    const QString failure = failureOf([] { Plugin::Ex_F_EnderecamentoCaixa(true); });

    // The error leaves the call as an exception and no dialog is shown for it here; what to do
    // with it is up to the caller. The half-made screen must be gone as well.
    QVERIFY2(failure.contains(QStringLiteral("ORA-03113")), qPrintable(failure));
    QCOMPARE(closer.seen(), 0);
    QVERIFY(m_dialogs->shown().isEmpty());
    QVERIFY(!F_EnderecamentoCaixa);
    QCOMPARE(addressingScreens(), 0);
}

// ---- The data module

void tst_LibraryFrame::designTimeParameterList()
{
    // Built directly and without a hand-over, so these are the values the module has from its
    // constructor alone. Later tests rely on the same thing to open the connection by itself.
    TDataModule_Library module;

    QCOMPARE(module.Database1->params(), kDesignTimeParams);
    QCOMPARE(module.Database1->alias(), QStringLiteral("Data_Base"));
    // Parameter names are found in any letter case: the list has "DEFAULT COMPANY".
    QCOMPARE(module.Database1->param(QStringLiteral("default company")), QStringLiteral("1"));
    QVERIFY(!module.Database1->isConnected());
    QCOMPARE(module.siLangDispatcher_Main->ActiveLanguage(), 1);
    QCOMPARE(module.siLangDispatcher_Main->Langs(), (QStringList{"Portuguese", "Spanish", "English"}));
    QVERIFY(!module.cxLocalizer->Active());
}

void tst_LibraryFrame::afterConnectRunsItsThreeStatements_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("company");
    QTest::newRow("company 12") << QStringList{"DEFAULT COMPANY=12"} << "empresa 12";
    QTest::newRow("name in any letter case") << QStringList{"default company=7"} << "empresa 7";
    // A company that can't be read as a number doesn't stop the opening. Letters, an empty value
    // and a missing entry all become 1.
    QTest::newRow("letters give 1") << QStringList{"DEFAULT COMPANY=DOZE"} << "empresa 1";
    QTest::newRow("missing gives 1") << QStringList{"LANGUAGE=3"} << "empresa 1";
    QTest::newRow("empty gives 1") << QStringList{"DEFAULT COMPANY="} << "empresa 1";
    // The comma is read as the decimal sign, so "2,5" reaches the server as 2.5 and not as 25 or
    // as the fallback 1.
    QTest::newRow("decimal comma") << QStringList{"DEFAULT COMPANY=2,5"} << "empresa 2.5";
    QTest::newRow("first of two") << QStringList{"DEFAULT COMPANY=3", "DEFAULT COMPANY=4"} << "empresa 3";
}

void tst_LibraryFrame::afterConnectRunsItsThreeStatements()
{
    QFETCH(QStringList, params);
    QFETCH(QString, company);
    // Declared before the module so that it is already listening when the connection opens and
    // still is when the module is destroyed.
    LogCapture log;
    TDataModule_Library module;
    module.Database1->setParams(params);
    module.Database1->setOpener(recordingOpener());

    // No connection is named, so the query uses Data_Base, here the module's Database1. Opening
    // the query is what opens the connection.
    Query q;
    q.setSql(QStringLiteral("select 1 um from dual"));
    q.open();

    QVERIFY(module.Database1->isConnected() && !module.Database1->isAdopted());
    // The order is part of the check: the role comes first, then the language settings, then the
    // company.
    QCOMPARE(calls(), (QStringList{"role TORVI_USER " + kRolePassword, "nls", company}));
    QVERIFY(!log.all().contains(kRolePassword));

    // An adopted connection is the host's, prepared already: nothing runs.
    clearCalls();
    // Takes the place of the connection opened above. The same query is then opened again on the
    // host's connection, and an empty list of calls shows that no role, language setting or
    // company was sent to it.
    module.Database1->adopt(m_db->qtName());
    const QString failure = failureOf([&q] { q.open(); });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(calls().isEmpty());
}

void tst_LibraryFrame::queryRunsAgainAfterItsConnectionReopens()
{
    TDataModule_Library module;
    module.Database1->setParams({QStringLiteral("DEFAULT COMPANY=1")});
    module.Database1->setOpener(recordingOpener());
    Query q;
    q.setSql(QStringLiteral("select 1 um from dual"));
    q.open();

    // Closes the open query along with the connection. The Query object stays usable, and opening
    // it again must prepare its statement on the new connection.
    module.Database1->close();
    QVERIFY(!q.isOpen());
    const QString failure = failureOf([&q] { q.open(); });

    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(q.field(QStringLiteral("um")).asInteger(), 1);
    // Two openings, and the after-connect step ran for both. On SQLite the second is a new
    // database that knows nothing of the first.
    QCOMPARE(calls().count(QStringLiteral("nls")), 2);
}

void tst_LibraryFrame::rolePasswordSetting_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("file"); // the settings file's text; empty for no file
    QTest::addColumn<QString>("used"); // empty when the opening must fail
    QTest::newRow("environment variable") << "VARIAVEL123" << "" << "VARIAVEL123";
    QTest::newRow("settings file") << "" << "[Database]\nRolePassword=ARQUIVO456\n" << "ARQUIVO456";
    QTest::newRow("variable before file") << "VARIAVEL123" << "[Database]\nRolePassword=ARQUIVO456\n"
                                          << "VARIAVEL123";
    // An empty variable counts as not set, so the opening fails unless the file gives a password.
    QTest::newRow("neither") << "" << "" << "";
    QTest::newRow("file without the key") << "" << "[Database]\nOutra=1\n" << "";
    // Only a plain word is accepted, from the variable or from the file. A semicolon or a quote is
    // refused before anything reaches the server.
    QTest::newRow("not a plain word") << "ABC;DROP_ROLE" << "" << "";
    QTest::newRow("quote in the file") << "" << "[Database]\nRolePassword=\"A' OR 'B\"\n" << "";
}

void tst_LibraryFrame::rolePasswordSetting()
{
    QFETCH(QString, variable);
    QFETCH(QString, file);
    QFETCH(QString, used);
    qputenv(Session::RolePassword::kVariable, variable.toLatin1());
    // Without a text the path set in init() stays, which names no existing file.
    if (!file.isEmpty()) {
        const QString path = m_settings.filePath(QStringLiteral("enderecamentocaixa.ini"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.toUtf8());
        // Closed before the path is handed over, so that the whole text is on disk when the
        // setting is read.
        out.close();
        Session::RolePassword::setFilePath(path);
    }
    TDataModule_Library module;
    module.Database1->setParams({QStringLiteral("DEFAULT COMPANY=1")});
    module.Database1->setOpener(recordingOpener());

    const QString failure = failureOf([] {
        Query q;
        q.setSql(QStringLiteral("select 1 um from dual"));
        q.open();
    });

    if (used.isEmpty()) {
        // The message names the role the password was wanted for, but must not repeat the rejected
        // value.
        QVERIFY2(failure.contains(QStringLiteral("TORVI_USER")), qPrintable(failure));
        // Not even set_role was called, so the password is checked before the first statement.
        QVERIFY(calls().isEmpty());
        QVERIFY(!module.Database1->isConnected());
        // Every string contains the empty string, so without this condition the rows with no
        // variable would fail.
        if (!variable.isEmpty())
            QVERIFY(!failure.contains(variable));
        QVERIFY(!failure.contains(QStringLiteral("A' OR")));
    } else {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // value(0) gives an empty string for an empty list, so a missing call fails the comparison
        // and doesn't read out of range.
        QCOMPARE(calls().value(0), "role TORVI_USER " + used);
    }
}

void tst_LibraryFrame::failedRoleStopsTheOpening()
{
    // Catches what is logged during the failed opening too, where a statement's text might carry
    // the password.
    LogCapture log;
    TDataModule_Library module;
    module.Database1->setParams({QStringLiteral("DEFAULT COMPANY=1")});
    const Connection::Opener recording = recordingOpener();
    if (m_db->isPostgresql())
        onServer(QStringLiteral("CREATE OR REPLACE FUNCTION torvi.set_role(papel text, senha text) RETURNS void "
                                "LANGUAGE plpgsql AS $$ BEGIN PERFORM nextval('torvi.papel_recusado'); "
                                "RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''TORVI_USER'''; END $$"));
    // The recording opener registers its set_role first, and the one here then replaces it, having
    // the same name and number of arguments. The other two functions still record, so the list of
    // calls would show them if the step went on after the refusal.
    module.Database1->setOpener([recording, this](Connection &c) {
        QSqlDatabase db = recording(c);
        if (m_db->isPostgresql())
            return db;
        Sqlite::addFunction(Sqlite::handle(db), QStringLiteral("set_role"), 2, [this](const QVariantList &) {
            m_calls.append(QStringLiteral("role refused"));
            throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role 'TORVI_USER'"));
            return QVariant();
        });
        return db;
    });

    const QString failure = failureOf([] {
        Query q;
        q.setSql(QStringLiteral("select 1 um from dual"));
        q.open();
    });

    QVERIFY2(failure.contains(QStringLiteral("ORA-01979")), qPrintable(failure));
    QVERIFY(!failure.contains(kRolePassword));
    QVERIFY(!log.all().contains(kRolePassword));
    // The refusal is the only call: neither the language settings nor the company followed it.
    QCOMPARE(calls(), QStringList{"role refused"});
    QVERIFY(!module.Database1->isConnected());
}

void tst_LibraryFrame::selfOpenBeforeHandOverFailsWithoutPrompt()
{
    QFile aliases(m_settings.filePath(QStringLiteral("aliases.ini")));
    QVERIFY(aliases.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The entry gives a driver and a database but no server or user, which is what the message
    // below complains about.
    aliases.write("[Data_Base]\nDriver=QSQLITE\nDatabase=:memory:\n");
    aliases.close();
    DatabaseAliases::setFilePath(aliases.fileName());
    TDataModule_Library module;

    const QString failure = failureOf([] {
        Query q;
        q.setSql(QStringLiteral("select 1 um from dual"));
        q.open();
    });

    // The whole text is compared, including the alias as it was written.
    QCOMPARE(failure, QStringLiteral("A conexão \"Data_Base\" não tem servidor nem usuário definidos."));
    QVERIFY(m_dialogs->shown().isEmpty());
    QVERIFY(!module.Database1->isConnected());
}

void tst_LibraryFrame::selfOpenThroughTheWorkstationAlias()
{
    ErpTestDatabase erp;
    erp.connection.reset(); // the data module's Database1 is Data_Base here
    const QString aliasesPath = m_settings.filePath(QStringLiteral("aliases.ini"));
    // The alias file is complete here, unlike in the test before, and the user comes from the
    // module's parameters. That lets the connection open without a prompt.
    QFile aliases(aliasesPath);
    QVERIFY(aliases.open(QIODevice::WriteOnly | QIODevice::Truncate));
    aliases.write(erp.aliasEntry().toUtf8());
    aliases.close();
    DatabaseAliases::setFilePath(aliasesPath);
    qputenv(Session::RolePassword::kVariable, ErpTestDatabase::rolePassword().toLatin1());
    LogCapture log;
    TDataModule_Library module;
    module.Database1->setParams({QStringLiteral("USER NAME=operador"), QStringLiteral("PASSWORD=segredo0"),
                                 QStringLiteral("DEFAULT COMPANY=2")});

    Query q;
    q.setSql(QStringLiteral("select user u from dual"));
    q.open();

    // The name was given in small letters and the server reports it in capitals.
    QCOMPARE(q.field(QStringLiteral("u")).asString(), QStringLiteral("OPERADOR"));
    // Read from the server's own session, so this shows what the after-connect step achieved and
    // not merely what it sent.
    const ErpDb::SessionInfo session = ErpDb::sessionInfo(module.Database1->database());
    QCOMPARE(session.enabledRoles, QStringList{"TORVI_USER"});
    QVERIFY(!session.nlsParameters.isEmpty());
    QCOMPARE(session.company.toDouble(), 2.0);
    QVERIFY(!log.all().contains(ErpTestDatabase::rolePassword()));
    q.close();

    // The server refuses a wrong role password; the connection is not left open.
    module.Database1->close();
    // The same module is used again, which shows that the password is read at each opening and not
    // remembered from the first.
    qputenv(Session::RolePassword::kVariable, "OUTRASENHA999");
    const QString failure = failureOf([] {
        Query again;
        again.setSql(QStringLiteral("select 1 um from dual"));
        again.open();
    });
    QVERIFY2(failure.contains(QStringLiteral("ORA-01979")), qPrintable(failure));
    QVERIFY(!failure.contains(QStringLiteral("OUTRASENHA999")));
    QVERIFY(!module.Database1->isConnected());
    // A failed opening must also take its name back out of Qt SQL's list, or the names would pile
    // up with each attempt.
    const QStringList names = QSqlDatabase::connectionNames();
    QVERIFY(std::none_of(names.cbegin(), names.cend(),
                         [](const QString &n) { return n.startsWith(QStringLiteral("Data_Base-")); }));
}

void tst_LibraryFrame::setEmpresaSetsTheSessionCompany()
{
    syncWithRows({});
    if (m_db->isPostgresql()) {
        // The server's stand-in takes a number only: a text would find no routine.
        DataModule_Library->SetEmpresa(12);
        QCOMPARE(calls(), QStringList{"empresa 12"});
        return;
    }
    // The adopted connection is the host's, so the function is registered there; the ones from
    // recordingOpener() play no part. It notes the value's type as well, because the company must
    // arrive as a number and not as text.
    Sqlite::addFunction(Sqlite::handle(m_db->database()), QStringLiteral("torvi__pkg_torvi__set_empresa"), 1,
                        [this](const QVariantList &a) {
                            m_calls.append(QStringLiteral("empresa %1 %2").arg(a.value(0).toDouble())
                                               .arg(QString::fromLatin1(a.value(0).typeName())));
                            return QVariant();
                        });

    DataModule_Library->SetEmpresa(12);

    QCOMPARE(m_calls, QStringList{"empresa 12 double"});
}

void tst_LibraryFrame::localizerMissingStaysInactive()
{
    QVERIFY(!QFile::exists(TDataModule_Library::localizerPath()));

    TDataModule_Library module;

    QVERIFY(!module.cxLocalizer->Active());
    // The second argument is the built-in text, given back when no localizer supplies one.
    QCOMPARE(GridView::text(QStringLiteral("GridFilterPlaceholder"), QStringLiteral("filtro")),
             QStringLiteral("filtro"));
}

void tst_LibraryFrame::localizerPresentIsLoaded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text"); // of GridFilterPlaceholder, built-in "filtro"

    // With three languages the second becomes active, index 1.
    QTest::newRow("three languages, the second active")
        << QByteArray("; tradução\n[Português]\nGridFilterPlaceholder=filtrar\n"
                      "[Español]\nGridFilterPlaceholder=filtro por columna\n[English]\nGridFilterPlaceholder=filter\n")
        << QStringList{"Português", "Español", "English"} << 1 << "filtro por columna";
    // The index stops at the last language, so one language gives 0. The row also covers a byte
    // order mark, Windows line ends and a value with an equals sign: only the first one separates,
    // and the blanks around it are dropped.
    QTest::newRow("one language clamps to it")
        << QByteArray("\xEF\xBB\xBF[English]\r\nGridFilterPlaceholder = filter = column\r\n")
        << QStringList{"English"} << 0 << "filter = column";
    // Lines that begin with a semicolon or a hash are comments. A text the active language lacks
    // comes from the built-in one and not from another language.
    QTest::newRow("text missing from the language is built in")
        << QByteArray("[Português]\n[English]\nOther=x\n# comment\n") << QStringList{"Português", "English"} << 1
        << "filtro";
    // An entry before the first language belongs to none and is dropped. The localizer still
    // counts as active, with index -1.
    QTest::newRow("no language") << QByteArray("Orphan=x\n") << QStringList{} << -1 << "filtro";
}

void tst_LibraryFrame::localizerPresentIsLoaded()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, languages);
    QFETCH(int, index);
    QFETCH(QString, text);
    // Written before the module is built, because the constructor is what loads it.
    QFile out(TDataModule_Library::localizerPath());
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();

    {
        // In a block of its own so that the module is destroyed before the last check, which
        // expects the built-in text to be back.
        TDataModule_Library module;

        QVERIFY(module.cxLocalizer->Active());
        QCOMPARE(module.cxLocalizer->Languages(), languages);
        QCOMPARE(module.cxLocalizer->LanguageIndex(), index);
        QCOMPARE(GridView::text(QStringLiteral("GridFilterPlaceholder"), QStringLiteral("filtro")), text);
    }
    QCOMPARE(GridView::text(QStringLiteral("GridFilterPlaceholder"), QStringLiteral("filtro")),
             QStringLiteral("filtro"));
}

// Creates the QApplication the widgets need and runs the slots. The moc output is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(tst_LibraryFrame)
#include "tst_libraryframe.moc"
