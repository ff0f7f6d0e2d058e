// The grid over a query: rows on demand, dynamic filters on and off; the grid's cells,
// scroll bars and the group box around a screen's grid and panel draw as the style does
// (the box on its window's colour), and a grid shows what it draws after its rows
// change; the panel's values keep their places and draw as labels do.
#include "platform/cachedgroupbox.h"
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
#include <QVBoxLayout>
#include <QTableView>
#include <QtTest>

using namespace Platform;

namespace {

const QRect kWhole(QPoint(0, 0), QSize(-1, -1)); // what grab() takes for the whole widget

// The two widgets' drawings, whole or a part of them, alike as imagesAlike() says.
bool drawnAlike(QWidget &expected, QWidget &actual, const QRect &part = kWhole, int corners = 0)
{
    QCoreApplication::processEvents();
    return imagesAlike(expected.grab(part).toImage(), actual.grab(part).toImage(), corners);
}

// A grid over the boxes, as the query lists them.
struct BoxGrid
{
    explicit BoxGrid(const QString &sql) : model(&query)
    {
        query.setSql(sql);
        query.open();
        model.refresh();
        grid.setModel(&model);
    }
    Query query;
    QueryModel model;
    GridView grid;
};

} // namespace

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
    void groupBoxDrawsAsTheStyleDoes();
    void groupBoxShowsTheWindowAroundIt();
    void valuesKeepTheirPlaces();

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
    table->verticalHeader()->setDefaultSectionSize(20);
    grid.setBatchFitsView(true);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    query.open();
    model.refresh();
    const int shown = table->viewport()->height() / 20 + 1;
    QVERIFY(shown > 8);
    QVERIFY(model.rowCount() >= shown);
    QVERIFY(model.rowCount() <= 2 * shown);

    grid.resize(400, 1500);
    QTRY_VERIFY(table->rowAt(table->viewport()->height() - 1) >= 0);
    const int tallShown = table->viewport()->height() / 20;
    QVERIFY(tallShown > 2 * shown);
    model.refresh();
    QVERIFY(model.rowCount() >= tallShown);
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
    // Whole, and a part of it as when only a text inside changed.
    const QRect part(40, 30, 120, 40);
    auto same = [&] { return drawnAlike(plain, cached) && drawnAlike(plain, cached, part); };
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

    // Its smallest size follows its title, font, check box and contents as the plain one's.
    const auto sameSize = [&] { return plain.minimumSizeHint() == cached.minimumSizeHint(); };
    QVERIFY(sameSize());
    const QList<std::function<void(QGroupBox *, int)>> changes = {
        [](QGroupBox *box, int) { box->setTitle(QStringLiteral("Etiquetas lidas na câmara de resfriamento nº 12")); },
        [&texts](QGroupBox *, int i) { texts.at(i)->setMinimumWidth(700); },
        [](QGroupBox *box, int) { box->setTitle(QStringLiteral("A")); },
        [](QGroupBox *box, int) {
            QFont big = box->font();
            big.setPointSize(28);
            box->setFont(big);
        },
        [](QGroupBox *box, int) { box->setCheckable(true); },
        [&texts](QGroupBox *, int i) { texts.at(i)->setMinimumWidth(0); },
    };
    for (qsizetype c = 0; c < changes.size(); ++c) {
        for (int i = 0; i < boxes.size(); ++i)
            changes.at(c)(boxes.at(i), i);
        QVERIFY2(sameSize(), qPrintable(QStringLiteral("change %1").arg(c)));
    }
}

void tst_GridView::groupBoxShowsTheWindowAroundIt()
{
    // In a window of its own colour, on screen after only a text inside was drawn again,
    // and whole against a plain box in the same window; then with a translucent colour
    // of its own over the window's.
    struct Window
    {
        explicit Window(QGroupBox *box) : box(box)
        {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, QColor(250, 235, 160));
            window.setPalette(palette);
            auto *around = new QVBoxLayout(&window);
            around->setContentsMargins(20, 20, 20, 20);
            box->setParent(&window);
            around->addWidget(box);
            text = new QLabel(QStringLiteral("Picanha"), box);
            (new QVBoxLayout(box))->addWidget(text);
            window.resize(340, 160);
        }
        QWidget window;
        QGroupBox *box;
        QLabel *text = nullptr;
    };
    Window plain(new QGroupBox(QStringLiteral("Última Etiqueta")));
    Window cached(new CachedGroupBox(QStringLiteral("Última Etiqueta")));
    cached.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cached.window));
    QVERIFY(showsWhatItDraws(cached.window));
    for (Window *w : {&plain, &cached})
        w->text->setText(QStringLiteral("Coxa e sobrecoxa"));
    QVERIFY(showsWhatItDraws(cached.window));
    QVERIFY(drawnAlike(plain.window, cached.window));
    for (Window *w : {&plain, &cached}) {
        QPalette palette = w->box->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 255, 60));
        w->box->setPalette(palette);
        w->text->setText(QStringLiteral("Picanha"));
    }
    QVERIFY(showsWhatItDraws(cached.window));
    QVERIFY(drawnAlike(plain.window, cached.window));
}

void tst_GridView::rowsThatMoveAreDrawnAgain()
{
    // Rows that come, go or move, shown or not, scrolled or not: after each change, what
    // the grid shows is what it draws whole.
    BoxGrid boxes(QStringLiteral("select numero, produto, data, numero n2, produto p2 from torvi.caixa "
                                 "order by numero desc"));
    GridView &grid = boxes.grid;
    QTableView *table = grid.table();
    table->setAlternatingRowColors(true);
    grid.resize(420, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    table->selectRow(2);
    QVERIFY(table->verticalScrollBar()->isVisible() && table->horizontalScrollBar()->isVisible());
    QVERIFY(showsWhatItDraws(grid));

    struct Change
    {
        const char *what;
        const char *sql;
        int scrollTo = -1; // the first row shown, before the change
    };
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
            table->verticalScrollBar()->setValue(change.scrollTo);
            QVERIFY2(showsWhatItDraws(grid), change.what);
        }
        if (*change.sql) {
            Query q;
            q.setSql(QString::fromLatin1(change.sql));
            q.exec();
        }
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
    grid.table()->setModel(&rows);
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(showsWhatItDraws(grid));
    rows.insertRow(40, {new QStandardItem(QStringLiteral("new"))});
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
    grid->setColumnStretch(2, 1);
    panel.resize(500, 60);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    value->setText(QStringLiteral("1,080"));
    QCoreApplication::processEvents();
    const QRect place = caption->geometry();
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
