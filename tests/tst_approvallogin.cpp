// The supervisor approval login: credentials proved by a connection of its own
// through the workstation's alias "Data_Base" (here the embedded ERP database
// behind the QERPSQLITE driver, or the server's through QPSQL), the message and another try on a refusal, the
// keys, the letter case of what is typed, and a password that no text ever shows.
#include "dialogs/tf_login_aprovacao.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/erpsqldriver.h"
#include "sql/databasealiases.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"
#include "support/erptestdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace Platform;

namespace {

// One text stands for every refusal: a wrong password, an unknown user, a locked account, a
// missing alias, driver or database. The cause is never told on the screen, so the refusal rows
// all compare with this constant.
const QString kMismatch = QStringLiteral("Senha e usuário não combinam !");

// Types as the keyboard does; QTest::keyClicks takes ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    // Qt's letter key codes are those of the capitals, while the event's text keeps the letter as
    // given. For "ã" the key is the code of "Ã" (0xC3) and the text stays "ã", which is what the
    // edit inserts.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Replaces the content through key events, so the field's handling of typed letters takes part in
// the test. The field keeps the focus afterwards, and the focus checks count on that.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->clear();
    typeText(edit, text);
}

// Every message Qt logs while it lives.
class LogCapture
{
public:
    // The list is in place before the handler is installed, so the first message already has
    // somewhere to go. The pointer is shared by the class, so only one capture may live at a time.
    LogCapture() { s_lines = &m_lines; m_previous = qInstallMessageHandler(handler); }
    // The previous handler comes back before the pointer is cleared, in the reverse order of the
    // constructor.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString text() const { return m_lines.join(u'\n'); }

private:
    // Static because Qt takes a plain function pointer. Messages are kept and not passed on to the
    // previous handler.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// Each test function, and each row of its data, gets a new database, alias file and scripted
// dialogs from init(). A test may therefore rewrite the alias file or leave a logon open without
// touching the next one.
class tst_ApprovalLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void showingStartsFresh();
    void acceptsTheRightPasswordOfAnotherUser();
    void refusalShowsTheMessageAndAllowsAnotherTry_data();
    void refusalShowsTheMessageAndAllowsAnotherTry();
    void enterInUsuarioVerifiesAtOnce();
    void emptyPasswordIsRefused_data();
    void emptyPasswordIsRefused();
    void cancelAfterAFailedTryLeavesConectouFalse_data();
    void cancelAfterAFailedTryLeavesConectouFalse();
    void typedLetterCase_data();
    void typedLetterCase();
    void aliasFile_data();
    void aliasFile();
    void aliasFileLocation();

private:
    void writeAliases(const QString &text);
    void showActive(TF_Login_Aprovacao &d);

    std::unique_ptr<ErpTestDatabase> m_db;
    // Holds aliases.ini. It outlives cleanup() and is replaced, with its files, by the next
    // init().
    std::unique_ptr<QTemporaryDir> m_config;
    // Borrowed: init() hands the ownership to StandardDialogs, so it is valid only until cleanup()
    // installs nullptr.
    ScriptedDialogs *m_dialogs = nullptr;
    // Texts of the exceptions that reached the event guard during the current test; cleanup()
    // checks them.
    QStringList m_failures;
};

void tst_ApprovalLogin::initTestCase()
{
    // Moves the standard configuration paths to Qt's test locations, so the default alias path is
    // not the one of the user running the tests.
    QStandardPaths::setTestModeEnabled(true);
    ErpDb::registerDriver();
}

void tst_ApprovalLogin::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    // The operator's own session, as the host opened it.
    ErpDb::logOn(m_db->database(), QStringLiteral("operador"), QStringLiteral("segredo0"));
    // A new directory for each test, so an alias file left by the one before cannot be found.
    m_config = std::make_unique<QTemporaryDir>();
    writeAliases(m_db->aliasEntry());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move below, which leaves the unique_ptr empty.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    m_failures.clear();
    // Exceptions that reach the guard are gathered here and fail the test in cleanup(). The
    // handler captures this, so cleanup() takes it out again.
    EventGuard::setHandler([this](const std::exception &e) { m_failures.append(EventGuard::messageOf(e)); });
}

void tst_ApprovalLogin::cleanup()
{
    // A test whose own checks all held still fails if an exception reached the guard in the
    // meantime.
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
    EventGuard::resetHandler();
    StandardDialogs::install(nullptr);
    // An empty path removes the override, and the location again comes from the environment
    // variable or the default, as aliasFileLocation() shows.
    DatabaseAliases::setFilePath(QString());
    m_db.reset();
}

// Replaces the whole file and names it as the alias file again. Tests call it in the middle of
// their work to break the alias and to mend it, with the dialog still open.
void tst_ApprovalLogin::writeAliases(const QString &text)
{
    const QString path = m_config->filePath(QStringLiteral("aliases.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    DatabaseAliases::setFilePath(path);
}

// Waits for activation because QApplication::focusWidget() is null while no window of the
// application is active, and the focus checks would then fail.
void tst_ApprovalLogin::showActive(TF_Login_Aprovacao &d)
{
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
}

void tst_ApprovalLogin::layout()
{
    // The plain TFilter is measured too: it has its own title and is 148 high, where the login
    // dialog is 137.
    TFilter base;
    QCOMPARE(base.windowTitle(), QStringLiteral("Filter"));
    QCOMPARE(base.size(), QSize(356, 148));

    TF_Login_Aprovacao d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Login"));
    QCOMPARE(d.size(), QSize(356, 137));
    QCOMPARE(d.Label1->text(), QStringLiteral("Digite o nome do usuário e a senha"));
    QCOMPARE(d.Label2->text(), QStringLiteral("Usuário"));
    QCOMPARE(d.Label3->text(), QStringLiteral("Senha"));
    QCOMPARE(d.B_OK->text(), QStringLiteral("&OK"));
    QCOMPARE(d.B_Cancela->text(), QStringLiteral("&Cancela"));
    QVERIFY(d.B_OK->font().bold());
    QVERIFY(!d.Image1->pixmap().isNull());
    QCOMPARE(d.Senha->echoMode(), QLineEdit::Password);
    // The mask holds both hints, so the check fails if either button is offered.
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Building the dialog opens no connection; that waits until credentials are verified.
    QVERIFY(!d.Database_Login.isOpen());
}

void tst_ApprovalLogin::showingStartsFresh()
{
    TF_Login_Aprovacao d;
    // Leftovers of an earlier use are set first, so the checks below prove that showing the dialog
    // resets them. The name comes from the operator's session, opened as "operador" and shown in
    // capitals, which leaves only the password to type.
    d.Conectou = true;
    d.Usuario->setText(QStringLiteral("OUTRO"));
    showActive(d);
    QCOMPARE(d.Conectou, false);
    QCOMPARE(d.Usuario->text(), QStringLiteral("OPERADOR"));
    QCOMPARE(QApplication::focusWidget(), d.Senha);
}

void tst_ApprovalLogin::acceptsTheRightPasswordOfAnotherUser()
{
    TF_Login_Aprovacao d;
    showActive(d);
    retype(d.Usuario, QStringLiteral("supervisor"));
    // Typed in capitals, it reaches the database in lower case, as stored.
    retype(d.Senha, QStringLiteral("SeGrEdO1"));
    QTest::mouseClick(d.B_OK, Qt::LeftButton);

    QVERIFY(m_dialogs->shown().isEmpty());
    QCOMPARE(d.Conectou, true);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.Usuario->text(), QStringLiteral("SUPERVISOR"));
    // The connection stays open after the dialog closes, so the session can still tell who
    // approved.
    QVERIFY(d.Database_Login.isOpen());
    QCOMPARE(ErpDb::sessionInfo(d.Database_Login.database()).user, QStringLiteral("SUPERVISOR"));
    // The operator's session stays the operator's.
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).user, QStringLiteral("OPERADOR"));
}

void tst_ApprovalLogin::refusalShowsTheMessageAndAllowsAnotherTry_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Rows with a text here replace the alias file before the first try, which makes the
    // connection fail whatever the credentials are.
    QTest::addColumn<QString>("aliases"); // empty: the test's own file

    QTest::newRow("wrong password") << "SUPERVISOR" << "senhaerrada7" << "";
    QTest::newRow("unknown user") << "NINGUEM" << "segredo1" << "";
    QTest::newRow("locked account") << "BLOQUEADO" << "segredo1" << "";
    // The file can be read but has no section for "Data_Base".
    QTest::newRow("no alias") << "SUPERVISOR" << "segredo1" << "[Outro]\nDriver=QERPSQLITE\n";
    QTest::newRow("unavailable driver") << "SUPERVISOR" << "segredo1" << "[Data_Base]\nDriver=QNENHUM\n";
    // What a missing database means depends on the backend: a database name unknown to the server,
    // or a path that does not exist for the embedded one.
    QTest::newRow("missing database") << "SUPERVISOR" << "segredo1" << ErpTestDatabase::aliasEntry(ErpTestDatabase::onServer() ? QStringLiteral("nao_existe")
                                                                                         : QStringLiteral("/nao/existe"));
}

// Runs one refused try and then a good one on the same open dialog, which proves that a refusal
// leaves nothing behind that would hinder the next logon.
void tst_ApprovalLogin::refusalShowsTheMessageAndAllowsAnotherTry()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, aliases);
    // Kept before the row's own text overwrites the file; the second try needs it back.
    const QString goodAliases = m_db->aliasEntry();
    if (!aliases.isEmpty())
        writeAliases(aliases);

    TF_Login_Aprovacao d;
    showActive(d);
    QString refusal;
    {
        // The capture spans the dialog's try and the direct one below, and ends with this block,
        // before the good password is typed.
        LogCapture log;
        retype(d.Senha, password);
        // Enter in the user's field: the focus goes back to the password after the message.
        retype(d.Usuario, user);
        QTest::keyClick(d.Usuario, Qt::Key_Return);

        // The whole list is compared, so a second message would fail the test as well.
        QCOMPARE(m_dialogs->messages(), QStringList{kMismatch});
        QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Error);
        QCOMPARE(m_dialogs->shown().first().buttons, StandardDialogs::Buttons::Ok);
        QCOMPARE(d.Conectou, false);
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), d.Senha);
        QVERIFY(!d.Database_Login.isOpen());

        // What the connection itself reports names neither the password nor it in any log.
        try {
            // The dialog shows only its fixed text, so the alias is opened again directly, with
            // the same credentials, to read the real error.
            DatabaseAliases::openAlias(QStringLiteral("Data_Base"), user, password, QStringLiteral("refusal"));
            QFAIL("the logon must fail");
        } catch (const DatabaseError &e) {
            refusal = e.message();
        }
        // A failed open must take its named connection out of Qt's list again.
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("refusal")));
        QVERIFY2(!log.text().contains(password), qPrintable(log.text()));
    }
    // An empty text would pass the next check without proving anything.
    QVERIFY(!refusal.isEmpty());
    QVERIFY2(!refusal.contains(password), qPrintable(refusal));
    QVERIFY(!m_dialogs->messages().join(u'\n').contains(password));

    // Another try with the right credentials.
    writeAliases(goodAliases);
    retype(d.Usuario, QStringLiteral("supervisor"));
    retype(d.Senha, QStringLiteral("segredo1"));
    // Key_Enter is the keypad's key; the first try used Key_Return, so both keys are covered.
    QTest::keyClick(d.Senha, Qt::Key_Enter);
    // Still the one message of the first try: the good logon adds none.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(d.Conectou, true);
    QVERIFY(!d.isVisible());
}

// Showing the dialog has already filled in OPERADOR, so with the password set, Enter in the user's
// field must log on at once and not merely move the focus to the next field.
void tst_ApprovalLogin::enterInUsuarioVerifiesAtOnce()
{
    TF_Login_Aprovacao d;
    showActive(d);
    d.Senha->setText(QStringLiteral("segredo0"));
    d.Usuario->setFocus();
    QTest::keyClick(d.Usuario, Qt::Key_Return);
    QVERIFY(m_dialogs->shown().isEmpty());
    QCOMPARE(d.Conectou, true);
    QCOMPARE(ErpDb::sessionInfo(d.Database_Login.database()).user, QStringLiteral("OPERADOR"));
}

void tst_ApprovalLogin::emptyPasswordIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("an operator") << "OPERADOR";
    // On a server the client's own settings hold the schemas' owner's password.
    QTest::newRow("the schemas' owner") << "TORVI";
}

// Calls openAlias() without the dialog, so the refusal has to come from the connection code
// itself. No connection named "vazia" may remain afterwards.
void tst_ApprovalLogin::emptyPasswordIsRefused()
{
    QFETCH(QString, user);
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             DatabaseAliases::openAlias(QStringLiteral("Data_Base"), user, QString(), QStringLiteral("vazia")));
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("vazia")));
}

void tst_ApprovalLogin::cancelAfterAFailedTryLeavesConectouFalse_data()
{
    // The column's type is std::function, and the rows wrap their lambdas in it explicitly: QtTest
    // compares the type of the value with that of the column, and a bare lambda has a type of its
    // own.
    QTest::addColumn<std::function<void(TF_Login_Aprovacao &)>>("cancel");

    QTest::newRow("Esc in Senha") << std::function<void(TF_Login_Aprovacao &)>(
        [](TF_Login_Aprovacao &d) { QTest::keyClick(d.Senha, Qt::Key_Escape); });
    QTest::newRow("Esc in Usuario") << std::function<void(TF_Login_Aprovacao &)>([](TF_Login_Aprovacao &d) {
        // After the refusal the focus is in Senha, so this row moves it first.
        d.Usuario->setFocus();
        QTest::keyClick(d.Usuario, Qt::Key_Escape);
    });
    QTest::newRow("Cancela") << std::function<void(TF_Login_Aprovacao &)>(
        [](TF_Login_Aprovacao &d) { QTest::mouseClick(d.B_Cancela, Qt::LeftButton); });
    QTest::newRow("close box") << std::function<void(TF_Login_Aprovacao &)>([](TF_Login_Aprovacao &d) { d.close(); });
}

// exec() blocks until the dialog closes, so the steps run from a timer inside its event loop.
void tst_ApprovalLogin::cancelAfterAFailedTryLeavesConectouFalse()
{
    QFETCH(std::function<void(TF_Login_Aprovacao &)>, cancel);

    TF_Login_Aprovacao d;
    // Starts as true, so the check after exec() fails if the steps never got as far as cancelling.
    bool stillOpenAfterCancel = true;
    QTimer::singleShot(0, &d, [&] {
        // Without an active window the steps cannot run; rejecting lets exec() return, and the
        // flag above still fails the test.
        if (!QTest::qWaitForWindowActive(&d))
            return d.reject();
        retype(d.Senha, QStringLiteral("errada"));
        QTest::keyClick(d.Senha, Qt::Key_Return);
        cancel(d);
        stillOpenAfterCancel = d.isVisible();
        // Ends a dialog that ignored the cancelling, since exec() would otherwise never return. -1
        // is neither Accepted nor Rejected, so it cannot pass for a proper cancel.
        if (d.isVisible())
            d.done(-1);
    });
    const int result = d.exec();

    QVERIFY(!stillOpenAfterCancel);
    QCOMPARE(result, int(QDialog::Rejected));
    // Only the failed try spoke; cancelling adds no message.
    QCOMPARE(m_dialogs->messages(), QStringList{kMismatch});
    QCOMPARE(d.Conectou, false);
    QVERIFY(!d.Database_Login.isOpen());
}

void tst_ApprovalLogin::typedLetterCase_data()
{
    // The object name of the edit, by which the test finds it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("user name") << "Usuario" << "supervisor" << "SUPERVISOR";
    QTest::newRow("accented user name") << "Usuario" << "joão" << "JOÃO";
    QTest::newRow("mixed user name") << "Usuario" << "Conceição_2" << "CONCEIÇÃO_2";
    QTest::newRow("password") << "Senha" << "SeNhA" << "senha";
    QTest::newRow("accented password") << "Senha" << "AÇÃO9" << "ação9";
}

void tst_ApprovalLogin::typedLetterCase()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    TF_Login_Aprovacao d;
    showActive(d);
    auto *edit = d.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    retype(edit, typed);
    QCOMPARE(edit->text(), shown);
    // The masked field shows one asterisk for each letter typed: "SeNhA" gives "*****" while its
    // text is "senha". The accented row also has five letters before and after the change of case.
    if (edit == d.Senha)
        QCOMPARE(edit->displayText(), QString(typed.size(), u'*'));
    else
        QCOMPARE(edit->displayText(), shown);
}

// An empty content stands for no file at all. The columns after "found" are compared only when the
// alias is found.
void tst_ApprovalLogin::aliasFile_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    const QString oracle = QStringLiteral("[Data_Base]\nDriver=QOCI\nDatabase=ERPPROD\nHost=erp.frigorifico\nPort=1521\n");
    QTest::newRow("Oracle") << oracle << "Data_Base" << true << "QOCI" << "ERPPROD" << "erp.frigorifico" << 1521;
    QTest::newRow("alias in any letter case") << oracle << "DATA_BASE" << true << "QOCI" << "ERPPROD"
                                              << "erp.frigorifico" << 1521;
    // The quoted path has a comma and a space, and must come back whole and without its quotes. A
    // missing Host reads as empty and a missing Port as -1.
    QTest::newRow("keys in any letter case")
        << "[data_base]\ndriver=QERPSQLITE\ndatabase=\"/srv/erp, planta 2/erp.db\"\n"
        << "Data_Base" << true << "QERPSQLITE" << "/srv/erp, planta 2/erp.db" << "" << -1;
    // "Data_Base" is only the beginning of the name asked for, and that is no match.
    QTest::newRow("another alias only") << oracle << "Data_Base_Tmp" << false << "" << "" << "" << -1;
    QTest::newRow("no file") << "" << "Data_Base" << false << "" << "" << "" << -1;
}

void tst_ApprovalLogin::aliasFile()
{
    QFETCH(QString, content);
    QFETCH(QString, alias);
    QFETCH(bool, found);
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, host);
    QFETCH(int, port);

    // The name of a file that was never written, which differs from an empty file.
    if (content.isEmpty())
        DatabaseAliases::setFilePath(m_config->filePath(QStringLiteral("nenhum.ini")));
    else
        writeAliases(content);
    const std::optional<DatabaseAlias> result = DatabaseAliases::find(alias);
    QCOMPARE(result.has_value(), found);
    if (!found)
        return;
    QCOMPARE(result->driver, driver);
    QCOMPARE(result->database, database);
    QCOMPARE(result->host, host);
    QCOMPARE(result->port, port);
}

// Checks the order of precedence from the weakest up: the default location, then the environment
// variable, then a path set in the program.
void tst_ApprovalLogin::aliasFileLocation()
{
    // The path set by init() would win over the other two.
    DatabaseAliases::setFilePath(QString());
    // A null array means the variable was not set; the end of the test then unsets it again and
    // does not leave it empty.
    const QByteArray saved = qgetenv(DatabaseAliases::kFileVariable);
    qunsetenv(DatabaseAliases::kFileVariable);
    QCOMPARE(DatabaseAliases::filePath(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 + QStringLiteral("/enderecamento/aliases.ini"));
    qputenv(DatabaseAliases::kFileVariable, "/etc/enderecamento/estacao.ini");
    QCOMPARE(DatabaseAliases::filePath(), QStringLiteral("/etc/enderecamento/estacao.ini"));
    DatabaseAliases::setFilePath(QStringLiteral("/tmp/outro.ini"));
    QCOMPARE(DatabaseAliases::filePath(), QStringLiteral("/tmp/outro.ini"));
    if (saved.isNull())
        qunsetenv(DatabaseAliases::kFileVariable);
    else
        qputenv(DatabaseAliases::kFileVariable, saved);

    // A port that is not a number raises an error, unlike a missing one, which reads as -1.
    writeAliases(QStringLiteral("[Data_Base]\nDriver=QOCI\nPort=porta\n"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DatabaseAliases::find(QStringLiteral("Data_Base")));
}

QTEST_MAIN(tst_ApprovalLogin)
#include "tst_approvallogin.moc"
