// The address rules on the embedded database: the block of an address, the mixing of
// products in an address, and the capacity check. The fixture's plant (see
// ErpTestDatabase::insertPlant): chamber 100 with address 1000 (code 101, one
// product only, collective of 40) holding box 1 of product 7 and box 2 of product 8,
// and address 1001 (single box, blocked for "Manutenção"); chamber 200 with address
// 2000 (mixing allowed); box 3 of product 8 without a place; box 4, shipped, with
// box 1's number.
#include "addressing/logic/addressrules.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"

#include <QtTest>

using Addressing::AddressRules;
using Outcome = AddressRules::Capacity::Outcome;

// Lets the enum travel as a column value: addColumn and QFETCH pass it through Qt's meta-type
// system. The macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(Outcome)

namespace {

// The refusal text the mixing rows expect. The count takes in all the boxes found, while the
// product is just one that differs, so with a count of 2 one box may be of another product.
QString mixingMessage(int count, const QString &product)
{
    return QStringLiteral("Já existem %1 Caixas/Peças do Produto %2 endereçadas neste endereço, e não é permitido "
                          "misturar Produtos! Por favor, verifique!")
        .arg(count)
        .arg(product);
}

const QString kPicanha = QStringLiteral("0007 - Picanha");
const QString kAlcatra = QStringLiteral("0008 - Alcatra");
const QString kBox1 = QStringLiteral("12345678901"); // product 7, also on shipped box 4
const QString kBox2 = QStringLiteral("12345678902"); // product 8
const QString kBox3 = QStringLiteral("12345678903"); // product 8, no place
// Ends the stay of box 2 in address 1000 without touching the box row, which leaves box 1, of
// product 7, alone there.
const QString kCloseBox2 = QStringLiteral(
    "UPDATE torvi_pcp.enderecamento_caixa SET data_saida = 45353 WHERE id_enderecamento_caixa = 2");
// Changes the situation alone; the block's history record stays, so rows using this also show that
// an old record doesn't block by itself.
const QString kReleaseAddress1001 = QStringLiteral(
    "UPDATE torvi_mat.endereco_almoxarifado SET situacao = 'L' WHERE id_endereco_almoxarifado = 1001");

} // namespace

// Table-driven tests: each _data function gives rows of arguments and expected answers, often with
// SQL to run first, and the function of the same name runs once per row. Qt Test calls init before
// and cleanup after every run, so a row starts from the untouched plant and its setup can't reach
// the next. The expected texts are compared whole.
class tst_AddressRules : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void blockReason_data();
    void blockReason();
    void blockMessage_data();
    void blockMessage();
    void mixing_data();
    void mixing();
    void mixingLeavesItsQueryClosed();
    void capacity_data();
    void capacity();

private:
    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_AddressRules::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

// Destroys the old database before init builds the next. Without this, the assignment in init
// would construct the new one while the old one still existed.
void tst_AddressRules::cleanup()
{
    m_db.reset();
}

void tst_AddressRules::blockReason_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<double>("address");
    QTest::addColumn<QString>("reason"); // null: the address may be used

    QTest::newRow("free address") << QStringList() << 1000.0 << QString();
    QTest::newRow("blocked with a record") << QStringList() << 1001.0 << QStringLiteral("Manutenção");
    // Record 2 is dated 45360.25 and record 3 45340, so the higher id is the older one; the reason
    // of record 2 must win.
    QTest::newRow("newest record by date, not by id")
        << QStringList{QStringLiteral("INSERT INTO torvi_mat.MOTIVO_BLOQUEIO_ENDERECO VALUES (2, 'Limpeza')"),
                       QStringLiteral("INSERT INTO torvi_mat.MOTIVO_BLOQUEIO_ENDERECO VALUES (3, 'Inventário')"),
                       QStringLiteral("INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO VALUES "
                                      "(2, 1001, 2, 'B', 45360.25, 'ADM', NULL)"),
                       QStringLiteral("INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO VALUES "
                                      "(3, 1001, 3, 'B', 45340, 'ADM', NULL)")}
        << 1001.0 << QStringLiteral("Limpeza");
    QTest::newRow("release records do not count")
        << QStringList{QStringLiteral("INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO VALUES "
                                      "(2, 1001, 1, 'L', 45360, 'ADM', NULL)")}
        << 1001.0 << QStringLiteral("Manutenção");
    // The situation alone gives no reason: with no history record for address 1000 the answer is
    // empty, though the address is marked blocked.
    QTest::newRow("blocked without a record")
        << QStringList{QStringLiteral(
               "UPDATE torvi_mat.endereco_almoxarifado SET situacao = 'B' WHERE id_endereco_almoxarifado = 1000")}
        << 1000.0 << QString();
    QTest::newRow("old records, released since") << QStringList{kReleaseAddress1001} << 1001.0 << QString();
    QTest::newRow("only release records")
        << QStringList{QStringLiteral("UPDATE torvi_mat.historico_bloqueio_endereco SET tipo = 'L'")} << 1001.0
        << QString();
    QTest::newRow("unknown address") << QStringList() << 999999.0 << QString();
    QTest::newRow("no address") << QStringList() << 0.0 << QString();
}

void tst_AddressRules::blockReason()
{
    QFETCH(QStringList, setup);
    QFETCH(double, address);
    QFETCH(QString, reason);

    runStatements(setup);
    const std::optional<QString> found = AddressRules::blockReason(address);
    // A null reason in the row stands for no value at all; the text is compared only when there is
    // one to dereference.
    QCOMPARE(found.has_value(), !reason.isNull());
    if (found)
        QCOMPARE(*found, reason);
}

void tst_AddressRules::blockMessage_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");

    const QString start = QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: "
                                         "\"Manutenção\"");
    QTest::newRow("S: standard error box") << QStringLiteral("S") << start + QStringLiteral(" !");
    QTest::newRow("N: operator dialog") << QStringLiteral("N") << start + QStringLiteral(" ! Por favor, verifique!");
    // The comparison is case-sensitive: a small s does not count as S and gets the longer text.
    QTest::newRow("any other value: operator dialog")
        << QStringLiteral("s") << start + QStringLiteral(" ! Por favor, verifique!");
}

void tst_AddressRules::blockMessage()
{
    QFETCH(QString, form);
    QFETCH(QString, message);

    QCOMPARE(AddressRules::blockMessage(QStringLiteral("Manutenção"), form), message);
}

void tst_AddressRules::mixing_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<double>("chamber");
    QTest::addColumn<double>("address");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("refusal"); // null: allowed

    // Box 3 is of product 8. Address 1000 holds one box of product 7 and one of product 8: the
    // first causes the refusal and is named, but the count is 2.
    QTest::newRow("another product: the count covers every product")
        << QStringList() << 100.0 << 1000.0 << kBox3 << mixingMessage(2, kPicanha);
    QTest::newRow("a number without a box row is not refused here")
        << QStringList() << 100.0 << 1000.0 << QStringLiteral("99999999999") << QString();
    QTest::newRow("same product, however many boxes")
        << QStringList{QStringLiteral("UPDATE torvi_pcp.lote_entrada SET sequencial_produto = 7 "
                                      "WHERE id_lote_entrada = 2")}
        << 100.0 << 1000.0 << kBox1 << QString();
    // In this row and the next two, box 2 would refuse product 7 if it were still counted.
    QTest::newRow("closed addressings ignored") << QStringList{kCloseBox2} << 100.0 << 1000.0 << kBox1 << QString();
    QTest::newRow("cancelled boxes ignored")
        << QStringList{QStringLiteral("UPDATE torvi_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 2")}
        << 100.0 << 1000.0 << kBox1 << QString();
    QTest::newRow("boxes consumed by a requisition ignored")
        << QStringList{QStringLiteral("UPDATE torvi_pcp.lote_entrada SET id_requisicao_produto_item = 5 "
                                      "WHERE id_lote_entrada = 2")}
        << 100.0 << 1000.0 << kBox1 << QString();
    // Box 2 drops out and the count goes from 2 to 1; box 1, of product 7, still refuses product
    // 8.
    QTest::newRow("ignored boxes leave the count")
        << QStringList{QStringLiteral("UPDATE torvi_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 2")}
        << 100.0 << 1000.0 << kBox3 << mixingMessage(1, kPicanha);
    // Box 3, of product 8, is put there first, so the acceptance of product 7 comes from the
    // setting and not from an empty address.
    QTest::newRow("address allowing mixing")
        << QStringList{QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, "
                                      "ID_LOTE_ENTRADA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, OPERACAO) "
                                      "VALUES (3, 3, 200, 2000, 'E')")}
        << 200.0 << 2000.0 << kBox1 << QString();
    // Again a box of product 8 is placed first, this time in address 1001, which would refuse
    // product 7 if a null setting meant no mixing.
    QTest::newRow("a null setting allows mixing")
        << QStringList{QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, "
                                      "ID_LOTE_ENTRADA, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, OPERACAO) "
                                      "VALUES (3, 3, 100, 1001, 'E')")}
        << 100.0 << 1001.0 << kBox1 << QString();
    QTest::newRow("another address of the chamber is not looked at")
        << QStringList() << 100.0 << 1001.0 << kBox3 << QString();
    // Address 0 widens the search to the whole chamber, which finds boxes 1 and 2 in address 1000.
    QTest::newRow("address 0: every address of the chamber")
        << QStringList() << 100.0 << 0.0 << kBox3 << mixingMessage(2, kPicanha);
    // Having product 7 in the chamber already doesn't help: box 2, of product 8, differs and is
    // the one named.
    QTest::newRow("address 0, the product already there elsewhere still refused")
        << QStringList() << 100.0 << 0.0 << kBox1 << mixingMessage(2, kAlcatra);
    QTest::newRow("address 0: addressings without an address take no part")
        << QStringList{QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET id_endereco_almoxarifado = NULL")}
        << 100.0 << 0.0 << kBox3 << QString();
    QTest::newRow("another chamber's boxes are not looked at")
        << QStringList() << 200.0 << 0.0 << kBox3 << QString();
    // Boxes 1 and 4 share a number, and box 4 is made product 8. Box 2 is closed, so the address
    // holds product 7 alone: acceptance shows that the number was read as box 1, since product 8
    // would be refused.
    QTest::newRow("a reused number: the unshipped row's product counts")
        << QStringList{kCloseBox2,
                       QStringLiteral("UPDATE torvi_pcp.lote_entrada SET sequencial_produto = 8 "
                                      "WHERE id_lote_entrada = 4")}
        << 100.0 << 1000.0 << kBox1 << QString();
    // With box 4 no longer shipped both rows qualify, and the refusal shows that box 4's product 8
    // was taken. The count is 1, box 1 being the only one left in the address.
    QTest::newRow("a reused number: the latest production counts")
        << QStringList{kCloseBox2,
                       QStringLiteral("UPDATE torvi_pcp.lote_entrada SET expedido = 0, sequencial_produto = 8 "
                                      "WHERE id_lote_entrada = 4")}
        << 100.0 << 1000.0 << kBox1 << mixingMessage(1, kPicanha);
}

void tst_AddressRules::mixing()
{
    QFETCH(QStringList, setup);
    QFETCH(double, chamber);
    QFETCH(double, address);
    QFETCH(QString, box);
    QFETCH(QString, refusal);

    runStatements(setup);
    AddressRules rules;
    const std::optional<QString> found = rules.mixingRefusal(chamber, address, box);
    // Null and empty QStrings compare equal, so this line alone would take an empty refusal for
    // none; the next one tells them apart.
    QCOMPARE(found.value_or(QString()), refusal);
    QCOMPARE(found.has_value(), !refusal.isNull());
}

// One object serves both calls, one that refuses and one that finds nothing, because the query
// must be closed on either way out.
void tst_AddressRules::mixingLeavesItsQueryClosed()
{
    AddressRules rules;
    QVERIFY(rules.mixingRefusal(100, 1000, kBox3).has_value());
    QVERIFY(!rules.Q_ValidaPermiteMisturarProdutos.isOpen());
    QVERIFY(!rules.mixingRefusal(200, 0, kBox3).has_value());
    QVERIFY(!rules.Q_ValidaPermiteMisturarProdutos.isOpen());
}

void tst_AddressRules::capacity_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<double>("chamber");
    QTest::addColumn<double>("address");
    QTest::addColumn<bool>("informarEndereco");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");

    // Puts the assignments into the SQL as they are, so text values need their own quotes, as in
    // modo_armazenagem = 'P'.
    auto set = [](const QString &assignments, int address) {
        return QStringLiteral("UPDATE torvi_mat.endereco_almoxarifado SET %1 WHERE id_endereco_almoxarifado = %2")
            .arg(assignments)
            .arg(address);
    };

    QTest::newRow("no address, none demanded") << QStringList() << 100.0 << 0.0 << false << Outcome::Accepted
                                               << QString();
    QTest::newRow("no address, the company demands one")
        << QStringList() << 100.0 << 0.0 << true << Outcome::Refused
        << QStringLiteral("Atenção! Endereço não informado!");
    QTest::newRow("blocked")
        << QStringList() << 100.0 << 1001.0 << false << Outcome::Blocked
        << QStringLiteral("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"Manutenção\" ! "
                          "Por favor, verifique!");
    QTest::newRow("inactive") << QStringList{set(QStringLiteral("ativo = 0"), 1000)} << 100.0 << 1000.0 << false
                              << Outcome::Refused
                              << QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!");
    QTest::newRow("another chamber's address")
        << QStringList() << 200.0 << 1000.0 << false << Outcome::Refused
        << QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!");
    QTest::newRow("stores pallets")
        << QStringList{set(QStringLiteral("modo_armazenagem = 'P'"), 1000)} << 100.0 << 1000.0 << false
        << Outcome::Refused
        << QStringLiteral("Não é permitido endereçar Caixas/Peças em Endereços configurados para Armazenar Pallets! "
                          "Por favor, verifique!");
    // Address 1000 already holds two boxes, so making it single is enough for a refusal. The
    // message shows the code 101, not the id 1000.
    QTest::newRow("single box, taken")
        << QStringList{set(QStringLiteral("tipo_endereco = 'U'"), 1000)} << 100.0 << 1000.0 << false
        << Outcome::Refused
        << QStringLiteral("Operação não permitida! O Endereço 101 é do tipo Único e já existe uma caixa endereçada!");
    // The address must be released first, or the block would answer before the allocation is
    // looked at. It holds no box: the alocado flag alone refuses.
    QTest::newRow("single box, allocated")
        << QStringList{kReleaseAddress1001, set(QStringLiteral("alocado = 1"), 1001)} << 100.0 << 1001.0 << false
        << Outcome::Refused << QStringLiteral("Operação não permitida! Endereço já alocado!");
    QTest::newRow("single box, free") << QStringList{kReleaseAddress1001} << 100.0 << 1001.0 << false
                                      << Outcome::Accepted << QString();
    // Capacity goes from 40 down to 2 with 2 boxes inside: being equal to the limit is already
    // full.
    QTest::newRow("collective, full")
        << QStringList{set(QStringLiteral("numero_posicoes = 2"), 1000)} << 100.0 << 1000.0 << false
        << Outcome::Refused
        << QStringLiteral("Operação não permitida! O Endereço 101 é do tipo Coletivo com Capacidade para 2 "
                          "Caixas/Peças, e já existem 2 Caixas/Peças endereçadas!");
    // The limit is 2 again, but box 2 is left out, so 1 is below 2 and there is room for one more.
    QTest::newRow("collective, a box released for shipping does not count")
        << QStringList{set(QStringLiteral("numero_posicoes = 2"), 1000),
                       QStringLiteral("UPDATE torvi_pcp.lote_entrada SET liberado_saida = 1 WHERE id_lote_entrada = 2")}
        << 100.0 << 1000.0 << false << Outcome::Accepted << QString();
    QTest::newRow("collective, a closed addressing does not count")
        << QStringList{set(QStringLiteral("numero_posicoes = 2"), 1000), kCloseBox2} << 100.0 << 1000.0 << false
        << Outcome::Accepted << QString();
    QTest::newRow("collective with room") << QStringList() << 100.0 << 1000.0 << true << Outcome::Accepted
                                          << QString();
}

void tst_AddressRules::capacity()
{
    QFETCH(QStringList, setup);
    QFETCH(double, chamber);
    QFETCH(double, address);
    QFETCH(bool, informarEndereco);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);

    runStatements(setup);
    AddressRules rules;
    const AddressRules::Capacity check = rules.capacity(chamber, address, informarEndereco);
    QCOMPARE(check.outcome, outcome);
    QCOMPARE(check.message, message);
    // Checked whatever the outcome: accepted, refused or blocked, the query must be closed on
    // return.
    QVERIFY(!rules.Q_ValidaEndereco.isOpen());
}

QTEST_GUILESS_MAIN(tst_AddressRules)
#include "tst_addressrules.moc"
