// The host program on a real X display (a virtual one, Xvfb), as an operator meets it
// when nothing configures a password: the log-on dialog is a window of its own, typed
// into with the keyboard (xdotool), not a widget a test reaches inside the process.
#include "erpdb/demoplant.h"
#include "support/hostenvironment.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Starts one virtual X server for the whole class and, for each data row, a fresh host process on
// it, then finds the log-on window by its title and types into it. initTestCase has to come first,
// since it fills m_displayName, which goes to both xdotool and the host as DISPLAY. The host is
// judged from outside, by its output, its exit code and the screenshot it leaves.
class tst_HostDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void logOnDialogAsksUntilThePasswordGoesThrough_data();
    void logOnDialogAsksUntilThePasswordGoesThrough();

private:
    // Runs xdotool on the virtual display; its output, or a failure of the test.
    bool xdotool(const QStringList &arguments, QString *output = nullptr);

    QProcess m_display;
    // A colon and the number Xvfb reported, such as ":1".
    QString m_displayName;
};

void tst_HostDisplay::initTestCase()
{
    for (const char *tool : {"Xvfb", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/setup installs it").arg(QLatin1StringView(tool))));
    // Xvfb picks a free display and writes its number on the descriptor given.
    m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_display.waitForStarted());
    // A started process has not yet chosen its display, so this waits for a whole line, running
    // the event loop so that QProcess can take in the output.
    QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine(), 20000);
    m_displayName = u':' + QString::fromLatin1(m_display.readLine()).trimmed();
    QVERIFY(m_displayName.size() > 1);
}

void tst_HostDisplay::cleanupTestCase()
{
    m_display.terminate();
    m_display.waitForFinished();
}

bool tst_HostDisplay::xdotool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_displayName);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    // The wait comes first because the exit status and code mean nothing before the end; its 60
    // seconds also bound a search for a window that does not appear.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

void tst_HostDisplay::logOnDialogAsksUntilThePasswordGoesThrough_data()
{
    QTest::addColumn<QStringList>("typed"); // each a password and Enter; "<Escape>" presses Esc
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");

    const QString right = ErpDb::demoPassword(QStringLiteral("OPERADOR"));
    const QString loggedOn = QStringLiteral("host: logged on as OPERADOR (password from log-on dialog), company 1");
    QTest::newRow("right at once") << QStringList{right} << 0 << loggedOn;
    // Both entries go to the same window id, so this row also shows that a refusal leaves the
    // dialog open.
    QTest::newRow("wrong, then right") << QStringList{QStringLiteral("errada"), right} << 0 << loggedOn;
    QTest::newRow("wrong, then cancelled") << QStringList{QStringLiteral("errada"), QStringLiteral("<Escape>")} << 4
                                           << QStringLiteral("host: log-on cancelled");
}

void tst_HostDisplay::logOnDialogAsksUntilThePasswordGoesThrough()
{
    QFETCH(QStringList, typed);
    QFETCH(int, exitCode);
    QFETCH(QString, line);

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("session.txt"));
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("camara 1\n");
    }
    const QString shot = dir.filePath(QStringLiteral("screen.png"));
    // A path at which to keep the screenshot, since the temporary folder goes away with the test.
    const QString keep = qEnvironmentVariable("TST_HOSTDISPLAY_SHOT");
    QProcess host;
    QProcessEnvironment env = hostEnvironment(dir.path(), {QStringLiteral("XDG_RUNTIME_DIR=") + dir.path()});
    // Inserted after hostEnvironment has built its set, so these two values replace any it holds.
    env.insert(QStringLiteral("DISPLAY"), m_displayName);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    host.setProcessEnvironment(env);
    // The folder doubles as XDG_RUNTIME_DIR, which has to belong to its user alone.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The screenshot closes the screen once the script is done: with a display it stays open.
    host.start(QStringLiteral(HOST_PROGRAM), {QStringLiteral("--db"), dir.filePath(QStringLiteral("db")),
                                              QStringLiteral("--script"), script, QStringLiteral("--screenshot"), shot});
    QVERIFY(host.waitForStarted());

    QString window;
    // With --sync the search blocks until the window exists, so the test needs no polling of its
    // own.
    QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^Log on to the ERP database$")},
                    &window));
    // The search prints one id per line; the first is taken.
    window = window.section(u'\n', 0, 0);
    for (const QString &keys : std::as_const(typed)) {
        // The keys below name no window and go wherever the focus is, and no window manager is
        // started here to set it.
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
        if (keys == QLatin1StringView("<Escape>")) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        } else {
            // The focus is in the password, emptied after a refusal.
            QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), keys}));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        }
    }

    QVERIFY2(host.waitForFinished(120000), "the host did not end");
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    // The line may come on either stream, but has to match whole.
    QVERIFY2(out.split(u'\n').contains(line) || err.split(u'\n').contains(line), qPrintable(out + err));
    QCOMPARE(host.exitCode(), exitCode);
    if (exitCode == 0) {
        QVERIFY2(out.contains(QStringLiteral("host: camara 1: Câmara 01")), qPrintable(out));
        const QImage screen(shot);
        QVERIFY(!screen.isNull());
        QVERIFY(screen.width() > 400 && screen.height() > 300);
        if (!keep.isEmpty())
            screen.save(keep);
    } else {
        QVERIFY2(!out.contains(QStringLiteral("Ex_F_EnderecamentoCaixa called")), qPrintable(out));
    }
}

// The test opens no window itself, so it runs without a GUI application; the display serves the
// host and xdotool.
QTEST_GUILESS_MAIN(tst_HostDisplay)
#include "tst_hostdisplay.moc"
