// What the operator is shown also goes to the library's log category with its technical
// text, so that a redirected stderr or the journal keeps the shift's history; a
// password in a failing path never reaches it.
#include "dialogs/screenmessages.h"
#include "erpdb/erpsqldriver.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"
#include "session/rolepassword.h"
#include "sql/errors.h"
#include "support/erptestdatabase.h"

#include <QtTest>

#include <functional>

using namespace Platform;

namespace {

// One message as the handler received it. The type is kept because the test accepts only a warning
// as proof.
struct Logged
{
    QtMsgType type;
    QString category;
    QString text;
};

// Every message Qt logs while it lives, with its category.
class LogCapture
{
public:
    // The list is made reachable before the handler goes in, and the destructor undoes both in the
    // opposite order. As s_lines is a single static pointer, only one capture may live at a time.
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QList<Logged> &lines() const { return m_lines; }
    // Serves as the text of a failed check and as the place searched for the secret, so it covers
    // all captured lines and not just those of the operator category.
    QString all() const
    {
        QStringList texts;
        for (const Logged &line : m_lines)
            texts.append(line.category + u' ' + line.text);
        return texts.join(u'\n');
    }

private:
    // Static because Qt takes a plain function pointer; it finds the living capture through
    // s_lines. Messages are not passed on to the previous handler, so they stay out of the test's
    // own output.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_lines)
            s_lines->append({type, QString::fromLatin1(context.category), text});
    }
    static inline QList<Logged> *s_lines = nullptr;
    QList<Logged> m_lines;
    QtMessageHandler m_previous = nullptr;
};

using Shown = std::function<void(ErpTestDatabase &)>;

} // namespace

// Lets a function be a column of test data. The macro has to stand at global scope, hence outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Shown)

class tst_OperatorLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shownIsLogged_data();
    void shownIsLogged();
};

void tst_OperatorLog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    ErpDb::registerDriver();
}

// A row gives an action, the role password set in the environment while it runs, a text that must
// be logged and a secret that must not be.
void tst_OperatorLog::shownIsLogged_data()
{
    QTest::addColumn<Shown>("show");
    QTest::addColumn<QString>("rolePassword"); // TORVI_ROLE_PASSWORD meanwhile
    QTest::addColumn<QString>("logged");       // a warning of the category holds it
    QTest::addColumn<QString>("secret");       // in no line of the log; "" none

    // The password is read when the row runs, after shownIsLogged() has set the variable.
    // EventGuard::run() takes the exception, so the failure follows the same route as one from an
    // event handler.
    const auto setRole = [](ErpTestDatabase &) {
        EventGuard::run([] {
            Query q;
            q.setSql(QStringLiteral("SET ROLE TORVI_USER IDENTIFIED BY ") + Session::RolePassword::configured());
            q.exec();
        });
    };
    // The line break of the raw text is expected as " / ", which keeps one failure on one line of
    // the log.
    QTest::newRow("a failure for the error dialog, its raw text on one line")
        << Shown([](ErpTestDatabase &) {
               EventGuard::run([] { throw DatabaseError(QStringLiteral("ORA-20999: falha injetada\nna linha 3")); });
           })
        << "" << "ORA-20999: falha injetada / na linha 3" << "";
    QTest::newRow("a refused label on the operator dialog")
        << Shown([](ErpTestDatabase &) {
               // The holder ignores the function it is given, so no dialog opens and nothing waits
               // for an answer; the text must be logged all the same.
               ScreenMessages messages(nullptr, [](const std::function<void()> &) {});
               messages.labelMessage(QStringLiteral("Caixa já endereçada nesta câmara!"));
           })
        << "" << "Caixa já endereçada nesta câmara!" << "";
    QTest::newRow("a message box of a failure")
        << Shown([](ErpTestDatabase &) {
               StandardDialogs::instance().message(nullptr, StandardDialogs::Icon::Error,
                                                   QStringLiteral("Não foi possível gravar as configurações."),
                                                   StandardDialogs::Buttons::Ok);
           })
        << "" << "Não foi possível gravar as configurações." << "";
    QTest::newRow("a wrong role password") << Shown(setRole) << "SENHAERRADA0DOPAPEL42" << "ORA-01979"
                                           << "SENHAERRADA0DOPAPEL42";
    // The hyphens get this password refused with a message of its own instead of a server error,
    // and that message must not quote it either.
    QTest::newRow("a role password that is no plain word")
        << Shown(setRole) << "segredo-do-papel" << "contém caracteres não permitidos" << "segredo-do-papel";
    QTest::newRow("a wrong logon password")
        << Shown([](ErpTestDatabase &db) {
               EventGuard::run([&db] {
                   ErpDb::logOn(db.database(), QStringLiteral("SUPERVISOR"), QStringLiteral("senhaerrada7"));
               });
           })
        << "" << "ORA-01017" << "senhaerrada7";
}

void tst_OperatorLog::shownIsLogged()
{
    QFETCH(Shown, show);
    QFETCH(QString, rolePassword);
    QFETCH(QString, logged);
    QFETCH(QString, secret);

    ErpTestDatabase db;
    // Scripted dialogs answer by themselves, so a message box cannot block the test.
    StandardDialogs::install(std::make_unique<ScriptedDialogs>());
    const QByteArray saved = qgetenv(Session::RolePassword::kVariable);
    qputenv(Session::RolePassword::kVariable, rolePassword.toUtf8());
    // A failed QVERIFY2 returns early; the guard still puts back the variable and the dialogs.
    const auto restore = qScopeGuard([&] {
        qputenv(Session::RolePassword::kVariable, saved);
        StandardDialogs::install(nullptr);
    });

    // Created after the database is ready, so the log holds what the action caused and not the
    // messages of the setup.
    LogCapture log;
    show(db);

    // Type, category and text must agree in one and the same line; the right text under another
    // category does not count.
    const bool found = std::any_of(log.lines().cbegin(), log.lines().cend(), [&](const Logged &line) {
        return line.type == QtWarningMsg && line.category == QLatin1String("enderecamentocaixa.operator")
               && line.text.contains(logged);
    });
    QVERIFY2(found, qPrintable(log.all()));
    // Rows without a secret skip the search. Case is ignored, so a password that was logged in
    // capitals is found as well.
    if (!secret.isEmpty())
        QVERIFY2(!log.all().contains(secret, Qt::CaseInsensitive), qPrintable(log.all()));
}

QTEST_MAIN(tst_OperatorLog)
#include "tst_operatorlog.moc"
