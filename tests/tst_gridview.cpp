// The grid over a query: rows on demand, dynamic filters on and off; the group box
// around a screen's grid and panel draws as the style does.
#include "platform/cachedgroupbox.h"
#include "platform/gridview.h"
#include "platform/query.h"
#include "platform/querymodel.h"
#include "platform/standarddialogs.h"
#include "services/utorvi.h"
#include "support/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QVBoxLayout>
#include <QTableView>
#include <QtTest>

using namespace Platform;

class tst_GridView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsComeOnDemand();
    void dynamicFilters_data();
    void dynamicFilters();
    void closedQueryChangesOnlyTheOptions();
    void groupBoxDrawsAsTheStyleDoes();

private:
    std::unique_ptr<TestDatabase> m_db;
    ScriptedDialogs *m_dialogs = nullptr;
};

void tst_GridView::init()
{
    m_db = std::make_unique<TestDatabase>();
    Query q;
    q.setSql(QStringLiteral("CREATE TABLE torvi.CAIXA (NUMERO VARCHAR2(20), PRODUTO VARCHAR2(40), DATA DATE)"));
    q.exec();
    m_db->connection->startTransaction();
    q.setSql(QStringLiteral("INSERT INTO torvi.caixa VALUES (:n, :p, :d)"));
    for (int i = 0; i < 1000; ++i) {
        q.setText(QStringLiteral("n"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')));
        q.setText(QStringLiteral("p"), i % 10 == 0 ? QStringLiteral("Picanha") : QStringLiteral("Coxa"));
        q.setDateTime(QStringLiteral("d"), QDateTime(QDate(2026, 12, 1 + i % 10), QTime(0, 0)));
        q.exec();
    }
    m_db->connection->commit();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
}

void tst_GridView::cleanup()
{
    StandardDialogs::install(nullptr);
    m_db.reset();
}

void tst_GridView::rowsComeOnDemand()
{
    Query q;
    q.setSql(QStringLiteral("select numero, produto, data from torvi.caixa order by numero"));
    q.open();
    QueryModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setBatchSize(100);
    model.refresh();
    QVERIFY(model.rowCount() >= 100 && model.rowCount() < 1000);
    QCOMPARE(model.rowCount() % 100, 0);
    QVERIFY(model.canFetchMore());
    const int before = model.rowCount();
    model.fetchMore();
    QVERIFY(model.rowCount() > before);
    QCOMPARE(model.index(150, 0).data().toString(), QStringLiteral("00000000150"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("01/12/2026"));
    model.fetchAll();
    QCOMPARE(model.rowCount(), 1000);
    QVERIFY(!model.canFetchMore());
    q.close();
    model.refresh();
    QCOMPARE(model.rowCount(), 0);
}

void tst_GridView::dynamicFilters_data()
{
    QTest::addColumn<bool>("warn");
    QTest::newRow("with the warning") << true;
    QTest::newRow("without it") << false;
}

void tst_GridView::dynamicFilters()
{
    QFETCH(bool, warn);
    Query q;
    q.setSql(QStringLiteral("select numero, produto from torvi.caixa order by numero"));
    q.open();
    QueryModel model(&q);
    GridView view;
    view.setModel(&model);
    model.refresh();
    QVERIFY(view.gridMode());
    QVERIFY(model.rowCount() < 1000);

    U_TORVI::Pr_FiltrosDinamicos(view, true, warn, true);
    QCOMPARE(m_dialogs->messages().size(), warn ? 1 : 0);
    QVERIFY(!view.gridMode());
    QVERIFY(view.columnsFilterable());
    QCOMPARE(model.rowCount(), 1000);
    view.setColumnFilter(1, QStringLiteral("pica"));
    QCOMPARE(view.visibleRowCount(), 100);
    view.table()->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(view.table()->model()->index(0, 0).data().toString(), QStringLiteral("00000000990"));

    U_TORVI::Pr_FiltrosDinamicos(view, false, false, true);
    QVERIFY(view.gridMode());
    QVERIFY(!view.columnsFilterable());
    QCOMPARE(view.visibleRowCount(), 1000);
    QCOMPARE(view.table()->model()->index(0, 0).data().toString(), QStringLiteral("00000000000"));
    QCOMPARE(view.table()->currentIndex().row(), 0);
}

void tst_GridView::closedQueryChangesOnlyTheOptions()
{
    Query q;
    q.setSql(QStringLiteral("select numero from torvi.caixa"));
    QueryModel model(&q);
    GridView view;
    view.setModel(&model);
    U_TORVI::Pr_FiltrosDinamicos(view, true, false, true);
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(view.columnsFilterable());
    QVERIFY(!view.gridMode());
    QVERIFY(!q.isOpen());
    QVERIFY(!view.table()->currentIndex().isValid());
}

void tst_GridView::groupBoxDrawsAsTheStyleDoes()
{
    // The same box drawn by the style each time and from the copy, through a text
    // changed inside, a new size and a disabled state.
    QGroupBox plain(QStringLiteral("Última Etiqueta"));
    CachedGroupBox cached(QStringLiteral("Última Etiqueta"));
    const QList<QGroupBox *> boxes = {&plain, &cached};
    QList<QLabel *> texts;
    for (QGroupBox *box : boxes) {
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        auto *layout = new QVBoxLayout(box);
        texts.append(new QLabel(QStringLiteral("Picanha"), box));
        layout->addWidget(texts.last());
        box->resize(300, 120);
    }
    // Copying the frame's translucent pixels rounds them a level apart at most.
    auto same = [&] {
        QCoreApplication::processEvents();
        const QImage drawn = plain.grab().toImage();
        const QImage copied = cached.grab().toImage();
        if (drawn.size() != copied.size())
            return false;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = copied.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1
                    || std::abs(qBlue(a) - qBlue(b)) > 1)
                    return false;
            }
        }
        return true;
    };
    QVERIFY(same());
    for (QLabel *text : std::as_const(texts))
        text->setText(QStringLiteral("Coxa e sobrecoxa"));
    QVERIFY(same());
    for (QGroupBox *box : boxes)
        box->resize(420, 90);
    QVERIFY(same());
    for (QGroupBox *box : boxes)
        box->setEnabled(false);
    QVERIFY(same());
}

QTEST_MAIN(tst_GridView)
#include "tst_gridview.moc"
