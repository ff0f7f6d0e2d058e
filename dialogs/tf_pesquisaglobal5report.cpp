#include "tf_pesquisaglobal5report.h"

#include "forms/base/tf_global_form5.h"
#include "lookupstatement.h"
#include "lookupwidgets.h"
#include "platform/busycursor.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "selectionrowsmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using Platform::EventGuard::run;

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

const char *const kInformeSituacao =
    QT_TRANSLATE_NOOP("TF_PesquisaGlobal5Report", "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");

QToolButton *flatButton(QWidget *parent, const QString &name, const QString &hint, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setText(caption);
    button->setAutoRaise(true);
    // Clicking these buttons leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : LookupDialogBase(QStringLiteral("F_PesquisaGlobal5Report"), parent)
{
    rows = new SelectionRowsModel(DataSource1, this);
    cxGrid1 = LookupWidgets::grid(this, rows, QStringLiteral("cxGrid1"));
    setGrid(cxGrid1);
    QPalette focusedRow = cxGrid1->palette();
    // The Inactive group is coloured too, so the current row stays as clear while another window
    // is active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        focusedRow.setColor(group, QPalette::Highlight, QColor(10, 36, 106));
        focusedRow.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    cxGrid1->setPalette(focusedRow);

    // Comes before the layout and the bindings, which use the pointers it sets.
    buildPanels();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(pnlAtivo);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);

    // Turns a member function without arguments into a guarded slot; the lambda drops what the
    // signal carries, such as the checked state of clicked.
    const auto bind = [this](auto *sender, auto signal, void (TF_PesquisaGlobal5Report::*handler)()) {
        connect(sender, signal, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    };
    bind(chkAtivos, &QCheckBox::clicked, &TF_PesquisaGlobal5Report::chkAtivosClick);
    bind(chkInativos, &QCheckBox::clicked, &TF_PesquisaGlobal5Report::chkInativosClick);
    bind(b_SelecionarTodos, &QToolButton::clicked, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    bind(b_DesmarcarTodos, &QToolButton::clicked, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    bind(b_InverterSelecao, &QToolButton::clicked, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click on the check box only ticks it.
        if (index.isValid() && index.column() != rows->selColumn())
            run([this] { cxGrid1DBTableView1DblClick(); });
    });

    resize(526, 380);
    InicializarParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    // The proxy reads the query's rows, which the base frees next.
    delete rows;
}

void TF_PesquisaGlobal5Report::buildPanels()
{
    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(tr("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(tr("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *boxes = new QHBoxLayout(pnlAtivo);
    boxes->setContentsMargins(6, 2, 6, 2);
    boxes->addWidget(chkAtivos);
    boxes->addWidget(chkInativos);
    boxes->addStretch();

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos = flatButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"), tr("Selecionar Todos"),
                                   QStringLiteral("☑"));
    b_DesmarcarTodos =
        flatButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"), tr("Desmarcar Todos"), QStringLiteral("☐"));
    b_InverterSelecao = flatButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"), tr("Inverter Seleção"),
                                   QStringLiteral("⇄"));
    auto *buttons = new QHBoxLayout(pnlMultiplasSelecao);
    buttons->setContentsMargins(2, 0, 2, 0);
    buttons->setSpacing(1);
    buttons->addWidget(b_SelecionarTodos);
    buttons->addWidget(b_DesmarcarTodos);
    buttons->addWidget(b_InverterSelecao);
    buttons->addStretch();
}

void TF_PesquisaGlobal5Report::InicializarParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

void TF_PesquisaGlobal5Report::MontarConsulta()
{
    Query->close();
    // Opened without any search condition or flag filter, so that prepare can read the field names
    // before the first search.
    Query->setSql(LookupStatement::buildAliased(parametrosPesquisa.Sql));
    const auto show = qScopeGuard([this] { showRows(); });
    Query->open();
}

// Gives std::nullopt both for a cancel and for a caught Platform::Error, so the caller cannot tell
// them apart. An empty list means the dialog was confirmed with no row current or ticked.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Whatever happens, the next caller starts from the reset values and a closed query.
    const auto finish = qScopeGuard([this] {
        Query->close();
        showRows();
        InicializarParametros();
    });
    try {
        prepare();
        // The first search runs before the window appears: one row confirms at once.
        setResult(QDialog::Rejected);
        // setChecked does not emit clicked, so these two lines start no search of their own. Where
        // the flag filter applies, the first search finds active rows only.
        chkAtivos->setChecked(true);
        chkInativos->setChecked(false);
        run([this] { B_LocalizaClick(); });
        // If the search has already accepted the dialog, exec is skipped and no window appears.
        // The dialog object may be used again, and an Accepted left from an earlier call would
        // pass this test, which is why the result is set to Rejected first.
        const bool confirmed = result() == QDialog::Accepted || exec() == QDialog::Accepted;
        if (!confirmed)
            return std::nullopt;
        // Reads the rows before the guard closes the query.
        return chosenTexts();
    } catch (const Platform::Error &e) {
        // Opening fails quietly for the operator; the caller sees no list.
        qWarning("TF_PesquisaGlobal5Report: %s", e.what());
        return std::nullopt;
    }
}

void TF_PesquisaGlobal5Report::prepare()
{
    const TParametrosPesquisa &p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);

    // "ATIVO" anywhere in the statement, even inside another word, names the flag column.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    m_activeFilter = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(m_activeFilter);
    chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

    m_activeColumn = -1;
    rows->setSelColumn(-1);
    rows->setActiveColumn(-1);
    MontarConsulta();

    Panel1->show();
    B_Localiza->show();
    Pesquisar1->setEnabled(true);

    // The grid binds the result's columns by position: the check column (multi-select
    // only), nine data columns and the hidden active flag.
    const QStringList names = Query->fieldNames();
    const qsizetype bound = multi ? kGridColumns : kGridColumns - 1;
    if (names.size() > bound)
        throw Platform::Error(
            tr("A pesquisa tem %1 colunas; a grade mostra no máximo %2.").arg(names.size()).arg(bound));
    int selColumn = -1;
    for (int i = 0; i < names.size(); ++i) {
        const QString upper = names.at(i).toUpper();
        if (m_activeFilter && upper == p.nomeCampoAtivo.toUpper())
            m_activeColumn = i;
        if (multi && upper == QLatin1String("SEL"))
            selColumn = i;
    }
    if (multi && selColumn < 0)
        throw Platform::Error(tr("A pesquisa de várias linhas precisa da coluna SEL."));
    rows->setSelColumn(selColumn);
    rows->setActiveColumn(m_activeColumn);

    ComboBox1->clear();
    QStringList offered;
    for (int i = 0; i < names.size(); ++i)
        if (i != m_activeColumn)
            offered.append(names.at(i));
    // Few columns share the grid's width; more are each as wide as their content.
    m_fitColumns = offered.size() > 3;
    if (selColumn >= 0)
        offered.removeAll(names.at(selColumn));
    layoutColumns();
    for (const QString &name : offered)
        ComboBox1->addItem(LookupStatement::displayName(name), name);
    ComboBox1->setCurrentIndex(p.DefaultField - 1);
    ComboBox2->setCurrentIndex(p.DefaultOperator - 1);
}

void TF_PesquisaGlobal5Report::layoutColumns()
{
    // Reading the rows again resets the grid's sections: this runs after every opening.
    QHeaderView *titles = cxGrid1->horizontalHeader();
    titles->setStretchLastSection(!m_fitColumns);
    titles->setSectionResizeMode(m_fitColumns ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
    // Both states are set, so a column hidden for an earlier statement comes back.
    for (int c = 0; c < rows->columnCount(); ++c)
        cxGrid1->setColumnHidden(c, c == m_activeColumn);
    if (const int sel = rows->selColumn(); sel >= 0 && sel < rows->columnCount()) {
        // Has to follow the mode set for all sections, which would overwrite it. A Fixed section
        // keeps the width given here and cannot be dragged.
        titles->setSectionResizeMode(sel, QHeaderView::Fixed);
        cxGrid1->setColumnWidth(sel, 41);
    }
}

void TF_PesquisaGlobal5Report::showRows()
{
    DataSource1->refresh();
    layoutColumns();
    // With the check column first, the current cell starts on column 1, beside the check box.
    if (rows->rowCount() > 0)
        cxGrid1->setCurrentIndex(rows->index(0, rows->selColumn() == 0 ? 1 : 0));
}

QStringList TF_PesquisaGlobal5Report::chosenTexts()
{
    const auto rowTexts = [this](int row) {
        QStringList texts;
        for (int c = 0; c < rows->columnCount(); ++c)
            texts.append(rows->text(row, c));
        return texts;
    };
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        const QModelIndex current = cxGrid1->currentIndex();
        return current.isValid() ? rowTexts(current.row()) : QStringList();
    }
    rows->fetchAll();
    if (rows->rowCount() == 1)
        return rowTexts(0);
    const int column = parametrosPesquisa.ResultField;
    QStringList texts;
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (rows->sel(r) != 1)
            continue;
        if (column < 0 || column >= rows->columnCount())
            throw Platform::Error(tr("Campo de índice %1 não encontrado.").arg(column));
        texts.append(rows->text(r, column));
    }
    return texts;
}

bool TF_PesquisaGlobal5Report::runSearch()
{
    if (m_activeFilter && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        Platform::StandardDialogs::instance().message(this, Platform::StandardDialogs::Icon::Information,
                                                      tr(kInformeSituacao), Platform::StandardDialogs::Buttons::Ok);
        return false;
    }
    Platform::BusyCursor busy;
    QStringList lines = LookupStatement::buildAliased(parametrosPesquisa.Sql);
    LookupStatement::setCondition(lines, condition());
    if (m_activeFilter) {
        const bool ativos = chkAtivos->isChecked();
        const bool inativos = chkInativos->isChecked();
        lines.append(ativos && inativos ? QString()
                                        : QStringLiteral(" AND ") + parametrosPesquisa.nomeCampoAtivo
                             + (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
    }
    Query->close();
    Query->setSql(lines);
    const auto show = qScopeGuard([this] { showRows(); });
    Query->open();
    // At most two rows stepped, as in the lookup dialog.
    return Query->first() && !Query->next();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // This also works in multi-select without a tick, because chosenTexts takes a single row as it
    // is.
    if (runSearch())
        B_OKClick();
}

void TF_PesquisaGlobal5Report::setEverySel(const std::function<int(int)> &newValue)
{
    if (rows->rowCount() == 0)
        return;
    // The current cell is noted here and set again at the end, so the operator keeps the same row
    // after the pass.
    const QModelIndex current = cxGrid1->currentIndex();
    // Rows not yet read must be ticked as well, not just those already in the grid.
    rows->fetchAll();
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setSel(r, newValue(rows->sel(r)));
    cxGrid1->setCurrentIndex(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    setEverySel([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    setEverySel([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // Any value other than 0 counts as ticked and becomes 0.
    setEverySel([](int sel) { return sel != 0 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (rows->rowCount() == 0)
        return;
    // The row is set to 1, not toggled, so a double click on a ticked row keeps it. Rows ticked
    // earlier are returned along with it.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        rows->setSel(cxGrid1->currentIndex().row(), 1);
    B_OKClick();
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    // Goes through the full search, so if the change leaves exactly one row, the dialog is
    // confirmed at once.
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    // Reached only through showEvent, so it does not run when the first search confirms without a
    // window.
    Word_Search->setFocus();
    Word_Search->selectAll();
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    // Centres when the program shows the dialog, not when the window system restores it.
    if (!event->spontaneous())
        LookupWidgets::centreOnScreen(this);
    QDialog::showEvent(event);
    run([this] { FormShow(); });
}
