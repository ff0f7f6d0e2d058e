/*
 * Shows a query model in a table through a sorting and filtering proxy, with a row of edit fields
 * laid out over the columns. Text typed in a field goes to the proxy, which then tests the rows
 * again; resizing or scrolling the columns moves the fields to match. The view's row numbers are
 * the proxy's, so a selection is mapped back to the model before it is returned. The viewport's
 * height can also set how many rows the model reads at a time.
 */
#include "gridview.h"

#include "sql/querymodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGlobalStatic>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace Platform {

namespace {
Q_GLOBAL_STATIC(GridView::TextSource, textSource)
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
    // With "ab" sought in column 0 and "1" in column 2, a row showing "Cab" and "210" stays, and
    // one showing "Cab" and "20" goes. Without filters every row is accepted.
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

GridView::GridView(QWidget *parent) : QWidget(parent), m_table(new QTableView(this)), m_filterRow(new QWidget(this)),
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
    // The batch depends on the viewport's height, and resizeEvent only hears of this widget's own
    // size.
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

// A 440-pixel viewport with 22-pixel rows gives 440 / 22 + 1 = 21 rows on screen and a batch of
// 42. At 60 pixels it would be 2 * 3 = 6, so the least of 16 applies.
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
    // Loads the rows of the model set by now; setModel does not do this for a later one.
    if (!fetchOnDemand && m_model)
        m_model->fetchAll();
}

void GridView::setColumnsFilterable(bool on)
{
    // The flag goes first: the edits cleared below then no longer pass their change to the proxy,
    // whose filters clearFilters has emptied in one step.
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

// Goes through the edit field, so the operator sees the filter; its textChanged hands the text to
// the proxy, and only while the filters are on. A column out of range is ignored.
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
        edit->setPlaceholderText(
            text(QStringLiteral("GridFilterPlaceholder"), QCoreApplication::translate("Platform", "filtro")));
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
        // For a section at 100, a row header 30 wide and a frame of 1, x is 131; once scrolled to
        // the right, a section can start below 0.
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
    // The selection model promises no order, and a sorted view shuffles the rows further; callers
    // get them ascending by model row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int GridView::visibleRowCount() const
{
    return m_proxy->rowCount();
}

} // namespace Platform
