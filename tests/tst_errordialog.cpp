// The error dialog: the catalogue's text, the technical text, the accounting branch.
#include "errors/tf_erro.h"
#include "errors/tf_processarcontabilizacaoinconsistencia.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "support/modalcloser.h"
#include "support/testdatabase.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

using namespace Platform;

// Drives a real TF_Erro against an SQLite database in which the Oracle package routines are C++
// functions registered by init(). Translate() shows a modal window and returns once it is closed,
// so a test first hands whenShown() what to do in that window and then calls Translate(). Checks
// that fail inside such a callback would leave just the callback, so it stores what it sees in
// locals that are compared afterwards. The accounting routines note their calls in m_calls, which
// tells the accounting branch from the ordinary one.
class tst_ErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void catalogueTextIsShown_data();
    void catalogueTextIsShown();
    void copyGivesFiveLines();
    void enterClosesLikeOk();
    void errorWhileShownJoinsTheOpenDialog();
    void catalogueFailureLeavesTheHandler();
    void copyAfterCatalogueFailureGivesThatError_data();
    void copyAfterCatalogueFailureGivesThatError();
    void accountingBranch_data();
    void accountingBranch();

private:
    // Runs check on the first modal window shown, then closes it.
    void whenShown(std::function<void(QWidget *)> check);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TF_Erro> m_dialog;
    // Names of the accounting routines in the order they were called; an empty list means that the
    // ordinary branch was taken.
    QStringList m_calls;
    // How many rows the grava function inserts. It is read when the function is called, so a test
    // sets it after init() and before Translate().
    int m_inconsistenciesToRecord = 0;
};

// Call it before Translate(), which does not return while the window is open.
void tst_ErrorDialog::whenShown(std::function<void(QWidget *)> check)
{
    whenModalShown(this, std::move(check));
}

void tst_ErrorDialog::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_calls.clear();
    m_inconsistenciesToRecord = 0;
    // SQLite functions belong to one connection, so they are registered anew on each test's
    // database.
    sqlite3 *h = Sqlite::handle(m_db->database());
    // Knows a single error, ORA-00001, and returns any other text unchanged. The answer has a CR
    // LF break so that the tests can follow it into the memo, the log and the clipboard.
    Sqlite::addFunction(h, QStringLiteral("torvi__pkg_erro__mensagem_erro"), 1, [](const QVariantList &a) {
        const QString raw = a.value(0).toString();
        if (raw.startsWith(QLatin1StringView("ORA-00001")))
            return QVariant(QStringLiteral("Registro já existe.\r\nVerifique a caixa."));
        return QVariant(raw);
    });
    // The lambda outlives init(), so it copies the handle and reaches the members through this.
    // Both stay valid until cleanup() drops the database.
    Sqlite::addFunction(h, QStringLiteral("torvi_fis__pkg_inconsistencia_contabil__grava_inconsistencia"), 0,
                        [this, h](const QVariantList &) {
                            m_calls.append(QStringLiteral("grava"));
                            // Each row gets its own CHAVE, counting from 0; a count of 2 inserts
                            // the keys 0 and 1.
                            for (int i = 0; i < m_inconsistenciesToRecord; ++i)
                                Sqlite::execute(h, QStringLiteral("INSERT INTO torvi_fis__inconsistencia_contabilizacao "
                                                                  "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                                                  "VALUES (1, 46000, ?, 'NF', '123', 'Conta sem saldo')"),
                                                {i});
                            return QVariant();
                        });
    // The viewer names the session's company: none here, so "<Todas>".
    Sqlite::addFunction(h, QStringLiteral("torvi__pkg_torvi__get_empresa"), 0,
                        [](const QVariantList &) { return QVariant(0); });
    Sqlite::addFunction(h, QStringLiteral("torvi_fis__pkg_inconsistencia_contabil__zera_inconsistencia"), 0,
                        [this](const QVariantList &) {
                            m_calls.append(QStringLiteral("zera"));
                            return QVariant();
                        });
    Query q;
    // Goes through Query so that the Oracle schema name and column types can be written as they
    // are. The grava function above needs the table when it is called, not when it is registered.
    q.setSql(QStringLiteral("CREATE TABLE torvi_fis.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA NUMBER, DATA DATE, "
                            "CHAVE NUMBER, ESPECIE VARCHAR2(10), DOCUMENTO VARCHAR2(20), DESCRICAO_ERRO VARCHAR2(4000))"));
    q.exec();
    m_dialog = std::make_unique<TF_Erro>();
}

void tst_ErrorDialog::cleanup()
{
    // The dialog goes while its database still exists, the reverse of the order in init().
    m_dialog.reset();
    m_db.reset();
}

void tst_ErrorDialog::catalogueTextIsShown_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("catalogue text") << "ORA-00001: unique constraint violated" << "Registro já existe.\nVerifique a caixa.";
    QTest::newRow("unknown text passes through") << "Câmara não encontrada" << "Câmara não encontrada";
    // The accounting branch is tested with CTB_ONLINE in capitals. In lower case the text counts
    // as an ordinary error: it is shown, and no accounting routine is called.
    QTest::newRow("ctb_online in lower case") << "erro ctb_online" << "erro ctb_online";
}

void tst_ErrorDialog::catalogueTextIsShown()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QString seen;
    QWidget *modal = nullptr;
    whenShown([&](QWidget *w) {
        seen = m_dialog->Memo1->toPlainText();
        modal = w;
        m_dialog->SpeedButton1->click();
    });
    // The log keeps the words the operator read, on one line.
    if (shown != raw) {
        // The line break becomes " / ", giving "error dialog: Registro já existe. / Verifique a
        // caixa." The message must be announced before Translate(), and the test fails if it does
        // not come.
        const QString logged = QStringLiteral("error dialog: ") + QString(shown).replace(u'\n', QStringLiteral(" / "));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
    }
    m_dialog->Translate(DatabaseError(raw));
    QCOMPARE(modal, m_dialog.get());
    QCOMPARE(seen, shown);
    QCOMPARE(m_dialog->sMensagemTecnica, raw);
    QVERIFY(m_calls.isEmpty());
}

void tst_ErrorDialog::copyGivesFiveLines()
{
    whenShown([&](QWidget *) { m_dialog->SpeedButton1->click(); });
    m_dialog->Translate(DatabaseError(QStringLiteral("ORA-00001: unique constraint violated")));
    // Triggered after the window has closed: the dialog keeps the texts of its last error. The
    // memo gives LF breaks, but the copied text has CR LF throughout.
    m_dialog->Copiarinformaestcnicas1->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("****** Mensagem Exibida ******\r\nRegistro já existe.\r\nVerifique a caixa.\r\n\r\n"
                            "****** Mensagem Técnica ******\r\nORA-00001: unique constraint violated\r\n"));
}

void tst_ErrorDialog::enterClosesLikeOk()
{
    bool closed = false;
    whenShown([&](QWidget *) {
        QTest::keyClick(m_dialog->Memo1, Qt::Key_Return);
        closed = !m_dialog->isVisible();
        // Closes the window the ordinary way if Enter did nothing, so that Translate() returns and
        // the check on closed reports the failure.
        if (!closed)
            m_dialog->SpeedButton1->click();
    });
    m_dialog->Translate(Error(QStringLiteral("x")));
    QVERIFY(closed);
}

void tst_ErrorDialog::errorWhileShownJoinsTheOpenDialog()
{
    QString seen;
    whenShown([&](QWidget *) {
        // Called while the first Translate() is still waiting. It must add its text and return at
        // once; a second modal window would hold up the next line, which reads both texts parted
        // by a blank line.
        m_dialog->Translate(Error(QStringLiteral("segundo")));
        seen = m_dialog->Memo1->toPlainText();
        m_dialog->SpeedButton1->click();
    });
    m_dialog->Translate(Error(QStringLiteral("primeiro")));
    QCOMPARE(seen, QStringLiteral("primeiro\n\nsegundo"));
    QVERIFY(m_dialog->sMensagemTecnica.contains(QLatin1StringView("segundo")));
}

void tst_ErrorDialog::catalogueFailureLeavesTheHandler()
{
    sqlite3 *h = Sqlite::handle(m_db->database());
    // Registering the same name with the same number of arguments replaces the function from
    // init(). The return type is spelled out because a body that just throws would otherwise be
    // deduced as void.
    Sqlite::addFunction(h, QStringLiteral("torvi__pkg_erro__mensagem_erro"), 1, [](const QVariantList &) -> QVariant {
        throw DatabaseError(QStringLiteral("ORA-04068: existing state of packages has been discarded"));
    });
    // No whenShown() here: the exception has to leave Translate() before a window opens, as
    // nothing would close one.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_dialog->Translate(Error(QStringLiteral("primeiro"))));
    QVERIFY(!m_dialog->isVisible());
}

void tst_ErrorDialog::copyAfterCatalogueFailureGivesThatError_data()
{
    QTest::addColumn<bool>("connectionLost"); // otherwise the catalogue routine is missing
    QTest::newRow("catalogue routine missing") << false;
    QTest::newRow("connection unable to answer") << true;
}

void tst_ErrorDialog::copyAfterCatalogueFailureGivesThatError()
{
    QFETCH(bool, connectionLost);
    const QString first = QStringLiteral("ORA-00001: unique constraint violated");
    const QString second = QStringLiteral("ORA-01400: cannot insert NULL into (\"TORVI_PCP\".\"LOTE_ENTRADA\")");
    whenShown([&](QWidget *) { m_dialog->SpeedButton1->click(); });
    // Leaves a complete first error in the dialog, so that the copy at the end could wrongly give
    // old text if the failing second call did not store its own.
    m_dialog->Translate(DatabaseError(first));

    if (connectionLost) {
        m_db->database().close();
    } else {
        // Registering no function under the name removes the routine.
        QCOMPARE(sqlite3_create_function_v2(Sqlite::handle(m_db->database()), "torvi__pkg_erro__mensagem_erro", 1,
                                            SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr),
                 SQLITE_OK);
    }
    QVERIFY_THROWS_EXCEPTION(Error, m_dialog->Translate(DatabaseError(second)));
    QVERIFY(!m_dialog->isVisible());

    m_dialog->Copiarinformaestcnicas1->trigger();
    const QString copied = QApplication::clipboard()->text();
    const QString heading = QStringLiteral("****** Mensagem Técnica ******\r\n");
    QVERIFY2(copied.contains(heading), qPrintable(copied));
    // Takes all that follows the heading, so neither the first error nor anything else may come
    // after the second one's text.
    QCOMPARE(copied.section(heading, 1), second + QStringLiteral("\r\n"));
}

void tst_ErrorDialog::accountingBranch_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<bool>("viewerShown");
    // With nothing recorded the callback never runs, so shown keeps its false and rows its -1.
    QTest::newRow("nothing recorded: no window") << 0 << false;
    QTest::newRow("two recorded: the list") << 2 << true;
}

void tst_ErrorDialog::accountingBranch()
{
    QFETCH(int, recorded);
    QFETCH(bool, viewerShown);
    m_inconsistenciesToRecord = recorded;
    bool shown = false;
    int rows = -1;
    whenShown([&](QWidget *w) {
        auto *viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        shown = viewer != nullptr;
        // Read while the viewer is open, since its model need not outlast the window.
        if (viewer)
            rows = viewer->DS_Inconsistencia->rowCount();
        w->close();
    });
    m_dialog->Translate(DatabaseError(QStringLiteral("ORA-20999: CTB_ONLINE falha na contabilização")));
    QCOMPARE(shown, viewerShown);
    if (viewerShown)
        QCOMPARE(rows, recorded);
    // The same two calls in the same order are expected in both rows, whether or not there was
    // anything to list.
    QCOMPARE(m_calls, (QStringList{QStringLiteral("grava"), QStringLiteral("zera")}));
    // The accounting branch leaves no technical text behind for the copy command.
    QVERIFY(m_dialog->sMensagemTecnica.isEmpty());
    Query q;
    q.setSql(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao"));
    q.open();
    // The zera function registered in init() notes its call and deletes nothing, so the rows that
    // grava inserted must have been removed by another step within Translate().
    QCOMPARE(q.field(0).asInteger(), 0);
}

QTEST_MAIN(tst_ErrorDialog)
#include "tst_errordialog.moc"
