// The label's tester on the fixture's plant (see ErpTestDatabase::insertPlant) with a
// layout for labels of 11 characters besides the plant's layout for 44: boxes 1
// (product 7) and 2 (product 8) open at address 1000 of chamber 100, which forbids
// mixing; box 3 (product 8) without a place; chamber 200 with address 2000.
#include "addressing/logic/addressingsession.h"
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
#include "support/recordedmessages.h"
#include "support/scannersettings.h"
#include "support/screenwidgets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using Addressing::LabelReading;
using Addressing::LabelTrial;
using Outcome = Addressing::ReadingResult::Outcome;

// Lets an Outcome be stored in a QVariant, which addColumn<Outcome>() and QFETCH(Outcome, ...)
// rely on to carry it through a test table.
Q_DECLARE_METATYPE(Outcome)

namespace {

// Both labels have 11 characters, so the layout added in init() takes the whole label as the box
// number. This one already has a place, so a trial elsewhere is a move.
const QString kBox1 = QStringLiteral("12345678901");
const QString kBox3 = QStringLiteral("12345678903");
// Shared by the rows where no box comes out of the label, whether because the number is unknown or
// because no layout fits the length.
const QString kNoBox = QStringLiteral("Caixa não está cadastrada no sistema ou já foi expedida!");

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each function, so a row may
// update, insert or even drop a table without the next one noticing.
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
    // Lives as long as the test object, so the path handed over in initTestCase() stays valid
    // through the whole run.
    QTemporaryDir m_temp;
};

void tst_LabelTrial::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // scanner settings.
    QVERIFY(useScannerThatCannotOpen(m_temp.path()));
}

void tst_LabelTrial::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    // Runs after insertPlant(). The item row 3 belongs to layout 2 and cuts NUMERO_CAIXA from
    // position 1 for 11 digits. Later setups refer to these ids: layoutClashes_data() changes item
    // 3 and adds layout 3 with item 4, so renumbering here means changing them too.
    runStatements({QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
         QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
         QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)")});
}

void tst_LabelTrial::cleanup()
{
    // The handler and the dialogs are global and the handler refers to a local of the test that
    // set it. They are put back here and not at the test's end because a failing QVERIFY or
    // QCOMPARE returns early, while cleanup() still runs.
    Platform::EventGuard::resetHandler();
    Platform::StandardDialogs::install(nullptr);
    m_db.reset();
}

// A row becomes its table's name and its values joined by "|". Two equal lists, one taken before
// an action and one after, show that no listed table gained, lost or changed a row.
QStringList tst_LabelTrial::everyRow() const
{
    QSqlDatabase db = m_db->database();
    // A server's tables come as schema.table, and its sequences are no tables: each
    // sequence's state is read as a row of its own. A table that cannot be read is a
    // row that says so, which every test refuses.
    const QStringList tables = db.tables();
    QStringList sequences;
    if (ErpTestDatabase::onServer()) {
        QSqlQuery q(db);
        // The names are built as schema.sequence, the same shape as the tables', so quoted()
        // serves both. On failure the only row returned is one that allReadable() turns down.
        if (!q.exec(QStringLiteral("SELECT sequence_schema || '.' || sequence_name FROM information_schema.sequences")))
            return {QStringLiteral("unreadable|sequences|") + q.lastError().text()};
        while (q.next())
            sequences << q.value(0).toString();
    }
    // Escapes the parts one by one, so that the dot stays a separator between schema and table. A
    // name without a dot is a single part.
    const auto quoted = [&db](const QString &name) {
        QStringList parts = name.split(u'.');
        for (QString &part : parts)
            part = db.driver()->escapeIdentifier(part, QSqlDriver::TableName);
        return parts.join(u'.');
    };
    QStringList rows;
    for (const QString &table : std::as_const(tables) + sequences) {
        QSqlQuery q(db);
        const bool sequence = sequences.contains(table);
        // A sequence needs both columns: the first number drawn from a fresh one that starts at 1
        // leaves last_value at 1 and only turns is_called from false to true. Comparing last_value
        // alone would miss that draw.
        if (!q.exec((sequence ? QStringLiteral("SELECT last_value, is_called FROM %1") : QStringLiteral("SELECT * FROM %1"))
                        .arg(quoted(table)))) {
            // Goes on to the next table, so a failing test prints the unreadable ones together.
            rows << QStringLiteral("unreadable|%1|%2").arg(table, q.lastError().text());
            continue;
        }
        while (q.next()) {
            QStringList row{table};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row.join(u'|');
        }
    }
    // A SELECT without ORDER BY promises no order, so two snapshots of the same data are
    // comparable only once sorted.
    rows.sort();
    return rows;
}

namespace {

// An empty list is turned down too: two empty snapshots would be equal and prove nothing. The
// pattern is anchored to the start, so the same word inside a row's values does no harm.
bool allReadable(const QStringList &rows)
{
    return rows.filter(QRegularExpression(QStringLiteral("^unreadable\\|"))).isEmpty() && !rows.isEmpty();
}

} // namespace

// The values of a row must follow the order and the types of the columns. Plain literals fit the
// QString columns because QTest stores a const char* as a QString; lists have to be written as
// QStringList.
void tst_LabelTrial::trial_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("label");
    // An id, not the code that labels and operators use: chamber 200 has code 13 and chamber 100
    // has code 12. A value of 0 means that nothing is chosen.
    QTest::addColumn<double>("idCamara");
    QTest::addColumn<double>("idEndereco");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("refusedCheck"); // empty: every check passed
    QTest::addColumn<QString>("verdict");      // the last line, for "Câmara 13" / "Rua 1 da 13"
    QTest::addColumn<QStringList>("shown");    // lines the tester shows besides

    const QStringList none;
    QTest::newRow("first placement")
        << none << kBox3 << 200.0 << 2000.0 << Outcome::Accepted << QString()
        << "Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13" << none;
    QTest::newRow("move")
        << none << kBox1 << 200.0 << 2000.0 << Outcome::Accepted << QString()
        << "Gravaria: moveria a caixa de Câmara 12 / Rua 1 para Câmara 13 / Rua 1 da 13" << none;
    // The setup puts lot 3 in the place the trial then asks for, both in the placement table and
    // on the lot itself. Having nothing to write is an outcome of its own and not a refusal, so
    // refusedCheck stays empty.
    QTest::newRow("already there")
        << QStringList{"INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, ID_LOTE_ENTRADA, "
                       "ID_ENDERECO_ALMOXARIFADO, OPERACAO) VALUES (5, 200, 3, 2000, 'E')",
                       "UPDATE torvi_pcp.lote_entrada SET id_camara = 200, id_endereco_almoxarifado = 2000 "
                       "WHERE id_lote_entrada = 3"}
        << kBox3 << 200.0 << 2000.0 << Outcome::AlreadyInPlace << QString()
        << "Nada a gravar: a caixa já estava no endereço Câmara 13 / Rua 1 da 13" << none;
    QTest::newRow("no chamber")
        << none << kBox3 << 0.0 << 0.0 << Outcome::Refused << "Câmara destino informada"
        << "Recusaria: É necessário informar a câmara destino!" << none;
    QTest::newRow("on a pallet")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_pallet = 77 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Etiqueta fora de pallet"
        << "Recusaria: Atenção! Esta etiqueta já pertence ao Pallet 77! Para endereça-la é preciso endereçar o "
           "Pallet ou então desmontar o mesmo!"
        << none;
    // Has 11 characters, so a layout is found and only the box is missing. The next row has 5
    // characters and finds no layout, yet ends at the same check with the same message.
    QTest::newRow("unknown box")
        << none << QStringLiteral("99999999999") << 200.0 << 2000.0 << Outcome::Refused
        << "Caixa cadastrada e não expedida" << "Recusaria: " + kNoBox << none;
    QTest::newRow("unknown length")
        << none << QStringLiteral("12345") << 200.0 << 2000.0 << Outcome::Refused << "Caixa cadastrada e não expedida"
        << "Recusaria: " + kNoBox << none;
    QTest::newRow("order item")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET id_item_pedido_lote = 9 WHERE id_lote_entrada = 3"} << kBox3
        << 200.0 << 2000.0 << Outcome::Refused << "Caixa sem pedido de expedição" << "Recusaria: Caixa já expedida!"
        << none;
    QTest::newRow("cancelled")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Caixa não cancelada" << "Recusaria: Caixa está cancelada!" << none;
    QTest::newRow("reversed")
        << QStringList{"UPDATE torvi_pcp.lote_entrada SET estorno = 1 WHERE id_lote_entrada = 3"} << kBox3 << 200.0
        << 2000.0 << Outcome::Refused << "Caixa não estornada" << "Recusaria: Caixa está estornada!" << none;
    QTest::newRow("mixing")
        << none << kBox3 << 100.0 << 1000.0 << Outcome::Refused << "Mistura de produtos no endereço"
        << "Recusaria: Já existem 2 Caixas/Peças do Produto 0007 - Picanha endereçadas neste endereço, e não é "
           "permitido misturar Produtos! Por favor, verifique!"
        << none;

    // Address labels. Chamber 15 holds an address only in a warehouse of company 2;
    // company 2's layout comes first and cuts other fields: company 1 never reads by it.
    // "Curta" has the box layout's length, "Câmara" names the chamber alone.
    const QStringList addressLayouts{
        "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
        "VALUES (500, 15, 'Câmara da outra', 5, 1)",
        "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (5000, 500, 20, 101, 'Rua da outra', 1, 'L', 1, 'C', 40, "
        "'C', 0)",
        "INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (0, 2, 'Da outra', 10, 'ADR', 1, 1, 1, 1)",
        "INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (1, 1, 'Endereço', 10, 'ADR', 4, 3, 7, 4)",
        "INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (2, NULL, 'Curta', 11, 'EN', 3, 3, 6, 6)",
        "INSERT INTO torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO VALUES (3, 1, 'Câmara', 6, 'CAM', 4, 3, 0, 0)",
    };
    const QString chamberRefused = QStringLiteral(
        "Recusaria: Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!");
    // Positions count from 1: in ADR0120101 the prefix fills 1 to 3, the chamber 4 to 6 ("012",
    // code 12) and the address 7 to 10 ("0101", code 101). The label's place wins over the chosen
    // one, chamber 200 with address 2000.
    QTest::newRow("address label chooses chamber and address")
        << addressLayouts << QStringLiteral("ADR0120101") << 200.0 << 2000.0 << Outcome::AddressChosen << QString()
        << "Escolheria: Câmara 12 / endereço Rua 1"
        << QStringList{"Etiqueta de endereço: leiaute \"Endereço\" (10 caracteres, prefixo \"ADR\")",
                       "Câmara: posição 4, 3 dígitos, corte \"012\" (código 12)",
                       "Endereço: posição 7, 4 dígitos, corte \"0101\" (código 101)",
                       "[ok] Câmara e endereço em números", "[ok] Câmara cadastrada", "[ok] Câmara ativa",
                       "[ok] Câmara da empresa conectada: Câmara 12", "[ok] Endereço ativo na câmara: Rua 1",
                       "[ok] Endereço não bloqueado"};
    // Unlike a box label, which is refused without a chamber, an address label brings its own.
    QTest::newRow("address label before any chamber is chosen")
        << addressLayouts << QStringLiteral("ADR0120101") << 0.0 << 0.0 << Outcome::AddressChosen << QString()
        << "Escolheria: Câmara 12 / endereço Rua 1" << none;
    QTest::newRow("address code 0: the chamber alone")
        << addressLayouts << QStringLiteral("ADR0120000") << 200.0 << 2000.0 << Outcome::AddressChosen << QString()
        << "Escolheria: Câmara 12, sem endereço"
        << QStringList{"Endereço: posição 7, 4 dígitos, corte \"0000\" (código 0), a câmara sozinha"};
    // This layout gives the address position 0 and 0 digits, so nothing is cut for it. The result
    // is the same as for an address code of 0 in the row before.
    QTest::newRow("layout without an address: the chamber alone")
        << addressLayouts << QStringLiteral("CAM013") << 0.0 << 0.0 << Outcome::AddressChosen << QString()
        << "Escolheria: Câmara 13, sem endereço"
        << QStringList{"Etiqueta de endereço: leiaute \"Câmara\" (6 caracteres, prefixo \"CAM\")",
                       "Endereço: nenhum no leiaute, a câmara sozinha"};
    // The prefix decides, since the length fits a box layout as well: "EN" fills 1 and 2, "012"
    // fills 3 to 5 and "000101" fills 6 to 11, which gives codes 12 and 101.
    QTest::newRow("address label of a box label's length")
        << addressLayouts << QStringLiteral("EN012000101") << 200.0 << 2000.0 << Outcome::AddressChosen << QString()
        << "Escolheria: Câmara 12 / endereço Rua 1"
        << QStringList{"Etiqueta de endereço: leiaute \"Curta\" (11 caracteres, prefixo \"EN\")"};
    // The counterpart of the row before: 11 characters again, but the label starts with "12" and
    // not with "EN", so it falls through to the box layout.
    QTest::newRow("box label of an address layout's length still a box label")
        << addressLayouts << kBox3 << 200.0 << 2000.0 << Outcome::Accepted << QString()
        << "Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13" << none;
    // This row and the next two end in one message for the operator; only the name of the refusing
    // check tells them apart. A chamber that fails leaves nothing selected, not the earlier
    // choice.
    QTest::newRow("unknown chamber")
        << addressLayouts << QStringLiteral("ADR0990101") << 200.0 << 2000.0 << Outcome::Refused << "Câmara cadastrada"
        << chamberRefused << QStringList{"Depois da recusa: nenhuma câmara escolhida"};
    QTest::newRow("inactive chamber")
        << addressLayouts << QStringLiteral("ADR0140101") << 200.0 << 2000.0 << Outcome::Refused << "Câmara ativa"
        << chamberRefused << QStringList{"[ok] Câmara cadastrada", "Depois da recusa: nenhuma câmara escolhida"};
    QTest::newRow("chamber of another company")
        << addressLayouts << QStringLiteral("ADR0150101") << 200.0 << 2000.0 << Outcome::Refused
        << "Câmara da empresa conectada" << chamberRefused
        << QStringList{"[ok] Câmara ativa", "Depois da recusa: nenhuma câmara escolhida"};
    // Here the chamber passed and only the address failed, so the selection afterwards is the
    // label's chamber 12 without an address, no longer chamber 200.
    QTest::newRow("unknown address")
        << addressLayouts << QStringLiteral("ADR0129999") << 200.0 << 2000.0 << Outcome::Refused
        << "Endereço ativo na câmara" << "Recusaria: Endereço inválido ou não cadastrado!"
        << QStringList{"[ok] Câmara da empresa conectada: Câmara 12", "Depois da recusa: Câmara 12, sem endereço"};
    QTest::newRow("blocked address")
        << addressLayouts << QStringLiteral("ADR0120102") << 200.0 << 2000.0 << Outcome::Refused
        << "Endereço não bloqueado"
        << "Recusaria: Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Manutenção\" !"
        << QStringList{"[ok] Endereço ativo na câmara: Rua 2", "Depois da recusa: Câmara 12, sem endereço"};
    // The check on digits comes before any lookup. A label that gives no codes therefore changes
    // nothing, whereas an unknown code drops the earlier selection.
    QTest::newRow("letters where a code goes: the selection stays")
        << addressLayouts << QStringLiteral("ADR01A0101") << 200.0 << 2000.0 << Outcome::Refused
        << "Câmara e endereço em números" << "Recusaria: " + LabelReading::invalidAddressLabelMessage()
        << QStringList{"Câmara: posição 4, 3 dígitos, corte \"01A\" (não é um número)",
                       "Depois da recusa: a câmara e o endereço ficam como estão"};
    QTest::newRow("no address layout: read as a box label")
        << none << QStringLiteral("ADR0120101") << 200.0 << 2000.0 << Outcome::Refused
        << "Caixa cadastrada e não expedida" << "Recusaria: " + kNoBox << none;
    // A missing table counts as having no address layouts; it must not stop a box label from being
    // read.
    QTest::newRow("no table of address layouts: read as a box label")
        << QStringList{"DROP TABLE torvi_pcp.PARAMETRO_ETIQUETA_ENDERECO"} << kBox3 << 200.0 << 2000.0
        << Outcome::Accepted << QString() << "Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13"
        << none;
}

namespace {

// The chamber and address of these ids chosen as the operator types their codes.
void choose(Addressing::AddressingSession &session, double idCamara, double idEndereco)
{
    // The session selects by code while the test tables hold ids, so the id is translated first.
    // An id without a row gives code 0.
    const auto code = [](const QString &sql, double id) {
        Platform::Query q;
        q.setSql(sql);
        q.setFloat(QStringLiteral("id"), id);
        q.open();
        return q.isEmpty() ? qint64(0) : q.field(0).asInteger();
    };
    if (idCamara != 0)
        session.selectChamber(code(QStringLiteral("SELECT codigo_camara FROM torvi_mat.camara WHERE id_camara = :id"),
                                   idCamara));
    // The chamber has to be chosen first, because an address code alone is ambiguous: 101 is
    // address 1000 in chamber 12 and address 2000 in chamber 13.
    if (idEndereco != 0)
        session.selectAddress(code(QStringLiteral("SELECT busca FROM torvi_mat.endereco_almoxarifado "
                                                  "WHERE id_endereco_almoxarifado = :id"),
                                   idEndereco));
}

} // namespace

// Tries the label between two snapshots of the database, checks the lines shown, then reads the
// same label for real and expects the outcome the trial gave.
void tst_LabelTrial::trial()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, label);
    QFETCH(double, idCamara);
    QFETCH(double, idEndereco);
    QFETCH(Outcome, outcome);
    QFETCH(QString, refusedCheck);
    QFETCH(QString, verdict);
    QFETCH(QStringList, shown);
    // Must come before the first snapshot, or the setup's own changes would count as writes of the
    // trial.
    runStatements(setup);

    LabelReading reading;
    const QStringList before = everyRow();
    QVERIFY2(allReadable(before), qPrintable(before.join(u'\n')));
    const LabelTrial t = reading.trial(label, idCamara, idEndereco);
    // The two names are only text for the lines; the trial itself went by the ids. They stay the
    // same in rows with another place, such as "mixing", whose verdict does not name the
    // destination.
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
    // Comparing the whole list also catches a second failing check, not just a wrong one.
    QCOMPARE(refused, refusedCheck.isEmpty() ? QStringList() : QStringList{refusedCheck});
    if (!refusedCheck.isEmpty()) {
        QCOMPARE(t.checks.last().name, refusedCheck);
        QCOMPARE("Recusaria: " + t.checks.last().message, verdict);
    }
    for (const QString &line : std::as_const(shown))
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\nnot among\n") + lines.join(u'\n')));
    if (t.address) {
        // An address label shows none of a box's reading.
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^(Leiaute|Caixa|Corte):"))).isEmpty(),
                 qPrintable(lines.join(u'\n')));
    } else if (label.size() == 11) {
        // The layout chosen by the label's length and the box found, as the tester shows them.
        QVERIFY2(lines.contains(QStringLiteral("Leiaute: \"Caixa\" (11 caracteres)")), qPrintable(lines.join(u'\n')));
    } else {
        // Assumes that a box label of a length other than 11 has no layout. A row with a label of
        // 44 characters, for which the plant has one, would need a branch of its own.
        QVERIFY2(lines.contains(QStringLiteral("Leiaute: nenhum para %1 caracteres").arg(label.size())),
                 qPrintable(lines.join(u'\n')));
    }
    if (outcome == Outcome::AlreadyInPlace)
        QVERIFY2(lines.contains(QStringLiteral("[ok] Caixa já no endereço escolhido: sim, nada a gravar")),
                 qPrintable(lines.join(u'\n')));
    if (label == kBox1 && outcome == Outcome::Accepted)
        QVERIFY2(lines.contains(QStringLiteral("Caixa: 12345678901 (lote de entrada 1), endereçada em Câmara 12 / Rua 1")),
                 qPrintable(lines.join(u'\n')));

    // Set when the label was taken as an address label, refused or not.
    if (t.address) {
        // On the screen's session: the tester tells the operator nothing and leaves the
        // selection; the label read for real selects what the tester said, or refuses
        // with its message and leaves the selection it said, writing nothing either way.
        RecordedMessages messages;
        Addressing::AddressingSession session(messages);
        session.start(1, QStringLiteral("ESTACAO07"));
        choose(session, idCamara, idEndereco);
        QCOMPARE(session.idCamara(), idCamara);
        QCOMPARE(session.idEndereco(), idEndereco);
        // Drops whatever starting the session and choosing the place may have reported, so that
        // what follows counts the label's messages alone.
        messages.said.clear();
        QCOMPARE(session.testLabel(label).lines(QStringLiteral("Câmara 13"), QStringLiteral("Rua 1 da 13")), lines);
        QCOMPARE(messages.said, QStringList());
        QCOMPARE(session.idCamara(), idCamara);
        QCOMPARE(session.idEndereco(), idEndereco);

        const Addressing::ReadingResult real = session.readLabel(label);
        QCOMPARE(real.outcome, outcome);
        if (outcome == Outcome::Refused) {
            QCOMPARE(messages.said.size(), 1);
            // Cuts the recorded entry after its first ": " and keeps all the rest. The blocked
            // address shows why the end is -1: its message has a ": " of its own after "Motivo",
            // which must survive.
            QCOMPARE("Recusaria: " + messages.said.first().section(QStringLiteral(": "), 1, -1), verdict);
        }
        // The ids foretold hold after a refusal too: 0 and 0 when the chamber failed, chamber 100
        // and 0 when the address failed, and the earlier ids when the selection is kept.
        QCOMPARE(session.idCamara(), t.address->idCamara);
        QCOMPARE(session.idEndereco(), t.address->idEndereco);
        // Names are compared only where the label chose the place; a kept selection has the
        // operator's own, and an id of 0 has none to compare.
        if (!t.address->kept && t.address->idCamara != 0)
            QCOMPARE(session.descricaoCamara(), t.address->camara);
        if (!t.address->kept && t.address->idEndereco != 0)
            QCOMPARE(session.descricaoEndereco(), t.address->endereco);
        QCOMPARE(everyRow(), before);
        return;
    }
    // The same label read for real does what the tester said.
    if (idCamara != 0) {
        // Comes after the snapshots are compared, since an accepted box is really written here.
        // The row without a chamber is tried but not read.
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
    // The last position is position + digits - 1: 2 + 11 - 1 = 12, one more than the label's 11
    // characters.
    QTest::newRow("a field past the end")
        << QStringList{"UPDATE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS SET posicao = 2 "
                       "WHERE id_item_parametro_codigo_barras = 3"}
        << QStringList{"Leiaute \"Caixa\" (11 caracteres): o campo NUMERO_CAIXA (posição 2, 11 dígitos) passa do fim "
                       "da etiqueta"};
    // The ranges include both ends: the number fills 20 to 30 and the factory code's 4 digits fill
    // 28 to 31, so they share 28, 29 and 30.
    QTest::newRow("the factory code over the box number")
        << QStringList{"UPDATE torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS SET posicao = 28 "
                       "WHERE id_item_parametro_codigo_barras = 2"}
        << QStringList{"Leiaute \"Etiqueta 44\": o código da fábrica (posições 28 a 31) sobrepõe o número da caixa "
                       "(posições 20 a 30)"};
    // One past the number's last position: 31 to 34 shares nothing with 20 to 30 and still ends
    // within 44 characters.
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
    // Takes no arguments and works on the configured layouts, so the setup has to be in place
    // before the call. The lists are compared in order.
    QCOMPARE(Addressing::layoutClashes(), clashes);
}

// Drives the real screen: opens the tester from its button, tests a typed label, the layouts and a
// label from the port, and expects no error, no write and no count.
void tst_LabelTrial::screenOpensTheTester()
{
    Platform::StandardDialogs::install(std::make_unique<Platform::ScriptedDialogs>());
    QStringList errors;
    // Collects the exceptions that reach the guard during event handling; they would not come back
    // to this function, so the list is checked after the tester closes.
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors << Platform::EventGuard::messageOf(e); });
    TF_EnderecamentoCaixa screen;
    TF_ImpressaoEtiquetasMensagem *message = screen.messageDialog();
    // Queued before show(): a dialog run modally there returns only once it is answered, so the
    // click must already be waiting for its event loop.
    QTimer::singleShot(0, message, [message] { QTest::mouseClick(message->SpeedButton1, Qt::LeftButton); });
    screen.show();
    const ScreenWidgets s(screen);
    // The field and the session are both set, and both by code: 13 and then 101 stand for the ids
    // 200 and 2000.
    s.EditCamara->setValue(13);
    s.session.selectChamber(13);
    s.EdtEndereco->setValue(101);
    s.session.selectAddress(101);

    auto *button = screen.findChild<QToolButton *>(QStringLiteral("btnTestarEtiqueta"));
    QVERIFY(button && button->isVisible());
    // Taken once the screen is open and the place chosen, so that the comparison at the end covers
    // the tester alone.
    const QStringList before = everyRow();
    QVERIFY2(allReadable(before), qPrintable(before.join(u'\n')));
    QStringList shown;
    QString title;
    QString scanned;
    QStringList scannedLines;
    // The click that opens the tester does not return while the dialog is open, so the work is
    // queued beforehand and runs inside the dialog's event loop. Results go into locals and are
    // checked afterwards, because a QCOMPARE in here would leave only the lambda. If another
    // window is active, the title stays empty and its check fails.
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
        // Replaces the lines of the label's trial, so the first item is now the layouts' result.
        // It ends up last in shown.
        tester->layoutsButton()->click();
        shown << tester->lines()->item(0)->text();
        // A label from the port while the tester is open is tested, not read.
        QCoreApplication::processEvents();
        // Emits the reader's signal directly, so no port is needed. The trailing carriage return
        // must be gone from the label field, which is compared with plain kBox3.
        if (auto *reader = screen.findChild<Platform::SerialReader *>(QStringLiteral("ComPortLeitor")))
            emit reader->packet(kBox3 + QStringLiteral("\r"));
        scanned = tester->labelEdit()->text();
        for (int i = 0; i < tester->lines()->count(); ++i)
            scannedLines << tester->lines()->item(i)->text();
        // Ends the dialog's event loop; without it the click below would never return.
        tester->reject();
    });
    button->click();
    QCOMPARE(errors, QStringList());
    QCOMPARE(title, QStringLiteral("Testar Etiqueta"));
    // Guards the at(0) and last() below, which must not be called on an empty list.
    QVERIFY2(shown.size() > 3, qPrintable(shown.join(u'\n')));
    QCOMPARE(shown.at(0), QStringLiteral("Etiqueta: \"12345678901\" (11 caracteres)"));
    QVERIFY2(shown.contains(QStringLiteral("Gravaria: moveria a caixa de Câmara 12 / Rua 1 para Câmara 13 / Rua 1 da 13")),
             qPrintable(shown.join(u'\n')));
    QCOMPARE(shown.last(), QStringLiteral("Leiautes: nenhum conflito entre os leiautes configurados."));
    QCOMPARE(scanned, kBox3);
    QVERIFY2(scannedLines.contains(QStringLiteral("Gravaria: primeiro endereçamento da caixa em Câmara 13 / Rua 1 da 13")),
             qPrintable(scannedLines.join(u'\n')));
    // Box 1 and box 3 were both tested with verdicts that would write, so a trial that saved
    // anything would show up here.
    QCOMPARE(everyRow(), before);
    QCOMPARE(s.session.counter(), 0);
}

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_LabelTrial)
#include "tst_labeltrial.moc"
