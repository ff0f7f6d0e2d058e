// The addressing screen offscreen on a small demo plant: showing, the chamber and the
// address by code and by lookup, the list with its date filter, the last-label
// panel, the transfer button, the counter, the screen as drawn after readings, the grid's
// filters, the rules' messages.
#include "platform/fieldedits.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "support/drawing.h"
#include "support/erptestdatabase.h"
#include "support/keypace.h"
#include "support/scannersettings.h"
#include "support/screenwidgets.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "erpdb/demoplant.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <functional>

using namespace Platform;
using Platform::NumericEdit;

namespace {

// A copy of one tiny demo plant, built once per run, opened as the host opens it and
// adopted by the library's connection Data_Base: a copy of the file, or on the server a
// database copied from the plant's.
class PlantDatabase
{
public:
    // Copies the plant, opens the copy under a connection name of its own, then lets Data_Base
    // adopt that name; the order matters because each step needs the one before. The name is a new
    // UUID, so the copy of one test cannot clash with a connection registered for another.
    PlantDatabase() : m_name(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        ErpDb::OpenOptions options;
        // The engine decides what a copy is: a new database on the server, whose name is kept so
        // that the destructor can drop it, or a file in this object's own temporary folder.
        if (ErpTestDatabase::onServer()) {
            m_serverDatabase = ErpTestDatabase::copyOfServerDatabase(source().location);
            options.server = ErpTestDatabase::serverOptions(m_serverDatabase);
        } else {
            // Only erp.db is copied, so the plant must be complete in that one file; source()
            // closes its connection before it returns for this reason.
            QFile::copy(QDir(source().location).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db")));
            options.folder = m_dir.path();
        }
        options.connectionName = m_name;
        // The copy has to be there already: a database created on the spot would hold none of the
        // plant's chambers, addresses and boxes that the tests name.
        options.createIfMissing = false;
        ErpDb::open(options);
        connection = std::make_unique<Platform::Connection>(QStringLiteral("Data_Base"));
        connection->adopt(m_name);
    }

    // Undoes the constructor in reverse. Data_Base lets go of the connection first, then the
    // connection is closed, and only then is the server's database dropped, since PostgreSQL
    // refuses to drop a database that still has sessions.
    ~PlantDatabase()
    {
        connection.reset();
        ErpDb::close(m_name);
        // Set only on the server. With a file there is nothing more to do here: m_dir removes its
        // folder when the members are destroyed, after this body has closed the connection. The
        // users' roles stay until dropSource, as they belong to the plant and not to one copy.
        if (!m_serverDatabase.isEmpty())
            ErpTestDatabase::dropServerDatabase(m_serverDatabase, QString());
    }

    // The ids, codes and texts of the generated plant. They hold for every copy, because a copy
    // keeps the rows as they are. The first call builds the plant.
    static const ErpDb::PlantSummary &summary() { return source().summary; }

    // The server's plant and its users' roles go at the end of the run.
    static void dropSource()
    {
        // On a file nothing is dropped: the folder is a static QTemporaryDir inside source() and
        // goes when the program ends.
        if (ErpTestDatabase::onServer())
            ErpTestDatabase::dropServerDatabase(source().location, source().rolePrefix);
    }

    // Public so that its owner can reach it, but it must not outlive the connection named m_name
    // that it adopted; the destructor resets it before closing that one.
    std::unique_ptr<Platform::Connection> connection;

private:
    // What is left of the build once its connection is closed: where to copy from, which roles to
    // drop and what the plant contains. The role prefix is filled in only on the server.
    struct Source
    {
        QString location; // the file's folder, or the server's database
        QString rolePrefix;
        ErpDb::PlantSummary summary;
    };

    // Builds the plant on the first call and returns the same object afterwards: the initialiser
    // of a static local runs once. Tests work on copies, so what one of them changes never reaches
    // this original.
    static const Source &source()
    {
        // Declared before the plant because the lambda below uses it, and static so that the
        // folder survives from the build to the last copy. Being static, it needs no capture.
        static QTemporaryDir folder;
        static const Source built = [] {
            Source plant;
            ErpDb::OpenOptions options;
            if (ErpTestDatabase::onServer()) {
                // Returns the new database's name and writes the prefix of its users' roles
                // through the pointer; dropSource needs both at the end.
                plant.location = ErpTestDatabase::serverDatabaseWithoutUsers(&plant.rolePrefix);
                options.server = ErpTestDatabase::serverOptions(plant.location);
            } else {
                plant.location = folder.path();
                options.folder = folder.path();
            }
            options.connectionName = QStringLiteral("plant-template");
            // The summary is the tests' only source of ids and codes: they take chambers,
            // addresses and boxes from it instead of writing numbers of their own.
            plant.summary = ErpDb::generateDemoPlant(ErpDb::open(options), ErpDb::PlantSize::tiny(), 7);
            // Closed before the first copy is taken. The file copy takes erp.db alone, and on the
            // server a session still open on the plant could stand in the way of copying or
            // dropping it.
            ErpDb::close(options.connectionName);
            return plant;
        }();
        return built;
    }

    // Holds the copied file. As a member it is destroyed after the destructor's body, so the
    // folder is removed when the database in it is already closed.
    QTemporaryDir m_dir;
    QString m_name;
    // Empty when the copy is a file; the destructor uses that to tell the two engines apart.
    QString m_serverDatabase;
};

// One text for every refusal: refusedChamber expects it for another company's chamber, an inactive
// one, one without addresses and an unknown code alike.
const QString kChamberRefused = QStringLiteral(
    "Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!");

// Runs a query whose first column is a number and returns it from the first row. Parameters are
// named without the colon, so the key "c" fills :c wherever it stands in the text, even twice.
qint64 count(const QString &sql, const QVariantHash &params)
{
    Query q;
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(0).asInteger();
}

// The same binding for a statement without a result. Tests call it before showScreen, so that the
// screen's first listing already sees the change.
void exec(const QString &sql, const QVariantHash &params = {})
{
    Query q;
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.exec();
}

// Open addressings listed for a chamber: those of boxes that are in it now.
qint64 openAddressingsIn(double chamber, std::optional<QDate> day = std::nullopt)
{
    // The chamber is compared on both tables: the addressing must be open and the box itself must
    // be in that chamber. This is the tests' own count, held against what the screen lists.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa e, torvi_pcp.lote_entrada l "
                                 "WHERE l.id_lote_entrada = e.id_lote_entrada AND e.data_saida IS NULL "
                                 "AND e.id_camara = :c AND l.id_camara = :c");
    QVariantHash params{{QStringLiteral("c"), chamber}};
    if (day) {
        // A half-open range, since the column carries a time of day: for 3 May it runs from 3 May
        // 00:00 up to, but not including, 4 May 00:00. Adding 1 to a date adds one day.
        sql += QStringLiteral(" AND e.data >= :d AND e.data < :d + 1");
        params.insert(QStringLiteral("d"), day->startOfDay());
    }
    return count(sql, params);
}

// Typed at a person's pace: a scanner's would be read as a label.
void typeCode(QLineEdit *edit, const QString &text)
{
    // The focus is set and its events are handled first, so that whatever the field does on
    // receiving focus is over before the text is selected. With everything selected, the first key
    // replaces the old code instead of adding to it.
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    KeyPace::type(edit, text, KeyPace::kPerson);
}

// Enter leaves the field for the next one, as the operator does.
void enter(QWidget *field)
{
    // The tests depend on this step: typing alone only fills the field, while leaving it makes the
    // screen look the code up.
    KeyPace::key(field, Qt::Key_Return, QStringLiteral("\r"), KeyPace::kPerson);
}

// The values of one field in the model's row order, as display text, so that dates compare as
// "dd/MM/yyyy" and a whole column can be compared with a QStringList. It reads the rows the model
// holds at that moment and fetches no more.
QStringList column(const QueryModel *model, const QString &field)
{
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values.append(QueryModel::displayText(model->value(r, field)));
    return values;
}

} // namespace

class tst_AddressingScreen : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs initTestCase and cleanupTestCase once for the whole class, but init and cleanup
    // around each test function and each of its data rows, so every row starts from an unchanged
    // plant.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void creationAndShowing();
    void chamberByCode();
    void refusedChamber_data();
    void refusedChamber();
    void chamberByLookup();
    void addressByCode();
    void addressNotFound_data();
    void addressNotFound();
    void blockedAddressKeepsTheFormerSelection_data();
    void blockedAddressKeepsTheFormerSelection();
    void addressLookupNeedsAChamber();
    void addressLookupTakesTheCodeWithinTheChamber_data();
    void addressLookupTakesTheCodeWithinTheChamber();
    void changingTheChamberClearsTheAddress();
    void dateFilter();
    void dateExitListsThatDay();
    void lastLabelPanel_data();
    void lastLabelPanel();
    void transferButton_data();
    void transferButton();
    void counterReset();
    void readingsLeaveTheScreenAsItDraws();
    void keyboardScannerWhereverTheFocusIs_data();
    void keyboardScannerWhereverTheFocusIs();
    void aPersonTypesAsBefore_data();
    void aPersonTypesAsBefore();
    void gridColumnsAndFilters();
    void framedPanelsDrawTheirTopEdge();
    void ruleMessages_data();
    void ruleMessages();
    void closingAndDestruction();

private:
    // Must come before selectChamber, selectAddress, answerOperatorDialog and chooseInLookup: they
    // use m_screen or m_lookup, which it creates.
    TF_EnderecamentoCaixa &showScreen();
    void selectChamber(int code);
    void selectAddress(int busca);
    // Answers the next operator message with OK, keeping its text.
    void answerOperatorDialog();
    // Answers the next lookup with the row whose first column is value; keeps the first column shown.
    void chooseInLookup(const QVariant &value);

    // Declared before m_screen: members are destroyed in reverse order, so even without cleanup
    // the screen would go before the database it reads.
    std::unique_ptr<PlantDatabase> m_db;
    // Filled while the test object is constructed, which also builds the plant. It cannot wait for
    // init, because QTest calls a _data function before the init of its first row and those
    // functions read codes from here.
    ErpDb::PlantSummary m_plant = PlantDatabase::summary();
    // Borrowed: StandardDialogs owns the object from init until cleanup installs nullptr. The
    // pointer is not to be used outside that span.
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<TF_EnderecamentoCaixa> m_screen;
    // Owned by the screen as its child, so it goes when m_screen is reset; showScreen makes a new
    // one each time.
    TF_PesquisaGlobal5 *m_lookup = nullptr;
    // Messages of exceptions that reached EventGuard. Tests check that it is empty, because an
    // exception inside an event handler would not make a test fail by itself.
    QStringList m_errors;
    // Texts of the operator dialogs, appended by answerOperatorDialog. Standard message boxes are
    // recorded apart, in m_dialogs.
    QStringList m_operatorMessages;
    // Holds the scanner's settings for the whole run, unlike the database folder, which is new for
    // each test.
    QTemporaryDir m_temp;
    // The first column of each row the lookup offered, in order and with repeats kept, so a test
    // can check what was not offered or was offered just once.
    QList<qint64> m_lookupCodes;
};

void tst_AddressingScreen::initTestCase()
{
    // showScreen counts on this: the port that does not open makes the screen show a message at
    // each start, and the click prepared there answers it.
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_AddressingScreen::cleanupTestCase()
{
    // By now the last cleanup has closed and dropped the last copy, so nothing works on the plant
    // any more.
    PlantDatabase::dropSource();
}

void tst_AddressingScreen::init()
{
    // The database comes first because the screen, made later by showScreen, queries through
    // Data_Base.
    m_db = std::make_unique<PlantDatabase>();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before the move; afterwards the local unique_ptr is empty and
    // StandardDialogs is the owner.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    Sound::install(std::make_unique<Sound::RecordingOutput>());
    m_errors.clear();
    m_operatorMessages.clear();
    m_lookupCodes.clear();
    // The handler captures this test object, so cleanup must take it out again. Here an exception
    // becomes an entry in m_errors, which the test can inspect.
    EventGuard::setHandler([this](const std::exception &e) { m_errors.append(EventGuard::messageOf(e)); });
}

void tst_AddressingScreen::cleanup()
{
    // The screen goes first, while the database, the dialogs and the exception handler it may
    // still use on closing are in place. The database goes last.
    m_screen.reset();
    EventGuard::resetHandler();
    Sound::install(nullptr);
    StandardDialogs::install(nullptr);
    m_db.reset();
    // A cursor set for a long operation and never restored would stay for the whole application
    // and carry over into the next test, so each test ends with this check.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// Makes a new screen with its lookup dialog, answers the scanner's message and returns once the
// window has been shown. The reference is valid until cleanup or until m_screen is reset.
TF_EnderecamentoCaixa &tst_AddressingScreen::showScreen()
{
    m_screen = std::make_unique<TF_EnderecamentoCaixa>();
    m_lookup = new TF_PesquisaGlobal5(m_screen.get());
    m_screen->setLookupDialog(m_lookup);
    // The scanner's port does not open here: its message is answered.
    TF_ImpressaoEtiquetasMensagem *d = m_screen->messageDialog();
    // Prepared before show(), because the message opens during it and waits for an answer: the
    // timer can only fire in the event loop that runs meanwhile. With the dialog as context, the
    // click is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, d, [d] { QTest::mouseClick(d->SpeedButton1, Qt::LeftButton); });
    m_screen->show();
    // Only a warning, since a platform without a window manager may not activate the window. Tests
    // that need QApplication's focus for certain call ScreenWidgets::activate as well.
    if (!QTest::qWaitForWindowActive(m_screen.get()))
        qWarning("the screen did not become active");
    return *m_screen;
}

// Goes through the field instead of the session, so the checks and the listing that the screen
// does on leaving the field are part of each test.
void tst_AddressingScreen::selectChamber(int code)
{
    typeCode(ScreenWidgets(*m_screen).EditCamara, QString::number(code));
    enter(ScreenWidgets(*m_screen).EditCamara);
}

// Needs a chamber chosen first, as an address code counts within its chamber: two chambers of the
// plant share one.
void tst_AddressingScreen::selectAddress(int busca)
{
    typeCode(ScreenWidgets(*m_screen).EdtEndereco, QString::number(busca));
    enter(ScreenWidgets(*m_screen).EdtEndereco);
}

void tst_AddressingScreen::answerOperatorDialog()
{
    TF_ImpressaoEtiquetasMensagem *d = m_screen->messageDialog();
    // The timer fires in the next event loop that runs, which is the dialog's own when one opens.
    // Call this directly before the action expected to open it; otherwise the click and the
    // recorded text fall to whatever loop comes next.
    QTimer::singleShot(0, d, [this, d] {
        m_operatorMessages.append(d->Label1->text());
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
}

void tst_AddressingScreen::chooseInLookup(const QVariant &value)
{
    TF_PesquisaGlobal5 *d = m_lookup;
    // Like the operator dialog's answer, this is prepared before the lookup opens, because the
    // call that opens it returns only after it has closed.
    QTimer::singleShot(0, d, [this, d, value] {
        // The grid loads its rows in batches; without fetching all, the wanted row could be
        // missing and m_lookupCodes would not prove that a code is not offered.
        d->DataSource1->fetchAll();
        for (int r = 0; r < d->DataSource1->rowCount(); ++r) {
            // The edit role gives the stored value rather than formatted text, and both sides are
            // compared as integers, so the type of the QVariant passed in does not matter.
            const QVariant code = d->DataSource1->index(r, 0).data(Qt::EditRole);
            m_lookupCodes.append(code.toLongLong());
            if (code.toLongLong() == value.toLongLong())
                d->DBGrid1->setCurrentIndex(d->DataSource1->index(r, 0));
        }
        // OK is clicked only with a current row.
        if (d->DBGrid1->currentIndex().isValid())
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
        // If the lookup is still open after that, it is rejected: its event loop ends and the test
        // fails at its own checks instead of hanging.
        if (d->isVisible())
            d->reject();
    });
}

// The state before any choice. Most later tests start from it, above all from the date filter
// being on with today's date.
void tst_AddressingScreen::creationAndShowing()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    QCOMPARE(s.screen.windowTitle(), QStringLiteral("Endereçamento"));
    QCOMPARE(s.b_configurar->text(), QStringLiteral("S&canner"));
    QCOMPARE(s.b_configurar->toolTip(), QStringLiteral("Configurar Scanner"));
    QVERIFY(!s.btnImportar->isVisible());
    QCOMPARE(s.SpeedButton2->text(), QStringLiteral("Transferir de &Câmara"));
    QCOMPARE(s.B_CodBarManual->text(), QStringLiteral("CodBar &Manual"));
    QCOMPARE(s.btnContador->text(), QStringLiteral("&Zerar Contador"));
    QCOMPARE(s.ckbxData->text(), QStringLiteral("Etiquetas Endereçadas em "));

    // The date condition took the marker's place at creation; nothing is listed yet.
    const QString text = s.screen.boxList().Q_Caixas.text();
    QVERIFY(!text.contains(QStringLiteral("/*FILTRO*/")));
    QVERIFY(text.contains(QStringLiteral("AND e.DATA BETWEEN trunc(:DATA) AND (trunc(:DATA) + 0.9999)")));
    // The SQL text is ready but the query has not run: the list opens only when a chamber is
    // chosen.
    QVERIFY(!s.screen.boxList().isOpen());
    QCOMPARE(s.screen.boxList().model()->rowCount(), 0);
    for (QLabel *panel : {s.txtDescricao, s.txtNumeroLote, s.txtDataProducao, s.txtQuantidade, s.txtNumeroCaixa,
                          s.txtPesoBruto, s.txtTaraTotal, s.txtPesoLiquido, s.txtQtdeCaixas})
        QVERIFY2(panel->text().isEmpty(), qPrintable(panel->objectName()));
    QCOMPARE(s.Label2->text(), QStringLiteral("-"));
    QCOMPARE(s.LblEndereco->text(), QStringLiteral("-"));
    QCOMPARE(s.txtContador->text(), QStringLiteral("000000"));
    QVERIFY(s.ckbxData->isChecked());
    // An empty date becomes an invalid QDate, so the comparison fails with a message instead of
    // throwing.
    QCOMPARE(s.edtData->value().value_or(QDate()), QDate::currentDate());
    QVERIFY(!s.btnTransferirCamara->isVisible());
    QVERIFY(!s.ckbManual->isChecked());
    // The window's own focusWidget() is asked, not QApplication's: it names the field that has or
    // would get the focus, even while another window is the active one.
    QCOMPARE(s.screen.focusWidget(), s.EditCamara); // the scanner's message took the activation offscreen
    // This workstation types its labels (the plant's reader setting).
    QVERIFY(s.EditCodBar->isVisible());
    QVERIFY(!s.B_CodBarManual->isVisible());
    // Zero stands for "none chosen", for the chamber as for the address; the refusal tests look
    // for the same value.
    QCOMPARE(s.session.idCamara(), 0.0);
    QCOMPARE(s.session.idEndereco(), 0.0);
    QVERIFY(m_errors.isEmpty());
}

// The plain path: code, Enter, then the chamber's name, the list for today and the focus on the
// address.
void tst_AddressingScreen::chamberByCode()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    QCOMPARE(s.session.idCamara(), double(m_plant.chamber.id));
    QCOMPARE(s.Label2->text(), m_plant.chamber.description);
    QCOMPARE(QApplication::focusWidget(), s.EdtEndereco);
    const qint64 today = openAddressingsIn(m_plant.chamber.id, QDate::currentDate());
    // Without this the comparisons below would also hold for an empty list, zero against zero.
    QVERIFY(today > 0);
    QCOMPARE(s.screen.boxList().model()->rowCount(), int(today));
    QCOMPARE(s.txtQtdeCaixas->text(), QString::number(today));
    QVERIFY(m_dialogs->shown().isEmpty());
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::refusedChamber_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("another company's") << m_plant.branchChamber.code;
    QTest::newRow("inactive") << m_plant.inactiveChamber.code;
    QTest::newRow("without addresses") << m_plant.chamberWithoutAddresses.code;
    QTest::newRow("unknown") << 9999;
}

// A good chamber is chosen first, so the test shows that a refusal clears what was there and not
// merely that nothing was set.
void tst_AddressingScreen::refusedChamber()
{
    QFETCH(int, code);
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    QVERIFY(s.screen.boxList().model()->rowCount() > 0);

    selectChamber(code);
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Error);
    QCOMPARE(m_dialogs->shown().first().text, kChamberRefused);
    QCOMPARE(s.session.idCamara(), 0.0);
    QVERIFY(s.Label2->text().isEmpty());
    // The focus stays on the chamber so that the operator can type another code, whereas an
    // accepted one leads on to the address.
    QCOMPARE(QApplication::focusWidget(), s.EditCamara);
    // Nothing listed for a chamber the operator may not address into.
    QCOMPARE(s.screen.boxList().model()->rowCount(), 0);
    QVERIFY(s.txtNumeroCaixa->text().isEmpty());
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::chamberByLookup()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    // Prepared before the key, since F3 opens the lookup and returns only when it is closed.
    chooseInLookup(m_plant.chamber.code);
    QTest::keyClick(s.EditCamara, Qt::Key_F3);
    QCOMPARE(s.session.idCamara(), double(m_plant.chamber.id));
    QCOMPARE(s.EditCamara->value(), qint64(m_plant.chamber.code));
    QCOMPARE(s.Label2->text(), m_plant.chamber.description);
    QVERIFY(s.screen.boxList().isOpen());
    // Only the company's active chambers that have addresses are offered.
    QVERIFY(m_lookupCodes.contains(m_plant.otherChamber.code));
    // The three kinds that refusedChamber sees refused when typed must not be offered here either.
    for (const ErpDb::ChamberRef &refused :
         {m_plant.branchChamber, m_plant.inactiveChamber, m_plant.chamberWithoutAddresses})
        QVERIFY2(!m_lookupCodes.contains(refused.code), qPrintable(refused.description));
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::addressByCode()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    // The filter is on at the start, so one click switches it off; the address may well have no
    // box from today.
    s.ckbxData->click(); // every day
    selectChamber(m_plant.chamber.code);
    const int all = s.screen.boxList().model()->rowCount();
    selectAddress(m_plant.collective.busca);
    QCOMPARE(s.session.idEndereco(), double(m_plant.collective.id));
    QCOMPARE(s.LblEndereco->text(), m_plant.collective.description);
    const QStringList places = column(s.screen.boxList().model(), QStringLiteral("DESCRICAO_ENDERECO_ALMOXARIFAD"));
    QVERIFY(!places.isEmpty());
    // Fewer rows than the whole chamber: the address did narrow the list.
    QVERIFY(places.size() < all);
    // The expected list repeats one description as often as there are rows: three rows must give
    // the same text three times, so a single box from another address fails.
    QCOMPARE(places, QStringList(places.size(), m_plant.collective.description));
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::addressNotFound_data()
{
    // An inactive address gets the same answer as a code that does not exist.
    QTest::addColumn<int>("code");
    QTest::newRow("unknown") << 987654;
    QTest::newRow("inactive") << m_plant.inactive.busca;
}

void tst_AddressingScreen::addressNotFound()
{
    QFETCH(int, code);
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    typeCode(s.EdtEndereco, QString::number(code));
    enter(s.EdtEndereco);
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Endereço inválido ou não cadastrado!")});
    QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Information);
    // The address falls back to none, the field to "0" and its label to the dash of the start, but
    // the chamber stays and its list remains open.
    QCOMPARE(s.session.idEndereco(), 0.0);
    QCOMPARE(s.EdtEndereco->text(), QStringLiteral("0"));
    QCOMPARE(s.LblEndereco->text(), QStringLiteral("-"));
    QVERIFY(s.screen.boxList().isOpen());
}

void tst_AddressingScreen::blockedAddressKeepsTheFormerSelection_data()
{
    QTest::addColumn<bool>("byLookup");
    QTest::newRow("by code") << false;
    QTest::newRow("by lookup") << true;
}

// A blocked address differs from an unknown one: the earlier choice survives, in the session as in
// the list. A usable address is chosen first so that there is something to keep.
void tst_AddressingScreen::blockedAddressKeepsTheFormerSelection()
{
    QFETCH(bool, byLookup);
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    s.ckbxData->click();
    selectChamber(m_plant.chamber.code);
    selectAddress(m_plant.collective.busca);
    // Box numbers in their order, taken before the attempt; the same list must be there after it.
    const QStringList listed = column(s.screen.boxList().model(), QStringLiteral("NUMERO_CAIXA"));
    QCOMPARE(s.session.idEndereco(), double(m_plant.collective.id));

    if (byLookup) {
        // The lookup is expected to offer the blocked address, unlike an inactive one; the refusal
        // comes only after it has been chosen.
        chooseInLookup(m_plant.blocked.busca);
        s.b_endereco->click();
    } else {
        typeCode(s.EdtEndereco, QString::number(m_plant.blocked.busca));
        enter(s.EdtEndereco);
    }
    // One box only: the refusal must not be reported a second time by the code that handles the
    // exception.
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Error);
    QCOMPARE(m_dialogs->shown().first().text,
             QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"%1\" !")
                 .arg(m_plant.blockedReason));
    QCOMPARE(s.session.idEndereco(), double(m_plant.collective.id));
    QCOMPARE(s.screen.focusWidget(), s.EdtEndereco);
    QCOMPARE(column(s.screen.boxList().model(), QStringLiteral("NUMERO_CAIXA")), listed);
    QVERIFY(m_errors.isEmpty()); // the silent abort shows nothing more
}

void tst_AddressingScreen::addressLookupNeedsAChamber()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    s.EdtEndereco->setFocus();
    answerOperatorDialog();
    QTest::keyClick(s.EdtEndereco, Qt::Key_F3);
    QCOMPARE(m_operatorMessages, QStringList{QStringLiteral("Atenção! Câmara Destino não informada!")});
    // The dialog is closed again, so isVisible() would be false for both buttons. isVisibleTo()
    // asks whether a button would show if the dialog did: OK yes, the second one no.
    QVERIFY(s.screen.messageDialog()->SpeedButton1->isVisibleTo(s.screen.messageDialog()));
    QVERIFY(!s.screen.messageDialog()->SpeedButton2->isVisibleTo(s.screen.messageDialog()));
    QCOMPARE(s.screen.messageDialog()->Label1->font().pointSize(), 18);
    // The focus has moved from the address to the field that has to be filled first.
    QCOMPARE(s.screen.focusWidget(), s.EditCamara);
    QCOMPARE(s.session.idEndereco(), 0.0);
}

void tst_AddressingScreen::addressLookupTakesTheCodeWithinTheChamber_data()
{
    QTest::addColumn<int>("chamber");
    QTest::addColumn<qint64>("address");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("inactiveCode"); // an address code the lookup must not offer

    // Both chambers have an address with the same code.
    QCOMPARE(m_plant.sameBuscaInOtherChamber.busca, m_plant.collective.busca);
    // If the comparison above fails, the function returns before any row is added, as the rows
    // only make sense while the two codes are equal.
    QTest::newRow("showcase chamber") << m_plant.chamber.code << m_plant.collective.id
                                      << m_plant.collective.description << m_plant.inactive.busca;
    // No address has the code -1; this row has no inactive address to look for, so its check
    // always holds.
    QTest::newRow("the other chamber") << m_plant.otherChamber.code << m_plant.sameBuscaInOtherChamber.id
                                       << m_plant.sameBuscaInOtherChamber.description << -1;
}

void tst_AddressingScreen::addressLookupTakesTheCodeWithinTheChamber()
{
    QFETCH(int, chamber);
    QFETCH(qint64, address);
    QFETCH(QString, description);
    QFETCH(int, inactiveCode);

    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(chamber);
    // Both rows choose the same code. Only the chamber chosen before decides which id and
    // description must come back.
    chooseInLookup(m_plant.collective.busca);
    s.b_endereco->click();
    QCOMPARE(s.EdtEndereco->value(), qint64(m_plant.collective.busca));
    QCOMPARE(s.session.idEndereco(), double(address));
    QCOMPARE(s.LblEndereco->text(), description);
    QCOMPARE(s.screen.focusWidget(), s.EdtEndereco);
    // Only the chamber's own active addresses are offered.
    QCOMPARE(m_lookupCodes.count(m_plant.collective.busca), 1);
    // The list was already checked to hold the shared code once; a second one would have come from
    // the other chamber.
    QVERIFY(!m_lookupCodes.contains(inactiveCode));
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::changingTheChamberClearsTheAddress()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    s.ckbxData->click();
    selectChamber(m_plant.chamber.code);
    const int all = s.screen.boxList().model()->rowCount();
    selectAddress(m_plant.collective.busca);
    // Makes sure the address narrowed the list, or getting the full list back at the end would
    // prove nothing.
    QVERIFY(s.screen.boxList().model()->rowCount() < all);

    // The same chamber is typed again on purpose: the address has to go even though the chamber
    // does not change, and the final list can be compared with the first one.
    typeCode(s.EditCamara, QString::number(m_plant.chamber.code));
    // With the first key the field shows, before the chamber itself is taken over.
    QTRY_VERIFY(s.EdtEndereco->text().isEmpty());
    QVERIFY(s.LblEndereco->text().isEmpty());
    QCOMPARE(s.session.idEndereco(), 0.0);
    enter(s.EditCamara);
    // After Enter the list covers the whole chamber again, as many rows as before the address was
    // chosen.
    QCOMPARE(s.screen.boxList().model()->rowCount(), all);
    QCOMPARE(qint64(all), openAddressingsIn(m_plant.chamber.id));
}

// The filter on, off and on again; each state is compared with a count made directly on the
// tables.
void tst_AddressingScreen::dateFilter()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList days = column(s.screen.boxList().model(), QStringLiteral("DATA"));
    QCOMPARE(qint64(days.size()), openAddressingsIn(m_plant.chamber.id, QDate::currentDate()));
    QCOMPARE(days, QStringList(days.size(), today));

    s.ckbxData->click();
    // Switching the filter off empties and disables the date as well, so no stale day is left in
    // view.
    QVERIFY(!s.edtData->isEnabled());
    QVERIFY(!s.edtData->value());
    const qint64 all = openAddressingsIn(m_plant.chamber.id);
    // The plant must have older open addressings too, or switching the filter off would change
    // nothing that can be seen.
    QVERIFY(all > days.size());
    QCOMPARE(qint64(s.screen.boxList().model()->rowCount()), all);
    QVERIFY(!s.screen.boxList().Q_Caixas.text().contains(QStringLiteral("e.DATA BETWEEN")));

    // A date put in while the filter is off does not survive: switching it on sets today again,
    // and the list equals the first one.
    s.edtData->setValue(QDate(2001, 1, 1));
    s.ckbxData->click();
    QVERIFY(s.edtData->isEnabled());
    QCOMPARE(s.edtData->value().value_or(QDate()), QDate::currentDate());
    QCOMPARE(column(s.screen.boxList().model(), QStringLiteral("DATA")), days);
    QVERIFY(m_errors.isEmpty());
}

// The list follows a changed date only when the focus leaves the field.
void tst_AddressingScreen::dateExitListsThatDay()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    Query q;
    // The oldest day is taken because it is sure to have at least one row; a day picked freely
    // might list nothing.
    q.setSql(QStringLiteral("SELECT MIN(e.data) d FROM torvi_pcp.enderecamento_caixa e, torvi_pcp.lote_entrada l "
                            "WHERE l.id_lote_entrada = e.id_lote_entrada AND e.data_saida IS NULL "
                            "AND e.id_camara = :c AND l.id_camara = :c"));
    q.setFloat(QStringLiteral("c"), m_plant.chamber.id);
    q.open();
    const QDate day = q.field(QStringLiteral("d")).asDateTime().date();
    // If the oldest day were today, the list would be right without the date having been changed.
    QVERIFY(day < QDate::currentDate());

    // The date must have the focus before it can lose it: without this line, moving to the chamber
    // would not count as leaving the date.
    s.edtData->setFocus();
    s.edtData->setValue(day);
    s.EditCamara->setFocus(); // leaving the date
    const QStringList days = column(s.screen.boxList().model(), QStringLiteral("DATA"));
    QCOMPARE(qint64(days.size()), openAddressingsIn(m_plant.chamber.id, day));
    QCOMPARE(days, QStringList(days.size(), day.toString(QStringLiteral("dd/MM/yyyy"))));
}

void tst_AddressingScreen::lastLabelPanel_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown");
    // Eleven digits are grouped 2-3-3 and, after a hyphen, 3: 01234567890 gives 01.234.567-890.
    // Treating it as a number would lose the leading zero. The second row has eleven characters
    // too, but starts with a letter and is shown unchanged.
    QTest::newRow("grouped, leading zeros kept") << QStringLiteral("01234567890") << QStringLiteral("01.234.567-890");
    QTest::newRow("reprint as stored") << QStringLiteral("R3100000001") << QStringLiteral("R3100000001");
}

void tst_AddressingScreen::lastLabelPanel()
{
    QFETCH(QString, number);
    QFETCH(QString, shown);
    // The newest addressing of the chamber: a box never addressed before, weighed anew.
    const qint64 box = m_plant.unaddressed.id;
    // The numbers give the panel known weights. The stored weight is the net one: 1234.5 net plus
    // 0.75 tare makes 1235.25 gross, shown as 1.235,250 with Brazilian separators and three
    // decimals.
    exec(QStringLiteral("UPDATE torvi_pcp.lote_entrada SET numero_caixa = :n, peso = 1234.5, tara_total = 0.75, "
                        "quantidade = 2 WHERE id_lote_entrada = :b"),
         {{QStringLiteral("n"), number}, {QStringLiteral("b"), box}});
    // An id one above the plant's highest makes this the chamber's newest addressing, the one the
    // panel has to show.
    exec(QStringLiteral("INSERT INTO torvi_pcp.enderecamento_caixa (id_enderecamento_caixa, id_lote_entrada, "
                        "id_camara, id_endereco_almoxarifado, operacao) VALUES (:id, :b, :c, :e, 'E')"),
         {{QStringLiteral("id"), m_plant.lastAddressingId + 1},
          {QStringLiteral("b"), box},
          {QStringLiteral("c"), m_plant.chamber.id},
          {QStringLiteral("e"), m_plant.collective.id}});
    // Product and production date come from the generated plant, so the expected texts are read
    // from the tables instead of being written here.
    Query product;
    product.setSql(QStringLiteral("SELECT p.codigo_produto || ' - ' || p.descricao d, l.data_producao "
                                  "FROM torvi_pcp.lote_entrada l, torvi_ven.produto p "
                                  "WHERE p.sequencial_produto = l.sequencial_produto AND l.id_lote_entrada = :b"));
    product.setInteger(QStringLiteral("b"), box);
    product.open();

    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    QCOMPARE(s.txtNumeroCaixa->text(), shown);
    QCOMPARE(s.txtPesoBruto->text(), QStringLiteral("1.235,250"));
    QCOMPARE(s.txtTaraTotal->text(), QStringLiteral("0,750"));
    QCOMPARE(s.txtPesoLiquido->text(), QStringLiteral("1.234,500"));
    QCOMPARE(s.txtQuantidade->text(), QStringLiteral("2"));
    // The panel shows at most the first 70 characters of code and description; shorter texts are
    // compared whole.
    QCOMPARE(s.txtDescricao->text(), product.field(QStringLiteral("d")).asString().left(70));
    QCOMPARE(s.txtDataProducao->text(),
             product.field(QStringLiteral("data_producao")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(s.txtNumeroLote->text().contains(QStringLiteral(" - ")));

    // Narrowed to an address without that box, the panel follows the list.
    typeCode(s.EdtEndereco, QString::number(m_plant.singleProduct.busca));
    enter(s.EdtEndereco);
    s.ckbxData->click(); // every day of that address
    QVERIFY(s.txtNumeroCaixa->text() != shown);
    // Together with the line before: the panel shows another box, that of the narrowed list, and
    // has not just been emptied.
    QVERIFY(!s.txtNumeroCaixa->text().isEmpty());
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::transferButton_data()
{
    QTest::addColumn<QVariant>("importado");
    QTest::addColumn<bool>("visible");
    QTest::newRow("no mark") << QVariant() << false;
    // What counts is whether the column is NULL, not its value: 0 shows the button just as 1 does.
    QTest::newRow("0 counts as a mark") << QVariant(0) << true;
    QTest::newRow("1") << QVariant(1) << true;
}

void tst_AddressingScreen::transferButton()
{
    QFETCH(QVariant, importado);
    QFETCH(bool, visible);
    // All marks are cleared first, so that the one box marked next is alone in deciding whether
    // the button shows.
    exec(QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET importado = NULL"));
    exec(QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET importado = :i "
                        "WHERE data_saida IS NULL AND id_lote_entrada = :b"),
         {{QStringLiteral("i"), importado}, {QStringLiteral("b"), m_plant.stored.id}});
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    QVERIFY(s.screen.boxList().model()->rowCount() > 0);
    QCOMPARE(s.btnTransferirCamara->isVisible(), visible);
    QCOMPARE(s.btnTransferirCamara->text(), QStringLiteral("&Transferir Caixas Selecionadas de Câmara"));
}

void tst_AddressingScreen::counterReset()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    selectAddress(m_plant.collective.busca);
    // If the label were refused, the dialog would wait for a click that nobody gives; with the
    // answer prepared, the test goes on and fails below with the dialog's text.
    answerOperatorDialog(); // only if the label were refused
    // Hands the label straight to the slot that takes the scanner's packets, without a port or key
    // presses.
    s.screen.ComDataPacketLeitorPacket(m_plant.unaddressed.number);
    QVERIFY2(m_operatorMessages.isEmpty(), qPrintable(m_operatorMessages.join(u'\n')));
    QCOMPARE(s.txtContador->text(), QStringLiteral("000001"));
    s.btnContador->click();
    QCOMPARE(s.session.counter(), 0);
    QCOMPARE(s.txtContador->text(), QStringLiteral("000000"));
    // The button is reached by mouse or shortcut only, so Tab from field to field does not stop at
    // it.
    QVERIFY(!(s.btnContador->focusPolicy() & Qt::TabFocus));
}

void tst_AddressingScreen::readingsLeaveTheScreenAsItDraws()
{
    // Each reading draws again only what it changed: after each, the screen's pixels are
    // those of the whole screen drawn now (the list, the panel, the counter, the total).
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    selectChamber(m_plant.chamber.code);
    selectAddress(m_plant.collective.busca);
    // The comparison must hold before the first reading; a difference found later then comes from
    // that reading.
    QVERIFY(showsWhatItDraws(screen));
    const struct
    {
        const char *what;
        QString label;
    } readings[] = {
        {"a new box", m_plant.unaddressed.number},
        {"the same box again", m_plant.unaddressed.number},
        {"a box from the other chamber", m_plant.moved.number},
        {"a reprinted box", m_plant.reprinted.number},
    };
    // The cases differ in what they change on the screen: a new row, nothing new, a box that comes
    // from elsewhere and a number of another form. The text names the case when it fails.
    for (const auto &reading : readings) {
        s.screen.ComDataPacketLeitorPacket(reading.label);
        QVERIFY2(showsWhatItDraws(screen), reading.what);
    }
    s.ckbxData->click(); // every day of the address
    QVERIFY(showsWhatItDraws(screen));
    s.screen.ComDataPacketLeitorPacket(m_plant.stored.number);
    QVERIFY(showsWhatItDraws(screen));
    QVERIFY2(m_operatorMessages.isEmpty(), qPrintable(m_operatorMessages.join(u'\n')));
    QVERIFY(m_errors.isEmpty());
    // Five labels were read but only three count: the new box, the one from the other chamber and
    // the reprinted one. The repeat and the stored box change no place and leave the counter
    // alone.
    QCOMPARE(s.session.counter(), 3);
}

void tst_AddressingScreen::keyboardScannerWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("the barcode, where the address's Enter leads") << "EditCodBar";
    QTest::newRow("the date filter's box") << "ckbxData";
    QTest::newRow("the date") << "edtData";
    QTest::newRow("the chamber") << "EditCamara";
    QTest::newRow("the address") << "EdtEndereco";
    // Not the name of a field to look up: the test turns it into the table inside the grid, the
    // widget that takes the keys.
    QTest::newRow("the list") << "cxGridCaixas";
}

void tst_AddressingScreen::keyboardScannerWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    QVERIFY(s.EditCodBar->isVisible()); // this workstation's reader types like a keyboard
    // QApplication::focusWidget() is null while no window of the application is active, and this
    // test compares it with a field several times.
    QVERIFY(ScreenWidgets::activate(screen));
    selectChamber(m_plant.chamber.code);
    selectAddress(m_plant.collective.busca);
    // Enter in the address leads to the barcode, ready for the first label.
    QCOMPARE(QApplication::focusWidget(), s.EditCodBar);

    QWidget *field = focus == QLatin1String("cxGridCaixas") ? static_cast<QWidget *>(s.cxGrid1->table())
                                                            : s.named<QWidget>(qPrintable(focus));
    field->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), field);
    // Taken before the scan, to show afterwards that no key of a label ended up in any of these
    // fields.
    const QString camara = s.EditCamara->text();
    const QString endereco = s.EdtEndereco->text();
    const QString barcode = s.EditCodBar->text();
    const int listed = s.cxGrid1->model()->rowCount();

    const QStringList labels{m_plant.unaddressed.number, m_plant.moved.number, m_plant.reprinted.number};
    for (const QString &label : labels)
        KeyPace::type(field, label, KeyPace::kScanner, true);

    // Each label read once, into the chosen place, listed under today's date.
    QVERIFY2(m_operatorMessages.isEmpty(), qPrintable(m_operatorMessages.join(u'\n')));
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    QCOMPARE(s.txtContador->text(), QStringLiteral("000003"));
    // For each box exactly one open addressing in the chosen chamber and address: 0 would mean a
    // lost label, 2 a label read twice.
    for (const ErpDb::BoxRef &box : {m_plant.unaddressed, m_plant.moved, m_plant.reprinted}) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NULL "
                                      "AND id_lote_entrada = :b AND id_camara = :c AND id_endereco_almoxarifado = :e"),
                       {{QStringLiteral("b"), box.id},
                        {QStringLiteral("c"), m_plant.chamber.id},
                        {QStringLiteral("e"), m_plant.collective.id}}),
                 qint64(1));
    }
    // All three boxes are new to this list, so it grows by three; a box already listed would not
    // add a row.
    QCOMPARE(s.cxGrid1->model()->rowCount(), listed + 3);
    // A reprinted number is shown as stored, without grouping, so it can be compared directly.
    QCOMPARE(s.txtNumeroCaixa->text(), m_plant.reprinted.number);
    // No key of theirs landed anywhere: the fields, the date filter and the focus as they were.
    QCOMPARE(s.EditCamara->text(), camara);
    QCOMPARE(s.EdtEndereco->text(), endereco);
    QCOMPARE(s.EditCodBar->text(), barcode);
    QVERIFY(s.ckbxData->isChecked());
    QCOMPARE(s.edtData->value(), std::optional<QDate>(QDate::currentDate()));
    QCOMPARE(QApplication::focusWidget(), field);
}

// The counterpart of the scanner test: at a person's pace the same kind of keys must reach the
// field that has the focus. The number is how many labels should be counted afterwards.
void tst_AddressingScreen::aPersonTypesAsBefore_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("readings");
    QTest::newRow("a day in the date filter") << "edtData" << 0;
    QTest::newRow("a label by hand in the barcode") << "EditCodBar" << 1;
}

void tst_AddressingScreen::aPersonTypesAsBefore()
{
    QFETCH(QString, field);
    QFETCH(int, readings);
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    QVERIFY(ScreenWidgets::activate(screen));
    selectChamber(m_plant.chamber.code);
    selectAddress(m_plant.collective.busca);

    const QDate yesterday = QDate::currentDate().addDays(-1);
    if (field == QLatin1String("edtData")) {
        s.edtData->setFocus(Qt::TabFocusReason);
        // Typing has to start at the day. Qt's date editor moves to the next section when one is
        // full, so 28 February 2025 is typed as 28022025. Month and year are typed too, because
        // yesterday may lie in another one.
        s.edtData->setSelectedSection(QDateTimeEdit::DaySection);
        KeyPace::type(s.edtData, yesterday.toString(QStringLiteral("ddMMyyyy")), KeyPace::kPerson, true);
        // Enter left the date for the next field: the list is that day's.
        QCOMPARE(s.edtData->value(), std::optional<QDate>(yesterday));
        QVERIFY(!s.edtData->hasFocus());
        // Chamber and address are both chosen, so the expected count is that of the address on
        // that day, with the same half-open range as in openAddressingsIn.
        QCOMPARE(qint64(s.cxGrid1->model()->rowCount()),
                 count(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NULL "
                                      "AND id_endereco_almoxarifado = :e AND data >= :d AND data < :d + 1"),
                       {{QStringLiteral("e"), m_plant.collective.id}, {QStringLiteral("d"), yesterday.startOfDay()}}));
    } else {
        s.EditCodBar->setFocus(Qt::TabFocusReason);
        KeyPace::type(s.EditCodBar, m_plant.unaddressed.number, KeyPace::kPerson, true);
        // Enter left the field, which read the label and took the focus back, empty.
        QCOMPARE(s.txtNumeroCaixa->text().remove(QRegularExpression(QStringLiteral("[.-]"))), m_plant.unaddressed.number);
        QCOMPARE(s.EditCodBar->text(), QString());
        // The empty field has the focus again, so the next label can be typed at once.
        QCOMPARE(QApplication::focusWidget(), s.EditCodBar);
    }
    QCOMPARE(s.session.counter(), readings);
    QVERIFY2(m_operatorMessages.isEmpty(), qPrintable(m_operatorMessages.join(u'\n')));
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void tst_AddressingScreen::gridColumnsAndFilters()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    s.ckbxData->click();
    selectChamber(m_plant.chamber.code);
    QTableView *table = s.cxGrid1->table();
    QStringList titles;
    for (int v = 0; v < table->horizontalHeader()->count(); ++v) {
        // Goes through the columns in the order shown: the header translates the visual position v
        // into the model's column, which differs if columns were moved. Hidden columns are left
        // out of the titles.
        const int c = table->horizontalHeader()->logicalIndex(v);
        if (!table->isColumnHidden(c))
            titles.append(table->model()->headerData(c, Qt::Horizontal).toString());
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Data"),
                                  QStringLiteral("Usuário"), QStringLiteral("Nº Caixa"), QStringLiteral("Endereço")}));
    QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(table->toolTip(), QStringLiteral("Clique com o botão direito do mouse para mais opções..."));
    QCOMPARE(s.AtivarFiltros->text(), QStringLiteral("A&tivar Filtros Dinâmicos"));
    QCOMPARE(s.DesativarFiltros->text(), QStringLiteral("D&esativar Filtros Dinâmicos"));

    s.AtivarFiltros->trigger();
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Information);
    // Column filters and grid mode exclude each other here: switching the filters on leaves grid
    // mode, and switching them off returns to it.
    QVERIFY(!s.cxGrid1->gridMode());
    QVERIFY(s.cxGrid1->columnsFilterable());
    // From here to the end of the function this name hides the helper column() above.
    const int column = s.screen.boxList().model()->columnOf(QStringLiteral("NUMERO_CAIXA"));
    s.cxGrid1->setColumnFilter(column, m_plant.stored.number);
    QCOMPARE(s.cxGrid1->visibleRowCount(), 1);

    s.DesativarFiltros->trigger();
    QCOMPARE(m_dialogs->shown().size(), 1); // switched off without the notice
    QVERIFY(s.cxGrid1->gridMode());
    QVERIFY(!s.cxGrid1->columnsFilterable());
    // The filter on the box number is gone too: all loaded rows are visible again, not only the
    // one.
    QCOMPARE(s.cxGrid1->visibleRowCount(), s.screen.boxList().model()->rowCount());
    QVERIFY(m_errors.isEmpty());
}

void tst_AddressingScreen::framedPanelsDrawTheirTopEdge()
{
    // CTest runs this again at scales that put edges between device pixels (1.25, 1.5):
    // a plain QFrame's top line was clipped away there, a group box's frame is not.
    TF_EnderecamentoCaixa &screen = showScreen();
    // The image is in device pixels while widget positions are in logical ones, so each coordinate
    // below is multiplied by the ratio.
    const QImage drawn = screen.grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    for (const char *name : {"pnlSelecao", "grpUltimaEtiqueta", "grpEtiquetas"}) {
        const QWidget *panel = screen.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(panel, name);
        const QPoint top = panel->mapTo(&screen, QPoint(panel->width() / 2, 0));
        // The window's colour just above the panel; the frame is a darker line within
        // the panel's top band (below a group box's title).
        const int x = qRound(top.x() * ratio);
        // Rounded down and one pixel further up, to stay outside the panel: at ratio 1.25 a top at
        // 50 lies at 62.5, so row 61 gives the window's colour.
        const int above = qFloor(top.y() * ratio) - 1;
        const int window = drawn.pixelColor(x, above).lightness();
        // One text line plus 8 logical pixels, each rounded up: with a font 16 high at ratio 1.25,
        // 20 + 10 = 30 rows are searched.
        const int band = qCeil(panel->fontMetrics().height() * ratio) + qCeil(8 * ratio);
        int darkest = window;
        for (int y = above + 1; y <= above + band && y < drawn.height(); ++y)
            darkest = qMin(darkest, drawn.pixelColor(x, y).lightness());
        // The edge must be more than 8 lightness steps, on Qt's scale of 0 to 255, darker than the
        // window: with a window at 240, a darkest pixel of 232 still fails and 231 passes.
        QVERIFY2(darkest < window - 8, qPrintable(QStringLiteral("%1 at scale %2: no edge (window %3, darkest %4)")
                                                       .arg(QLatin1String(name)).arg(ratio).arg(window).arg(darkest)));
    }
}

void tst_AddressingScreen::ruleMessages_data()
{
    // The name of the rule selects the call made in ruleMessages; the other columns say where its
    // message appears, whether it ends in SilentAbort and how the text starts.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("standardBox"); // else the operator dialog
    QTest::addColumn<bool>("aborts");
    QTest::addColumn<QString>("start");

    const QString blocked = QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: ");
    // The same blocked address both times: "S" asks for the standard message box, "N" for the
    // operator dialog. Both abort.
    QTest::newRow("block, S") << QStringLiteral("blockS") << true << true << blocked;
    QTest::newRow("block, N") << QStringLiteral("blockN") << false << true << blocked;
    QTest::newRow("mixing") << QStringLiteral("mixing") << false << false << QStringLiteral("Já existem ");
    QTest::newRow("capacity, full") << QStringLiteral("full") << false << false
                                    << QStringLiteral("Operação não permitida! O Endereço ");
    // The capacity check meets a blocked address here and aborts, whereas a full one only makes it
    // return false.
    QTest::newRow("capacity, blocked") << QStringLiteral("capacityBlocked") << false << true << blocked;
}

void tst_AddressingScreen::ruleMessages()
{
    QFETCH(QString, rule);
    QFETCH(bool, standardBox);
    QFETCH(bool, aborts);
    QFETCH(QString, start);

    Query other;
    // The mixing rule needs a box of a product other than the one stored at the single-product
    // address, neither shipped nor cancelled; the lowest id is taken so that the choice is the
    // same each time.
    other.setSql(QStringLiteral("SELECT numero_caixa FROM torvi_pcp.lote_entrada WHERE sequencial_produto <> :p "
                                "AND expedido = 0 AND cancelado = 0 ORDER BY id_lote_entrada"));
    other.setFloat(QStringLiteral("p"), m_plant.singleProductSequencial);
    other.open();
    const QString otherProductBox = other.field(0).asString();
    const double chamber = m_plant.chamber.id;

    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    // Prepared only when the operator dialog is expected. Otherwise the timer would stay pending
    // and record a text in some later event loop.
    if (!standardBox)
        answerOperatorDialog();
    bool aborted = false;
    // Starts as true, so a rule that should refuse has to set it to false itself; for the rules
    // that abort it is not looked at.
    bool result = true;
    try {
        if (rule == QLatin1String("blockS"))
            s.screen.Pr_ValidaEnderecamentoBloqueado(m_plant.blocked.id, QStringLiteral("S"));
        else if (rule == QLatin1String("blockN"))
            s.screen.Pr_ValidaEnderecamentoBloqueado(m_plant.blocked.id, QStringLiteral("N"));
        else if (rule == QLatin1String("mixing"))
            result = s.screen.F_ValidaPermiteMisturarProdutos(chamber, m_plant.singleProduct.id, otherProductBox);
        else if (rule == QLatin1String("full"))
            result = s.screen.validaEnderecoCamara(chamber, m_plant.full.id);
        else
            result = s.screen.validaEnderecoCamara(chamber, m_plant.blocked.id);
    } catch (const SilentAbort &) {
        // Reached only by way of the exception, which tells an abort from a plain refusal.
        aborted = true;
    }
    QCOMPARE(aborted, aborts);
    if (!aborts)
        QVERIFY(!result);
    const QStringList shown = standardBox ? m_dialogs->messages() : m_operatorMessages;
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(start), qPrintable(shown.first()));
    // The other channel must have stayed silent: a message belongs in one place, not in both.
    QCOMPARE((standardBox ? m_operatorMessages : m_dialogs->messages()), QStringList());

    // Nothing to refuse: no message, no abort.
    m_operatorMessages.clear();
    s.screen.Pr_ValidaEnderecamentoBloqueado(m_plant.collective.id, QStringLiteral("S"));
    QVERIFY(s.screen.validaEnderecoCamara(chamber, m_plant.collective.id));
    QCOMPARE(m_operatorMessages, QStringList());
}

void tst_AddressingScreen::closingAndDestruction()
{
    TF_EnderecamentoCaixa &screen = showScreen();
    const ScreenWidgets s(screen);
    // A QPointer turns null when its object is destroyed, so it can show when the dialog goes
    // without keeping it alive.
    QPointer<TF_ImpressaoEtiquetasMensagem> dialog = s.screen.messageDialog();
    QVERIFY(dialog);
    s.B_Sair->click();
    QVERIFY(!s.screen.isVisible());
    QVERIFY(dialog); // a modeless screen is only hidden
    m_screen.reset();
    // The dialog belongs to the screen and is destroyed with it, not by the closing button.
    QVERIFY(!dialog);
}

// Creates the QApplication before the test object; the object's members already open a database
// and build the plant while it is constructed. The moc file is included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(tst_AddressingScreen)
#include "tst_addressingscreen.moc"
