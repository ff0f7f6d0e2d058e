#include "tf_pesquisaglobal5.h"

#include "forms/base/tf_global_form5.h"
#include "lookupstatement.h"
#include "lookupwidgets.h"
#include "platform/busycursor.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Platform::EventGuard::run;

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

namespace {
// In pixels. A column needing 420 is cut to 300, but the last visible one may grow past the limit
// to fill the grid.
constexpr int kMaxColumnWidth = 300;
} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : LookupDialogBase(QStringLiteral("F_PesquisaGlobal5"), parent)
{
    DBGrid1 = LookupWidgets::grid(this, DataSource1, QStringLiteral("DBGrid1"));
    setGrid(DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    setTabOrder(RadioIdentico, DBGrid1);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            run([this] { DBGrid1DblClick(); });
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { run([this, column] { DBGrid1TitleClick(column); }); });

    resize(540, 438);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    return openLookup(LookupStatement::build(SQL, OrderField), ResultField, DefaultField, DefaultOperator, Style);
}

QVariant TF_PesquisaGlobal5::openLookup(const QStringList &statement, int ResultField, int DefaultField,
                                        int DefaultOperator, pgStyle Style)
{
    // The query is open only while the dialog is shown; also when Open fails.
    const auto closeQuery = qScopeGuard([this] {
        Query->close();
        showRows();
    });
    Query->setSql(statement);
    openQuery();

    offerSearch(Style == pgWordSearch);
    if (Style == pgWordSearch) {
        const QStringList names = Query->fieldNames();
        ComboBox1->clear();
        for (const QString &name : names)
            ComboBox1->addItem(LookupStatement::displayName(name), name);
        qsizetype rowid = -1;
        if (hidesRowid())
            for (qsizetype i = 0; i < names.size(); ++i)
                if (names.at(i).toUpper() == QLatin1String("ROWID"))
                    rowid = i;
        // Positions count the ROWID column: select first, remove it afterwards.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            const bool wasSelected = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(int(rowid));
            if (wasSelected)
                ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        m_wordSearch = 1;
    } else {
        m_wordSearch = 0;
    }

    QVariant result;
    if (exec() == QDialog::Accepted)
        result = currentValue(ResultField);
    return result;
}

void TF_PesquisaGlobal5::offerSearch(bool offered)
{
    B_Localiza->setVisible(offered);
    Panel1->setVisible(offered);
    Pesquisar1->setEnabled(offered);
}

void TF_PesquisaGlobal5::openQuery()
{
    const auto show = qScopeGuard([this] { showRows(); }); // an empty grid when the open fails
    Query->open();
    for (const QString &name : Query->fieldNames())
        DataSource1->setTitle(name, LookupStatement::displayName(name));
}

void TF_PesquisaGlobal5::showRows()
{
    DataSource1->refresh();
    // Columns are hidden before the sizing below, which leaves hidden ones out of its sum.
    if (Query->isOpen())
        QueryAfterOpen();
    if (DataSource1->rowCount() == 0)
        return;
    DBGrid1->resizeColumnsToContents();
    int firstVisible = -1;
    int lastVisible = -1;
    int used = 0;
    for (int c = 0; c < DataSource1->columnCount(); ++c) {
        if (DBGrid1->isColumnHidden(c))
            continue;
        if (DBGrid1->columnWidth(c) > kMaxColumnWidth)
            DBGrid1->setColumnWidth(c, kMaxColumnWidth);
        used += DBGrid1->columnWidth(c);
        if (firstVisible < 0)
            firstVisible = c;
        lastVisible = c;
    }
    // Sizing to contents takes the last column out of the stretch until the next resize.
    if (lastVisible >= 0) {
        // The last column gets what the others leave: in a viewport of 520 with widths 100, 150
        // and 80, used is 330 and room is 520 - (330 - 80) = 270. When the columns already
        // overflow, room is the smaller number and the width stays.
        const int room = DBGrid1->viewport()->width() - (used - DBGrid1->columnWidth(lastVisible));
        if (room > DBGrid1->columnWidth(lastVisible))
            DBGrid1->setColumnWidth(lastVisible, room);
    }
    // A current row from the start lets OK hand back the first row without a click. With every
    // column hidden firstVisible is still -1, and column 0 is taken.
    DBGrid1->setCurrentIndex(DataSource1->index(0, qMax(firstVisible, 0)));
}

QVariant TF_PesquisaGlobal5::currentValue(int resultField) const
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return QVariant();
    const int column = resultField - 1;
    if (column < 0 || column >= DataSource1->columnCount())
        throw Platform::Error(tr("Campo de índice %1 não encontrado.").arg(column));
    const QVariant value = DataSource1->index(current.row(), column).data(Qt::EditRole);
    return value.isNull() ? QVariant() : value;
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    const QStringList names = Query->fieldNames();
    // Each column is set either way, so a position hidden for an earlier statement shows again
    // when the next one has no ROWID there.
    for (int c = 0; c < names.size(); ++c)
        DBGrid1->setColumnHidden(c, hidesRowid() && names.at(c).toUpper() == QLatin1String("ROWID"));
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_wordSearch == 1) {
        // The text kept from the last lookup is selected, so typing replaces it.
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    // By the time runSearch returns, its guard has made the single row current, and that is the
    // row OK hands back.
    if (runSearch())
        B_OKClick();
}

bool TF_PesquisaGlobal5::runSearch()
{
    Platform::BusyCursor busy;
    QStringList lines = Query->sql();
    LookupStatement::setCondition(lines, condition());
    Query->setSql(lines);
    // The grid reads through the query's one cursor, so it reads after the stepping below.
    const auto show = qScopeGuard([this] { showRows(); });
    // No rows make first() fail and a second row makes next() succeed; both give false.
    Query->open();
    // At most two rows stepped: a long result is never read to its end to be counted.
    return Query->first() && !Query->next();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    Platform::BusyCursor busy;
    // The header reports logical positions, which count a hidden ROWID just as fieldNames does, so
    // the clicked column and the name agree.
    const QStringList names = Query->fieldNames();
    if (column < 0 || column >= names.size())
        return;
    QStringList lines = Query->sql();
    LookupStatement::setOrdering(lines, names.at(column));
    Query->setSql(lines);
    openQuery();
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    run([this] { FormShow(); });
}
