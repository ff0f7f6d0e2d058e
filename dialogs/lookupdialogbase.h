#pragma once

#include "lookupstatement.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace Platform {
class Query;
class QueryModel;
}

// What the lookups with a search panel share: the query and its rows, the toolbar
// with OK, Cancela and Localizar, the search panel, the two popup menus, their
// handlers and the keys. Each lookup adds its grid and its own search.
class LookupDialogBase : public QDialog
{
    Q_OBJECT

public:
    ~LookupDialogBase() override;

    static QString Predicado(const QString &operador, const QString &valor);

    std::unique_ptr<Platform::Query> Query;
    Platform::QueryModel *DataSource1 = nullptr;
    QFrame *Panel_ToolBar = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

public slots:
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    virtual void B_LocalizaClick() = 0;

protected:
    LookupDialogBase(const QString &objectName, QWidget *parent);

    // The menus and the keys reach the grid once the lookup has made it.
    void setGrid(QTableView *grid);
    // F3 and Enter in the search text.
    virtual void search() { B_LocalizaClick(); }
    // The condition the search panel asks for.
    QString condition() const;

    void keyPressEvent(QKeyEvent *event) override;

private:
    QTableView *m_grid = nullptr;
};
