// The grid over a query: rows on demand, dynamic filters on and off, and what a grid
// shows after its rows change; the panel's values keep their places.
#include "platform/gridview.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "platform/valuelabel.h"
#include "services/utorvi.h"
#include "support/drawing.h"
#include "support/testdatabase.h"

#include <QAbstractItemModelTester>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace Platform;

namespace {

// A grid over the boxes, as the query lists them.
struct BoxGrid
{
    // The model is handed the query's address in the initializer, and rows are read before the
    // grid takes the model, so a new BoxGrid already holds its first rows.
    explicit BoxGrid(const QString &sql) : model(&query)
    {
        query.setSql(sql);
        query.open();
        model.refresh();
        grid.setModel(&model);
    }
    // Order matters here: members are built top down and destroyed bottom up, so the query exists
    // before the model that points to it, and the grid goes before both.
    Query query;
    QueryModel model;
    GridView grid;
};

} // namespace

// Qt Test calls init before and cleanup after each test function, and for each data row of one, so
// no test sees the rows another has changed.
class tst_GridView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsComeOnDemand();
    void rowsReadFitTheWindow();
    void dynamicFilters_data();
    void dynamicFilters();
    void closedQueryChangesOnlyTheOptions();
    void rowsThatMoveAreDrawnAgain();
    void cellChangedWithRowsWaitingIsDrawn();
    void valuesKeepTheirPlaces();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Not owned: the dialogs belong to StandardDialogs once installed, and this pointer only lets
    // a test read their messages.
    ScriptedDialogs *m_dialogs = nullptr;
};

// Fills the table with a thousand boxes whose values can be worked out from the loop index; the
// tests below rely on these numbers.
void tst_GridView::init()
{
    m_db = std::make_unique<TestDatabase>();
    Query q;
    q.setSql(QStringLiteral("CREATE TABLE torvi.CAIXA (NUMERO VARCHAR2(20), PRODUTO VARCHAR2(40), DATA DATE)"));
    q.exec();
    m_db->connection->startTransaction();
    q.setSql(QStringLiteral("INSERT INTO torvi.caixa VALUES (:n, :p, :d)"));
    for (int i = 0; i < 1000; ++i) {
        // Padding to eleven digits makes text order equal number order: 150 becomes 00000000150,
        // which is row 150 when sorted by numero.
        q.setText(QStringLiteral("n"), QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')));
        // Every tenth box, 0 to 990, is Picanha: 100 boxes in all, the last one 00000000990, as
        // dynamicFilters expects.
        q.setText(QStringLiteral("p"), i % 10 == 0 ? QStringLiteral("Picanha") : QStringLiteral("Coxa"));
        q.setDateTime(QStringLiteral("d"), QDateTime(QDate(2026, 12, 1 + i % 10), QTime(0, 0)));
        q.exec();
    }
    m_db->connection->commit();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The pointer is taken before the move, which leaves the local unique_ptr empty.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
}

void tst_GridView::cleanup()
{
    // m_dialogs keeps its old value after this and must not be used until init sets it again.
    StandardDialogs::install(nullptr);
    m_db.reset();
}

void tst_GridView::rowsComeOnDemand()
{
    Query q;
    q.setSql(QStringLiteral("select numero, produto, data from torvi.caixa order by numero"));
    q.open();
    QueryModel model(&q);
    // Watches the model for the rest of the test and turns any broken model rule, such as rows
    // inserted without the proper signals, into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Set before the refresh, so that the first read already goes by hundreds.
    model.setBatchSize(100);
    model.refresh();
    QVERIFY(model.rowCount() >= 100 && model.rowCount() < 1000);
    QCOMPARE(model.rowCount() % 100, 0);
    QVERIFY(model.canFetchMore());
    const int before = model.rowCount();
    model.fetchMore();
    QVERIFY(model.rowCount() > before);
    // Row 150 lies past a first batch of 100, so a batch repeated or put in the wrong place would
    // show another number here.
    QCOMPARE(model.index(150, 0).data().toString(), QStringLiteral("00000000150"));
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("01/12/2026"));
    model.fetchAll();
    QCOMPARE(model.rowCount(), 1000);
    QVERIFY(!model.canFetchMore());
    // Refreshing over a closed query must empty the model, not keep the rows read before.
    q.close();
    model.refresh();
    QCOMPARE(model.rowCount(), 0);
}

// A list read again after every label reads what its window shows and the next
// screen's; a window made taller still shows rows down to its bottom, and they are
// read again too.
void tst_GridView::rowsReadFitTheWindow()
{
    Query query;
    query.setSql(QStringLiteral("select numero, produto, data from torvi.caixa order by numero"));
    QueryModel model(&query);
    GridView grid;
    grid.setModel(&model);
    QTableView *table = grid.table();
    // A fixed row height lets the test work out rows from pixels: a viewport 280 high gives 280 /
    // 20 + 1 = 15, the extra one for a row cut by the bottom edge.
    table->verticalHeader()->setDefaultSectionSize(20);
    grid.setBatchFitsView(true);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Opened only once the window is exposed, so the batch is worked out from the viewport's real
    // height.
    query.open();
    model.refresh();
    const int shown = table->viewport()->height() / 20 + 1;
    QVERIFY(shown > 8);
    QVERIFY(model.rowCount() >= shown);
    QVERIFY(model.rowCount() <= 2 * shown);

    grid.resize(400, 1500);
    // Nothing refreshes the model here: the taller view has to get the missing rows itself, while
    // the macro runs the event loop until a row covers the bottom pixel.
    QTRY_VERIFY(table->rowAt(table->viewport()->height() - 1) >= 0);
    const int tallShown = table->viewport()->height() / 20;
    QVERIFY(tallShown > 2 * shown);
    model.refresh();
    QVERIFY(model.rowCount() >= tallShown);
    // With 15 rows shown before and 70 now, the limit is 30 + 142 = 172, far below the thousand
    // that reading everything would give.
    QVERIFY(model.rowCount() <= 2 * shown + 2 * (tallShown + 1)); // a batch more at most
    QCOMPARE(model.index(tallShown - 1, 0).data().toString(),
             QStringLiteral("%1").arg(tallShown - 1, 11, 10, QLatin1Char('0')));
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
    // Turning the filters on reads all the rows; a filter over the first batch alone would miss
    // most of the 100 matches counted below.
    QCOMPARE(model.rowCount(), 1000);
    // The lower-case fragment must match Picanha, so the filter ignores case and accepts part of a
    // value.
    view.setColumnFilter(1, QStringLiteral("pica"));
    QCOMPARE(view.visibleRowCount(), 100);
    view.table()->sortByColumn(0, Qt::DescendingOrder);
    // Asked of the table's own model, which follows the filter and the sort; the query model's
    // first row would still be box 0.
    QCOMPARE(view.table()->model()->index(0, 0).data().toString(), QStringLiteral("00000000990"));

    // Turning the filters off must also drop the filter and the sort, and put the cursor back on
    // the first row.
    U_TORVI::Pr_FiltrosDinamicos(view, false, false, true);
    QVERIFY(view.gridMode());
    QVERIFY(!view.columnsFilterable());
    QCOMPARE(view.visibleRowCount(), 1000);
    QCOMPARE(view.table()->model()->index(0, 0).data().toString(), QStringLiteral("00000000000"));
    QCOMPARE(view.table()->currentIndex().row(), 0);
}

// The query has its text but is never opened: both options change, yet the call must neither open
// it nor choose a row.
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

void tst_GridView::rowsThatMoveAreDrawnAgain()
{
    // Rows that come, go or move, shown or not, scrolled or not: after each change, what
    // the grid shows is what it draws whole.
    BoxGrid boxes(QStringLiteral("select numero, produto, data, numero n2, produto p2 from torvi.caixa "
                                 "order by numero desc"));
    GridView &grid = boxes.grid;
    QTableView *table = grid.table();
    // With alternating colours a row that comes or goes changes the background of those after it,
    // so rows left undrawn show up in the comparison.
    table->setAlternatingRowColors(true);
    grid.resize(420, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    table->selectRow(2);
    // Without both scroll bars the scrolled cases below would test nothing.
    QVERIFY(table->verticalScrollBar()->isVisible() && table->horizontalScrollBar()->isVisible());
    QVERIFY(showsWhatItDraws(grid));

    struct Change
    {
        const char *what;
        const char *sql;
        int scrollTo = -1; // the first row shown, before the change
    };
    // The changes build on each other, so their order matters. The DELETE below 00000000992 leaves
    // ten rows: 992 to 999 without 997, 995A, and the two starting with 99999999. The next leaves
    // nine, and the INSERT from the table itself doubles them to 18.
    const Change changes[] = {
        {"a row at the top", "INSERT INTO torvi.caixa VALUES ('99999999999', 'Coxa', NULL)"},
        {"a row among those shown", "INSERT INTO torvi.caixa VALUES ('00000000995A', 'Picanha', NULL)"},
        {"a row below those shown", "INSERT INTO torvi.caixa VALUES ('00000000950A', 'Coxa', NULL)"},
        {"a row shown goes", "DELETE FROM torvi.caixa WHERE numero = '00000000997'"},
        {"a row above those shown, scrolled", "INSERT INTO torvi.caixa VALUES ('99999999998', 'Coxa', NULL)", 20},
        {"back at the top, nothing changed", "", 0},
        {"the list shorter than the view", "DELETE FROM torvi.caixa WHERE numero < '00000000992'"},
        {"a row goes from a short list", "DELETE FROM torvi.caixa WHERE numero = '00000000993'"},
        {"more rows than the view again", "INSERT INTO torvi.caixa SELECT numero || 'C', produto, data FROM torvi.caixa"},
        {"the list empty", "DELETE FROM torvi.caixa"},
        {"rows again", "INSERT INTO torvi.caixa VALUES ('00000000001', 'Coxa', NULL)"},
    };
    for (const Change &change : changes) {
        if (change.scrollTo >= 0) {
            // Checked before the change too, so that a drawing fault from scrolling isn't blamed
            // on the new rows.
            table->verticalScrollBar()->setValue(change.scrollTo);
            QVERIFY2(showsWhatItDraws(grid), change.what);
        }
        if (*change.sql) {
            Query q;
            q.setSql(QString::fromLatin1(change.sql));
            q.exec();
        }
        // Opened again even when no SQL ran, so the model also goes through a refresh that brings
        // the same rows.
        boxes.query.open();
        boxes.model.refresh();
        QVERIFY2(showsWhatItDraws(grid), change.what);
        table->doItemsLayout(); // as a screen does to draw the rows in the same pass as its panel
        QVERIFY2(showsWhatItDraws(grid), change.what);
    }
}

void tst_GridView::cellChangedWithRowsWaitingIsDrawn()
{
    // A row comes below those shown and, before the table lays it out, a cell shown
    // changes: the table draws the cell too.
    QStandardItemModel rows(60, 3);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            rows.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    GridView grid;
    // Set on the inner table directly, since this is a standard item model and not one over a
    // query.
    grid.table()->setModel(&rows);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(showsWhatItDraws(grid));
    rows.insertRow(40, {new QStandardItem(QStringLiteral("new"))});
    // No events may be processed between the insert and this line, or the table would lay out the
    // new row first and the case would be lost. Row 2 is above the insertion, so its index still
    // means the same cell.
    rows.setData(rows.index(2, 1), QStringLiteral("changed"));
    QVERIFY(showsWhatItDraws(grid));
}

void tst_GridView::valuesKeepTheirPlaces()
{
    // A value longer or shorter than before moves nothing beside it, and is shown; the
    // layout still makes room for anything else that grows.
    QWidget panel;
    auto *grid = new QGridLayout(&panel);
    auto *value = new ValueLabel(QStringLiteral("000.000,000"), &panel);
    auto *caption = new QLabel(QStringLiteral("Tara"), &panel);
    grid->addWidget(value, 0, 0);
    grid->addWidget(caption, 0, 1);
    // The empty third column takes the spare width, so the first two get only what they ask for
    // and any change in the value's size would move the caption.
    grid->setColumnStretch(2, 1);
    panel.resize(500, 60);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    value->setText(QStringLiteral("1,080"));
    // Layouts are redone through posted events, so geometry is read only after these are
    // processed.
    QCoreApplication::processEvents();
    const QRect place = caption->geometry();
    // Although it now shows a shorter text, the label keeps room for the one it was built with.
    QVERIFY(value->width() >= value->fontMetrics().horizontalAdvance(QStringLiteral("000.000,000")));
    for (const QString &text : {QStringLiteral("123.456,789"), QStringLiteral("1"), QStringLiteral("-")}) {
        value->setText(text);
        QCoreApplication::processEvents();
        QCOMPARE(caption->geometry(), place);
        QCOMPARE(value->text(), text);
    }
    const QString longer = QStringLiteral("Tara total da caixa e da embalagem");
    caption->setText(longer);
    QCoreApplication::processEvents();
    QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(longer));
    QCOMPARE(caption->x(), place.x());
}

QTEST_MAIN(tst_GridView)
#include "tst_gridview.moc"
