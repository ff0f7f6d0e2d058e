#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTableView;

namespace Platform {

class ColumnFilterProxy;
class QueryModel;

// The project's data grid: a table over a query model. In grid mode rows are
// fetched on demand and columns offer no filter or sort; with the dynamic filters
// on, every row is loaded and each column can be filtered (a row of fields above
// the titles) and sorted (a click on the title).
class GridView : public QWidget
{
    Q_OBJECT

public:
    explicit GridView(QWidget *parent = nullptr);

    void setModel(QueryModel *model);
    QueryModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }

    void setGridMode(bool fetchOnDemand);
    bool gridMode() const { return m_gridMode; }
    // The model reads two screenfuls of this view at a time, however tall the window: a
    // list refreshed after every label reads the rows one can see and the next screen's.
    void setBatchFitsView(bool on);
    void setColumnsFilterable(bool on);
    bool columnsFilterable() const { return m_filterable; }
    void setColumnFilter(int column, const QString &text);

    // The grid's own texts (not the screens'), by identifier: the library's
    // localizer answers them once it is active. An empty source gives the built-in text.
    using TextSource = std::function<QString(const QString &id, const QString &builtIn)>;
    static void setTextSource(TextSource source);
    static QString text(const QString &id, const QString &builtIn);

    // Rows of the model (not of the view) that the operator selected.
    QList<int> selectedRows() const;
    int visibleRowCount() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitBatch();
    void rebuildFilters();
    void placeFilters();

    QTableView *m_table;
    QWidget *m_filterRow;
    QList<QLineEdit *> m_filters;
    ColumnFilterProxy *m_proxy;
    QueryModel *m_model = nullptr;
    bool m_gridMode = true;
    bool m_filterable = false;
    bool m_batchFitsView = false;
};

} // namespace Platform
