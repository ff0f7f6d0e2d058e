// A reading's checks against another workstation's uncommitted placing of a box, on
// the fixture's plant (ErpTestDatabase::insertPlant) with chamber 200's addresses
// 2001 (mixing allowed) and 2002 (mixing forbidden), both empty, and a layout for
// labels of 11 characters. The other workstation is a second connection in the middle
// of its own reading: its locks taken as a reading takes them, its addressing written,
// not yet committed. Both connections wait a short while for another's lock, so the
// reading fails as the operator would see it instead of waiting for a commit that
// this process would give only afterwards.
#include "addressing/logic/labelreading.h"
#include "services/checklocks.h"
#include "sql/connection.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"
#include "support/testengine.h"

#include <QtTest>

using Addressing::LabelReading;
using Addressing::ReadingResult;
using Platform::Query;

namespace {

constexpr int kPicanha = 1000; // product 7
constexpr int kAlcatra = 1001; // product 8

QString label(int idLoteEntrada)
{
    return QStringLiteral("7%1").arg(idLoteEntrada, 10, 10, QLatin1Char('0'));
}

// What the operator learns of a reading.
QString told(const ReadingResult &r)
{
    switch (r.outcome) {
    case ReadingResult::Outcome::Accepted:
        return r.movedFrom ? QStringLiteral("aceita, movida de %1 / %2").arg(r.movedFrom->camara, r.movedFrom->endereco)
                           : QStringLiteral("aceita");
    case ReadingResult::Outcome::AlreadyInPlace:
        return QStringLiteral("já estava no endereço");
    case ReadingResult::Outcome::Refused:
    case ReadingResult::Outcome::AddressChosen:
        return QStringLiteral("recusada: ") + r.message;
    case ReadingResult::Outcome::DatabaseFailure:
        return QStringLiteral("falha: ") + r.message;
    }
    return QString();
}

QStringList column(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    QStringList values;
    for (; !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

const QString kBusy = QStringLiteral("falha: Registro em uso por outro usuário. Tente novamente!");

} // namespace

class tst_CheckLocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkWaitsForAnotherWorkstationsCommit_data();
    void checkWaitsForAnotherWorkstationsCommit();

private:
    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_CheckLocks::initTestCase()
{
    qputenv("ERPDB_BUSY_TIMEOUT_MS", "300");
}

void tst_CheckLocks::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    runStatements({
        QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"),
        QStringLiteral("INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'Caixa', 11)"),
        QStringLiteral("INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (3, 2, 'NUMERO_CAIXA', 1, 11)"),
        QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO "
                       "VALUES (2001, 200, 10, 102, 'Rua 2 da 13', 1, 'L', 1, 'C', 1000, 'C', 0)"),
        QStringLiteral("INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO "
                       "VALUES (2002, 200, 10, 103, 'Rua 3 da 13', 1, 'L', 0, 'C', 1000, 'C', 0)"),
        QStringLiteral("INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, "
                       "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, QUANTIDADE, PESO, TARA_TOTAL, EXPEDIDO) "
                       "SELECT 1000, '%1', 7, 10, %3, 1, 18.0, 0.8, 0 FROM dual UNION ALL "
                       "SELECT 1001, '%2', 8, 10, %3, 1, 18.0, 0.8, 0 FROM dual")
            .arg(label(kPicanha), label(kAlcatra), ErpTestDatabase::dateLiteral(45351)),
    });
}

void tst_CheckLocks::cleanup()
{
    m_db.reset();
}

void tst_CheckLocks::checkWaitsForAnotherWorkstationsCommit_data()
{
    QTest::addColumn<int>("otherBox");
    QTest::addColumn<int>("otherAddress");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("whileOpen");   // this reading while the other is not committed
    QTest::addColumn<QString>("afterCommit"); // the same reading once it is
    QTest::addColumn<QStringList>("open");    // every open addressing of chamber 200: box, address, product

    const QString mixing = QStringLiteral("recusada: Já existem 1 Caixas/Peças do Produto 0007 - Picanha endereçadas "
                                          "neste endereço, e não é permitido misturar Produtos! Por favor, verifique!");
    QTest::newRow("the mixing rule of an address") << kPicanha << 2002 << kAlcatra << 2002 << kBusy << mixing
                                                   << QStringList{"1000 2002 7"};
    QTest::newRow("the open addressing of a box")
        << kPicanha << 2001 << kPicanha << 2002 << kBusy
        << QStringLiteral("aceita, movida de Câmara 13 / Rua 2 da 13") << QStringList{"1000 2002 7"};
    QTest::newRow("the open addressing of a box, into the chamber alone")
        << kPicanha << 2002 << kPicanha << 0 << kBusy
        << QStringLiteral("aceita, movida de Câmara 13 / Rua 3 da 13") << QStringList{"1000 - 7"};
    // A server lets both go on at once; the embedded database has one writer at a time.
    QTest::newRow("another box at another address")
        << kPicanha << 2001 << kAlcatra << 2002 << (TestEngine::isPostgresql() ? QStringLiteral("aceita") : kBusy)
        << (TestEngine::isPostgresql() ? QStringLiteral("já estava no endereço") : QStringLiteral("aceita"))
        << QStringList{"1000 2001 7", "1001 2002 8"};
}

void tst_CheckLocks::checkWaitsForAnotherWorkstationsCommit()
{
    QFETCH(int, otherBox);
    QFETCH(int, otherAddress);
    QFETCH(int, box);
    QFETCH(int, address);
    QFETCH(QString, whileOpen);
    QFETCH(QString, afterCommit);
    QFETCH(QStringList, open);

    Platform::Connection other(QStringLiteral("Outra_Estacao"));
    other.adopt(m_db->open());
    LabelReading reading;
    {
        Platform::TransactionGuard placing(other);
        CheckLocks::lockOneBox(other, otherAddress);
        CheckLocks::lockBox(other, otherBox);
        Query write(other.alias());
        write.setSql(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, "
                                    "ID_LOTE_ENTRADA, ID_ENDERECO_ALMOXARIFADO, OPERACAO) "
                                    "VALUES (500, 200, :caixa, :endereco, 'E')"));
        write.setInteger(QStringLiteral("caixa"), otherBox);
        write.setInteger(QStringLiteral("endereco"), otherAddress);
        write.exec();

        QCOMPARE(told(reading.read(label(box), 200, address)), whileOpen);
        placing.commit();
    }
    QCOMPARE(told(reading.read(label(box), 200, address)), afterCommit);
    QCOMPARE(column(QStringLiteral("SELECT e.id_lote_entrada || ' ' || NVL(TO_CHAR(e.id_endereco_almoxarifado), '-') "
                                   "|| ' ' || l.sequencial_produto FROM torvi_pcp.enderecamento_caixa e, "
                                   "torvi_pcp.lote_entrada l WHERE l.id_lote_entrada = e.id_lote_entrada "
                                   "AND e.data_saida IS NULL AND e.id_camara = 200 AND e.id_lote_entrada >= 1000 "
                                   "ORDER BY e.id_lote_entrada")),
             open);
}

QTEST_GUILESS_MAIN(tst_CheckLocks)
#include "tst_checklocks.moc"
