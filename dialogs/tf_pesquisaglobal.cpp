/*
 * Runs a caller's statement in a lookup dialog, lets the operator search and sort its rows, and
 * hands back a field of the chosen one. Open() drives a showing: exec() leads to showEvent and
 * FormShow, which set the search parameter if WordSearch is on and open the query. Searches change
 * only that parameter and reopen, while title clicks rewrite the statement's order clause. Once
 * the dialog is accepted, Open() copies the current row into Results before the query is closed,
 * so GetResults still works afterwards. The caller must set the statement in Query, and WordSearch
 * and ResultField where the defaults do not fit, before calling Open().
 */
#include "tf_pesquisaglobal.h"

#include "platform/operatorlog.h"
#include "forms/base/tf_global_form5.h"
#include "lookupstatement.h"
#include "lookupwidgets.h"
#include "platform/busycursor.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Platform::EventGuard::run;

// Null until set from outside; neither the constructor nor the destructor touches it.
TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

namespace {
const QString kWordSearch = QStringLiteral("WordSearch");
// These endings are also how OrdenarGridPorColuna recognises its own sorting in the statement
// text, so the two must stay different and be written exactly as they are searched for.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");
} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : QDialog(parent), Query(std::make_unique<Platform::Query>())
{
    installFontSubstitutions();
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(tr("Pesquisa "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    B_OK = LookupWidgets::toolButton(this, QStringLiteral("B_OK"), tr("&OK"));
    B_Cancela = LookupWidgets::toolButton(this, QStringLiteral("B_Cancela"), tr("&Cancela"));
    Panel_ToolBar = LookupWidgets::toolBar(this, {B_OK, B_Cancela});
    // Has to come before the menus and connections below, which use Word_Search and B_Pesquisa.
    buildSearchPanel();

    DataSource1 = new Platform::QueryModel(Query.get(), this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = LookupWidgets::grid(this, DataSource1, QStringLiteral("DBGrid1"));

    const LookupWidgets::Menus menus = LookupWidgets::menus(this, DBGrid1, Word_Search, tr("&Pesquisar"),
                                                            QStringLiteral("Pesquisar2"), tr("&Localizar"));
    PopupMenu1 = menus.PopupMenu1;
    Pesquisar1 = menus.Pesquisar1;
    OK1 = menus.OK1;
    Cancela1 = menus.Cancela1;
    PopupMenu2 = menus.PopupMenu2;
    Pesquisar2 = menus.enter;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    // Connects a signal to a member function and sends the call through run. The inner lambda
    // takes no arguments, so the checked flag of clicked and triggered is dropped.
    const auto bind = [this](auto *sender, auto signal, void (TF_PesquisaGlobal::*handler)()) {
        connect(sender, signal, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    };
    bind(B_OK, &QToolButton::clicked, &TF_PesquisaGlobal::B_OKClick);
    bind(B_Cancela, &QToolButton::clicked, &TF_PesquisaGlobal::B_CancelaClick);
    bind(B_Pesquisa, &QToolButton::clicked, &TF_PesquisaGlobal::B_PesquisaClick);
    bind(Pesquisar1, &QAction::triggered, &TF_PesquisaGlobal::Pesquisar1Click);
    bind(Pesquisar2, &QAction::triggered, &TF_PesquisaGlobal::Pesquisar2Click);
    bind(OK1, &QAction::triggered, &TF_PesquisaGlobal::OK1Click);
    bind(Cancela1, &QAction::triggered, &TF_PesquisaGlobal::Cancela1Click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            run([this] { DBGrid1DblClick(); });
    });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { run([this, column] { DBGrid1TitleClick(column); }); });

    // Not scaled: the size is in pixels whatever the screen's resolution.
    setFixedSize(426, 336);
}

// Members are destroyed before the QObject base deletes its children. Left to its parent, the
// model would outlive Query and hold a dangling pointer.
TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The model reads the query: it goes first.
    delete DataSource1;
    DataSource1 = nullptr;
}

void TF_PesquisaGlobal::buildSearchPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1 = new QLabel(tr("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    const auto mode = [this](const QString &name, const QString &caption, const QString &hint) {
        auto *radio = new QRadioButton(caption, Panel1);
        radio->setObjectName(name);
        radio->setToolTip(hint);
        return radio;
    };
    RadioButton1 = mode(QStringLiteral("RadioButton1"), tr("Conteúdo"),
                        tr("Considera o conteúdo do campo para executar a pesquisa"));
    // Set only here, so the mode chosen by the operator carries over to later showings.
    RadioButton1->setChecked(true);
    RadioButton2 = mode(QStringLiteral("RadioButton2"), tr("Iniciado por"),
                        tr("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = mode(QStringLiteral("RadioButton3"), tr("Finalizado por"),
                        tr("Considera o final do campo para executar a pesquisa"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = LookupWidgets::toolButton(Panel1, QStringLiteral("B_Pesquisa"), tr("&Pesquisar"));

    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    panel->setSpacing(2);
    auto *modes = new QHBoxLayout;
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    auto *text = new QHBoxLayout;
    text->addWidget(Word_Search, 1);
    text->addWidget(B_Pesquisa);
    panel->addLayout(modes);
    panel->addLayout(text);
}

// Cancelling, or accepting with no current row as when the search found nothing, gives a null
// QVariant and leaves Results empty.
QVariant TF_PesquisaGlobal::Open()
{
    Results.clear();
    // Runs on every way out, the exception below included, and only after the row has been copied
    // and the return value built.
    const auto closeQuery = qScopeGuard([this] {
        Query->close();
        DataSource1->refresh();
    });
    if (exec() != QDialog::Accepted)
        return QVariant();
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return QVariant();
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        Results.append(DataSource1->index(current.row(), c).data(Qt::EditRole));
    // ResultField counts from 1 but the message counts from 0: with three columns, a ResultField
    // of 4 reports index 3.
    if (ResultField < 1 || ResultField > Results.size())
        throw Platform::Error(tr("Campo de índice %1 não encontrado.").arg(ResultField - 1));
    return GetResults(ResultField);
}

// QList::value gives an invalid QVariant for a position outside the list, so 0 or a number past
// the last column is harmless. A typed database null is turned into a plain QVariant too.
QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    const QVariant value = Results.value(index - 1);
    return value.isNull() ? QVariant() : value;
}

void TF_PesquisaGlobal::setSearchParameter()
{
    // The text only ever travels as the parameter's value.
    const QString value = LookupStatement::caseValue(LookupStatement::CaseOption::Maiusculas,
                                                     LookupStatement::trimmedValue(Word_Search->text()));
    // For the value ABC, "Iniciado por" gives ABC%, "Finalizado por" gives %ABC and otherwise the
    // pattern is %ABC%.
    const QString pattern = RadioButton2->isChecked() ? value + u'%'
        : RadioButton3->isChecked()                   ? u'%' + value
                                                      : u'%' + value + u'%';
    Query->setText(kWordSearch, pattern);
}

// Reads the rows again with the parameters now set in the query.
void TF_PesquisaGlobal::reopen()
{
    Platform::BusyCursor busy;
    // Refreshes even when open() throws, so the grid does not go on showing rows of the closed
    // query. Selecting the first row gives OK a row to return without a click in the grid.
    const auto show = qScopeGuard([this] {
        DataSource1->refresh();
        if (DataSource1->rowCount() > 0)
            DBGrid1->setCurrentIndex(DataSource1->index(0, 0));
    });
    Query->close();
    Query->open();
}

// Without WordSearch the search panel is hidden, its menu action is disabled and the caller's
// statement runs with no parameter set here.
void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // Must come before reopen(), or the first listing would use the pattern of the previous
        // showing.
        setSearchParameter();
    } else {
        DBGrid1->setFocus();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setSearchParameter();
    reopen();
}

// Takes the statement apart into head, condition and ordering, then puts it together again with
// the clicked column as the ordering. It is static and works on any grid whose model is a
// QueryModel; grid itself must not be null.
void TF_PesquisaGlobal::OrdenarGridPorColuna(QTableView *grid, int column)
{
    auto *model = qobject_cast<Platform::QueryModel *>(grid->model());
    if (!model || column < 0 || column >= model->query()->fieldCount())
        return;
    Platform::Query &query = *model->query();
    Platform::BusyCursor busy;

    // The values are saved before the statement is replaced, so that a sorted list keeps the
    // search it was showing.
    QHash<QString, QVariant> parameters;
    for (const QString &name : query.paramNames())
        parameters.insert(name, query.param(name));
    const QStringList former = query.sql();
    const QString s = query.text();

    // Lower case serves only to find the keywords; the pieces are cut from s, so names and
    // literals keep their case.
    const QString lower = s.toLower();
    const qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype orderBy = lower.indexOf(QLatin1String("order by"));
    QString head = s;
    if (where >= 0)
        head = s.left(where);
    else if (orderBy >= 0)
        head = s.left(orderBy);
    QString condition;
    if (where >= 0) {
        // Skips "where" and the character after it, as the 9 below does for "order by". In "select
        // * from T where A like :WordSearch order by B", where is at 16 and order by at 41, so the
        // condition is characters 22 to 40 and the ordering is "B".
        const qsizetype from = where + 6;
        const qsizetype to = orderBy > where ? orderBy : s.size();
        condition = s.mid(from, qMax<qsizetype>(0, to - from));
    }
    const QString ordering = orderBy >= 0 ? s.mid(orderBy + 9) : QString();

    QString statement = head;
    if (!condition.trimmed().isEmpty())
        statement += QStringLiteral(" where ") + condition.trimmed();
    // The names are read while the query still holds the statement that produced the clicked
    // column.
    const QString quoted = LookupStatement::quotedName(query.fieldNames().at(column));
    // A first click finds no ascending mark for this column and sorts ascending; the second finds
    // it and sorts descending; the third finds only the descending one and sorts ascending again.
    // Another column starts at ascending.
    const QString direction = s.contains(QStringLiteral(" order by ") + quoted + kAsc) ? kDesc : kAsc;
    if (ordering != quoted)
        statement += QStringLiteral(" order by ") + quoted + direction;

    // Used for the new statement and for going back to the former one; names that the statement in
    // place does not have are skipped.
    const auto restoreParameters = [&] {
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            if (query.paramNames().contains(it.key()))
                query.setParam(it.key(), it.value());
    };
    // Refreshes the model whether the new statement opened, the former one came back or an
    // exception leaves the method.
    const auto show = qScopeGuard([model] { model->refresh(); });
    try {
        query.setSql(statement);
        restoreParameters();
        query.close();
        query.open();
    } catch (const Platform::Error &e) {
        Platform::OperatorLog::warning("filter refused", e.message());
        Platform::StandardDialogs::instance().message(grid->window(), Platform::StandardDialogs::Icon::Error,
                                                      tr("Erro no filtro!"), Platform::StandardDialogs::Buttons::Ok);
        query.setSql(former);
        restoreParameters();
        query.close();
        query.open();
        // Reached only if the former statement opened again; if that fails too, its own error
        // leaves the method instead.
        throw Platform::SilentAbort();
    }
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenarGridPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal::OK1Click()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click()
{
    B_CancelaClick();
}

void TF_PesquisaGlobal::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

// After a search from the text field the focus moves to the grid, so the operator can go straight
// on to choosing a row. If the search throws, the focus stays in the text.
void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    if (isVisible())
        DBGrid1->setFocus();
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    // A spontaneous event, such as restoring a minimised window, neither moves the dialog nor runs
    // the query again, so the operator's row and search stay.
    if (!event->spontaneous())
        LookupWidgets::centreOnScreen(this);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        run([this] { FormShow(); });
}

void TF_PesquisaGlobal::keyPressEvent(QKeyEvent *event)
{
    // The values are matched by position, so their order must follow the members of
    // LookupWidgets::Menus. Keys that routeKey does not take go on to QDialog.
    const LookupWidgets::Menus menus{PopupMenu1, Pesquisar1, OK1, Cancela1, PopupMenu2, Pesquisar2};
    if (!LookupWidgets::routeKey(event, menus))
        QDialog::keyPressEvent(event);
}
