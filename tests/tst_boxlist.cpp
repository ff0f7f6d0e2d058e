// The addressing list without a window: the whole chamber, read product by product,
// lists exactly the groups of the designed grouped statement, and its totals.
#include "addressing/logic/boxlist.h"
#include "sql/querymodel.h"
#include "support/erptestdatabase.h"

#include <QtTest>

#include <algorithm>

using Addressing::BoxList;
using Platform::Query;

namespace {

// Chamber 12 of the small plant holds boxes 1 (number 12345678901, product 7,
// IMPORTADO 1) and 2 at address 1000 "Rua 1", both addressed on day 45352 by ADM;
// box 4 is another box with box 1's number and product.
void exec(const QString &sql)
{
    Query q;
    q.setSql(withDates(sql));
    q.exec();
}

void addressBox(const QString &values)
{
    exec(QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
                        "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO, IMPORTADO) VALUES (")
         + values + u')');
}

const QStringList kColumns = {
    QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("DATA"),
    QStringLiteral("USUARIO"), QStringLiteral("NUMERO_CAIXA"), QStringLiteral("IMPORTADO"),
    QStringLiteral("DESCRICAO_ENDERECO_ALMOXARIFAD"), QStringLiteral("ID_ENDERECAMENTO_CAIXA"),
};

QString rowText(const std::function<QVariant(const QString &)> &value)
{
    QStringList cells;
    for (const QString &column : kColumns) {
        // The list shows its day as a date; the statement alone gives a day number.
        const QVariant v = value(column);
        cells.append(column == QStringLiteral("DATA")
                         ? Platform::Field(column, v).asDateTime().date().toString(Qt::ISODate)
                         : Platform::QueryModel::displayText(v));
    }
    return cells.join(u'|');
}

QStringList listedRows(BoxList &list)
{
    list.model()->fetchAll();
    QStringList rows;
    for (int r = 0; r < list.model()->rowCount(); ++r)
        rows.append(rowText([&](const QString &column) { return list.model()->value(r, column); }));
    return rows;
}

// The designed statement, grouped, run as it stands.
QStringList groupedRows(const BoxList &list)
{
    Query q;
    q.setSql(list.designText());
    q.setInteger(QStringLiteral("codigo_camara"), 12);
    q.setFloat(QStringLiteral("id_endereco_almoxarifado"), 0);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows.append(rowText([&](const QString &column) { return q.field(column).value(); }));
    return rows;
}

} // namespace

class tst_BoxList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeChamberListsTheGroups_data();
    void wholeChamberListsTheGroups();

private:
    std::unique_ptr<ErpTestDatabase> m_db;
};

void tst_BoxList::init()
{
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
}

void tst_BoxList::cleanup()
{
    m_db.reset();
}

void tst_BoxList::wholeChamberListsTheGroups_data()
{
    QTest::addColumn<QStringList>("addressings"); // values of new addressings, box 4's unless told
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("importados");
    QTest::addColumn<int>("importadosAtAddress"); // at address 1000

    QTest::newRow("nothing added") << QStringList{} << 2 << 1 << 1;
    QTest::newRow("same group as box 1") << QStringList{QStringLiteral("20, 4, 100, 1000, 'E', 45352.5, 'ADM', 1")}
                                         << 2 << 2 << 2;
    QTest::newRow("same group, lower id") << QStringList{QStringLiteral("0, 4, 100, 1000, 'E', 45352.5, 'ADM', 1")}
                                          << 2 << 2 << 2;
    QTest::newRow("another day") << QStringList{QStringLiteral("20, 4, 100, 1000, 'E', 45353.5, 'ADM', 1")} << 3 << 2
                                 << 2;
    QTest::newRow("another user") << QStringList{QStringLiteral("20, 4, 100, 1000, 'E', 45352.5, 'OUTRO', 1")} << 3
                                  << 2 << 2;
    QTest::newRow("not imported") << QStringList{QStringLiteral("20, 4, 100, 1000, 'E', 45352.5, 'ADM', NULL")} << 3
                                  << 1 << 1;
    QTest::newRow("another address") << QStringList{QStringLiteral("20, 4, 100, 1001, 'E', 45352.5, 'ADM', 1")} << 3
                                     << 2 << 1;
    QTest::newRow("no address twice, no user twice")
        << QStringList{QStringLiteral("20, 4, 100, NULL, 'E', 45352.5, NULL, NULL"),
                       QStringLiteral("21, 4, 100, NULL, 'E', 45352.7, NULL, NULL")}
        << 3 << 1 << 1;
    QTest::newRow("box 2 again, same group")
        << QStringList{QStringLiteral("20, 2, 100, 1000, 'E', 45352.5, 'ADM', NULL")} << 2 << 1 << 1;
    QTest::newRow("box 1 again, another user")
        << QStringList{QStringLiteral("20, 1, 100, 1000, 'E', 45352.5, 'OUTRO', NULL")} << 3 << 1 << 1;
    QTest::newRow("its place is another chamber")
        << QStringList{QStringLiteral("20, 4, 200, 2000, 'E', 45352.5, 'ADM', 1")} << 2 << 1 << 1;
}

void tst_BoxList::wholeChamberListsTheGroups()
{
    QFETCH(QStringList, addressings);
    QFETCH(int, rows);
    QFETCH(int, importados);
    QFETCH(int, importadosAtAddress);
    for (const QString &values : std::as_const(addressings))
        addressBox(values);

    BoxList list;
    list.setDateFilter(false);
    list.open({12, 0, std::nullopt});
    const QStringList listed = listedRows(list);
    const QStringList grouped = groupedRows(list);
    QCOMPARE(listed.size(), rows);
    // Rows that tie on every ordered column may come in either order.
    QStringList sortedListed = listed, sortedGrouped = grouped;
    sortedListed.sort();
    sortedGrouped.sort();
    QCOMPARE(sortedListed, sortedGrouped);
    // Ascending with NULLs last, as the server sorts.
    auto before = [](const QString &a, const QString &b) {
        const QStringList x = a.split(u'|').mid(0, 6);
        const QStringList y = b.split(u'|').mid(0, 6);
        for (int i = 0; i < x.size(); ++i) {
            if (x[i] == y[i])
                continue;
            if (x[i].isEmpty() || y[i].isEmpty())
                return y[i].isEmpty();
            return x[i] < y[i];
        }
        return false;
    };
    QVERIFY(std::is_sorted(listed.cbegin(), listed.cend(), before));

    QCOMPARE(list.qtdeCaixas().toInt(), rows);
    QCOMPARE(list.qtdeImportado(), importados);
    qint64 newest = 0;
    for (const QString &row : listed)
        newest = std::max(newest, row.section(u'|', 7, 7).toLongLong());
    QCOMPARE(list.idUltima().toLongLong(), newest);

    // An address selects the designed statement, with the same rows for that address.
    list.open({12, 1000, std::nullopt});
    const QStringList atAddress = listedRows(list);
    QStringList expected;
    for (const QString &row : grouped) {
        if (row.section(u'|', 6, 6) == QStringLiteral("Rua 1"))
            expected.append(row);
    }
    QCOMPARE(atAddress, expected);
    // Its totals are the address's own, as the designed statement counts them.
    QCOMPARE(list.qtdeCaixas().toInt(), expected.size());
    QCOMPARE(list.qtdeImportado(), importadosAtAddress);
    qint64 newestAtAddress = 0;
    for (const QString &row : std::as_const(expected))
        newestAtAddress = std::max(newestAtAddress, row.section(u'|', 7, 7).toLongLong());
    QCOMPARE(list.idUltima().toLongLong(), newestAtAddress);

    // The day's list carries that day's totals; another day on the same list, that day's.
    list.setDateFilter(true);
    for (const QDate day : {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 1)}) {
        list.open({12, 0, day});
        QStringList ofTheDay = listedRows(list);
        QStringList expectedOfTheDay;
        for (const QString &row : grouped) {
            if (row.section(u'|', 2, 2) == day.toString(Qt::ISODate))
                expectedOfTheDay.append(row);
        }
        ofTheDay.sort();
        expectedOfTheDay.sort();
        QCOMPARE(ofTheDay, expectedOfTheDay);
        if (expectedOfTheDay.isEmpty()) {
            QVERIFY(list.qtdeCaixas().isNull());
            continue;
        }
        QCOMPARE(list.qtdeCaixas().toInt(), expectedOfTheDay.size());
        qint64 newestOfTheDay = 0;
        for (const QString &row : std::as_const(expectedOfTheDay))
            newestOfTheDay = std::max(newestOfTheDay, row.section(u'|', 7, 7).toLongLong());
        QCOMPARE(list.idUltima().toLongLong(), newestOfTheDay);
    }
    list.setDateFilter(false);

    // An address without boxes lists nothing and has no totals.
    list.open({12, 999999, std::nullopt});
    QCOMPARE(listedRows(list), QStringList());
    QVERIFY(list.qtdeCaixas().isNull());
    QVERIFY(list.idUltima().isNull());
    QCOMPARE(list.qtdeImportado(), 0);
}

QTEST_MAIN(tst_BoxList)
#include "tst_boxlist.moc"
