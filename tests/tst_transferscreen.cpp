// The transfers as the operator drives them from the addressing screen, offscreen, on
// the fixture's plant (see ErpTestDatabase::insertPlant): chamber 12 holds boxes 1
// and 2 at address 101 (box 1 imported), chamber 13 has address 101.
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "platform/eventguard.h"
#include "sql/querymodel.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "support/erptestdatabase.h"
#include "support/scannersettings.h"
#include "support/screenwidgets.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>
#include <QtTest>

using Platform::ScriptedDialogs;
using Platform::StandardDialogs;

namespace {

// Plays the operator on the addressing screen with simulated keys and clicks, then checks the
// texts shown and the addressings left in the database. init gives a test a new database, scripted
// dialogs, recorded sound and a handler that gathers errors in m_errors; showScreen then opens the
// screen, and cleanup takes these down, the screen first and the database last. The toolbar test
// works the transfer window from a timer while the click that opened it is still under way, and
// compares what the timer gathered once that click returns.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    // Events run between the focus and the selection, so that work queued by the focus change is
    // done before the old text is selected. The typed text then replaces it, and Return enters it.
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// What a label showed each time it was painted.
class PaintedTexts : public QObject
{
public:
    // The filter sees the label's events before the label does. The label is not owned here.
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    // Counts a text when it is painted, not when it is set: one overwritten before a repaint
    // leaves no entry. Empty texts and repeats in a row are dropped, so painting A, A, B gives A,
    // B. Returning false lets the label paint itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint && !m_label->text().isEmpty()
            && (texts.isEmpty() || texts.last() != m_label->text()))
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

} // namespace

class tst_TransferScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chamberTransferFromTheToolbar();
    void selectedBoxesFromTheList();

private:
    TF_EnderecamentoCaixa &showScreen();

    QTemporaryDir m_temp;
    std::unique_ptr<ErpTestDatabase> m_db;
    // Borrowed: the object belongs to StandardDialogs from init on, so the pointer is good until
    // cleanup installs nullptr.
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<TF_EnderecamentoCaixa> m_screen;
    QStringList m_errors;
};

void tst_TransferScreen::initTestCase()
{
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_TransferScreen::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    Platform::Query company;
    company.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    company.exec();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Taken before the move below, which leaves the local pointer empty.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    Platform::Sound::install(std::make_unique<Platform::Sound::RecordingOutput>());
    m_errors.clear();
    Platform::EventGuard::setHandler(
        [this](const std::exception &e) { m_errors.append(Platform::EventGuard::messageOf(e)); });
}

void tst_TransferScreen::cleanup()
{
    // The screen goes while its database, dialogs and error handler are still in place.
    m_screen.reset();
    Platform::EventGuard::resetHandler();
    Platform::Sound::install(nullptr);
    StandardDialogs::install(nullptr);
    m_db.reset();
    // Null means no override cursor is left, such as a wait cursor set for a long operation and
    // not restored.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

TF_EnderecamentoCaixa &tst_TransferScreen::showScreen()
{
    m_screen = std::make_unique<TF_EnderecamentoCaixa>();
    TF_ImpressaoEtiquetasMensagem *d = m_screen->messageDialog();
    // Queued before show, so the click is delivered even if the message runs its own event loop
    // while the screen is opening. With the dialog as context, the click is dropped if the dialog
    // goes first.
    QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->SpeedButton1, Qt::LeftButton); });
    m_screen->show();
    if (!QTest::qWaitForWindowActive(m_screen.get()))
        qWarning("the screen did not become active");
    return *m_screen;
}

void tst_TransferScreen::chamberTransferFromTheToolbar()
{
    // A product name as long as the plants' are.
    Platform::Query longName;
    longName.setSql(QStringLiteral("UPDATE torvi_ven.produto SET descricao = 'Contrafilé bovino resfriado embalado a vácuo' "
                                   "WHERE codigo_produto = '0007'"));
    longName.exec();
    const ScreenWidgets s(showScreen());
    typeAndEnter(s.EditCamara, QStringLiteral("12"));
    // The operator types the chamber's number, 12, while the session holds its id, 100.
    QCOMPARE(s.session.idCamara(), 100.0);

    QStringList origin;
    // No row count is -1, so the comparisons below fail if the timer never got to the window.
    int listedBefore = -1;
    int listedAfter = -1;
    QStringList progress;
    QStringList cut;
    QStringList titles;
    QString statusAfter;
    bool statusWhole = false;
    QString statusAfterSearch;
    int barAfter = -1;
    QPointer<TF_EnderecamentoCaixaTransferencia> opened;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, m_screen.get(), [&] {
        auto *t = m_screen->findChild<TF_EnderecamentoCaixaTransferencia *>();
        // Waits for the window to exist and be visible, and works it once.
        if (!t || !t->isVisible() || opened)
            return;
        // Stopped before the work, because the event processing below would otherwise let another
        // tick in.
        poll.stop();
        opened = t;
        const TransferScreenWidgets w(*t);
        origin << t->windowTitle() << w.EditOrigem->text() << w.Label3->text();
        listedBefore = t->transfer().model()->rowCount();
        typeAndEnter(w.EditDestino, QStringLiteral("13"));
        QTest::mouseClick(w.btnLocalizar, Qt::LeftButton);
        // The six columns in the screen's order, every listed value and title whole in its column.
        QTableView *table = w.cxGrid1->table();
        // Lets pending layout finish before the widths are measured.
        QCoreApplication::processEvents();
        // v is the position on the screen; logicalIndex turns it into the model's column, so the
        // titles come out as the operator sees them even where columns were moved.
        for (int v = 0; v < table->model()->columnCount(); ++v) {
            const int c = table->horizontalHeader()->logicalIndex(v);
            if (!table->isColumnHidden(c))
                titles << table->model()->headerData(c, Qt::Horizontal).toString();
        }
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            // The wider of the contents and the title decides. The cast is needed because
            // QTableView makes sizeHintForColumn protected while its base class has it public. A
            // column of 120 px that needs 150 is listed as "120 of 150 px".
            const int needed = std::max(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(c),
                                        table->horizontalHeader()->sectionSizeHint(c));
            if (table->columnWidth(c) < needed)
                cut << QStringLiteral("%1: %2 of %3 px")
                           .arg(table->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(table->columnWidth(c))
                           .arg(needed);
        }
        // Watching starts just before the transfer, and the texts are copied as soon as the click
        // returns: a closing status painted later would add a third entry to the two expected.
        const PaintedTexts painted(w.lblCamara);
        QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
        progress = painted.texts;
        statusAfter = w.lblCamara->text();
        statusWhole = w.lblCamara->fontMetrics().horizontalAdvance(statusAfter) <= w.lblCamara->contentsRect().width();
        barAfter = w.pgrTranferencia->value();
        listedAfter = t->transfer().model()->rowCount();
        QTest::mouseClick(w.btnLocalizar, Qt::LeftButton);
        statusAfterSearch = w.lblCamara->text();
        // Closing the window is what lets the click on SpeedButton2 below return.
        QTest::mouseClick(w.B_Sair, Qt::LeftButton);
    });
    // Must be running before the click, which opens the window and holds this function until it
    // closes.
    poll.start();
    QTest::mouseClick(s.SpeedButton2, Qt::LeftButton);

    QCOMPARE(origin, (QStringList{QStringLiteral("Transferir de Câmara"), QStringLiteral("12"), QStringLiteral("Câmara 12")}));
    QCOMPARE(listedBefore, 0); // nothing listed before Localizar
    QCOMPARE(titles, (QStringList{"Código", "Produto", "Número Caixa", "Data Produção", "Data Vencimento", "Endereço"}));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    QCOMPARE(progress, (QStringList{QStringLiteral("Transferindo 1 de 2"), QStringLiteral("Transferindo 2 de 2")}));
    // What was done stays in sight until the next search.
    QCOMPARE(statusAfter, QStringLiteral("2 caixas transferidas para a Câmara 13 - Câmara 13"));
    QVERIFY(statusWhole);
    QCOMPARE(statusAfterSearch, QString());
    QCOMPARE(barAfter, 0);
    QCOMPARE(listedAfter, 0);
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    QCOMPARE(openAddressings(1), QStringList{QStringLiteral("200/0")});
    QCOMPARE(openAddressings(2), QStringList{QStringLiteral("200/0")});
    // Retried, since the window may be deleted a little after it closes.
    QTRY_VERIFY(opened.isNull()); // released on close
}

void tst_TransferScreen::selectedBoxesFromTheList()
{
    const ScreenWidgets s(showScreen());
    typeAndEnter(s.EditCamara, QStringLiteral("12"));
    QTest::mouseClick(s.ckbxData, Qt::LeftButton); // every open addressing of the chamber
    QTRY_COMPARE(s.cxGrid1->model()->rowCount(), 2);
    QVERIFY(s.btnTransferirCamara->isVisible()); // box 1 was imported

    QTableView *table = s.cxGrid1->table();
    table->selectRow(0);
    // The row order is not assumed: the number in the selected row tells which box is moved.
    const QString chosen =
        Platform::QueryModel::displayText(s.cxGrid1->model()->value(0, QStringLiteral("NUMERO_CAIXA")));
    // Scripted before the click, because the destination is asked for during it.
    m_dialogs->answerInput(QStringLiteral("13"));
    QTest::mouseClick(s.btnTransferirCamara, Qt::LeftButton);

    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    // The other box is 3 - moved: 2 when box 1 moves, 1 when box 2 does. The one that stays keeps
    // chamber id 100, hence 100/1000 against 200/0.
    const int moved = chosen == QStringLiteral("12345678901") ? 1 : 2;
    QCOMPARE(openAddressings(moved), QStringList{QStringLiteral("200/0")});
    QCOMPARE(openAddressings(3 - moved), QStringList{QStringLiteral("100/1000")});
    QCOMPARE(s.cxGrid1->model()->rowCount(), 1); // the list shows what stayed
    QCOMPARE(s.session.idCamara(), 100.0);

    // Nothing selected: the message, and the focus on the list.
    table->clearSelection();
    QTest::mouseClick(s.btnTransferirCamara, Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().last(), QStringLiteral("É necessário selecionar as caixas que deseja mudar de câmara."));
}

QTEST_MAIN(tst_TransferScreen)
#include "tst_transferscreen.moc"
