// No failure crosses the event loop: the guard reports it, or ends the event quietly.
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Platform;

// Throws each kind of failure inside EventGuard::run() and checks what reaches the handler or the
// operator. The handler and the dialogs are shared by the whole process, so init() installs
// scripted dialogs that record what would be shown, and cleanup() puts both back. The file dialog
// test goes round the scripted ones and works a real Qt dialog through a timer.
class tst_EventGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failuresReachTheHandler_data();
    void failuresReachTheHandler();
    void defaultHandlerShowsTheRawText();
    void failingHandlerStillReachesTheOperator();
    void scriptedDialogsAnswerInOrder();
    void fileDialogTakesAnyName_data();
    void fileDialogTakesAnyName();

private:
    // Not owned: install() takes over the object, and this pointer serves to script answers and
    // read the record until cleanup() replaces it.
    ScriptedDialogs *m_dialogs = nullptr;
};

void tst_EventGuard::init()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move below, which leaves the unique_ptr empty.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
}

void tst_EventGuard::cleanup()
{
    // A handler may hold references to a test's locals, as the one in failuresReachTheHandler()
    // does with seen, so it must not outlive the test.
    EventGuard::resetHandler();
    StandardDialogs::install(nullptr);
}

void tst_EventGuard::failuresReachTheHandler_data()
{
    // Selects the case in the test's switch; 0 matches none, so the event ends normally. Reported
    // and succeeded are separate because a silent abort reports nothing and still makes run()
    // return false.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("no failure") << 0 << QStringList() << true;
    QTest::newRow("silent abort") << 1 << QStringList() << false;
    QTest::newRow("system error") << 2 << QStringList{"Câmara não encontrada"} << false;
    QTest::newRow("database error") << 3 << QStringList{"ORA-00001: unique constraint"} << false;
    QTest::newRow("standard exception") << 4 << QStringList{"bad"} << false;
    // The test throws the int 42, which is no std::exception and carries no text, so the handler
    // receives one with a fixed message.
    QTest::newRow("anything else") << 5 << QStringList{"Erro desconhecido."} << false;
}

void tst_EventGuard::failuresReachTheHandler()
{
    QFETCH(int, kind);
    QFETCH(QStringList, reported);
    QFETCH(bool, succeeded);
    QStringList seen;
    EventGuard::setHandler([&seen](const std::exception &e) { seen.append(EventGuard::messageOf(e)); });
    const bool ok = EventGuard::run([kind] {
        switch (kind) {
        case 1: throw SilentAbort();
        case 2: throw Error(QStringLiteral("Câmara não encontrada"));
        case 3: throw DatabaseError(QStringLiteral("ORA-00001: unique constraint"));
        case 4: throw std::runtime_error("bad");
        case 5: throw 42;
        default: break;
        }
    });
    QCOMPARE(ok, succeeded);
    QCOMPARE(seen, reported);
    // A handler that has been set replaces the message box; nothing may be shown besides.
    QVERIFY(m_dialogs->shown().isEmpty());
}

void tst_EventGuard::defaultHandlerShowsTheRawText()
{
    // No handler is set, so the default one answers, and it shows the database text unchanged.
    EventGuard::run([] { throw DatabaseError(QStringLiteral("ORA-01400: cannot insert NULL")); });
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("ORA-01400: cannot insert NULL")});
    QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Error);
}

void tst_EventGuard::failingHandlerStillReachesTheOperator()
{
    EventGuard::setHandler([](const std::exception &) { throw Error(QStringLiteral("catálogo indisponível")); });
    QVERIFY(!EventGuard::run([] { throw Error(QStringLiteral("primeiro")); }));
    // One message with both texts: the handler's own failure must not hide the error it was called
    // for, nor bring up a second box.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY(m_dialogs->messages().first().contains(QLatin1StringView("primeiro")));
    QVERIFY(m_dialogs->messages().first().contains(QStringLiteral("catálogo indisponível")));
}

void tst_EventGuard::scriptedDialogsAnswerInOrder()
{
    StandardDialogs &d = StandardDialogs::instance();
    // Answers are scripted per kind of dialog, and each serves one call: the second input below
    // finds none left.
    m_dialogs->answerMessage(StandardDialogs::Answer::No);
    m_dialogs->answerInput(QStringLiteral("12345678901"));
    m_dialogs->answerFile(QStringLiteral("/tmp/coletor.txt"));
    QCOMPARE(d.message(nullptr, StandardDialogs::Icon::Question, QStringLiteral("Confirma?"),
                       StandardDialogs::Buttons::YesNo),
             StandardDialogs::Answer::No);
    QCOMPARE(d.input(nullptr, QStringLiteral("CodBar"), QStringLiteral("Código"), QString()),
             std::optional<QString>(QStringLiteral("12345678901")));
    QCOMPARE(d.openFile(nullptr, QStringLiteral("Arquivo"), QString(), QString()), QStringLiteral("/tmp/coletor.txt"));
    // Nothing scripted: an input is cancelled.
    QCOMPARE(d.input(nullptr, QStringLiteral("CodBar"), QStringLiteral("Código"), QString()), std::nullopt);
    // The cancelled input counts too: a dialog is recorded whether or not an answer was scripted
    // for it.
    QCOMPARE(m_dialogs->shown().size(), 4);
}

void tst_EventGuard::fileDialogTakesAnyName_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file that is there") << true;
    QTest::newRow("a name of no file: the caller says so") << false;
}

void tst_EventGuard::fileDialogTakesAnyName()
{
    QFETCH(bool, exists);
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("COLETOR.TXT"));
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The operator types the name into Qt's own dialog and presses Enter; a
    // warning of Qt's own, had it come, is closed and the dialog cancelled.
    QStringList warnings;
    // openFile() blocks in the dialog's own event loop, so the operator's part has to run from a
    // timer inside that loop.
    QTimer operatorAtTheDialog;
    connect(&operatorAtTheDialog, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            warnings << box->text();
            box->reject();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            // Once a warning has come the test has failed, and cancelling lets openFile() return
            // so that the check below can report its text.
            if (!warnings.isEmpty()) {
                // Without this the next tick would type the name again and bring the same warning
                // back.
                files->reject();
            } else if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                // The field is found by its object name inside Qt's own dialog; a native dialog of
                // the platform would not have it.
                name->setText(path);
                // Apart from this timer, which does not fire again while a warning it caused is up.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            }
        }
    });
    // Repeats every 20 ms, since the dialog may not be up at the first tick and a warning can
    // appear only after the name was entered.
    operatorAtTheDialog.start(20);
    const QString chosen = WidgetDialogs().openFile(nullptr, QString(), folder.path(), QString());
    operatorAtTheDialog.stop();

    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    // Both sides are made absolute so that a different spelling of the same path does not count as
    // a difference.
    QCOMPARE(QFileInfo(chosen).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
}

QTEST_MAIN(tst_EventGuard)
#include "tst_eventguard.moc"
