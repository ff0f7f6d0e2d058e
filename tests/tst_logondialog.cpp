// The host's log-on dialog over a real demo database: what the operator sees after
// a refused password, another try, and Cancel.
#include "erpdb/demoplant.h"
#include "host/hostdatabase.h"
#include "host/logondialog.h"

#include "sql/errors.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives the modal log-on dialog from inside its own event loop and checks what it shows after
// each try. initTestCase opens one database in a temporary directory, and the data rows share it.
// Each row gives the dialog a callback that attempts the log-on, queues a timer to type the tries,
// and then enters exec. What was noted while the dialog stayed open is compared after exec has
// returned.
class tst_LogOnDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedPasswordsAreSaidAndTriedAgain_data();
    void refusedPasswordsAreSaidAndTriedAgain();

private:
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the directory that holds its files is
    // removed.
    std::unique_ptr<Host::HostDatabase> m_database;
};

void tst_LogOnDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_database = std::make_unique<Host::HostDatabase>(QStringLiteral("logon-test"));
    QVERIFY(m_database->open(m_dir.filePath(QStringLiteral("db"))));
}

void tst_LogOnDialog::refusedPasswordsAreSaidAndTriedAgain_data()
{
    // Each try is "USER password"; "*" stands for the user's demo password.
    QTest::addColumn<QStringList>("tries");
    QTest::addColumn<bool>("cancel");       // Cancel pressed after the tries
    QTest::addColumn<QString>("loggedOn");  // empty: the dialog was cancelled
    QTest::newRow("right at once") << QStringList{"OPERADOR *"} << false << "OPERADOR";
    QTest::newRow("wrong, then right") << QStringList{"OPERADOR errada", "OPERADOR *"} << false << "OPERADOR";
    QTest::newRow("wrong, then another user") << QStringList{"OPERADOR errada", "SUPERVISOR *"} << false
                                              << "SUPERVISOR";
    QTest::newRow("wrong twice, then Cancel") << QStringList{"OPERADOR errada", "OPERADOR outra"} << true << QString();
}

void tst_LogOnDialog::refusedPasswordsAreSaidAndTriedAgain()
{
    QFETCH(QStringList, tries);
    QFETCH(bool, cancel);
    QFETCH(QString, loggedOn);
    // The answer is the dialog's verdict: an empty string accepts the log-on, anything else is the
    // refusal to show. The exception therefore has to become text here.
    Host::LogOnDialog dialog(QStringLiteral("OPERADOR"), [this](const QString &user, const QString &password) {
        try {
            m_database->logOn(user, password, 1);
            return QString();
        } catch (const Platform::Error &e) {
            return e.message();
        }
    });
    auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("user"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("password"));
    auto *message = dialog.findChild<QLabel *>(QStringLiteral("message"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(user && password && message && buttons);
    QCOMPARE(user->text(), QStringLiteral("OPERADOR"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    QStringList seen; // after each try: what the dialog says, while it stays open
    // exec blocks, so the tries are queued beforehand and run once its event loop has started.
    QTimer::singleShot(0, &dialog, [&] {
        for (const QString &attempt : tries) {
            const QString name = attempt.section(u' ', 0, 0);
            // Takes everything after the first blank, so a password may itself hold blanks.
            const QString typed = attempt.section(u' ', 1);
            user->setText(name);
            password->setText(typed == u'*' ? ErpDb::demoPassword(name) : typed);
            buttons->button(QDialogButtonBox::Ok)->click();
            // An accepted try closes the dialog and leaves no entry in seen.
            if (!dialog.isVisible())
                return;
            seen.append(message->isVisible() ? message->text() : QStringLiteral("(nothing said)"));
            seen.append(password->text().isEmpty() ? QStringLiteral("(password cleared)") : QStringLiteral("(password kept)"));
        }
        // Without Cancel the dialog must already be closed. The -1 is neither Accepted nor
        // Rejected, so a dialog still open here fails the result check instead of hanging the
        // test.
        if (cancel)
            buttons->button(QDialogButtonBox::Cancel)->click();
        else
            dialog.done(-1); // the last try should have closed it
    });
    const int result = dialog.exec();

    QCOMPARE(result, loggedOn.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
    if (!loggedOn.isEmpty())
        QCOMPARE(dialog.user(), loggedOn);
    // The last try of a logged-on row is the accepted one. "wrong, then right" has 2 tries, so 1
    // was refused and seen holds 2 entries: the message and the password state.
    const qsizetype refused = tries.size() - (loggedOn.isEmpty() ? 0 : 1);
    QCOMPARE(seen.size(), refused * 2);
    for (qsizetype i = 0; i < seen.size(); i += 2) {
        QVERIFY2(seen.at(i).startsWith(QStringLiteral("The log-on was refused: ")) && seen.at(i).contains("ORA-01017"),
                 qPrintable(seen.at(i)));
        QCOMPARE(seen.at(i + 1), QStringLiteral("(password cleared)"));
    }
}

QTEST_MAIN(tst_LogOnDialog)
#include "tst_logondialog.moc"
