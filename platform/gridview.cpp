#include "gridview.h"

#include "querymodel.h"

#include <QGlobalStatic>
#include <QHeaderView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace Platform {

namespace {
Q_GLOBAL_STATIC(GridView::TextSource, textSource)

// Draws a scroll bar as the application's style does, a couple of dozen pixels along it
// at a time. Qt's raster engine hands every fill of 96 spans or more to its thread pool
// and waits for it (a span: a run of pixels on one line; an antialiased edge makes
// several a line), and a bar's groove, frame lines and handle each make that many: on a
// long bar the wake-ups cost more than the drawing. Each band is drawn on an image of
// its own rather than under a clip, which a style may replace with its own.
class BandedScrollBarStyle : public QProxyStyle
{
public:
    static constexpr int kBand = 24;

    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const QRect whole = option->rect;
        const bool vertical = whole.height() >= whole.width();
        const int length = vertical ? whole.height() : whole.width();
        if (control != CC_ScrollBar || length <= kBand) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatioF();
        QImage band(QSize(vertical ? whole.width() : kBand, vertical ? kBand : whole.height()) * ratio,
                    QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        for (int at = 0; at < length; at += kBand) {
            const QPoint origin = whole.topLeft() + (vertical ? QPoint(0, at) : QPoint(at, 0));
            band.fill(Qt::transparent);
            {
                QPainter onBand(&band);
                onBand.setFont(painter->font());
                onBand.setPen(painter->pen());
                onBand.setBrush(painter->brush());
                onBand.setRenderHints(painter->renderHints());
                onBand.translate(-origin);
                QProxyStyle::drawComplexControl(control, option, &onBand, widget);
            }
            painter->drawImage(origin, band);
        }
    }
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
    // The style fills a scroll bar's whole rectangle: when rows come and its handle
    // changes, nothing beneath it needs drawing again.
    for (QScrollBar *bar : {m_table->horizontalScrollBar(), m_table->verticalScrollBar()}) {
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
        if (QStyle *base = QStyleFactory::create(QApplication::style()->name())) {
            auto *banded = new BandedScrollBarStyle(base);
            banded->setParent(bar);
            bar->setStyle(banded);
        }
    }
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this, &GridView::placeFilters);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::placeFilters);
}

void GridView::setModel(QueryModel *model)
{
    m_model = model;
    m_proxy->setSourceModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &GridView::rebuildFilters);
    rebuildFilters();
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
