// The chamber transfer's work without its window, on the fixture's plant (see
// ErpTestDatabase::insertPlant) with more boxes: chamber 12 (id 100) holds boxes 1
// and 2 at address 101 (id 1000), box 5 without an address, and box 6 without a
// chamber of its own at address 101; chamber 13 (id 200) has address 101 (id 2000,
// any product); chamber 15 (id 400) holds five boxes of product 7 and two of product
// 8; chamber 16 (id 500) has address 103 (id 2001, one product only) holding box 20
// of product 7; chamber 14 is inactive.
#include "addressing/logic/addressingsession.h"
#include "dialogs/screenmessages.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "support/erptestdatabase.h"
#include "support/recordedmessages.h"
#include "transfers/chambertransfer.h"

#include <QtTest>

using Addressing::AddressingSession;
using Platform::ScriptedDialogs;
using Platform::StandardDialogs;
using Transfers::ChamberTransfer;
using Transfers::Side;

namespace {

void exec(const QString &sql)
{
    Platform::Query q;
    q.setSql(withDates(sql));
    q.exec();
}

// Reads the first column of the first row. The callers ask for COUNT(*), which gives a row even
// when nothing matches.
int scalar(const QString &sql)
{
    Platform::Query q;
    q.setSql(withDates(sql));
    q.open();
    return int(q.field(0).asInteger());
}

// A box of product 7 or 8 with an open addressing there (address 0: none).
void addBox(int id, int produto, int camara, int endereco, double producao = 45350)
{
    // The box number is derived from the id, so it is unique among these boxes: id 11 gives
    // 55500000011. The LL suffix keeps the sum in 64 bits, as the number does not fit in 32.
    exec(QStringLiteral("INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                        "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, EXPEDIDO, CANCELADO) "
                        "VALUES (%1, '%2', %3, 10, %4, 45400, 0, 0)")
             .arg(id)
             .arg(55500000000LL + id)
             .arg(produto)
             .arg(producao));
    // The addressing's id is derived as well: box 11 gets 1011. Without an address the column is
    // NULL, never 0.
    exec(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
                        "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO) VALUES (%1, %2, %3, %4, 'E', 45352, 'ADM')")
             .arg(1000 + id)
             .arg(id)
             .arg(camara)
             .arg(endereco == 0 ? QStringLiteral("NULL") : QString::number(endereco)));
}

using IdList = QList<int>;

} // namespace

// Two routes of messages are watched. What the addressing rules say is recorded in m_messages, and
// what the transfer itself says or asks goes to the scripted dialogs. A test that looks at the
// right route also proves which part spoke.
class tst_ChamberTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void transfer_data();
    void transfer();
    void refusedProductStopsAfterWhatMoved();
    void serverFailureUndoesTheClick();
    void refusals_data();
    void refusals();
    void destinationChamber_data();
    void destinationChamber();
    void blockedDestinationAddressIsDropped();
    void addressNotFound();
    void addressLookupNeedsTheChamber();

private:
    // Places the operator's fields and leaves them, as the screen does.
    void choose(Side side, qint64 camara, qint64 endereco);
    // Ids of the listed boxes, sorted as text and not in the list's own order; "11" would come
    // before "2".
    QStringList listedBoxes();

    std::unique_ptr<ErpTestDatabase> m_db;
    // Borrowed: StandardDialogs gets the ownership in init(), so it is not used after cleanup().
    ScriptedDialogs *m_dialogs = nullptr;
    // Each recorded text begins with the way it was shown, "label: " or "box: ".
    std::unique_ptr<RecordedMessages> m_messages;
    std::unique_ptr<AddressingSession> m_rules;
    std::unique_ptr<ScreenMessages> m_boxes;
    std::unique_ptr<ChamberTransfer> m_transfer;
};

void tst_ChamberTransfer::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    // Comes first: the boxes added below refer to the plant's chamber 100 and address 1000.
    m_db->insertPlant();
    exec(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    exec(QStringLiteral("INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
                        "VALUES (400, 15, 'Câmara 15', 4, 1)"));
    exec(QStringLiteral("INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
                        "VALUES (500, 16, 'Câmara 16', 5, 1)"));
    // No column list is given, so the values follow the order of the table's columns and must
    // change with them.
    exec(QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES "
                        "(2001, 500, 10, 103, 'Rua 3 da 16', 1, 'L', 0, 'C', 40, 'C', 0)"));
    addBox(5, 7, 100, 0);
    addBox(6, 8, 100, 1000);
    // Box 6 has no chamber of its own: only its address says where it is.
    exec(QStringLiteral("DELETE torvi_pcp.ENDERECAMENTO_CAIXA WHERE ID_LOTE_ENTRADA = 6"));
    // With the addressing deleted, the box's own row is the only trace of its place: address 1000
    // and no chamber. The transfer therefore has no old addressing to close for this box.
    exec(QStringLiteral("UPDATE torvi_pcp.LOTE_ENTRADA SET ID_CAMARA = NULL, ID_ENDERECO_ALMOXARIFADO = 1000 "
                        "WHERE ID_LOTE_ENTRADA = 6"));
    // Boxes 11 to 15 are of product 7, and 16 and 17 of product 8. The production days rise with
    // the id, from 45311 to 45317, so order by day and order by id agree.
    for (int id = 11; id <= 17; ++id)
        addBox(id, id <= 15 ? 7 : 8, 400, 0, 45300 + id);
    // The one box already at the address that takes a single product. It makes product 7 the one
    // allowed there and counts in the total that the refusal reports.
    addBox(20, 7, 500, 2001);

    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    // Built from the bottom up: the session is given the recorder, and the transfer is given the
    // session and its own messages.
    m_messages = std::make_unique<RecordedMessages>();
    m_rules = std::make_unique<AddressingSession>(*m_messages);
    // The transfer's own messages go to the standard dialogs, as on its screen.
    m_boxes = std::make_unique<ScreenMessages>(nullptr);
    m_transfer = std::make_unique<ChamberTransfer>(*m_rules, *m_boxes);
}

// Takes the objects down in the reverse order of init(), so none outlives what it was given, and
// closes the database last.
void tst_ChamberTransfer::cleanup()
{
    m_transfer.reset();
    m_boxes.reset();
    m_rules.reset();
    m_messages.reset();
    StandardDialogs::install(nullptr);
    m_db.reset();
}

// Takes the codes the operator types, not ids: chamber 12 has id 100. The chamber is left before
// the address is set because an address code is looked up within its chamber: 101 is id 1000 in
// chamber 12 and 2000 in chamber 13. A 0 means the field is empty, and leaving it empty is
// accepted.
void tst_ChamberTransfer::choose(Side side, qint64 camara, qint64 endereco)
{
    m_transfer->setChamberCode(side, camara);
    QVERIFY(m_transfer->leaveChamber(side));
    m_transfer->setAddressCode(side, endereco);
    m_transfer->leaveAddress(side);
}

QStringList tst_ChamberTransfer::listedBoxes()
{
    QStringList boxes;
    for (int row = 0; row < m_transfer->rowCount(); ++row)
        boxes << m_transfer->model()->value(row, QStringLiteral("ID_LOTE_ENTRADA")).toString();
    boxes.sort();
    return boxes;
}

void tst_ChamberTransfer::transfer_data()
{
    QTest::addColumn<qint64>("origemEndereco");
    QTest::addColumn<qint64>("destinoEndereco");
    QTest::addColumn<IdList>("moved");
    // Chamber id and address id of the open addressing, with 0 for no address: "200/0" is chamber
    // 13 alone.
    QTest::addColumn<QString>("place");
    QTest::addColumn<IdList>("stayed");
    QTest::addColumn<QString>("resultado"); // what the screen shows until the next search

    QTest::newRow("whole chamber, chamber alone") << qint64(0) << qint64(0) << IdList{1, 2, 5, 6} << "200/0" << IdList{}
                                                  << "4 caixas transferidas para a Câmara 13 - Câmara 13";
    QTest::newRow("whole chamber into an address")
        << qint64(0) << qint64(101) << IdList{1, 2, 5, 6} << "200/2000" << IdList{}
        << "4 caixas transferidas para a Câmara 13 - Câmara 13, endereço Rua 1 da 13";
    // Box 5 has no address, so a search by address 101 leaves it out and it stays where it was.
    QTest::newRow("one address, chamber alone") << qint64(101) << qint64(0) << IdList{1, 2, 6} << "200/0"
                                                << IdList{5} << "3 caixas transferidas para a Câmara 13 - Câmara 13";
    QTest::newRow("one address into an address")
        << qint64(101) << qint64(101) << IdList{1, 2, 6} << "200/2000" << IdList{5}
        << "3 caixas transferidas para a Câmara 13 - Câmara 13, endereço Rua 1 da 13";
}

// Follows one click from the search to the result, then reads the database both through the same
// session and as another workstation would.
void tst_ChamberTransfer::transfer()
{
    QFETCH(qint64, origemEndereco);
    QFETCH(qint64, destinoEndereco);
    QFETCH(IdList, moved);
    QFETCH(QString, place);
    QFETCH(IdList, stayed);
    QFETCH(QString, resultado);

    choose(Side::Origem, 12, origemEndereco);
    m_transfer->localizar();
    QStringList listed;
    for (int id : moved)
        listed << QString::number(id);
    QCOMPARE(listedBoxes(), listed); // box 6 is listed through its address
    choose(Side::Destino, 13, destinoEndereco);

    QList<int> positions;
    // The progress call gives a position counted from 1 and the total, once for each box; with
    // four boxes the last call is 4 of 4.
    const std::optional<int> count = m_transfer->transferir([&](int position, int total) {
        QCOMPARE(total, int(moved.size()));
        positions << position;
    });
    QCOMPARE(count, std::optional<int>(int(moved.size())));
    QCOMPARE(positions.size(), moved.size());
    QCOMPARE(positions.last(), int(moved.size()));
    // The question names the two chambers only, and is the same when an address narrows the origin
    // or the destination.
    QCOMPARE(m_dialogs->messages(),
             QStringList{QStringLiteral("Todas as caixas da Câmara 12 - Câmara 12 serão transferidas para a Câmara 13 - "
                                        "Câmara 13! Deseja continuar?")});
    QVERIFY(m_messages->said.isEmpty());
    for (int id : moved) {
        // One open addressing, at the destination; the old one closed.
        QCOMPARE(openAddressings(id), QStringList{place});
        // A moved box leaves one closed addressing behind. Box 6 had none before, so nothing was
        // closed for it.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa "
                                       "WHERE id_lote_entrada = %1 AND data_saida IS NOT NULL").arg(id)),
                 id == 6 ? 0 : 1);
    }
    for (int id : stayed)
        QCOMPARE(openAddressings(id), QStringList{QStringLiteral("100/0")});
    // Committed: another workstation sees the boxes at the destination.
    const QString other = m_db->open();
    // A second session sees committed rows only, so the count would be 0 if the transfer had left
    // its transaction open.
    Platform::Connection otherConnection(QStringLiteral("Outra"));
    otherConnection.adopt(other);
    Platform::Query seen(QStringLiteral("Outra"));
    seen.setSql(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NULL "
                               "AND id_camara = 200"));
    seen.open();
    QCOMPARE(int(seen.field(0).asInteger()), int(moved.size()));
    // The list was read again: nothing is left where it looked.
    QCOMPARE(m_transfer->rowCount(), 0);
    // The text survives the reading of the list that the transfer does itself; only the operator's
    // next search clears it.
    QCOMPARE(m_transfer->resultado(), resultado);
    m_transfer->localizar();
    QCOMPARE(m_transfer->resultado(), QString());
}

// A refusal by the rules is no failure: the transfer stops at that box, keeps and commits what had
// moved, and returns the number moved. The five boxes of product 7 join box 20 at the address,
// which makes six, and box 16, of product 8, is the first refused.
void tst_ChamberTransfer::refusedProductStopsAfterWhatMoved()
{
    choose(Side::Origem, 15, 0);
    m_transfer->localizar();
    QCOMPARE(m_transfer->rowCount(), 7);
    choose(Side::Destino, 16, 103);

    // An empty callback is accepted: progress is simply not reported.
    QCOMPARE(m_transfer->transferir({}), std::optional<int>(5));
    // One message for two boxes of product 8: the transfer stops at box 16 and does not try 17.
    QCOMPARE(m_messages->said.size(), 1);
    QVERIFY2(m_messages->said.first().startsWith(QStringLiteral("label: Já existem 6 Caixas/Peças do Produto 0007 - "
                                                                "Picanha")),
             qPrintable(m_messages->said.first()));
    for (int id = 11; id <= 15; ++id)
        QCOMPARE(openAddressings(id), QStringList{QStringLiteral("500/2001")});
    for (int id = 16; id <= 17; ++id)
        QCOMPARE(openAddressings(id), QStringList{QStringLiteral("400/0")});
    QVERIFY(!m_db->connection->inTransaction()); // committed
    // The list was read again, so the boxes left behind are ready for another destination.
    QCOMPARE(listedBoxes(), (QStringList{QStringLiteral("16"), QStringLiteral("17")}));
    QCOMPARE(m_transfer->resultado(),
             QStringLiteral("5 de 7 caixas transferidas para a Câmara 16 - Câmara 16, endereço Rua 3 da 16"));
}

// The counterpart of the refusal above: a database error reaches the caller as an exception and
// undoes the whole click, including the two boxes already moved.
void tst_ChamberTransfer::serverFailureUndoesTheClick()
{
    m_db->refuseAddressingOf(13); // the third box of the list
    choose(Side::Origem, 15, 0);
    m_transfer->localizar();
    choose(Side::Destino, 13, 0);
    QList<int> positions;
    try {
        m_transfer->transferir([&positions](int position, int) { positions << position; });
        QFAIL("the transfer must fail");
    } catch (const Platform::DatabaseError &e) {
        // The server's own text must still be in the exception.
        QVERIFY2(e.message().contains(QStringLiteral("ORA-20999: falha no servidor")), qPrintable(e.message()));
    }
    // Progress is reported before a box is moved, so the third position appears although box 13
    // failed.
    QCOMPARE(positions, (QList<int>{1, 2, 3}));
    QVERIFY(!m_db->connection->inTransaction());
    for (int id = 11; id <= 17; ++id)
        QCOMPARE(openAddressings(id), QStringList{QStringLiteral("400/0")});
    // The closing of the old addressings was undone too, not only the new rows.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NOT NULL")), 0);
}

// The first three rows stop before the question and end in a SilentAbort. The others get as far as
// the question and return without a count, either because the chambers do not fit or because the
// answer was No.
void tst_ChamberTransfer::refusals_data()
{
    QTest::addColumn<qint64>("listed");   // the origin at Localizar; -1: never listed
    QTest::addColumn<qint64>("origem");   // the origin when Transferir is clicked
    QTest::addColumn<qint64>("destino");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("aborted");

    const QString confirm12 = QStringLiteral("Todas as caixas da Câmara 12 - Câmara 12 serão transferidas para a "
                                             "Câmara %1 - %2! Deseja continuar?");
    QTest::newRow("never listed") << qint64(-1) << qint64(12) << qint64(13) << true
                                  << QStringList{QStringLiteral("Atenção Atualize as caixas, clicando em Localizar!")}
                                  << true;
    // The list belongs to chamber 12 while the origin is now 15; moving it would take boxes the
    // operator no longer means.
    QTest::newRow("origin changed after Localizar")
        << qint64(12) << qint64(15) << qint64(13) << true
        << QStringList{QStringLiteral("Atenção Atualize as caixas, clicando em Localizar!")} << true;
    QTest::newRow("empty list") << qint64(13) << qint64(13) << qint64(12) << true
                                << QStringList{QStringLiteral("Não possui Caixas nesta Câmara para ser Transferida!")}
                                << true;
    QTest::newRow("same chamber, after the confirmation")
        << qint64(12) << qint64(12) << qint64(12) << true
        << QStringList{confirm12.arg(12).arg(QStringLiteral("Câmara 12")),
                       QStringLiteral("A Câmara de Origem não pode ser igual a de Destino! ")}
        << false;
    // Without a destination the question is still asked, with code 0 and an empty description in
    // its text.
    QTest::newRow("no destination, after the confirmation")
        << qint64(12) << qint64(12) << qint64(0) << true
        << QStringList{confirm12.arg(0).arg(QString()),
                       QStringLiteral("É necessário informar as Câmaras de Origem e de Destino! ")}
        << false;
    QTest::newRow("not confirmed") << qint64(12) << qint64(12) << qint64(13) << false
                                   << QStringList{confirm12.arg(13).arg(QStringLiteral("Câmara 13"))} << false;
}

void tst_ChamberTransfer::refusals()
{
    QFETCH(qint64, listed);
    QFETCH(qint64, origem);
    QFETCH(qint64, destino);
    QFETCH(bool, confirm);
    QFETCH(QStringList, messages);
    QFETCH(bool, aborted);

    if (listed >= 0) {
        choose(Side::Origem, listed, 0);
        m_transfer->localizar();
    }
    // The origin is entered again even when it is the same. That alone does not make the list
    // stale: the rows that repeat chamber 12 still reach the question.
    choose(Side::Origem, origem, 0);
    choose(Side::Destino, destino, 0);
    // Drops what the preparation said, so only the messages of transferir() are compared.
    m_dialogs->clear();
    m_dialogs->answerMessage(confirm ? StandardDialogs::Answer::Yes : StandardDialogs::Answer::No);
    bool silent = false;
    // A SilentAbort stops the action after its message has been shown. Returning no value is the
    // other way of not transferring, and each row says which one it expects.
    try {
        QCOMPARE(m_transfer->transferir({}), std::optional<int>());
    } catch (const Platform::SilentAbort &) {
        silent = true;
    }
    QCOMPARE(silent, aborted);
    QCOMPARE(m_dialogs->messages(), messages);
    // No addressing was closed, so no box left its place.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa WHERE data_saida IS NOT NULL")), 0);
}

void tst_ChamberTransfer::destinationChamber_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("message");

    // An inactive chamber may be emptied but not filled: code 14 is accepted as the origin and
    // refused as the destination, with the same words as an unknown chamber.
    QTest::newRow("destination active") << Side::Destino << qint64(13) << true << QString();
    QTest::newRow("destination inactive") << Side::Destino << qint64(14) << false
                                          << QStringLiteral("Câmara de Destino Inexistente! ");
    QTest::newRow("destination unknown") << Side::Destino << qint64(99) << false
                                         << QStringLiteral("Câmara de Destino Inexistente! ");
    QTest::newRow("origin inactive") << Side::Origem << qint64(14) << true << QString();
    QTest::newRow("origin unknown") << Side::Origem << qint64(99) << false
                                    << QStringLiteral("Câmara de Origem Inexistente! ");
}

void tst_ChamberTransfer::destinationChamber()
{
    QFETCH(Side, side);
    QFETCH(qint64, code);
    QFETCH(bool, found);
    QFETCH(QString, message);

    // Starts from a valid chamber, so the checks can tell what a failed lookup clears from what it
    // keeps: the code becomes 0 and the description empty, but the id is still 100.
    choose(side, 12, 0);
    m_dialogs->clear();
    m_transfer->setChamberCode(side, code);
    QCOMPARE(m_transfer->leaveChamber(side), found);
    QCOMPARE(m_dialogs->messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    const Transfers::Place &p = m_transfer->place(side);
    QCOMPARE(p.codigoCamara, found ? code : 0);
    if (!found) {
        QCOMPARE(p.descricaoCamara, QString());
        QCOMPARE(p.idCamara, 100.0); // as it was
    }
}

// Address 102 of chamber 12 exists but is blocked. As a destination it is refused by the rules,
// whose message is recorded in m_messages, and the address is reset to code 0, description "-" and
// id 0. The earlier address, id 2000, must not remain in force.
void tst_ChamberTransfer::blockedDestinationAddressIsDropped()
{
    choose(Side::Destino, 13, 101);
    QCOMPARE(m_transfer->place(Side::Destino).idEndereco, 2000.0);
    m_transfer->setChamberCode(Side::Destino, 12);
    QVERIFY(m_transfer->leaveChamber(Side::Destino));
    m_transfer->setAddressCode(Side::Destino, 102);
    QVERIFY_THROWS_EXCEPTION(Platform::SilentAbort, m_transfer->leaveAddress(Side::Destino));
    QCOMPARE(m_messages->said, QStringList{QStringLiteral(
                                   "box: Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: "
                                   "\"Manutenção\" !")});
    const Transfers::Place &p = m_transfer->place(Side::Destino);
    QCOMPARE(p.codigoEndereco, 0);
    QCOMPARE(p.descricaoEndereco, QStringLiteral("-"));
    QCOMPARE(p.idEndereco, 0.0);
}

// An unknown address is reported through the transfer's own dialogs, not by the rules, and also
// ends in a SilentAbort. The id 1000 of the address chosen before is cleared.
void tst_ChamberTransfer::addressNotFound()
{
    choose(Side::Origem, 12, 101);
    m_transfer->setAddressCode(Side::Origem, 103); // an address of chamber 16 only
    QVERIFY_THROWS_EXCEPTION(Platform::SilentAbort, m_transfer->leaveAddress(Side::Origem));
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("Endereço não localizado para a Câmara Informada!")});
    QCOMPARE(m_transfer->place(Side::Origem).idEndereco, 0.0);
    QCOMPARE(m_transfer->place(Side::Origem).descricaoEndereco, QStringLiteral("-"));
    // The blocked origin address may be listed: only the destination is tested.
    m_transfer->setAddressCode(Side::Origem, 102);
    // The same address 102 that is refused as a destination raises nothing here and gives its id,
    // 1001.
    m_transfer->leaveAddress(Side::Origem);
    QCOMPARE(m_transfer->place(Side::Origem).idEndereco, 1001.0);
}

void tst_ChamberTransfer::addressLookupNeedsTheChamber()
{
    // No chamber has been chosen yet, so there is nothing to limit the addresses to: the message
    // is shown and no statement is returned.
    QVERIFY_THROWS_EXCEPTION(Platform::SilentAbort, m_transfer->addressLookupSql(Side::Destino));
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("É Necessário Informar a Câmara de Destino!")});
    choose(Side::Destino, 13, 0);
    Platform::Query q;
    // The lookup gives only the text of the statement; the caller runs it and finds the code in
    // the first column.
    q.setSql(m_transfer->addressLookupSql(Side::Destino));
    q.open();
    QStringList codes;
    for (; !q.eof(); q.next())
        codes << q.field(0).asString();
    // Only the address of chamber 13, although chamber 12 has a 101 of its own.
    QCOMPARE(codes, QStringList{QStringLiteral("101")});
    q.setSql(m_transfer->chamberLookupSql(Side::Origem));
    q.open();
    codes.clear();
    for (; !q.eof(); q.next())
        codes << q.field(0).asString();
    // The lookup offers less than the field accepts: inactive chamber 14 can be typed as the
    // origin but is not listed. Chamber 15, which has boxes but no address set up, is not listed
    // either.
    QCOMPARE(codes, (QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("16")}));
}

QTEST_MAIN(tst_ChamberTransfer)
#include "tst_chambertransfer.moc"
