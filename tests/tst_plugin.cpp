// The built plug-in as a host sees it: loaded with dlopen, driven through its three
// exports over a connection the test registered with Qt SQL. What the library did
// is read back from the database, from the windows it shows, and from its log
// category "enderecamentocaixa" (off unless enabled, as here).
#include "plugin/exports.h"
#include "support/erptestdatabase.h"

#include "sql/query.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include "support/modalcloser.h"

#include <QtTest>

#include <dlfcn.h>

using namespace Platform;

namespace {

// Loads the built library for each test, calls its exports through function pointers and checks
// the effects from outside. A test typically writes session rows with writeRows(), passes the
// connection's Qt name to dbSync and then reads the captured log, the rows left in the table or
// the windows known to QApplication. A call that opens a modal window blocks, so whatever closes
// that window is set up before the call. Teardown has a fixed order: libExit, then closing the
// library, then dropping the database.
QStringList g_libraryLog;
// The handler in place before initTestCase(); other messages are forwarded to it, and
// cleanupTestCase() puts it back.
QtMessageHandler g_previousHandler = nullptr;

// Messages of the library's category are stored and go no further; the rest pass on unchanged, so
// Qt's and the test's own output is not lost.
void captureLibraryLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "enderecamentocaixa") == 0) {
        g_libraryLog.append(message);
        return;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Returns the rest of each matching line in the order logged: "DBSync: parameter LANGUAGE=3" gives
// "LANGUAGE=3" for the prefix "DBSync: parameter ". The match is case-sensitive, and an empty list
// means that no such line was logged.
QStringList loggedWithPrefix(const QString &prefix)
{
    QStringList found;
    for (const QString &line : std::as_const(g_libraryLog))
        if (line.startsWith(prefix))
            found.append(line.mid(prefix.size()));
    return found;
}

// The library as the host holds it: open from load to unload.
class LoadedLibrary
{
public:
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at a later call.
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded afterwards.
    LoadedLibrary() : m_handle(dlopen(ENDERECAMENTOCAIXA_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle) {
            // dlerror() describes the latest failure and clears it, so it is read before another
            // dl call.
            m_error = QString::fromLocal8Bit(dlerror());
            return;
        }
        // dlsym() gives null for a name it does not find, which isComplete() turns into a failed
        // init().
        dbSync = reinterpret_cast<Plugin::DBSyncFunction>(dlsym(m_handle, Plugin::kDBSync));
        exF = reinterpret_cast<Plugin::ExFEnderecamentoCaixaFunction>(dlsym(m_handle, Plugin::kExFEnderecamentoCaixa));
        libExit = reinterpret_cast<Plugin::LibExitFunction>(dlsym(m_handle, Plugin::kLibExit));
    }
    // Closes the handle only and does not call libExit; the owner does that first, while the
    // function pointers are still valid.
    ~LoadedLibrary()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    LoadedLibrary(const LoadedLibrary &) = delete;
    LoadedLibrary &operator=(const LoadedLibrary &) = delete;

    bool isComplete() const { return m_handle && dbSync && exF && libExit; }
    QString error() const { return m_error; }
    void *handle() const { return m_handle; }

    Plugin::DBSyncFunction dbSync = nullptr;
    Plugin::ExFEnderecamentoCaixaFunction exF = nullptr;
    Plugin::LibExitFunction libExit = nullptr;

private:
    void *m_handle;
    QString m_error;
};

// One row for torvi_session: name, c_value and n_value in that order. A default QVariant as the
// value writes a null.
struct HandOverRow
{
    QString name;
    QVariant value;
    int order;
};
using HandOverRows = QList<HandOverRow>;

// Acts on the first modal window the library shows, then closes it; repeats until
QWidget *visibleWindowTitled(const QString &title)
{
    // Hidden windows are skipped, so a screen that was closed but not yet freed is not found.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

// Runs `during` inside the show of the first window with that title, as a message the
// window raises while it opens runs.
class OnShow : public QObject
{
public:
    // Installed on the application object, the filter sees events for windows the test has no
    // pointer to. QObject's destructor removes it.
    OnShow(QString title, std::function<void(QWidget *)> during) : m_title(std::move(title)), m_during(std::move(during))
    {
        qApp->installEventFilter(this);
    }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->windowTitle() == m_title) {
            // Set before the callback, because the callback may run an event loop of its own and
            // further show events would come back here.
            m_seen = true;
            m_during(static_cast<QWidget *>(watched));
        }
        // Nothing is filtered out: the window still receives its show event once the callback has
        // returned.
        return false;
    }

private:
    QString m_title;
    std::function<void(QWidget *)> m_during;
    bool m_seen = false;
};

} // namespace

// Lets the row list travel through addColumn() and QFETCH. The macro specialises a template
// outside this file's unnamed namespace, so it has to stand at global scope.
Q_DECLARE_METATYPE(HandOverRows)

class tst_Plugin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void exportsOnlyTheThreeEntryPoints();
    void handOverBecomesTheParameterList_data();
    void handOverBecomesTheParameterList();
    void secondDBSyncWithoutRowsEmptiesTheList();
    void modalScreenShowsTheSessionAndIsFreedWhenClosed();
    void modalScreenClosedWhileItOpensReturns();
    void libExitFreesTheScreensOnceAndKeepsTheHostConnection();
    void libraryLoadsAgainAfterUnload();
    void unknownConnectionIsReportedNotThrown();

private:
    void writeRows(const HandOverRows &rows);
    QStringList remainingNames();

    // Declared before m_library, so that it outlives the library even without cleanup(): members
    // are destroyed in reverse order.
    std::unique_ptr<ErpTestDatabase> m_db;
    std::unique_ptr<LoadedLibrary> m_library;
    // The screen opens the serial scanner at show; on a machine without one the
    // operator message about it is answered here.
    QTimer m_messageCloser;
};

void tst_Plugin::initTestCase()
{
    // The tests read info messages, which have to be switched on before the library logs its first
    // one.
    QLoggingCategory::setFilterRules(QStringLiteral("enderecamentocaixa.info=true"));
    g_previousHandler = qInstallMessageHandler(captureLibraryLog);
}

void tst_Plugin::cleanupTestCase()
{
    qInstallMessageHandler(g_previousHandler);
}

void tst_Plugin::init()
{
    g_libraryLog.clear();
    // The test's own alias, so that nothing here is mistaken for the library's connection.
    m_db = std::make_unique<ErpTestDatabase>(QStringLiteral("Host"));
    m_db->insertPlant();
    m_messageCloser.setInterval(10);
    // Closes only the scanner message. The class is matched by name because the test has no
    // declaration of it; any other modal window, the screen included, is left for the test to
    // handle.
    connect(&m_messageCloser, &QTimer::timeout, this, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->inherits("TF_ImpressaoEtiquetasMensagem"))
            modal->close();
    });
    m_messageCloser.start();
    m_library = std::make_unique<LoadedLibrary>();
    QVERIFY2(m_library->isComplete(), qPrintable(m_library->error()));
}

void tst_Plugin::cleanup()
{
    m_messageCloser.stop();
    // Some tests have already called libExit; a second call is allowed and logs "nothing to free".
    // The isComplete() check keeps a failed load from calling a null pointer.
    if (m_library && m_library->isComplete())
        m_library->libExit();
    m_library.reset();
    m_db.reset();
}

void tst_Plugin::writeRows(const HandOverRows &rows)
{
    Query insert(QStringLiteral("Host"));
    insert.setSql(QStringLiteral("insert into torvi.torvi_session (name, c_value, n_value) values (:n, :v, :o)"));
    // The statement is set once and run per row, so all three parameters are assigned anew each
    // time.
    for (const HandOverRow &row : rows) {
        insert.setText(QStringLiteral("n"), row.name);
        insert.setParam(QStringLiteral("v"), row.value);
        insert.setInteger(QStringLiteral("o"), row.order);
        insert.exec();
    }
}

QStringList tst_Plugin::remainingNames()
{
    Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("SELECT NAME FROM torvi.torvi_session ORDER BY N_VALUE"));
    QStringList names;
    try {
        q.open();
    } catch (const Platform::Error &e) {
        return {QStringLiteral("query failed: ") + e.message()};
    }
    for (; !q.eof(); q.next())
        names.append(q.field(0).asString());
    return names;
}

void tst_Plugin::exportsOnlyTheThreeEntryPoints()
{
    // The platform layer is linked in statically: none of it may be visible to the host.
    QVERIFY(!dlsym(m_library->handle(), "_ZN8Platform10Connection4findERK7QString"));
    // These are mangled C++ names, which encode the parameter types. When a signature changes, its
    // string here must change too, since an outdated name is not found either.
    QVERIFY(!dlsym(m_library->handle(), "_ZN8Platform10EventGuard3runERKSt8functionIFvvEE"));
    QVERIFY(!dlsym(m_library->handle(), "_ZN19TDataModule_Library10SetEmpresaEd"));
    QVERIFY(!dlsym(m_library->handle(), "_ZN6Plugin6DBSyncERK7QString"));
}

void tst_Plugin::handOverBecomesTheParameterList_data()
{
    QTest::addColumn<HandOverRows>("rows");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("language and company")
        << HandOverRows{{"*BDE*LANGUAGE", "3", 2}, {"*BDE*DEFAULT COMPANY", "12", 1}}
        << QStringList{"DEFAULT COMPANY=12", "LANGUAGE=3"} << 3 << QStringList{};
    // Without rows the language is 1, the same value the unusable ones below fall back to.
    QTest::newRow("no rows") << HandOverRows{} << QStringList{} << 1 << QStringList{};
    // The rows are written with n_value 5, 9, 1 and expected as 1, 5, 9. Both USER NAME lines
    // stay.
    QTest::newRow("order by n_value, duplicates kept")
        << HandOverRows{{"*BDE*USER NAME", "SEGUNDO", 5}, {"*BDE*LANGUAGE", "2", 9}, {"*BDE*USER NAME", "PRIMEIRO", 1}}
        << QStringList{"USER NAME=PRIMEIRO", "USER NAME=SEGUNDO", "LANGUAGE=2"} << 2 << QStringList{};
    // The text 2.5 is kept as the parameter, yet it is neither cut nor rounded to 2: the language
    // is 1.
    QTest::newRow("language not whole")
        << HandOverRows{{"*BDE*LANGUAGE", "2.5", 1}} << QStringList{"LANGUAGE=2.5"} << 1 << QStringList{};
    QTest::newRow("language in letters")
        << HandOverRows{{"*BDE*LANGUAGE", "English", 1}} << QStringList{"LANGUAGE=English"} << 1 << QStringList{};
    // First means lowest n_value. The later line stays in the list without replacing the language.
    QTest::newRow("first of two languages wins")
        << HandOverRows{{"*BDE*LANGUAGE", "3", 1}, {"*BDE*language", "2", 2}}
        << QStringList{"LANGUAGE=3", "language=2"} << 3 << QStringList{};
    // Null gives an empty text after the equals sign, and *BDE*A*BDE*B loses both prefixes to
    // become AB.
    QTest::newRow("null value, prefix removed everywhere")
        << HandOverRows{{"*BDE*SERVER NAME", QVariant(), 1}, {"*BDE*A*BDE*B", "x", 2}}
        << QStringList{"SERVER NAME=", "AB=x"} << 1 << QStringList{};
    QTest::newRow("value with a line break gives two lines")
        << HandOverRows{{"*BDE*NOTE", "one\ntwo=2", 1}} << QStringList{"NOTE=one", "two=2"} << 1 << QStringList{};
    // Only names that begin with *BDE* in capitals are taken. The others must still be in the
    // table afterwards, listed by n_value: 1, 3, 4, 5.
    QTest::newRow("other rows neither read nor deleted")
        << HandOverRows{{"OTHER", "1", 1}, {"*BDE*LANGUAGE", "3", 2}, {"*bde*LANGUAGE", "2", 3},
                        {"X*BDE*Y", "4", 4}, {"BDE*Z", "5", 5}}
        << QStringList{"LANGUAGE=3"} << 3 << QStringList{"OTHER", "*bde*LANGUAGE", "X*BDE*Y", "BDE*Z"};
    // The password's name is logged but its value is replaced by five asterisks, whatever its
    // length here.
    QTest::newRow("password never logged")
        << HandOverRows{{"*BDE*USER NAME", "OPERADOR", 1}, {"*BDE*PASSWORD", "s3gr3d0", 2}}
        << QStringList{"USER NAME=OPERADOR", "PASSWORD=*****"} << 1 << QStringList{};
}

void tst_Plugin::handOverBecomesTheParameterList()
{
    QFETCH(HandOverRows, rows);
    QFETCH(QStringList, params);
    QFETCH(int, language);
    QFETCH(QStringList, remaining);
    writeRows(rows);

    // The temporary holding the UTF-8 name lives until the end of the statement, which covers the
    // whole call.
    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);

    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: parameter ")), params);
    // Comparing with a one-element list also proves that the connection was adopted exactly once.
    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: adopted ")),
             QStringList{QStringLiteral("%1 language %2").arg(m_db->qtName()).arg(language)});
    QCOMPARE(remainingNames(), remaining);
    // Searches every captured line, not just the parameter lines, and runs for each data row.
    QVERIFY(!g_libraryLog.join(u'\n').contains(QStringLiteral("s3gr3d0")));
}

// The first call consumes the rows, so the second finds none. It must replace the list, not add to
// it, and the language returns to 1 instead of staying 3.
void tst_Plugin::secondDBSyncWithoutRowsEmptiesTheList()
{
    writeRows({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*DEFAULT COMPANY", "12", 2}});
    const QByteArray name = m_db->qtName().toUtf8();
    m_library->dbSync(nullptr, name.constData(), nullptr);
    g_libraryLog.clear();

    m_library->dbSync(nullptr, name.constData(), nullptr);

    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: parameter ")), QStringList());
    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: adopted ")),
             QStringList{QStringLiteral("%1 language 1").arg(m_db->qtName())});
}

void tst_Plugin::modalScreenShowsTheSessionAndIsFreedWhenClosed()
{
    writeRows({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*PASSWORD", "s3gr3d0", 2}});
    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);
    QStringList titles;
    QPointer<QWidget> screen;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        titles.append(modal->windowTitle());
        // The session's language, 3: the screen speaks English.
        if (modal->windowTitle() == QStringLiteral("Box Put-Away"))
            screen = modal;
        modal->close();
    });
    closer.start();

    m_library->exF(nullptr, 1);

    QVERIFY2(titles.contains(QStringLiteral("Box Put-Away")), qPrintable(titles.join(u'|')));
    QVERIFY2(screen.isNull(), "the modal screen is freed before the call returns");
    QVERIFY(!g_libraryLog.join(u'\n').contains(QStringLiteral("s3gr3d0")));
}

void tst_Plugin::modalScreenClosedWhileItOpensReturns()
{
    // A message shown while the screen opens (the scanner's port), answered by whoever
    // closes the screen in the same go, as the host's watcher may: the call comes back.
    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);
    QPointer<QWidget> screen;
    // The nested loop holds the screen inside its show event until the timer has closed it. The
    // library therefore gets control back with its screen already hidden, before it starts to
    // wait.
    OnShow whileOpening(QStringLiteral("Endereçamento"), [&screen](QWidget *opening) {
        QEventLoop message;
        QTimer::singleShot(0, opening, [&, opening] {
            screen = opening;
            opening->close();
            message.quit();
        });
        message.exec();
    });
    // Were the call waiting on the hidden screen, this would end it, and say so.
    bool rescued = false;
    QTimer::singleShot(5000, this, [&] {
        if (!screen)
            return;
        rescued = true;
        screen->show();
        screen->close();
    });

    m_library->exF(nullptr, 1);

    // If the screen had never been shown, the remaining checks would pass without proving
    // anything.
    QVERIFY(whileOpening.seen());
    QVERIFY2(!rescued, "the call waited on a screen already closed");
    QVERIFY2(screen.isNull(), "the modal screen is freed before the call returns");
}

void tst_Plugin::libExitFreesTheScreensOnceAndKeepsTheHostConnection()
{
    writeRows({{"*BDE*LANGUAGE", "2", 1}});
    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);
    m_library->exF(nullptr, 0);
    m_library->exF(nullptr, 0);
    // The session's language, 2: the screen speaks Spanish.
    QPointer<QWidget> screen = visibleWindowTitled(QStringLiteral("Ubicación de Cajas"));
    QVERIFY2(screen, "a modeless screen is shown at once");
    screen->close();
    QVERIFY2(!screen.isNull(), "a closed modeless screen stays the library's until LibExit");

    m_library->libExit();
    m_library->libExit();

    QVERIFY(screen.isNull());
    QVERIFY(!visibleWindowTitled(QStringLiteral("Ubicación de Cajas")));
    QCOMPARE(loggedWithPrefix(QStringLiteral("LibExit: ")), (QStringList{"freed", "nothing to free"}));
    QVERIFY(m_db->database().isOpen());
    QSqlQuery q(m_db->database());
    QVERIFY2(q.exec(QStringLiteral("SELECT nvl(NULL, 'ok')")) && q.next(), qPrintable(q.lastError().text()));
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
}

void tst_Plugin::libraryLoadsAgainAfterUnload()
{
    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);
    m_library->libExit();
    m_library = std::make_unique<LoadedLibrary>();
    QVERIFY(m_library->isComplete());
    writeRows({{"*BDE*LANGUAGE", "3", 1}});
    g_libraryLog.clear();

    m_library->dbSync(nullptr, m_db->qtName().toUtf8().constData(), nullptr);

    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: parameter ")), QStringList{"LANGUAGE=3"});
    QCOMPARE(remainingNames(), QStringList());
}

void tst_Plugin::unknownConnectionIsReportedNotThrown()
{
    writeRows({{"*BDE*LANGUAGE", "3", 1}});
    QString shown;
    // dbSync blocks on the message box, so its text is copied while the box still exists.
    ModalCloser closer([&shown](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            shown = box->text();
    });

    m_library->dbSync(nullptr, "no-such-connection", nullptr);

    QCOMPARE(closer.seen(), 1);
    QVERIFY2(shown.contains(QStringLiteral("no-such-connection")), qPrintable(shown));
    QCOMPARE(loggedWithPrefix(QStringLiteral("DBSync: adopted ")), QStringList());
    // The row is still there: a call that finds no connection must not consume the hand-over.
    QCOMPARE(remainingNames(), QStringList{"*BDE*LANGUAGE"});
}

// QTEST_MAIN supplies the application object that the windows, timers and event filters here
// depend on.
QTEST_MAIN(tst_Plugin)
#include "tst_plugin.moc"
