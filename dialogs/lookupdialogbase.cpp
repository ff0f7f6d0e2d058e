/*
 * Builds the common part of a lookup dialog and turns its buttons, menu entries and keys into a
 * few handlers. The constructor makes the toolbar, the search panel and the model over the query;
 * a derived lookup then makes its grid and must hand it to setGrid, which creates the menus. Menu
 * entries for OK and cancel end in the same handlers as the buttons, while both search entries go
 * through the virtual search(). The condition is put together from the panel's current state each
 * time it is asked for.
 */
#include "lookupdialogbase.h"

#include "forms/base/tf_global_form5.h"
#include "lookupwidgets.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using Platform::EventGuard::run;

LookupDialogBase::LookupDialogBase(const QString &objectName, QWidget *parent)
    : QDialog(parent), Query(std::make_unique<Platform::Query>())
{
    installFontSubstitutions();
    setObjectName(objectName);
    setWindowTitle(tr("Pesquisa "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    B_OK = LookupWidgets::toolButton(this, QStringLiteral("B_OK"), tr("&OK"));
    B_Cancela = LookupWidgets::toolButton(this, QStringLiteral("B_Cancela"), tr("&Cancela"));
    B_Localiza = LookupWidgets::toolButton(this, QStringLiteral("B_Localiza"), tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    // Disabled because the search text starts empty; Word_SearchChange switches it from then on.
    B_Localiza->setEnabled(false);
    Panel_ToolBar = LookupWidgets::toolBar(this, {B_OK, B_Cancela, B_Localiza});

    const LookupWidgets::SearchPanel panel = LookupWidgets::searchPanel(this, LookupStatement::operators());
    Panel1 = panel.Panel1;
    ComboBox1 = panel.ComboBox1;
    ComboBox2 = panel.ComboBox2;
    Word_Search = panel.Word_Search;
    RadioMaiuscula = panel.RadioMaiuscula;
    RadioMinuscula = panel.RadioMinuscula;
    RadioIdentico = panel.RadioIdentico;

    // The model gets a plain pointer; the dialog's unique_ptr keeps ownership of the query.
    DataSource1 = new Platform::QueryModel(Query.get(), this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    connect(B_OK, &QToolButton::clicked, this, [this] { run([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { run([this] { B_CancelaClick(); }); });
    // B_LocalizaClick is pure virtual here. The lambda calls it only on a click, when the derived
    // lookup is complete.
    connect(B_Localiza, &QToolButton::clicked, this, [this] { run([this] { B_LocalizaClick(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { run([this] { Word_SearchChange(); }); });
}

LookupDialogBase::~LookupDialogBase()
{
    // The model reads the query: it goes first.
    delete DataSource1;
    // Without the explicit delete the model would outlive the query: members are destroyed right
    // after this body, child objects only later, in the base class's destructor.
    DataSource1 = nullptr;
}

void LookupDialogBase::setGrid(QTableView *grid)
{
    // Localizar1Click uses this pointer, and its action exists only from here on, so the two come
    // into being together.
    m_grid = grid;
    const LookupWidgets::Menus menus =
        LookupWidgets::menus(this, grid, Word_Search, tr("&Localizar"), QStringLiteral("Localizar1"), tr("Localizar"));
    PopupMenu1 = menus.PopupMenu1;
    Pesquisar1 = menus.Pesquisar1;
    OK1 = menus.OK1;
    Cancela1 = menus.Cancela1;
    PopupMenu2 = menus.PopupMenu2;
    Localizar1 = menus.enter;
    connect(Pesquisar1, &QAction::triggered, this, [this] { run([this] { Pesquisar1Click(); }); });
    connect(OK1, &QAction::triggered, this, [this] { run([this] { OK1Click(); }); });
    connect(Cancela1, &QAction::triggered, this, [this] { run([this] { Cancela1Click(); }); });
    connect(Localizar1, &QAction::triggered, this, [this] { run([this] { Localizar1Click(); }); });
}

QString LookupDialogBase::Predicado(const QString &operador, const QString &valor)
{
    return LookupStatement::predicate(operador, valor);
}

QString LookupDialogBase::condition() const
{
    // Takes the data behind the combo entries, not the text shown, so a translated label does not
    // get into the statement.
    return LookupStatement::condition(LookupWidgets::caseOption(RadioMinuscula, RadioIdentico),
                                      ComboBox1->currentData().toString(), ComboBox2->currentData().toString(),
                                      Word_Search->text());
}

void LookupDialogBase::B_OKClick()
{
    accept();
}

void LookupDialogBase::B_CancelaClick()
{
    reject();
}

void LookupDialogBase::OK1Click()
{
    B_OKClick();
}

void LookupDialogBase::Cancela1Click()
{
    B_CancelaClick();
}

void LookupDialogBase::Pesquisar1Click()
{
    search();
}

void LookupDialogBase::Localizar1Click()
{
    search();
    // A lookup's search may close the dialog; the focus moves to the rows only if it is still
    // open.
    if (isVisible())
        m_grid->setFocus();
}

void LookupDialogBase::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void LookupDialogBase::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves alone arrive here; QDialog's own Enter and Esc are replaced.
    const LookupWidgets::Menus menus{PopupMenu1, Pesquisar1, OK1, Cancela1, PopupMenu2, Localizar1};
    // The menus are filled by position above, so their order must follow the fields of
    // LookupWidgets::Menus. Only keys that routeKey does not take go on to QDialog.
    if (!LookupWidgets::routeKey(event, menus))
        QDialog::keyPressEvent(event);
}
