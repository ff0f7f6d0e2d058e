#pragma once

#include "lookupstatement.h"

#include <QStringList>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

// The parts the lookup dialogs share: the white toolbar, the search panel, the
// grid, the two popup menus and the routing of Enter, Esc and F3. Each dialog
// keeps the parts as its own named members.
namespace LookupWidgets {

// Before the window appears.
void centreOnScreen(QWidget *window);

// A bold navy toolbar button that never takes the focus, so Enter and Esc stay
// with the focused control.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption);

// The white strip with the buttons side by side and a bevel under them.
QFrame *toolBar(QWidget *parent, const QList<QToolButton *> &buttons);

struct SearchPanel
{
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the column
    QComboBox *ComboBox2 = nullptr; // the operator
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
};

// Column, operator and search text on one row, the case options under them;
// "&Maiúsculas" checked.
SearchPanel searchPanel(QWidget *parent, const QStringList &operators);

// The case option that the three radio buttons hold.
LookupStatement::CaseOption caseOption(const QRadioButton *minusculas, const QRadioButton *identico);

// A read-only grid of whole rows, one current row marked in the row indicator, bold titles
// that can be clicked.
QTableView *grid(QWidget *parent, QAbstractItemModel *model, const QString &name);

struct Menus
{
    QMenu *PopupMenu1 = nullptr; // of the form and of the grid
    QAction *Pesquisar1 = nullptr; // F3; disabled until a lookup offers the search
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr; // of the search text
    QAction *enter = nullptr;    // Enter in the search text
};

// The menus carry the shortcuts for display only: routeKey and the search text's
// filter deliver the keys, since two window shortcuts on Enter would be ambiguous.
Menus menus(QWidget *dialog, QTableView *grid, QLineEdit *searchText, const QString &searchCaption,
            const QString &enterName, const QString &enterCaption);

// Enter in the search text triggers action instead of reaching the dialog.
void enterTriggers(QLineEdit *searchText, QAction *action);

// A key the focused control left to the dialog: plain Enter confirms, Esc cancels,
// F3 searches when the search is offered. False for any other key.
bool routeKey(QKeyEvent *event, const Menus &menus);

} // namespace LookupWidgets
