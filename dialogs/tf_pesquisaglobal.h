#pragma once

#include <QDialog>
#include <QVariant>

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace Platform {
class Query;
class QueryModel;
}

// The oldest lookup of the family: the caller puts its own statement into Query,
// with a LIKE condition on the parameter :WordSearch, and the search only sets
// that parameter. A title click sorts by that column, ascending and descending in
// turn. On OK every value of the chosen row is kept in Results.
class TF_PesquisaGlobal : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // The value of ResultField (1-based) in the chosen row, or a null QVariant.
    QVariant Open();
    // The value at 1-based position index of the row chosen last; null outside the row.
    QVariant GetResults(int index) const;

    // Sorts the grid's query by the clicked column, the direction alternating on the
    // same column; a grid over anything but a query is left alone. A statement the
    // database refuses shows "Erro no filtro!" and the former one is reopened.
    static void OrdenarGridPorColuna(QTableView *grid, int column);

    std::unique_ptr<Platform::Query> Query;
    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;

    Platform::QueryModel *DataSource1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QFrame *Panel_ToolBar = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // Conteúdo
    QRadioButton *RadioButton2 = nullptr; // Iniciado por
    QRadioButton *RadioButton3 = nullptr; // Finalizado por
    QLineEdit *Word_Search = nullptr;
    QToolButton *B_Pesquisa = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar2 = nullptr;

public slots:
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Pesquisar2Click();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);

protected:
    void FormShow();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildSearchPanel();
    void setSearchParameter();
    void reopen();
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
