// The label's tester on the fixture's plant (see ErpTestDatabase::insertPlant) with a
// layout for labels of 11 characters besides the plant's layout for 44: boxes 1
// (product 7) and 2 (product 8) open at address 1000 of chamber 100, which forbids
// mixing; box 3 (product 8) without a place; chamber 200 with address 2000.
#include "addressing/logic/labeltrial.h"
#include "addressing/screen/labeltesterdialog.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/eventguard.h"
#include "platform/serialreader.h"
#include "platform/standarddialogs.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"
#include "support/modalcloser.h"
#include "support/scannersettings.h"
#include "support/screenwidgets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Addressing::LabelReading;
using Addressing::LabelTrial;
using Outcome = Addressing::ReadingResult::Outcome;

Q_DECLARE_METATYPE(Outcome)

namespace {

const QString kBox1 = QStringLiteral("12345678901");
const QString kBox3 = QStringLiteral("12345678903");
const QString kNoBox = QStringLiteral("Caixa não está cadastrada no sistema ou já foi expedida!");

} // namespace

class tst_LabelTrial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trial_data();
    void trial();
    void layoutClashes_data();
    void layoutClashes();
    void screenOpensTheTester();

private:
    // Every row of every table, as the file holds it.
    QStringList everyRow() const;

    std::unique_ptr<ErpTestDatabase> m_db;
    QTemporaryDir m_temp;
};

void tst_LabelTrial::initTestCase()
{
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_LabelTrial::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    runStatements({QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
         QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
         QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)")});
}

void tst_LabelTrial::cleanup()
{
    Platform::EventGuard::resetHandler();
    Platform::StandardDialogs::install(nullptr);
    m_db.reset();
}

QStringList tst_LabelTrial::everyRow() const
{
    QSqlDatabase db = m_db->database();
    QStringList rows;
    const QStringList tables = db.tables();
    for (const QString &table : tables) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
            continue;
        while (q.next()) {
            QStringList row{table};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row.join(u'|');
        }
    }
    rows.sort();
    return rows;
}

void tst_LabelTrial::trial_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("idCamara");
    QTest::addColumn<double>("idEndereco");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("refusedCheck"); // empty: every check passed
    QTest::addColumn<QString>("verdict");      // the last line, for "Câmara 13" / "Rua 1 da 13"

    const QStringList none;
    QTest::newRow("first placement")
        << none << kBox3 << 200.0 << 2000.0 << Outcome::Accepted << QString()
        << "Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13";
    QTest::newRow("move")
        << none << kBox1 << 200.0 << 2000.0 << Outcome::Accepted << QString()
        << "Gravaria: moveria a caixa de Câmara 12 / Rua 1 para Câmara 13 / Rua 1 da 13";
    QTest::newRow("already there")
        << QStringList{"INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, ID_LOTE_ENTRADA, "
                       "ID_ENDERECO_ALMOXARIFADO, OPERACAO) VALUES (5, 200, 3, 2000, 'E')",
                       "UPDATE torvi_pcp.lote_entrada SET id_camara = 200, id_endereco_almoxarifado = 2000 "
                       "WHERE id_lote_entrada = 3"}
        << kBox3 << 200.0 << 2000.0 << Outcome::AlreadyInPlace << QString()
        << "Nada a gravar: a caixa já estava no endereço Câmara 13 / Rua 1 da 13";
    QTest::newRow("no chamber")
        << none << kBox3 << 0.0 << 0.0 << Outcome::Refused << "Câmara destino informada"
        << "Recusaria: É necessário informar a câmara destino!";
    QTest::newRow("on a pallet")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_pallet = 77 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Etiqueta fora de pallet"
        << "Recusaria: Atenção! Esta etiqueta já pertence ao Pallet 77! Para endereça-la é preciso endereçar o "
           "Pallet ou então desmontar o mesmo!";
    QTest::newRow("unknown box")
        << none << QStringLiteral("99999999999") << 200.0 << 2000.0 << Outcome::Refused
        << "Caixa cadastrada e não expedida" << "Recusaria: " + kNoBox;
    QTest::newRow("unknown length")
        << none << QStringLiteral("12345") << 200.0 << 2000.0 << Outcome::Refused << "Caixa cadastrada e não expedida"
        << "Recusaria: " + kNoBox;
    QTest::newRow("order item")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_item_pedido_lote = 9 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << Outcome::Refused << "Caixa sem pedido de expedição" << "Recusaria: Caixa já expedida!";
    QTest::newRow("cancelled")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Caixa não cancelada" << "Recusaria: Caixa está cancelada!";
    QTest::newRow("reversed")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET estorno = 1 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Caixa não estornada" << "Recusaria: Caixa está estornada!";
    QTest::newRow("mixing")
        << none << kBox3 << 100.0 << 1000.0 << Outcome::Refused << "Mistura de produtos no endereço"
        << "Recusaria: Já existem 2 Caixas/Peças do Produto 0007 - Picanha endereçadas neste endereço, e não é "
           "permitido misturar Produtos! Por favor, verifique!";
}

void tst_LabelTrial::trial()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, label);
    QFETCH(double, idCamara);
    QFETCH(double, idEndereco);
    QFETCH(Outcome, outcome);
    QFETCH(QString, refusedCheck);
    QFETCH(QString, verdict);
    runStatements(setup);

    LabelReading reading;
    const QStringList before = everyRow();
    const LabelTrial t = reading.trial(label, idCamara, idEndereco);
    const QStringList lines = t.lines(QStringLiteral("Câmara 13"), QStringLiteral("Rua 1 da 13"));

    // Nothing written anywhere, not even a number drawn; nothing counted.
    QCOMPARE(everyRow(), before);
    QCOMPARE(reading.v_contador_caixas, 0);
    QCOMPARE(t.outcome, outcome);
    QCOMPARE(lines.last(), verdict);
    // The checks up to the refusal passed, the refusing one is last and says why.
    QStringList refused;
    for (const Addressing::ReadingCheck &c : t.checks)
        if (!c.passed)
            refused << c.name;
    QCOMPARE(refused, refusedCheck.isEmpty() ? QStringList() : QStringList{refusedCheck});
    if (!refusedCheck.isEmpty()) {
        QCOMPARE(t.checks.last().name, refusedCheck);
        QCOMPARE("Recusaria: " + t.checks.last().message, verdict);
    }
    // The layout chosen by the label's length and the box found, as the tester shows them.
    if (label.size() == 11)
        QVERIFY2(lines.contains(QStringLiteral("Leiaute: \"Caixa\" (11 caracteres)")), qPrintable(lines.join(u'\n')));
    else
        QVERIFY2(lines.contains(QStringLiteral("Leiaute: nenhum para %1 caracteres").arg(label.size())),
                 qPrintable(lines.join(u'\n')));
    if (outcome == Outcome::AlreadyInPlace)
        QVERIFY2(lines.contains(QStringLiteral("[ok] Caixa já no endereço escolhido: sim, nada a gravar")),
                 qPrintable(lines.join(u'\n')));
    if (label == kBox1 && outcome == Outcome::Accepted)
        QVERIFY2(lines.contains(QStringLiteral("Caixa: 12345678901 (lote de entrada 1), endereçada em Câmara 12 / Rua 1")),
                 qPrintable(lines.join(u'\n')));

    // The same label read for real does what the tester said.
    if (idCamara != 0) {
        const Addressing::ReadingResult real = reading.read(label, idCamara, idEndereco);
        QCOMPARE(real.outcome, outcome);
        if (outcome == Outcome::Refused)
            QCOMPARE("Recusaria: " + real.message, verdict);
    }
}

void tst_LabelTrial::layoutClashes_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("clashes");

    QTest::newRow("the plant's layouts agree") << QStringList() << QStringList();
    QTest::newRow("two layouts for one length")
        << QStringList{"INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (3, 1, 'Caixa nova', 11)",
                       "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (4, 3, 'NUMERO_CAIXA', 1, 11)"}
        << QStringList{"Dois leiautes para etiquetas de 11 caracteres: \"Caixa\" e \"Caixa nova\"; a leitura usa o "
                       "primeiro campo que encontrar"};
    QTest::newRow("a field past the end")
        << QStringList{"UPDATE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS SET posicao = 2 "
                       "WHERE id_item_parametro_codigo_barras = 3"}
        << QStringList{"Leiaute \"Caixa\" (11 caracteres): o campo NUMERO_CAIXA (posição 2, 11 dígitos) passa do fim "
                       "da etiqueta"};
    QTest::newRow("the factory code over the box number")
        << QStringList{"UPDATE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS SET posicao = 28 "
                       "WHERE id_item_parametro_codigo_barras = 2"}
        << QStringList{"Leiaute \"Etiqueta 44\": o código da fábrica (posições 28 a 31) sobrepõe o número da caixa "
                       "(posições 20 a 30)"};
    QTest::newRow("the factory code touching the number's end is no clash")
        << QStringList{"UPDATE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS SET posicao = 31 "
                       "WHERE id_item_parametro_codigo_barras = 2"}
        << QStringList();
}

void tst_LabelTrial::layoutClashes()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, clashes);
    runStatements(setup);
    QCOMPARE(Addressing::layoutClashes(), clashes);
}

void tst_LabelTrial::screenOpensTheTester()
{
    Platform::StandardDialogs::install(std::make_unique<Platform::ScriptedDialogs>());
    QStringList errors;
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors << Platform::EventGuard::messageOf(e); });
    TF_EnderecamentoCaixa screen;
    TF_ImpressaoEtiquetasMensagem *message = screen.messageDialog();
    QTimer::singleShot(0, message, [message] { QTest::mouseClick(message->SpeedButton1, Qt::LeftButton); });
    screen.show();
    const ScreenWidgets s(screen);
    s.EditCamara->setValue(13);
    s.session.selectChamber(13);
    s.EdtEndereco->setValue(101);
    s.session.selectAddress(101);

    auto *button = screen.findChild<QToolButton *>(QStringLiteral("btnTestarEtiqueta"));
    QVERIFY(button && button->isVisible());
    const QStringList before = everyRow();
    QStringList shown;
    QString title;
    QString scanned;
    QStringList scannedLines;
    QTimer::singleShot(0, &screen, [&] {
        auto *tester = qobject_cast<Addressing::LabelTesterDialog *>(QApplication::activeModalWidget());
        if (!tester)
            return;
        title = tester->windowTitle();
        // As a keyboard scanner ends a label: the keys, then Enter.
        QTest::keyClicks(tester->labelEdit(), kBox1);
        QTest::keyClick(tester->labelEdit(), Qt::Key_Return);
        for (int i = 0; i < tester->lines()->count(); ++i)
            shown << tester->lines()->item(i)->text();
        tester->layoutsButton()->click();
        shown << tester->lines()->item(0)->text();
        // A label from the port while the tester is open is tested, not read.
        QCoreApplication::processEvents();
        if (auto *reader = screen.findChild<Platform::SerialReader *>(QStringLiteral("ComPortLeitor")))
            emit reader->packet(kBox3 + QStringLiteral("\r"));
        scanned = tester->labelEdit()->text();
        for (int i = 0; i < tester->lines()->count(); ++i)
            scannedLines << tester->lines()->item(i)->text();
        tester->reject();
    });
    button->click();
    QCOMPARE(errors, QStringList());
    QCOMPARE(title, QStringLiteral("Testar Etiqueta"));
    QVERIFY2(shown.size() > 3, qPrintable(shown.join(u'\n')));
    QCOMPARE(shown.at(0), QStringLiteral("Etiqueta: \"12345678901\" (11 caracteres)"));
    QVERIFY2(shown.contains(QStringLiteral("Gravaria: moveria a caixa de Câmara 12 / Rua 1 para Câmara 13 / Rua 1 da 13")),
             qPrintable(shown.join(u'\n')));
    QCOMPARE(shown.last(), QStringLiteral("Leiautes: nenhum conflito entre os leiautes configurados."));
    QCOMPARE(scanned, kBox3);
    QVERIFY2(scannedLines.contains(QStringLiteral("Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13")),
             qPrintable(scannedLines.join(u'\n')));
    QCOMPARE(everyRow(), before);
    QCOMPARE(s.session.counter(), 0);
}

QTEST_MAIN(tst_LabelTrial)
#include "tst_labeltrial.moc"
