// "Desfazer" on the addressing screen, on the fixture's plant (see ErpTestDatabase::
// insertPlant), with the approval login proving the supervisor's password on the
// embedded database through the workstation's alias: the button, the dialog's rows, a
// touch that ticks and one that cannot, the undo and its message.
#include "addressing/logic/addressingsession.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "addressing/screen/undodialog.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_login_aprovacao.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/erpsqldriver.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"
#include "sql/databasealiases.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"
#include "support/modalcloser.h"
#include "support/scannersettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Both labels are 11 characters, the length of the layout that init inserts, whose one item takes
// NUMERO_CAIXA from characters 1 to 11: the whole label is the box number.
const QString kBox2 = QStringLiteral("12345678902");
const QString kBox3 = QStringLiteral("12345678903");

} // namespace

// Drives the real screen and its nested modal dialogs from one test function. init builds a
// database with the plant and the label layout, the data rows give a right and a wrong password,
// and the test reads two boxes, spoils the undo of one and undoes the other. Each modal handler
// has to be armed before the click that opens its dialog. cleanup takes the process-wide hooks out
// again.
class tst_UndoDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void screenUndoesWithTheSupervisorsPassword_data();
    void screenUndoesWithTheSupervisorsPassword();

private:
    // Rebuilt by init for every data row, so the undo of the approved row leaves nothing behind
    // for the next one.
    std::unique_ptr<ErpTestDatabase> m_db;
    QTemporaryDir m_temp;
};

void tst_UndoDialog::initTestCase()
{
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
    ErpDb::registerDriver();
}

void tst_UndoDialog::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    runStatements({
        QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
        QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
        QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)"),
    });
}

void tst_UndoDialog::cleanup()
{
    // QtTest calls cleanup even when a failed check left the test early, so the global hooks are
    // undone here and not at the test's end. The event handler refers to a local list of the
    // finished test and must not outlive it.
    Platform::EventGuard::resetHandler();
    Platform::StandardDialogs::install(nullptr);
    Platform::DatabaseAliases::setFilePath(QString());
    m_db.reset();
}

void tst_UndoDialog::screenUndoesWithTheSupervisorsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("openOfBox2"); // chamber/address

    // Box 2 stood at address 1000 of chamber 100 before the test read it into 200/2000, so an
    // approved undo opens 100/1000 again.
    QTest::newRow("approved") << QStringLiteral("segredo1")
                              << QStringList{"Leitura desfeita: a caixa 12345678902 voltou para onde estava antes da "
                                             "leitura."}
                              << QStringList{"100/1000"};
    // The login refuses once and is then cancelled: the single message is the refusal, and box 2
    // stays where the reading put it.
    QTest::newRow("wrong password, then cancelled")
        << QStringLiteral("errada") << QStringList{"Senha e usuário não combinam !"} << QStringList{"200/2000"};
}

void tst_UndoDialog::screenUndoesWithTheSupervisorsPassword()
{
    QFETCH(QString, password);
    QFETCH(QStringList, said);
    QFETCH(QStringList, openOfBox2);

    // The operator's own session, as the host opened it; the login proves the
    // supervisor's password on a connection of its own, through the workstation's alias.
    ErpDb::logOn(m_db->database(), QStringLiteral("operador"), QStringLiteral("segredo0"));
    const QString aliases = m_temp.filePath(QStringLiteral("aliases.ini"));
    {
        // The inner scope closes the file, and so flushes it, before the alias path is set and the
        // login can read it.
        QFile file(aliases);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The alias names the erp.db of this test's own folder, so the login's separate connection
        // meets the same users and data as the operator's session.
        file.write(QStringLiteral("[Data_Base]\nDriver=QERPSQLITE\nDatabase=%1\n")
                       .arg(QDir(m_db->folder()).filePath(QStringLiteral("erp.db")))
                       .toUtf8());
    }
    Platform::DatabaseAliases::setFilePath(aliases);
    auto scripted = std::make_unique<Platform::ScriptedDialogs>();
    // Taken before the move below empties the unique_ptr; the test still needs it to clear and
    // read the messages.
    Platform::ScriptedDialogs *dialogs = scripted.get();
    Platform::StandardDialogs::install(std::move(scripted));
    QStringList failures;
    // Exceptions that end in the event guard would otherwise pass unseen by the test; they are
    // gathered here and checked after the click has returned.
    Platform::EventGuard::setHandler([&failures](const std::exception &e) {
        failures << Platform::EventGuard::messageOf(e);
    });

    TF_EnderecamentoCaixa screen;
    TF_ImpressaoEtiquetasMensagem *message = screen.messageDialog();
    // Queued beforehand because the message may run its own event loop, in which the test could
    // not act; the zero timer fires in that loop.
    QTimer::singleShot(0, message, [message] { QTest::mouseClick(message->SpeedButton1, Qt::LeftButton); });
    screen.show();
    // The chamber is chosen by its code and the address by its search number: 13 and 101 lead to
    // the ids 200 and 2000 expected in the data rows.
    QVERIFY(screen.session().selectChamber(13));
    screen.session().selectAddress(101);
    // Box 3 goes first so that box 2 is the newest reading: the dialog lists box 2 in row 0 and
    // box 3 in row 1.
    screen.ComDataPacketLeitorPacket(kBox3);
    screen.ComDataPacketLeitorPacket(kBox2);
    auto *counter = screen.findChild<QLabel *>(QStringLiteral("txtContador"));
    QCOMPARE(counter->text(), QStringLiteral("000002"));
    // Box 3 read again elsewhere: its reading can no longer be ticked.
    {
        Addressing::LabelReading other;
        const Addressing::ReadingResult read = other.read(kBox3, 200, 0);
        QVERIFY2(read.outcome == Addressing::ReadingResult::Outcome::Accepted, qPrintable(read.message));
    }
    // Forgets what the readings said, so that the comparison with the expected messages sees the
    // undo's alone.
    dialogs->clear();

    auto *button = screen.findChild<QToolButton *>(QStringLiteral("btnDesfazer"));
    QVERIFY(button && button->isVisible());
    QStringList rows;
    bool undoEnabledBeforeTicking = true;
    int buttonHeight = 0;
    // Armed before the click, which does not return while the dialog is open. What the handler
    // sees is kept in locals and compared after the dialog has closed.
    whenModalShown(&screen, [&](QWidget *modal) {
        auto *dialog = qobject_cast<Addressing::UndoReadingsDialog *>(modal);
        // Another kind of modal is closed so that the click can return; rows then stays empty and
        // the comparison below fails.
        if (!dialog) {
            modal->close();
            return;
        }
        QTableWidget *grid = dialog->readings();
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            // Column 0 is left out, so index 3 of cells is grid column 4. After its removal a row
            // holds the box, the place before, the place after and the state.
            for (int c = 1; c < grid->columnCount(); ++c)
                cells << grid->item(row, c)->text().replace(u'\n', QStringLiteral(" / "));
            cells.removeAt(3); // the time
            rows << cells.join(QStringLiteral(" | "));
        }
        undoEnabledBeforeTicking = dialog->undoButton()->isEnabled();
        buttonHeight = dialog->undoButton()->height();
        // A touch on the moved box's row ticks nothing; on box 2's row it ticks it.
        for (int row : {1, 0})
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 2)).center());
        QVERIFY(dialog->isTicked(0));
        QVERIFY(!dialog->isTicked(1));
        whenModalShown(&screen, [&](QWidget *login) {
            auto *approval = qobject_cast<TF_Login_Aprovacao *>(login);
            if (!approval) {
                login->close();
                return;
            }
            approval->Usuario->setText(QStringLiteral("SUPERVISOR"));
            approval->Senha->setText(password);
            approval->B_OK->click();
            // A right password has closed the login by now. A wrong one leaves it open, and
            // without the cancel the click on the undo button would never return.
            if (approval->isVisible())
                approval->B_Cancela->click();
        });
        dialog->undoButton()->click();
        // After a cancelled approval the undo dialog is still open and has to be dismissed for the
        // outer click to end.
        if (dialog->isVisible())
            dialog->reject();
    });
    button->click();

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QCOMPARE(rows, (QStringList{
                       kBox2 + " | Câmara 12 / Rua 1 | Câmara 13 / Rua 1 da 13 | Pode desfazer",
                       kBox3 + " | Nenhum / (primeira leitura) | Câmara 13 / Rua 1 da 13 | Movida depois",
                   }));
    QVERIFY(!undoEnabledBeforeTicking);
    QVERIFY(buttonHeight >= 56);
    QCOMPARE(dialogs->messages(), said);
    QCOMPARE(openAddressings(2), openOfBox2);
    // The undo takes its reading off the counter, from 2 to 1; a cancelled one leaves it at 2.
    QCOMPARE(counter->text(), openOfBox2 == QStringList{"100/1000"} ? QStringLiteral("000001") : QStringLiteral("000002"));
    Platform::Query audit;
    audit.setSql(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.desfaz_enderecamento"));
    audit.open();
    // One audit row for the one box undone, and none when the approval was cancelled.
    QCOMPARE(audit.field(0).asInteger(), openOfBox2 == QStringList{"100/1000"} ? 1 : 0);
}

QTEST_MAIN(tst_UndoDialog)
#include "tst_undodialog.moc"
