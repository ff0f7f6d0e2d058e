#include "tf_pesquisaglobal5.h"

#include "forms/base/tf_global_form5.h"
#include "lookupstatement.h"
#include "platform/busycursor.h"
#include "platform/errors.h"
#include "platform/eventguard.h"
#include "platform/query.h"
#include "platform/querymodel.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Platform::EventGuard::run;

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

namespace {

constexpr int kMaxColumnWidth = 300;

// The row indicator of the classic data grid: a triangle at the current row, no numbers.
class IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(QTableView *table) : QHeaderView(Qt::Vertical, table), m_table(table)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(14);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        // The style leaves an empty clip region behind when the painter had none.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        if (logicalIndex != m_table->currentIndex().row())
            return;
        const QPointF c = QRectF(rect).center();
        QPainterPath triangle;
        triangle.moveTo(c.x() - 2.5, c.y() - 4);
        triangle.lineTo(c.x() + 2.5, c.y());
        triangle.lineTo(c.x() - 2.5, c.y() + 4);
        triangle.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(triangle, palette().color(QPalette::ButtonText));
        painter->restore();
    }

private:
    QTableView *m_table;
};

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(70, 26);
    button->setFocusPolicy(Qt::NoFocus); // Enter and Esc stay with the focused control
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; } QToolButton:disabled { color: gray; }"));
    return button;
}

bool isPlainEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : QDialog(parent), Query(std::make_unique<Platform::Query>())
{
    installFontSubstitutions();
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    buildSearchPanel();
    buildGrid();
    buildMenus();
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, RadioMinuscula);
    setTabOrder(RadioMinuscula, RadioIdentico);
    setTabOrder(RadioIdentico, DBGrid1);

    resize(540, 438);
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    Word_Search->removeEventFilter(this);
    // The model reads the query: it goes first.
    delete DataSource1;
    DataSource1 = nullptr;
}

void TF_PesquisaGlobal5::buildToolBar()
{
    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(white);
    Panel_ToolBar->setFixedHeight(37);

    auto *strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 5, 0, 0);
    strip->setSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(1);
    B_OK = toolButton(Panel_ToolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(Panel_ToolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = toolButton(Panel_ToolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancela);
    buttons->addWidget(B_Localiza);
    buttons->addStretch();
    strip->addLayout(buttons);
    strip->addStretch();
    auto *bevel = new QFrame(Panel_ToolBar);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(3);
    strip->addWidget(bevel);

    connect(B_OK, &QToolButton::clicked, this, [this] { run([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { run([this] { B_CancelaClick(); }); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { run([this] { B_LocalizaClick(); }); });
}

void TF_PesquisaGlobal5::buildSearchPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(LookupStatement::operators());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->installEventFilter(this);

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto *grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 6, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    grid->setColumnStretch(2, 1);
    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    options->addWidget(RadioMaiuscula);
    options->addWidget(RadioMinuscula);
    options->addWidget(RadioIdentico);
    options->addStretch();
    grid->addLayout(options, 1, 0, 1, 3);

    connect(Word_Search, &QLineEdit::textChanged, this, [this] { run([this] { Word_SearchChange(); }); });
}

void TF_PesquisaGlobal5::buildGrid()
{
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DataSource1 = new Platform::QueryModel(Query.get(), this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setVerticalHeader(new IndicatorHeader(DBGrid1));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(true);

    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, DBGrid1->verticalHeader(),
            [header = DBGrid1->verticalHeader()] { header->viewport()->update(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            run([this] { DBGrid1DblClick(); });
    });
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int column) { run([this, column] { DBGrid1TitleClick(column); }); });
}

void TF_PesquisaGlobal5::buildMenus()
{
    // The shortcuts are shown in the menus; the keys themselves are routed in
    // keyPressEvent and eventFilter, so that Enter in the search text searches
    // while Enter anywhere else confirms.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisar1->setEnabled(false);
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));

    connect(Pesquisar1, &QAction::triggered, this, [this] { run([this] { Pesquisar1Click(); }); });
    connect(OK1, &QAction::triggered, this, [this] { run([this] { OK1Click(); }); });
    connect(Cancela1, &QAction::triggered, this, [this] { run([this] { Cancela1Click(); }); });
    connect(Localizar1, &QAction::triggered, this, [this] { run([this] { Localizar1Click(); }); });

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Word_Search->mapToGlobal(at)); });
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    // The query is open only while the dialog is shown; also when Open fails.
    const auto closeQuery = qScopeGuard([this] {
        Query->close();
        showRows();
    });
    Query->setSql(LookupStatement::build(SQL, OrderField));
    openQuery();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        const QStringList names = Query->fieldNames();
        ComboBox1->clear();
        ComboBox1->addItems(names);
        qsizetype rowid = -1;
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
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        m_wordSearch = 0;
    }

    QVariant result;
    if (exec() == QDialog::Accepted)
        result = currentValue(ResultField);
    return result;
}

QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor)
{
    return LookupStatement::predicate(operador, valor);
}

void TF_PesquisaGlobal5::openQuery()
{
    const auto show = qScopeGuard([this] { showRows(); }); // an empty grid when the open fails
    Query->open();
}

void TF_PesquisaGlobal5::showRows()
{
    DataSource1->refresh();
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
        const int room = DBGrid1->viewport()->width() - (used - DBGrid1->columnWidth(lastVisible));
        if (room > DBGrid1->columnWidth(lastVisible))
            DBGrid1->setColumnWidth(lastVisible, room);
    }
    DBGrid1->setCurrentIndex(DataSource1->index(0, qMax(firstVisible, 0)));
}

QVariant TF_PesquisaGlobal5::currentValue(int resultField) const
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return QVariant();
    const int column = resultField - 1;
    if (column < 0 || column >= DataSource1->columnCount())
        throw Platform::Error(QStringLiteral("Campo de índice %1 não encontrado.").arg(column));
    const QVariant value = DataSource1->index(current.row(), column).data(Qt::EditRole);
    return value.isNull() ? QVariant() : value;
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    const QStringList names = Query->fieldNames();
    for (int c = 0; c < names.size(); ++c)
        DBGrid1->setColumnHidden(c, names.at(c).toUpper() == QLatin1String("ROWID"));
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_wordSearch == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal5::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal5::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Pesquisar1Click()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5::Localizar1Click()
{
    B_LocalizaClick();
    if (isVisible())
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    using LookupStatement::CaseOption;
    const CaseOption option = RadioMinuscula->isChecked() ? CaseOption::Minusculas
        : RadioIdentico->isChecked()                      ? CaseOption::Identico
                                                          : CaseOption::Maiusculas;
    bool oneRow = false;
    {
        Platform::BusyCursor busy;
        QStringList lines = Query->sql();
        LookupStatement::setCondition(lines, LookupStatement::condition(option, ComboBox1->currentText(),
                                                                        ComboBox2->currentText(),
                                                                        Word_Search->text()));
        Query->setSql(lines);
        // The grid reads through the query's one cursor, so it reads after the stepping below.
        const auto show = qScopeGuard([this] { showRows(); });
        Query->open();
        // At most two rows stepped: a long result is never read to its end to be counted.
        oneRow = Query->first() && !Query->next();
    }
    if (oneRow)
        B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column)
{
    Platform::BusyCursor busy;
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

void TF_PesquisaGlobal5::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves alone arrive here; QDialog's own Enter and Esc are replaced.
    if (isPlainEnter(event)) {
        run([this] { OK1Click(); });
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        run([this] { Cancela1Click(); });
        return;
    }
    if (event->key() == Qt::Key_F3) {
        if (Pesquisar1->isEnabled())
            run([this] { Pesquisar1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TF_PesquisaGlobal5::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search text belongs to its own menu (Localizar1), before the form's OK.
    if (watched == Word_Search && event->type() == QEvent::KeyPress
        && isPlainEnter(static_cast<QKeyEvent *>(event))) {
        run([this] { Localizar1Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
