// One label read at the addressing screen, on the fixture's plant (see
// ErpTestDatabase::insertPlant) with a layout for labels of 11 characters (the box
// number alone) besides the plant's layout for 44: boxes 1 (product 7) and 2
// (product 8) open at address 1000 of chamber 100, which forbids mixing; box 3
// (product 8) without a place; box 4, shipped, with box 1's number; chamber 200
// with address 2000, mixing allowed.
#include "platform/fieldedits.h"
#include "addressing/logic/labelreading.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "support/keypace.h"
#include "support/screenwidgets.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/serialreader.h"
#include "platform/serialsettings.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "support/erptestdatabase.h"
#include "support/scannersettings.h"
#include "support/modalcloser.h"

#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QLabel>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Addressing::LabelReading;
using Addressing::ReadingResult;
using Outcome = ReadingResult::Outcome;
using Shown = ReadingResult::Display;

// QtTest stores column values in QVariant, so the types used as data columns below are declared to
// the meta-type system.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Shown)
Q_DECLARE_METATYPE(std::optional<QString>)

// The screen's modal dialogs a label may arrive during.
enum class Dialog { ChamberLookup, AddressLookup, ManualCode, ApprovalLogin, MessageOnLeavingAddress };
Q_DECLARE_METATYPE(Dialog)

namespace {

// Every addressing with whether it is open: what a refusal must leave as it was.
QStringList addressingSnapshot()
{
    Platform::Query q;
    // A row counts as open while data_saida is null. The nvl turns a missing address into 0, and
    // the fixed order by id lets two snapshots be compared as plain lists.
    q.setSql(QStringLiteral("SELECT id_enderecamento_caixa, id_lote_entrada, id_camara, "
                            "nvl(id_endereco_almoxarifado,0) endereco, CASE WHEN data_saida IS NULL THEN 0 ELSE 1 END fechada "
                            "FROM torvi_pcp.enderecamento_caixa ORDER BY id_enderecamento_caixa"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i).asString();
        rows << row.join(u'|');
    }
    return rows;
}

// Eleven digits, the length of the layout added in init(), so the whole label is the box number.
// The constants' numbers match the row ids in lote_entrada: kBox3 is the box with id 3.
const QString kBox1 = QStringLiteral("12345678901");
const QString kBox2 = QStringLiteral("12345678902");
const QString kBox3 = QStringLiteral("12345678903");
// The same words serve several refusals below: a label length without a layout, a blank label and
// a shipped box.
const QString kNoBox = QStringLiteral("Caixa não está cadastrada no sistema ou já foi expedida!");

// "box/chamber/address" of each addressing written after the one with this id, in order.
QStringList addressingsAfter(qint64 id)
{
    // Relies on ids that grow with each insert. A caller takes lastAddressingId() first and passes
    // it here later to see what was written in between, oldest first.
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT id_lote_entrada, id_camara, nvl(id_endereco_almoxarifado,0) endereco "
                            "FROM torvi_pcp.enderecamento_caixa WHERE id_enderecamento_caixa > :id "
                            "ORDER BY id_enderecamento_caixa"));
    q.setInteger(QStringLiteral("id"), id);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << QStringLiteral("%1/%2/%3").arg(q.field(0).asInteger()).arg(q.field(1).asInteger()).arg(q.field(2).asInteger());
    return rows;
}

// An empty table gives 0 instead of null, so the result can be passed to addressingsAfter() as it
// is.
qint64 lastAddressingId()
{
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT nvl(max(id_enderecamento_caixa),0) FROM torvi_pcp.enderecamento_caixa"));
    q.open();
    return q.field(0).asInteger();
}

// A scanner on a pseudo-terminal pair made by socat: the screen's reader opens one
// end, the test writes labels into the other.
class VirtualScanner
{
public:
    // Empty when socat is not on the search path; the tests that need it check this before they
    // call start().
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("socat")); }

    ~VirtualScanner()
    {
        // The port is closed before the process behind it ends. Waiting for the end keeps QProcess
        // from being destroyed with its program still running, and keeps the folder with the links
        // until socat is done.
        m_port.close();
        m_process.terminate();
        m_process.waitForFinished();
    }

    // Empty when the pair is up, else why it is not.
    QString start()
    {
        m_process.setProgram(program());
        // The system picks the terminals' numbers, so link= gives both ends fixed names in the
        // temporary folder. raw and echo=0 pass the bytes on unchanged and keep them from coming
        // back. The doubled -d makes socat report its progress, which the wait below reads.
        m_process.setArguments({"-d", "-d", "pty,raw,echo=0,link=" + readerPort(),
                                "pty,raw,echo=0,link=" + m_dir.filePath(QStringLiteral("scanner"))});
        m_process.start();
        if (!m_process.waitForStarted())
            return m_process.errorString();
        QByteArray log;
        // Output may arrive in pieces, so the lambda adds each piece to the log and searches the
        // whole. Once the transfer loop is reported both links exist and the port can be opened.
        if (!QTest::qWaitFor([&] { return (log += m_process.readAllStandardError()).contains("starting data transfer loop"); }))
            return QString::fromLocal8Bit(log);
        m_port.setPortName(m_dir.filePath(QStringLiteral("scanner")));
        if (!m_port.open(QIODevice::WriteOnly))
            return m_port.errorString();
        return QString();
    }

    QString readerPort() const { return m_dir.filePath(QStringLiteral("reader")); }

    // True means that the bytes were handed to the system, not that the reader has them. The tests
    // therefore go on to wait for the reader's pendingCount().
    bool send(const QByteArray &bytes)
    {
        if (m_port.write(bytes) != bytes.size())
            return false;
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(5000))
                return false;
        return true;
    }

private:
    // Declared before the process and the port so that it is destroyed after them: the links they
    // use live in this folder.
    QTemporaryDir m_dir;
    QProcess m_process;
    QSerialPort m_port;
};

// Picks the row whose first column is code in the lookup and confirms it.
void chooseInLookup(QWidget *modal, qint64 code)
{
    // Any other window is left untouched, so the caller can pass whatever modal came up.
    auto *lookup = qobject_cast<TF_PesquisaGlobal5 *>(modal);
    if (!lookup)
        return;
    // Rows may not all be loaded yet; without this the loop would search only as far as the model
    // had read.
    lookup->DataSource1->fetchAll();
    // Compares the edit value as a number, not the text shown, so the way the grid formats a code
    // does not matter.
    for (int r = 0; r < lookup->DataSource1->rowCount(); ++r)
        if (lookup->DataSource1->index(r, 0).data(Qt::EditRole).toLongLong() == code)
            lookup->DBGrid1->setCurrentIndex(lookup->DataSource1->index(r, 0));
    if (lookup->DBGrid1->currentIndex().isValid())
        QTest::mouseClick(lookup->B_OK, Qt::LeftButton);
}

// A 44-character label carrying the box number from position 20.
QString label44(const QString &boxNumber)
{
    // Nines before and zeros after make a number cut at the wrong place differ from the expected
    // one. With 11 digits the parts are 19 + 11 + 14 = 44, with 15 digits 19 + 15 + 10. The number
    // may have at most 25 characters.
    return QString(19, u'9') + boxNumber + QString(44 - 19 - boxNumber.size(), u'0');
}

} // namespace

class tst_LabelReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls init() and cleanup() around every data row, not just around every test
    // function, so each row starts on a database of its own.
    void init();
    void cleanup();

    void read_data();
    void read();
    void acceptedClosesTheEarlierAddressing();
    void failureAfterTheCounterStepWritesNothing();
    void joinsAnOpenTransaction();

    // The screen around the reading.
    void screenAcceptsAPacket();
    void panelTellsFirstMoveAndReread_data();
    void panelTellsFirstMoveAndReread();
    void screenShowsTheAddressALabelChose_data();
    void screenShowsTheAddressALabelChose();
    void screenRefusesSettingsThroughALink();
    void screenReportsSettingsNotSaved_data();
    void screenReportsSettingsNotSaved();
    void screenReportsADatabaseFailure();
    void screenTakesTheBarcodeEditOnLeaving();
    void screenTakesTheManualCode_data();
    void screenTakesTheManualCode();
    void manualPermission_data();
    void manualPermission();
    void labelReadDuringADialogWaitsForIt_data();
    void labelReadDuringADialogWaitsForIt();
    void typedLabelWaitsForLeavingTheField_data();
    void typedLabelWaitsForLeavingTheField();
    void labelsWaitingWhenTheScreenClosesAreRead();

private:
    // The reference points into m_screen and ends with cleanup(). The installed dialogs, sound
    // output and error handler are new with each call.
    TF_EnderecamentoCaixa &showScreenAtChamber13();
    // This workstation's scanner types into the barcode field.
    void typedInputAtThisWorkstation();
    QStringList played() const;

    std::unique_ptr<ErpTestDatabase> m_db;
    std::unique_ptr<TF_EnderecamentoCaixa> m_screen;
    // Not owned: StandardDialogs holds the object. It is gone once another one is installed, so a
    // test that does this must clear the pointer.
    Platform::ScriptedDialogs *m_dialogs = nullptr;
    // Not owned either: it belongs to Platform::Sound and must not be used after cleanup() has
    // installed null.
    Platform::Sound::RecordingOutput *m_sound = nullptr;
    // One folder for the whole run, unlike the database. A sound file that a test adds stays for
    // the tests after it unless that test removes it.
    QTemporaryDir m_sounds;
    QTemporaryDir m_temp;
    // What the message said that came up while the screen was being shown.
    QString m_portMessage;
    // Texts of exceptions that reached the event guard. Most screen tests end by checking that
    // this is empty, so an exception swallowed by the event loop still makes them fail.
    QStringList m_errors;
};

void tst_LabelReading::initTestCase()
{
    // The screens below are shown with a port that does not open, so no test depends on a device
    // of the machine. Labels then come in by a direct call, by the keyboard, or through a port
    // that the test opens itself.
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_LabelReading::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    // Adds layout 2 for labels of 11 characters, with one item: NUMERO_CAIXA from position 1, 11
    // characters long. It comes after insertPlant(), beside the layout that the plant already has.
    runStatements({QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
         QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
         QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)")});
}

void tst_LabelReading::cleanup()
{
    // The screen goes first, while the database, sound, dialogs and error handler it works with
    // still exist; the database goes last.
    m_screen.reset();
    // typedInputAtThisWorkstation() sets this for the whole process. Left in place, it would turn
    // the tests that follow into tests of typed input.
    qunsetenv("ClientName");
    Platform::EventGuard::resetHandler();
    Platform::Sound::install(nullptr);
    Platform::Sound::setFolder(QString());
    Platform::StandardDialogs::install(nullptr);
    m_db.reset();
}

TF_EnderecamentoCaixa &tst_LabelReading::showScreenAtChamber13()
{
    auto dialogs = std::make_unique<Platform::ScriptedDialogs>();
    // The raw pointer is taken before the move, since afterwards the unique_ptr is empty.
    m_dialogs = dialogs.get();
    Platform::StandardDialogs::install(std::move(dialogs));
    auto sound = std::make_unique<Platform::Sound::RecordingOutput>();
    m_sound = sound.get();
    Platform::Sound::install(std::move(sound));
    // Empty files are enough: the output records paths instead of playing them, and what the tests
    // depend on is whether a file exists.
    for (const char *name : {"Ok.wav", "Erro.wav"}) {
        QFile file(QDir(m_sounds.path()).filePath(QLatin1String(name)));
        file.open(QIODevice::WriteOnly);
    }
    Platform::Sound::setFolder(m_sounds.path());
    m_errors.clear();
    Platform::EventGuard::setHandler(
        [this](const std::exception &e) { m_errors.append(Platform::EventGuard::messageOf(e)); });

    m_screen = std::make_unique<TF_EnderecamentoCaixa>();
    m_portMessage.clear();
    TF_ImpressaoEtiquetasMensagem *d = m_screen->messageDialog();
    // Must be queued before show(), which does not return while the port's message is open. The
    // timer fires inside the message's own event loop, keeps the words and clicks the message
    // away; queued afterwards, it would never get its turn.
    QTimer::singleShot(0, d, [this, d] {
        m_portMessage = d->Label1->text() + d->Panel1->caption();
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });
    m_screen->show();
    if (m_sound)
        m_sound->played.clear(); // the port's failure message sounded
    // As typed: leaving either field later selects the same again.
    const ScreenWidgets s(*m_screen);
    // 13 and 101 are the codes an operator types. The rows behind them have the ids 200 and 2000,
    // and those are what the session and the addressings hold.
    s.EditCamara->setValue(13);
    s.session.selectChamber(13);
    s.EdtEndereco->setValue(101);
    s.session.selectAddress(101); // the address 2000 of chamber 13
    return *m_screen;
}

QStringList tst_LabelReading::played() const
{
    // File names alone, because the sound folder has another path in each run. The beep's entry
    // passes through unchanged.
    QStringList names;
    for (const QString &path : std::as_const(m_sound->played))
        names << QFileInfo(path).fileName();
    return names;
}

void tst_LabelReading::read_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("label");
    // An id, as is the address in the next column, not the code an operator types. 0 means none
    // chosen.
    QTest::addColumn<double>("camara");
    QTest::addColumn<double>("endereco");
    QTest::addColumn<int>("readings");  // the same label, this many times
    QTest::addColumn<Outcome>("outcome"); // of the last reading
    QTest::addColumn<Shown>("display");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("box");       // the box row whose open addressings are checked
    // Written as "chamber/address" ids. For a refusal the column is not used, since read() then
    // compares the whole table with its state before.
    QTest::addColumn<QStringList>("open");
    // Boxes counted after all the readings of the row, so the same label twice can still give 1.
    QTest::addColumn<int>("counter");

    const QStringList none;
    const QString noMessage;

    QTest::newRow("accepted, no earlier place")
        << none << kBox3 << 200.0 << 2000.0 << 1 << Outcome::Accepted << Shown::None << noMessage << 3
        << QStringList{"200/2000"} << 1;
    // The label arrives as 2 + 11 + 2 = 15 characters, a length without a layout. It is accepted
    // only because the blanks and controls go before the layout is looked up by length.
    QTest::newRow("accepted with blanks and controls around")
        << none << QStringLiteral(" \t") + kBox3 + QStringLiteral("\r\n") << 200.0 << 2000.0 << 1
        << Outcome::Accepted << Shown::None << noMessage << 3 << QStringList{"200/2000"} << 1;
    // Scanners frame a label with STX/ETX and other control characters; all of them go.
    QTest::newRow("framed by STX and ETX")
        << none << QStringLiteral("\x02") + kBox3 + QStringLiteral("\x03") << 200.0 << 2000.0 << 1
        << Outcome::Accepted << Shown::None << noMessage << 3 << QStringList{"200/2000"} << 1;
    // Three control characters make this 14 characters long, so each of them has to go before the
    // length fits the layout of 11.
    QTest::newRow("framed by NUL, ESC and a unit separator")
        << none << QString(QChar(0)) + QStringLiteral("\x1b") + kBox3 + QStringLiteral("\x1f") << 200.0 << 2000.0
        << 1 << Outcome::Accepted << Shown::None << noMessage << 3 << QStringList{"200/2000"} << 1;
    // Box 2 leaves 100/1000. Its list of open addressings must hold the new place alone, which
    // shows that the old one was closed.
    QTest::newRow("move from another chamber")
        << none << kBox2 << 200.0 << 2000.0 << 1 << Outcome::Accepted << Shown::None << noMessage << 2
        << QStringList{"200/2000"} << 1;
    // An import-style addressing left the box open twice: both are closed by the move.
    QTest::newRow("two open addressings, both closed")
        << QStringList{"INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, "
                       "ID_LOTE_ENTRADA, ID_ENDERECO_ALMOXARIFADO, OPERACAO, IMPORTADO) VALUES (90, 100, 2, NULL, 'E', 1)"}
        << kBox2 << 200.0 << 2000.0 << 1 << Outcome::Accepted << Shown::None << noMessage << 2
        << QStringList{"200/2000"} << 1;
    // The first reading stores the box with a null address. The second compares that null with the
    // 0 passed in and must find the box in place; without treating null as 0 it would write a
    // second addressing and count 2.
    QTest::newRow("no address: null, compared as 0")
        << none << kBox3 << 200.0 << 0.0 << 2 << Outcome::AlreadyInPlace << Shown::None << noMessage << 3
        << QStringList{"200/0"} << 1;
    QTest::newRow("same label twice")
        << none << kBox3 << 200.0 << 2000.0 << 2 << Outcome::AlreadyInPlace << Shown::None << noMessage << 3
        << QStringList{"200/2000"} << 1;
    // Neither chamber nor address is given, and the missing chamber is what gets reported.
    QTest::newRow("no chamber")
        << none << kBox3 << 0.0 << 0.0 << 1 << Outcome::Refused << Shown::Panel
        << QStringLiteral("É necessário informar a câmara destino!") << 3 << QStringList() << 0;
    // Ten characters, while the layouts are for 11 and 44.
    QTest::newRow("no layout for the length")
        << none << QStringLiteral("1234567890") << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel
        << kNoBox << 3 << QStringList() << 0;
    QTest::newRow("blank line")
        << none << QStringLiteral("  ") << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel << kNoBox
        << 3 << QStringList() << 0;
    // A shipped box is treated like one that does not exist, with the same words.
    QTest::newRow("shipped")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel << kNoBox << 3 << QStringList() << 0;
    // An order item on the box refuses it with a message of its own, even though expedido was not
    // set here.
    QTest::newRow("order item")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_item_pedido_lote = 9 WHERE id_lote_entrada = 3"}
        << kBox3 << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel
        << QStringLiteral("Caixa já expedida!") << 3 << QStringList() << 0;
    QTest::newRow("cancelled")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel << QStringLiteral("Caixa está cancelada!")
        << 3 << QStringList() << 0;
    QTest::newRow("reversed")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET estorno = 1 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel << QStringLiteral("Caixa está estornada!")
        << 3 << QStringList() << 0;
    // Both flags are set and a single message is given: the cancellation is reported before the
    // reversal.
    QTest::newRow("cancelled and reversed")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET cancelado = 1, estorno = 1 WHERE id_lote_entrada = 3"}
        << kBox3 << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Panel
        << QStringLiteral("Caixa está cancelada!") << 3 << QStringList() << 0;
    // Shown on the label and not on the panel, as is the mixing refusal below; the other refusals
    // go to the panel.
    QTest::newRow("on a pallet")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_pallet = 77 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << 1 << Outcome::Refused << Shown::Label
        << QStringLiteral("Atenção! Esta etiqueta já pertence ao Pallet 77! Para endereça-la é preciso endereçar o "
                          "Pallet ou então desmontar o mesmo!")
        << 3 << QStringList() << 0;
    // Address 1000 holds box 1 (product 7) and box 2 (product 8). The expected message counts both
    // boxes and names product 7, the one that differs from box 3's product 8.
    QTest::newRow("mixing refused")
        << none << kBox3 << 100.0 << 1000.0 << 1 << Outcome::Refused << Shown::Label
        << QStringLiteral("Já existem 2 Caixas/Peças do Produto 0007 - Picanha endereçadas neste endereço, e não é "
                          "permitido misturar Produtos! Por favor, verifique!")
        << 3 << QStringList() << 0;
    // The label carries 123456789010042 from position 20, but only the first 11 digits are used,
    // which gives box 1's number. Box 4 has that number too and is passed over because it was
    // shipped.
    QTest::newRow("long layout, number without the factory code")
        << none << label44(kBox1 + QStringLiteral("0042")) << 200.0 << 2000.0 << 1 << Outcome::Accepted
        << Shown::None << noMessage << 1 << QStringList{"200/2000"} << 1;
    // The same label as in the row before. With the setting at 1 all 15 digits are the number, so
    // it finds box 6, inserted here, instead of box 1.
    QTest::newRow("imprime_empresa = 1 adds the factory code")
        << QStringList{"UPDATE torvi_pcp.parametro_numero_etiqueta SET imprime_empresa = 1",
                       "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                       "DATA_PRODUCAO, EXPEDIDO) VALUES (6, '123456789010042', 8, 45355, 0)"}
        << label44(kBox1 + QStringLiteral("0042")) << 200.0 << 2000.0 << 1 << Outcome::Accepted << Shown::None
        << noMessage << 6 << QStringList{"200/2000"} << 1;
    // Box 9 has the latest date, 45361, but is shipped and drops out. Boxes 8 and 7 share 45360,
    // so the higher id wins and box 8 is the one placed. Inserting 8 before 7 keeps insertion
    // order from giving the same answer by chance.
    QTest::newRow("duplicate numbers: latest date, then highest id")
        << QStringList{"INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                       "DATA_PRODUCAO, EXPEDIDO) VALUES (8, '12345678903', 8, 45360, 0)",
                       "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                       "DATA_PRODUCAO, EXPEDIDO) VALUES (7, '12345678903', 8, 45360, 0)",
                       "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                       "DATA_PRODUCAO, EXPEDIDO) VALUES (9, '12345678903', 8, 45361, 1)"}
        << kBox3 << 200.0 << 2000.0 << 1 << Outcome::Accepted << Shown::None << noMessage << 8
        << QStringList{"200/2000"} << 1;
}

void tst_LabelReading::read()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, label);
    QFETCH(double, camara);
    QFETCH(double, endereco);
    QFETCH(int, readings);
    QFETCH(Outcome, outcome);
    QFETCH(Shown, display);
    QFETCH(QString, message);
    QFETCH(int, box);
    QFETCH(QStringList, open);
    QFETCH(int, counter);

    // Runs before the snapshot, so the row's own changes count as the state that a refusal must
    // keep.
    runStatements(setup);
    const QStringList before = addressingSnapshot();
    // One object for all the readings, because the counter lives in it; result keeps the last
    // reading.
    LabelReading reading;
    ReadingResult result;
    for (int i = 0; i < readings; ++i)
        result = reading.read(label, camara, endereco);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.display, display);
    QCOMPARE(result.message, message);
    QCOMPARE(reading.v_contador_caixas, counter);
    // Boxes 1 and 2 have an open addressing in the fixture: they move; the others are placed first.
    if (outcome == Outcome::Accepted)
        QCOMPARE(result.movedFrom.has_value(), box == 1 || box == 2);
    // A refusal is held to the whole table, so a write to another box would show as well. The
    // other outcomes are held to the open addressings of the row's box.
    if (outcome == Outcome::Refused)
        QCOMPARE(addressingSnapshot(), before);
    else
        QCOMPARE(openAddressings(box), open);
}

void tst_LabelReading::acceptedClosesTheEarlierAddressing()
{
    LabelReading reading;
    const ReadingResult result = reading.read(kBox2, 200, 2000);
    QCOMPARE(result.outcome, Outcome::Accepted);
    QCOMPARE(result.idLoteEntrada, 2);

    Platform::Query q;
    // The last column is 1 for a closed addressing and 0 for an open one.
    q.setSql(QStringLiteral("SELECT id_enderecamento_caixa, id_camara, nvl(id_endereco_almoxarifado,0), operacao, "
                            "CASE WHEN data_saida IS NULL THEN 0 ELSE 1 END FROM torvi_pcp.enderecamento_caixa WHERE id_lote_entrada = 2 "
                            "ORDER BY id_enderecamento_caixa"));
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << QStringLiteral("%1 %2/%3 %4 %5")
                    .arg(q.field(0).asInteger())
                    .arg(q.field(1).asInteger())
                    .arg(q.field(2).asInteger())
                    .arg(q.field(3).asString())
                    .arg(q.field(4).asInteger());
    // The earlier row keeps its id 2 and its place 100/1000 and is only closed. The new row
    // carries the id that the result reports and is open.
    QCOMPARE(rows, (QStringList{QStringLiteral("2 100/1000 E 1"),
                                QStringLiteral("%1 200/2000 E 0").arg(qint64(result.idEnderecamentoCaixa))}));

    // Where it was, in the words the operator knows; its number as the box row has it.
    QVERIFY(result.movedFrom);
    // The fixture's names for the ids 100 and 1000: the number 12 is part of the chamber's name
    // and not its id.
    QCOMPARE(result.movedFrom->camara, QStringLiteral("Câmara 12"));
    QCOMPARE(result.movedFrom->endereco, QStringLiteral("Rua 1"));
    QCOMPARE(result.numeroCaixa, kBox2);

    // The box row follows its open addressing, so the same label again writes nothing.
    QCOMPARE(reading.read(kBox2, 200, 2000).outcome, Outcome::AlreadyInPlace);
    QCOMPARE(reading.v_contador_caixas, 1);
}

void tst_LabelReading::failureAfterTheCounterStepWritesNothing()
{
    // The insert fails after the earlier addressing was closed: both must be undone.
    m_db->failAddressings(QStringLiteral("falha injetada"));
    // Taken after the failure is arranged, so the comparison shows the effect of the reading
    // alone.
    const QStringList before = addressingSnapshot();
    LabelReading reading;
    // Starting at 5 tells a counter that was put back from one that was reset to 0 or left at 6.
    reading.v_contador_caixas = 5;

    const ReadingResult result = reading.read(kBox2, 200, 2000);

    QCOMPARE(result.outcome, Outcome::DatabaseFailure);
    QVERIFY2(result.message.contains(QStringLiteral("falha injetada")), qPrintable(result.message));
    QCOMPARE(addressingSnapshot(), before);
    // Box 2 is still open at its old place, so the closing that came before the failed insert was
    // taken back.
    QCOMPARE(openAddressings(2), QStringList{"100/1000"});
    QCOMPARE(reading.v_contador_caixas, 5);
    // A transaction left open would swallow the next label's work, so the failure has to end it.
    QVERIFY(!m_db->connection->inTransaction());
}

void tst_LabelReading::joinsAnOpenTransaction()
{
    // An open transaction is joined and ended with the label, its other work included.
    m_db->connection->startTransaction();
    // Work that has nothing to do with box 3, done in the transaction before the label is read.
    runStatements({QStringLiteral("UPDATE torvi_pcp.lote_entrada SET peso = 99 WHERE id_lote_entrada = 1")});
    LabelReading reading;
    QCOMPARE(reading.read(kBox3, 200, 2000).outcome, Outcome::Accepted);
    QVERIFY(!m_db->connection->inTransaction());

    // A second connection sees committed data alone. Reading 99 through it proves a commit; the
    // first connection would show its own change even without one.
    QSqlQuery other(QSqlDatabase::database(m_db->open()));
    QVERIFY(other.exec(QStringLiteral("SELECT peso FROM %1 WHERE id_lote_entrada = 1")
                           .arg(ErpTestDatabase::tableName(QStringLiteral("torvi_pcp.lote_entrada")))));
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toDouble(), 99.0);
}

void tst_LabelReading::panelTellsFirstMoveAndReread_data()
{
    QTest::addColumn<QStringList>("files");  // in the sound folder
    QTest::addColumn<QStringList>("labels"); // read at chamber 13, address 101
    QTest::addColumn<QString>("line");
    QTest::addColumn<QColor>("colour");      // behind the line
    QTest::addColumn<QString>("numeroCaixa"); // on the panel
    QTest::addColumn<QStringList>("sounds");

    // Ok.wav and Erro.wav are the two files that showScreenAtChamber13() creates; Movida.wav is
    // the optional one for a move.
    const QStringList all{"Ok.wav", "Erro.wav", "Movida.wav"};
    const QColor green(0, 128, 0);
    const QColor orange(184, 84, 0);
    const QColor slate(80, 96, 120);
    // The panel groups the eleven digits as 2, 3, 3 and 3: 12345678903 becomes 12.345.678-903.
    QTest::newRow("first placement") << all << QStringList{kBox3} << QStringLiteral("Primeiro endereçamento") << green
                                     << QStringLiteral("12.345.678-903") << QStringList{"Ok.wav"};
    QTest::newRow("move, with its own sound")
        << all << QStringList{kBox2} << QStringLiteral("Movida de Câmara 12 / Rua 1") << orange
        << QStringLiteral("12.345.678-902") << QStringList{"Movida.wav"};
    // Without Movida.wav a move falls back to the ordinary accepted sound.
    QTest::newRow("move where the site has only Ok.wav")
        << QStringList{"Ok.wav", "Erro.wav"} << QStringList{kBox2} << QStringLiteral("Movida de Câmara 12 / Rua 1")
        << orange << QStringLiteral("12.345.678-902") << QStringList{"Ok.wav"};
    // With no file at all the fallback ends at the beep, so a move is still heard.
    QTest::newRow("move where the site has no sounds")
        << QStringList{} << QStringList{kBox2} << QStringLiteral("Movida de Câmara 12 / Rua 1") << orange
        << QStringLiteral("12.345.678-902") << QStringList{Platform::Sound::RecordingOutput::beepEntry()};
    QTest::newRow("read again") << all << QStringList{kBox3, kBox3} << QStringLiteral("Já estava no endereço")
                                << slate << QStringLiteral("12.345.678-903") << QStringList{"Ok.wav", "Ok.wav"};
    // The third reading finds box 3 in place while the panel still shows box 2. The line therefore
    // names the box it speaks of; in the row above the panel already shows that box and the name
    // is left out.
    QTest::newRow("read again, another box on the panel")
        << all << QStringList{kBox3, kBox2, kBox3} << QStringLiteral("Caixa 12345678903: já estava no endereço")
        << slate << QStringLiteral("12.345.678-902") << QStringList{"Ok.wav", "Movida.wav", "Ok.wav"};
    // Gone before the refusal's message shows: it spoke of the reading before.
    QTest::newRow("a refusal empties it") << all << QStringList{kBox3, QStringLiteral("99999999999")} << QString()
                                          << QColor() << QStringLiteral("12.345.678-903")
                                          << QStringList{"Ok.wav", "Erro.wav"};
}

void tst_LabelReading::panelTellsFirstMoveAndReread()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, labels);
    QFETCH(QString, line);
    QFETCH(QColor, colour);
    QFETCH(QString, numeroCaixa);
    QFETCH(QStringList, sounds);

    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    auto *txtMovimento = s.named<QLabel>("txtMovimento");
    // Checked before any label, so what is found later was put there by the readings.
    QVERIFY(txtMovimento->text().isEmpty());
    QVERIFY(!txtMovimento->autoFillBackground());
    const QDir folder(m_sounds.path());
    // A scope guard also runs when a QVERIFY or QCOMPARE leaves the function early.
    const auto restore = qScopeGuard([&folder] {
        QFile::remove(folder.filePath(QStringLiteral("Movida.wav"))); // other tests hear Ok.wav for a move
    });
    // Must come after showScreenAtChamber13(), which creates Ok.wav and Erro.wav again. Each name
    // is either created or removed, so of these three the folder holds just what the row lists.
    for (const char *name : {"Ok.wav", "Erro.wav", "Movida.wav"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        if (files.contains(QLatin1String(name)))
            QVERIFY(file.open(QIODevice::WriteOnly));
        else
            QFile::remove(file.fileName());
    }

    QStringList linesUnderMessages;
    // Notes the line at the moment a message is up, which can't be seen afterwards, because the
    // message blocks the call that reads the label.
    const ModalCloser closer([&](QWidget *) { linesUnderMessages << txtMovimento->text(); });
    for (const QString &label : std::as_const(labels))
        s.screen.ComDataPacketLeitorPacket(label);

    QCOMPARE(txtMovimento->text(), line);
    QCOMPARE(txtMovimento->autoFillBackground(), colour.isValid());
    if (colour.isValid()) {
        QCOMPARE(txtMovimento->palette().color(QPalette::Window), colour);
        QCOMPARE(txtMovimento->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    // One empty string for each message seen: an empty list for the rows without a refusal, one
    // entry for the refusal.
    QCOMPARE(linesUnderMessages, QStringList(closer.seen(), QString()));
    // After a refusal the panel keeps the last accepted box, here box 3, although the line is
    // empty.
    QCOMPARE(s.txtNumeroCaixa->text(), numeroCaixa);
    QCOMPARE(played(), sounds);
    QVERIFY(m_errors.isEmpty());

    // Another address: the line spoke of the list as it was.
    s.EdtEndereco->setValue(0);
    s.session.selectAddress(0);
    QVERIFY(txtMovimento->text().isEmpty());
    QVERIFY(!txtMovimento->autoFillBackground());
}

void tst_LabelReading::screenShowsTheAddressALabelChose_data()
{
    QTest::addColumn<bool>("ownSound"); // Endereco.wav in the sound folder
    QTest::addColumn<QString>("label");  // read at chamber 13, address 101
    QTest::addColumn<QString>("chamberField");
    QTest::addColumn<QString>("addressField");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("sounds");

    // Read by the layout inserted in the test: "ADR", then chamber 012 and address 0101, which the
    // fields show as 12 and 101.
    QTest::newRow("chamber and address, with its own sound")
        << true << QStringLiteral("ADR0120101") << QStringLiteral("12") << QStringLiteral("101")
        << QStringLiteral("Endereço escolhido: Câmara 12 / Rua 1") << QStringList{"Endereco.wav"};
    // Address 0000 stands for no address: the field shows 0 and the line names the chamber alone.
    QTest::newRow("the chamber alone, where the site has only Ok.wav")
        << false << QStringLiteral("ADR0120000") << QStringLiteral("12") << QStringLiteral("0")
        << QStringLiteral("Endereço escolhido: Câmara 12") << QStringList{"Ok.wav"};
}

void tst_LabelReading::screenShowsTheAddressALabelChose()
{
    QFETCH(bool, ownSound);
    QFETCH(QString, label);
    QFETCH(QString, chamberField);
    QFETCH(QString, addressField);
    QFETCH(QString, line);
    QFETCH(QStringList, sounds);

    // The layout: 10 characters in all, the prefix ADR, the chamber at position 4 with 3 digits
    // and the address at position 7 with 4. For ADR0120101 that gives 012 and 0101.
    runStatements({QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (1, NULL, 'Endereço', 10, 'ADR', 4, "
                        "3, 7, 4)")});
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    const QString own = QDir(m_sounds.path()).filePath(QStringLiteral("Endereco.wav"));
    // The folder is shared by all tests, so the file goes again even when a check fails.
    const auto restore = qScopeGuard([&own] { QFile::remove(own); });
    if (ownSound) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    s.screen.ComDataPacketLeitorPacket(label);

    QCOMPARE(s.EditCamara->text(), chamberField);
    QCOMPARE(s.EdtEndereco->text(), addressField);
    auto *txtMovimento = s.named<QLabel>("txtMovimento");
    QCOMPARE(txtMovimento->text(), line);
    QVERIFY(txtMovimento->autoFillBackground());
    QCOMPARE(txtMovimento->palette().color(QPalette::Window), QColor(0, 90, 160));
    QCOMPARE(played(), sounds);
    QVERIFY(m_errors.isEmpty());
    // Setting the fields is no edit of them: the address chosen stays.
    QCOMPARE(s.session.idCamara(), 100.0);
    // Code 101 exists in both chambers: in chamber 13 it was id 2000, in chamber 12 it is id 1000.
    // The id shows that the address was looked up in the chamber the label named.
    QCOMPARE(s.session.idEndereco(), addressField == QLatin1String("0") ? 0.0 : 1000.0);
}

void tst_LabelReading::screenRefusesSettingsThroughALink()
{
    // A PORT.INI that links elsewhere names no port: the screen says so instead of
    // opening whatever port the linked file names.
    const QString path = Platform::serialSettingsPath();
    const QString kept = path + QStringLiteral(".kept");
    // The real file is moved aside and linked back under its old name. The contents stay as they
    // were, so the link is the only thing left to refuse.
    QVERIFY(QFile::rename(path, kept));
    QVERIFY(QFile::link(kept, path));
    // Removing the path deletes the link and not the file behind it, which then gets its name back
    // for the tests that follow.
    const auto restore = qScopeGuard([&] {
        QFile::remove(path);
        QFile::rename(kept, path);
    });
    showScreenAtChamber13();
    QCOMPARE(m_portMessage, Platform::SerialSettings::refusal(path));
    QVERIFY2(m_portMessage.contains(QStringLiteral("é um link simbólico e não foi usado")), qPrintable(m_portMessage));
}

void tst_LabelReading::screenReportsSettingsNotSaved_data()
{
    QTest::addColumn<QString>("workFolder"); // "" the test's own
    // True puts a folder where PORT.INI should be; the work folder itself stays as it was.
    QTest::addColumn<bool>("fileIsAFolder");
    QTest::addColumn<QString>("reported");
    // /proc takes no new file, not even from root (the tests run as root).
    QTest::newRow("a folder that takes no file") << "/proc" << false
                                                 << "Não foi possível gravar as configurações do leitor em "
                                                    "\"/proc/PORT.INI\". Verifique os direitos da pasta.";
    QTest::newRow("a settings file that is a folder") << "" << true << "não é um arquivo comum, e não foi usado";
}

// What the operator chose in the scanner's settings and could not be saved is said,
// not dropped: the next session would open another port.
void tst_LabelReading::screenReportsSettingsNotSaved()
{
    QFETCH(QString, workFolder);
    QFETCH(bool, fileIsAFolder);
    QFETCH(QString, reported);
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // Both the variable and the path are taken before anything changes, so the guard puts back the
    // original file and not one under the row's folder.
    const QByteArray saved = qgetenv(Platform::kWorkFolderVariable);
    const QString path = Platform::serialSettingsPath();
    const QString kept = path + QStringLiteral(".kept");
    const auto restore = qScopeGuard([&] {
        qputenv(Platform::kWorkFolderVariable, saved);
        if (fileIsAFolder) {
            QDir(path).removeRecursively();
            QFile::rename(kept, path);
        }
    });
    // Done after the screen is up, as is the change of folder below: the screen starts on usable
    // settings, and only the saving meets the obstacle.
    if (fileIsAFolder) {
        QVERIFY(QFile::rename(path, kept));
        QVERIFY(QDir().mkdir(path));
    }
    if (!workFolder.isEmpty())
        qputenv(Platform::kWorkFolderVariable, QFile::encodeName(workFolder));

    // Drops what was shown earlier, so the first message checked below belongs to the saving.
    m_dialogs->clear();
    // Arranged before the click, since the settings dialog blocks it until it is closed. Accepting
    // the dialog is what starts the saving.
    whenModalShown(&screen, [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->accept(); });
    QTest::mouseClick(s.b_configurar, Qt::LeftButton);

    QVERIFY2(!m_dialogs->messages().isEmpty(), "no message");
    QVERIFY2(m_dialogs->messages().first().contains(reported), qPrintable(m_dialogs->messages().join(u'\n')));
    QCOMPARE(m_dialogs->shown().first().icon, Platform::StandardDialogs::Icon::Error);
}

void tst_LabelReading::screenAcceptsAPacket()
{
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // The operator's code 13 was resolved to the chamber's id.
    QCOMPARE(s.session.idCamara(), 200.0);
    // The Part's words, then why and what to do.
    QVERIFY2(m_portMessage.startsWith(QStringLiteral("Não foi possível iniciar o leitor na porta: ") + portThatCannotOpen()
                                      + QStringLiteral("\nA porta não existe neste computador: ")),
             qPrintable(m_portMessage));

    // Goes straight to the slot that the serial reader would call, with the line end a scanner
    // adds.
    s.screen.ComDataPacketLeitorPacket(kBox3 + QStringLiteral("\r\n"));
    QCOMPARE(played(), QStringList{QStringLiteral("Ok.wav")});
    QCOMPARE(s.txtContador->text(), QStringLiteral("000001"));
    QCOMPARE(s.txtNumeroCaixa->text(), QStringLiteral("12.345.678-903"));

    // Again: nothing written, the counter stays, the accepted sound all the same.
    s.screen.ComDataPacketLeitorPacket(kBox3);
    QCOMPARE(played(), (QStringList{QStringLiteral("Ok.wav"), QStringLiteral("Ok.wav")}));
    QCOMPARE(s.session.counter(), 1);
    QCOMPARE(openAddressings(3), QStringList{"200/2000"});
    QVERIFY(m_errors.isEmpty());
}

void tst_LabelReading::screenReportsADatabaseFailure()
{
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // Set after the screen is up, so the failure can only meet the label and not the screen's
    // start.
    m_db->failAddressings(QStringLiteral("falha injetada"));
    QString shown;
    TF_ImpressaoEtiquetasMensagem *d = s.screen.messageDialog();
    // Queued before the label, because the failure's message blocks the call that reads it.
    QTimer::singleShot(0, d, [d, &shown] {
        shown = d->Label1->text();
        QTest::mouseClick(d->SpeedButton1, Qt::LeftButton);
    });

    s.screen.ComDataPacketLeitorPacket(kBox2);

    QCOMPARE(played(), QStringList{QStringLiteral("Erro.wav")});
    QVERIFY2(shown.contains(QStringLiteral("falha injetada")), qPrintable(shown));
    QCOMPARE(s.txtContador->text(), QStringLiteral("000000"));
    QCOMPARE(openAddressings(2), QStringList{"100/1000"});
    // The failure is told through the screen's message, not through an exception that escapes to
    // the event guard.
    QVERIFY(m_errors.isEmpty());
}

void tst_LabelReading::screenTakesTheBarcodeEditOnLeaving()
{
    // Comes before the screen is built, so the screen finds the workstation's setting from its
    // start.
    typedInputAtThisWorkstation();
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // Leaving a field depends on focus, and a window has to be active for its fields to gain or
    // lose it.
    QVERIFY(ScreenWidgets::activate(screen));
    QStringList refused;
    // Without it an unexpected refusal would hold the test in a modal loop; its words are kept for
    // the failure text below.
    ModalCloser closer([&refused](QWidget *modal) {
        if (auto *message = qobject_cast<TF_ImpressaoEtiquetasMensagem *>(modal))
            refused << message->Label1->text() + message->Panel1->caption();
    });
    // Blanks are no label here: leaving the field gives no sound at all, not even the refusal's.
    s.EditCodBar->setText(QStringLiteral("   "));
    ScreenWidgets::leave(s.EditCodBar);
    QVERIFY(played().isEmpty());

    s.EditCodBar->setText(kBox3);
    ScreenWidgets::leave(s.EditCodBar);
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
    QCOMPARE(played(), QStringList{QStringLiteral("Ok.wav")});
    // Emptied and focused again, so the next label can be typed without touching the mouse.
    QVERIFY(s.EditCodBar->text().isEmpty());
    QVERIFY(s.EditCodBar->hasFocus());
    QCOMPARE(openAddressings(3), QStringList{"200/2000"});
}

void tst_LabelReading::screenTakesTheManualCode_data()
{
    // An empty optional is a cancelled box, which differs from a box confirmed with blanks.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("open");

    QTest::newRow("a code") << std::optional<QString>(kBox3) << QStringList{"200/2000"};
    QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << QStringList();
    QTest::newRow("cancelled") << std::optional<QString>() << QStringList();
}

void tst_LabelReading::screenTakesTheManualCode()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, open);

    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // Queued before the click, which asks for the code and uses the answer before it returns.
    m_dialogs->answerInput(answer);
    s.B_CodBarManual->click();
    // The input box alone was shown: neither blanks nor a cancel bring up a message after it.
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().text, QStringLiteral("Código de Barras"));
    QCOMPARE(openAddressings(3), open);
}

void tst_LabelReading::manualPermission_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("allowed") << QStringLiteral("SUPERVISOR") << true;
    QTest::newRow("no employee row") << QStringLiteral("OPERADOR") << false;
    QTest::newRow("null permission") << QStringLiteral("NULO") << false;
    QTest::newRow("permission 0") << QStringLiteral("ZERO") << false;
}

void tst_LabelReading::manualPermission()
{
    QFETCH(QString, usuario);
    QFETCH(bool, allowed);

    // Two employees whose permission is null and 0. OPERADOR gets no row here, so it covers a user
    // unknown to the table.
    runStatements({QStringLiteral("INSERT INTO torvi_rh.FUNCIONARIO VALUES (2, 'Nulo', 'NULO', NULL)"),
         QStringLiteral("INSERT INTO torvi_rh.FUNCIONARIO VALUES (3, 'Zero', 'ZERO', 0)")});
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    // Asks and, on a refusal, also tells the user; both effects are checked below.
    QCOMPARE(screen.session().mayTypeBarcodes(usuario), allowed);
    if (allowed) {
        QVERIFY(m_dialogs->shown().isEmpty());
    } else {
        QCOMPARE(m_dialogs->messages(),
                 QStringList{QStringLiteral("Atenção! Usuário sem permissão de digitar o codigo de barras "
                                            "manualmente!\rVerifique as permissões no cadastro de funcionário!")});
        QCOMPARE(m_dialogs->shown().first().icon, Platform::StandardDialogs::Icon::Error);
    }
}

void tst_LabelReading::labelReadDuringADialogWaitsForIt_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<QString>("shown");        // the dialog's class
    QTest::addColumn<QStringList>("recorded"); // after the dialog closed, in order

    // The scanned label is box 3; the selection the dialog completes is where it goes.
    QTest::newRow("chamber lookup (F3)") << Dialog::ChamberLookup << "TF_PesquisaGlobal5" << QStringList{"3/200/0"};
    // The address was cleared beforehand, so 2000 in the result can only come from the choice made
    // in the dialog.
    QTest::newRow("address lookup") << Dialog::AddressLookup << "TF_PesquisaGlobal5" << QStringList{"3/200/2000"};
    // The code typed in the box is read first, the label after it.
    QTest::newRow("manual code") << Dialog::ManualCode << "QInputDialog"
                                 << QStringList{"2/200/2000", "3/200/2000"};
    // A cancelled login leaves the selection alone, so the label goes to the place chosen before.
    QTest::newRow("approval login, cancelled")
        << Dialog::ApprovalLogin << "TF_Login_Aprovacao" << QStringList{"3/200/2000"};
    // No address has the code 999, so after the message the label goes to the chamber without an
    // address.
    QTest::newRow("unknown address, on leaving the field")
        << Dialog::MessageOnLeavingAddress << "QMessageBox" << QStringList{"3/200/0"};
}

// A timer waits for the dialog, scans a label into the virtual port and lets the dialog be
// answered once the reader holds the label. The checks then cover three moments: while the dialog
// is open, just after it closed, and after the posted events ran.
void tst_LabelReading::labelReadDuringADialogWaitsForIt()
{
    QFETCH(Dialog, dialog);
    QFETCH(QString, shown);
    QFETCH(QStringList, recorded);
    QVERIFY2(!VirtualScanner::program().isEmpty(), "socat is missing: scripts/setup installs it");
    VirtualScanner scanner;
    const QString failure = scanner.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    // The dialogs the operator sees, not scripted answers: each runs its own loop.
    Platform::StandardDialogs::install(std::make_unique<Platform::WidgetDialogs>());
    // Installing the widget dialogs destroyed the scripted ones, so the old pointer must not be
    // used again.
    m_dialogs = nullptr;
    Platform::SerialReader *reader = s.screen.ComPortLeitor();
    Platform::SerialSettings settings;
    settings.portName = scanner.readerPort();
    // Opens the reader on socat's end in place of the port that could not open when the screen was
    // shown.
    QVERIFY2(reader->open(settings), qPrintable(reader->errorText()));
    const qint64 before = lastAddressingId();

    // open brings up the dialog and comes back when it is closed; answer acts inside it. The empty
    // default serves the dialogs that are merely closed.
    std::function<void()> open;
    std::function<void(QWidget *)> answer = [](QWidget *) {};
    switch (dialog) {
    case Dialog::ChamberLookup:
        // With no chamber chosen the label could not be placed. Ending at chamber 200 therefore
        // proves that it waited for the lookup's choice.
        s.EditCamara->clear();
        s.session.selectChamber(0);
        QCOMPARE(s.session.idCamara(), 0.0);
        open = [&s] { QTest::keyClick(s.EditCamara, Qt::Key_F3); };
        answer = [](QWidget *modal) { chooseInLookup(modal, 13); };
        break;
    case Dialog::AddressLookup:
        // Clears the address but keeps chamber 13, in which the lookup searches.
        s.session.selectAddress(0);
        open = [&s] { QTest::mouseClick(s.b_endereco, Qt::LeftButton); };
        answer = [](QWidget *modal) { chooseInLookup(modal, 101); };
        break;
    case Dialog::ManualCode:
        open = [&s] { s.B_CodBarManual->click(); };
        answer = [](QWidget *modal) {
            if (auto *box = qobject_cast<QInputDialog *>(modal)) {
                // Box 2 is typed while box 3 is scanned, so the order of the two addressings tells
                // which was read first.
                box->setTextValue(kBox2);
                box->accept();
            }
        };
        break;
    case Dialog::ApprovalLogin:
        open = [&s] { s.ckbManual->click(); };
        break;
    case Dialog::MessageOnLeavingAddress:
        QVERIFY(ScreenWidgets::activate(s.screen));
        s.EdtEndereco->setFocus();
        QVERIFY(s.EdtEndereco->hasFocus());
        s.EdtEndereco->setText(QStringLiteral("999"));
        // Moving the focus is the action itself: it makes the screen check the 999 and show its
        // message.
        open = [&s] { s.EditCamara->setFocus(); };
        break;
    }

    // Once the dialog is up the label is scanned; once the reader holds it, the
    // closer notes what the screen had done by then and answers the dialog.
    struct WhileOpen
    {
        QString dialog;
        QStringList recorded;
        // -1 can't be a real count, so a closer that never ran fails the checks instead of passing
        // by accident.
        qsizetype waiting = -1;
        bool processing = false;
        int sounds = -1;
    } whileOpen;
    bool sent = false;
    bool sentWhole = false;
    const QDeadlineTimer patience(20000); // only a broken delivery ever waits this long
    std::unique_ptr<ModalCloser> closer;
    QTimer scan;
    scan.setInterval(10);
    connect(&scan, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Does nothing until a modal window is visible, and nothing more once the closer exists.
        if (closer || !modal || !modal->isVisible())
            return;
        // The first tick with the dialog up sends the label and returns. Later ticks wait for it,
        // since the bytes still have to pass through socat and the dialog's event loop.
        if (!sent) {
            sent = true;
            sentWhole = scanner.send(kBox3.toLatin1() + "\r\n");
            return;
        }
        // After 20 seconds it goes on without the label, so the dialog is closed and the checks
        // fail instead of the test hanging.
        if (reader->pendingCount() == 0 && !patience.hasExpired())
            return;
        // Created this late on purpose: a closer made earlier would shut the dialog before the
        // label had arrived.
        closer = std::make_unique<ModalCloser>([&](QWidget *window) {
            if (!whileOpen.dialog.isEmpty())
                return; // anything after the dialog is only closed, and counted
            whileOpen.dialog = QString::fromLatin1(window->metaObject()->className());
            whileOpen.recorded = addressingsAfter(before);
            whileOpen.waiting = reader->pendingCount();
            whileOpen.processing = reader->isProcessing();
            whileOpen.sounds = int(played().size());
            // Last, because the answer may close the dialog and set off the work that the values
            // above must come before.
            answer(window);
        });
    });
    scan.start();

    // Blocks in the dialog's own loop, where the scan timer ticks; the timer must therefore be
    // running already.
    open();
    scan.stop();

    QVERIFY(sent);
    QVERIFY(sentWhole);
    QVERIFY(closer);
    QCOMPARE(closer->seen(), 1);
    QVERIFY2(whileOpen.recorded.isEmpty(), qPrintable(whileOpen.recorded.join(u' ')));
    // The label had arrived and was held, with the reader still marked as busy and nothing sounded
    // or written. Without this check a label that came too late would look like one that waited.
    QCOMPARE(whileOpen.waiting, 1);
    QVERIFY(whileOpen.processing);
    QCOMPARE(whileOpen.sounds, 0);
    QCOMPARE(whileOpen.dialog, shown);

    // Closed: the label waits for the event loop, then is read once, after what the dialog did.
    QVERIFY(!reader->isProcessing());
    QCOMPARE(reader->pendingCount(), 1);
    // All but the last entry is what the dialog itself did: 2/200/2000 for the manual code,
    // nothing for the others. The scanned label has written nothing yet.
    QCOMPARE(addressingsAfter(before), recorded.mid(0, recorded.size() - 1));
    // Delivers what is already posted without waiting for new input, so the reading that follows
    // comes from the label held above.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(reader->pendingCount(), 0);
    QCOMPARE(addressingsAfter(before), recorded);
    QCOMPARE(played(), QStringList(recorded.size(), QStringLiteral("Ok.wav")));
    QCOMPARE(s.session.counter(), int(recorded.size()));
    // Still one window: neither the dialog's end nor the label's reading brought up another.
    QCOMPARE(closer->seen(), 1);
    QVERIFY(m_errors.isEmpty());
}

// Must be called before the screen is shown, as both callers do. It changes the environment of the
// process, and cleanup() takes it back.
void tst_LabelReading::typedInputAtThisWorkstation()
{
    // The fixture's workstation ESTACAO07 reads with 'L'.
    qputenv("ClientName", "ESTACAO07");
}

void tst_LabelReading::typedLabelWaitsForLeavingTheField_data()
{
    QTest::addColumn<QString>("interruption");

    QTest::newRow("another window becomes active") << QStringLiteral("window");
    QTest::newRow("a modal dialog opens over the screen") << QStringLiteral("dialog");
    QTest::newRow("a popup menu opens") << QStringLiteral("popup");
}

void tst_LabelReading::typedLabelWaitsForLeavingTheField()
{
    QFETCH(QString, interruption);

    typedInputAtThisWorkstation();
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    const ScreenWidgets s(screen);
    QVERIFY(s.EditCodBar->isVisible());
    QVERIFY(ScreenWidgets::activate(screen));
    s.EditCodBar->setFocus(Qt::TabFocusReason);
    QVERIFY(s.EditCodBar->hasFocus());
    // Six of the eleven digits at a person's pace. Read too early, 123456 would fit no layout and
    // bring up a refusal, which the closer below would note.
    KeyPace::type(s.EditCodBar, kBox3.left(6), KeyPace::kPerson);

    // Whatever the screen shows over a half-typed label is closed and named here.
    QStringList shownOver;
    ModalCloser closer([&shownOver](QWidget *modal) {
        shownOver << QString::fromLatin1(modal->metaObject()->className());
    });
    if (interruption == QLatin1String("window")) {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(ScreenWidgets::activate(screen));
    } else if (interruption == QLatin1String("dialog")) {
        QDialog dialog(&screen);
        auto *field = new QLineEdit(&dialog);
        // Fires inside exec(). The focus moves to the dialog's own field before it closes, so the
        // barcode field really loses it to another widget.
        QTimer::singleShot(50, &dialog, [&dialog, field] {
            field->setFocus();
            dialog.accept();
        });
        dialog.exec();
        // The closer notes this dialog too. The entry is checked and dropped, so the list that
        // must be empty later speaks of the screen's own messages alone.
        QCOMPARE(shownOver, QStringList{QStringLiteral("QDialog")});
        shownOver.clear();
    } else {
        QMenu menu(&screen);
        menu.addAction(QStringLiteral("Ativar"));
        // exec() blocks until the menu closes, so the closing is queued first.
        QTimer::singleShot(50, &menu, &QMenu::close);
        menu.exec(screen.mapToGlobal(QPoint(20, 20)));
    }
    // Gives anything the interruption left queued its chance to run before the checks that nothing
    // was read.
    QCoreApplication::processEvents();

    QVERIFY2(shownOver.isEmpty(), qPrintable(shownOver.join(u' ')));
    QVERIFY(played().isEmpty());
    QVERIFY(openAddressings(3).isEmpty());

    // Back in the field, the operator ends the label and leaves it: one reading.
    QVERIFY(ScreenWidgets::activate(screen));
    s.EditCodBar->setFocus(Qt::OtherFocusReason);
    // Puts the cursor behind the six digits without selecting them; typing over a selection would
    // replace them, and 78903 alone is no label.
    s.EditCodBar->end(false);
    KeyPace::type(s.EditCodBar, kBox3.mid(6), KeyPace::kPerson);
    // The last key shows after the pause that tells a person from a scanner.
    QTRY_COMPARE(s.EditCodBar->text(), kBox3);
    ScreenWidgets::leave(s.EditCodBar);
    QCOMPARE(openAddressings(3), QStringList{"200/2000"});
    // A single sound for the whole label: the interruption added no reading of its own.
    QCOMPARE(played(), QStringList{QStringLiteral("Ok.wav")});
    QVERIFY(m_errors.isEmpty());
}

void tst_LabelReading::labelsWaitingWhenTheScreenClosesAreRead()
{
    QVERIFY2(!VirtualScanner::program().isEmpty(), "socat is missing: scripts/setup installs it");
    VirtualScanner scanner;
    const QString failure = scanner.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    TF_EnderecamentoCaixa &screen = showScreenAtChamber13();
    Platform::SerialReader *reader = screen.ComPortLeitor();
    Platform::SerialSettings settings;
    settings.portName = scanner.readerPort();
    QVERIFY2(reader->open(settings), qPrintable(reader->errorText()));

    // A burst arrives while the screen is busy; the operator closes it right after.
    screen.Pr_PreparaLeitor();
    // Two labels in one write, each ended by its own line end, which is where the reader has to
    // split them.
    QVERIFY(scanner.send(kBox3.toLatin1() + "\r\n" + kBox2.toLatin1() + "\r\n"));
    // The retry runs the event loop until both have come in; the reader is held busy, so they wait
    // instead of being read.
    QTRY_COMPARE(reader->pendingCount(), 2);
    // No event loop runs between the release and close(), so closing is what has to get the two
    // labels read.
    screen.Pr_LiberaLeitor();
    screen.close();

    // Both were read on the screen before it went, with their sounds and counter.
    QVERIFY(!screen.isVisible());
    QCOMPARE(openAddressings(3), QStringList{"200/2000"});
    // Box 2 came from 100/1000, so the move was completed as well, old place closed, and not just
    // the first placement of box 3.
    QCOMPARE(openAddressings(2), QStringList{"200/2000"});
    QCOMPARE(played(), (QStringList{QStringLiteral("Ok.wav"), QStringLiteral("Ok.wav")}));
    // close() hides the screen but m_screen still owns it, so its session can be asked.
    QCOMPARE(screen.session().counter(), 2);
    QCOMPARE(reader->pendingCount(), 0);
    // Nothing is left for the hidden screen to read later.
    const qint64 last = lastAddressingId();
    // A reading posted but not yet run would happen here and raise the last id.
    QCoreApplication::processEvents();
    QCOMPARE(lastAddressingId(), last);
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(tst_LabelReading)
#include "tst_labelreading.moc"
