#include "gridview.h"

#include "sql/querymodel.h"

#include <QEvent>
#include <QGlobalStatic>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace Platform {

namespace {
Q_GLOBAL_STATIC(GridView::TextSource, textSource)

// A table that draws again only what a change of rows moved. Qt's table draws its whole
// viewport after any row comes or goes, though the rows above the first one changed
// stay where they were; and its scroll area raises both scroll bars each time it lays
// out its children, and the bar raised first is never on top by then, so both bars were
// drawn again after every label, with everything beneath them. Here the viewport is
// drawn from the first row that moved down, and the bars only when they change; any
// other change (a reset, a new order, columns, a scroll, a resize) draws it all.
class RedrawChangedTable : public QTableView
{
public:
    using QTableView::QTableView;

    void setModel(QAbstractItemModel *model) override
    {
        QTableView::setModel(model);
        m_wholeViewport = true;
        if (!model)
            return;
        // Rows that come or go move those below them.
        const auto movesFrom = [this](const QModelIndex &parent, int first) {
            if (!parent.isValid())
                m_firstMovedRow = std::min(m_firstMovedRow, first);
        };
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [movesFrom](const QModelIndex &parent, int first, int) { movesFrom(parent, first); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [movesFrom](const QModelIndex &parent, int first, int) { movesFrom(parent, first); });
        // A cell changed while rows wait to be laid out is not drawn by the view: it
        // counts as moved.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [movesFrom](const QModelIndex &topLeft) { movesFrom(topLeft.parent(), topLeft.row()); });
        const auto whole = [this] { m_wholeViewport = true; };
        connect(model, &QAbstractItemModel::modelReset, this, whole);
        connect(model, &QAbstractItemModel::layoutChanged, this, whole);
        connect(model, &QAbstractItemModel::rowsMoved, this, whole);
        connect(model, &QAbstractItemModel::columnsInserted, this, whole);
        connect(model, &QAbstractItemModel::columnsRemoved, this, whole);
        connect(model, &QAbstractItemModel::columnsMoved, this, whole);
    }

    void doItemsLayout() override
    {
        const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const QRect viewportGeometry = viewport()->geometry();
        {
            const Quiet quiet({viewport()});
            QTableView::doItemsLayout();
        }
        const bool whole = m_wholeViewport || viewport()->geometry() != viewportGeometry
                        || scrolled != QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int first = m_firstMovedRow;
        m_wholeViewport = false;
        m_firstMovedRow = std::numeric_limits<int>::max();
        if (whole) {
            viewport()->update();
        } else if (first != std::numeric_limits<int>::max()) {
            // Rows from the first moved on are drawn again; a row above the view moves them all.
            const int top = first < rowCount() ? rowViewportPosition(first) : lastRowBottom();
            const QRect moved(0, std::max(top, 0), viewport()->width(), viewport()->height());
            if (moved.intersects(viewport()->rect()))
                viewport()->update(moved.intersected(viewport()->rect()));
        }
    }

protected:
    // Where the scroll area lays out its children: on a layout request, in a queued call
    // after a bar's range changed, and from the table's geometry.
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::LayoutRequest && event->type() != QEvent::MetaCall)
            return QTableView::event(event);
        const Quiet quiet(barContainers());
        return QTableView::event(event);
    }

    void updateGeometries() override
    {
        const Quiet quiet(barContainers());
        QTableView::updateGeometries();
    }

private:
    int rowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

    // Where the rows end: the rows past them left the view empty.
    int lastRowBottom() const
    {
        const int rows = rowCount();
        return rows == 0 ? 0 : rowViewportPosition(rows - 1) + rowHeight(rows - 1);
    }

    QList<QWidget *> barContainers() const
    {
        QList<QWidget *> containers;
        for (const QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
            if (bar->parentWidget() && bar->parentWidget() != this)
                containers.append(bar->parentWidget());
        }
        return containers;
    }

    // While alive, the widgets' own requests to be drawn again are dropped; one that
    // moved, resized, showed or hid is drawn again at the end.
    class Quiet
    {
    public:
        explicit Quiet(const QList<QWidget *> &widgets)
        {
            for (QWidget *widget : widgets) {
                if (widget->testAttribute(Qt::WA_UpdatesDisabled))
                    continue;
                m_kept.append({widget, widget->geometry(), widget->isVisible()});
                widget->setAttribute(Qt::WA_UpdatesDisabled, true);
            }
        }
        ~Quiet()
        {
            for (const Kept &kept : std::as_const(m_kept)) {
                if (!kept.widget)
                    continue;
                kept.widget->setAttribute(Qt::WA_UpdatesDisabled, false);
                if (kept.widget->geometry() != kept.geometry || kept.widget->isVisible() != kept.visible)
                    kept.widget->update();
            }
        }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        struct Kept
        {
            QPointer<QWidget> widget;
            QRect geometry;
            bool visible = false;
        };
        QList<Kept> m_kept;
    };

    bool m_wholeViewport = true;
    int m_firstMovedRow = std::numeric_limits<int>::max();
};
} // namespace

void GridView::setTextSource(TextSource source)
{
    *textSource() = std::move(source);
}

QString GridView::text(const QString &id, const QString &builtIn)
{
    const TextSource source = *textSource();
    return source ? source(id, builtIn) : builtIn;
}

// Keeps the rows whose every filtered column contains its text (letter case ignored).
class ColumnFilterProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFilter(int column, const QString &text)
    {
        if (text.isEmpty())
            m_filters.remove(column);
        else
            m_filters.insert(column, text);
        invalidateFilter();
    }
    void clearFilters()
    {
        m_filters.clear();
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
            const QString shown = sourceModel()->index(row, it.key(), parent).data(Qt::DisplayRole).toString();
            if (!shown.contains(it.value(), Qt::CaseInsensitive))
                return false;
        }
        return true;
    }

private:
    QHash<int, QString> m_filters;
};

GridView::GridView(QWidget *parent) : QWidget(parent), m_table(new RedrawChangedTable(this)), m_filterRow(new QWidget(this)),
    m_proxy(new ColumnFilterProxy(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterRow->setFixedHeight(24);
    m_filterRow->hide();
    layout->addWidget(m_filterRow);
    layout->addWidget(m_table);
    m_proxy->setSortRole(Qt::EditRole);
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->viewport()->installEventFilter(this);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::placeFilters);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::placeFilters);
}

void GridView::setModel(QueryModel *model)
{
    m_model = model;
    m_proxy->setSourceModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::rebuildFilters);
    rebuildFilters();
    fitBatch();
}

void GridView::setBatchFitsView(bool on)
{
    m_batchFitsView = on;
    fitBatch();
}

void GridView::fitBatch()
{
    if (!m_batchFitsView || !m_model)
        return;
    constexpr int kLeast = 16; // before the view is laid out
    const int rowHeight = std::max(1, m_table->verticalHeader()->defaultSectionSize());
    const int onScreen = m_table->viewport()->height() / rowHeight + 1; // the last one cut
    m_model->setBatchSize(std::max(kLeast, 2 * onScreen));
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitBatch();
    return QWidget::eventFilter(watched, event);
}

void GridView::setGridMode(bool fetchOnDemand)
{
    m_gridMode = fetchOnDemand;
    if (!fetchOnDemand && m_model)
        m_model->fetchAll();
}

void GridView::setColumnsFilterable(bool on)
{
    m_filterable = on;
    m_table->setSortingEnabled(on);
    if (!on) {
        m_proxy->sort(-1); // back to the query's own order
        m_proxy->clearFilters();
        for (QLineEdit *edit : std::as_const(m_filters))
            edit->clear();
    }
    m_filterRow->setVisible(on);
    placeFilters();
}

void GridView::setColumnFilter(int column, const QString &text)
{
    if (column >= 0 && column < m_filters.size())
        m_filters.at(column)->setText(text);
}

void GridView::rebuildFilters()
{
    qDeleteAll(m_filters);
    m_filters.clear();
    const int columns = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        auto *edit = new QLineEdit(m_filterRow);
        edit->setPlaceholderText(text(QStringLiteral("GridFilterPlaceholder"), QStringLiteral("filtro")));
        edit->setClearButtonEnabled(true);
        connect(edit, &QLineEdit::textChanged, this, [this, c](const QString &text) {
            if (m_filterable)
                m_proxy->setFilter(c, text);
        });
        edit->show();
        m_filters.append(edit);
    }
    placeFilters();
}

void GridView::placeFilters()
{
    if (!m_filterRow->isVisible())
        return;
    const QHeaderView *header = m_table->horizontalHeader();
    const int offset = m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0;
    for (int c = 0; c < m_filters.size(); ++c) {
        const int x = header->sectionViewportPosition(c) + offset + m_table->frameWidth();
        m_filters.at(c)->setGeometry(x, 0, header->sectionSize(c), m_filterRow->height());
        m_filters.at(c)->setVisible(!header->isSectionHidden(c));
    }
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFilters();
}

QList<int> GridView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rows.append(m_proxy->mapToSource(index).row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int GridView::visibleRowCount() const
{
    return m_proxy->rowCount();
}

} // namespace Platform
