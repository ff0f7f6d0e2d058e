#pragma once

#include <QDialog>
#include <QVariant>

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

// pgSingle: the operator only picks from the list; pgWordSearch: the search panel is offered.
enum pgStyle { pgSingle, pgWordSearch };

// The lookup dialog: the rows of a caller's SELECT in a read-only grid, narrowed by
// a condition on one column and re-sorted by a title click; hands back one column
// of the chosen row. One instance lives as long as the library; between lookups
// it keeps only the search text and the case option.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // ResultField and DefaultField are 1-based over all the result's columns (a
    // hidden ROWID counts), DefaultOperator 1-based in the operator list. Gives the
    // chosen row's value of ResultField in its own type, or a null QVariant when
    // nothing was chosen. A failing statement throws before the dialog is shown.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    static QString Predicado(const QString &operador, const QString &valor);

    std::unique_ptr<Platform::Query> Query;
    Platform::QueryModel *DataSource1 = nullptr;
    QTableView *DBGrid1 = nullptr;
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
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);

protected:
    // What the older variant of the family does differently.
    virtual void offerSearch(bool offered);
    virtual bool hidesRowid() const { return true; }
    // F3 and Enter in the search text.
    virtual void search() { B_LocalizaClick(); }

    // Replaces the condition from the search panel and reopens; true when exactly one row came back.
    bool runSearch();
    QVariant openLookup(const QStringList &statement, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style);

    void QueryAfterOpen();
    void FormShow();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildMenus();
    void openQuery();
    void showRows();
    QVariant currentValue(int resultField) const;

    int m_wordSearch = 0; // the form's tag of the original: 1 in word-search style
};

// The library's lookup dialog, from its first export to LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
