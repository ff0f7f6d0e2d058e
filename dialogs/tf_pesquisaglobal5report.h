#pragma once

#include "tf_pesquisaglobal5.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class SelectionRowsModel;

namespace Platform {
class Query;
class QueryModel;
}

// What the caller asks of one multi-select lookup; InicializarParametros puts
// these values back.
struct TParametrosPesquisa
{
    QString Sql;
    int ResultField = 1;     // multi-select: 0-based over all the result's columns, SEL being 0
    int DefaultField = 2;    // 1-based in the search column list (without SEL and the active flag)
    int DefaultOperator = 3; // 1-based in the operator list: "Contendo"
    QString nomeCampoAtivo;  // the active-flag column (1 active, 0 inactive); found by name when empty
    pgStyle Style = pgWordSearch; // not read: the search panel is always offered
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false; // hides the two boxes; their state still filters
};

// The lookup that can hand back several rows: the operator ticks rows in the SEL
// column (the ticks stay in the dialog), the rows can be narrowed to active or
// inactive ones, and the chosen texts come back as a list. One instance lives as
// long as the library; the caller fills parametrosPesquisa before every Open.
class TF_PesquisaGlobal5Report : public QDialog
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // The texts chosen (a null value gives an empty text), or nothing when the
    // operator cancels or the lookup cannot be opened (an invalid statement, more
    // result columns than the grid binds); the parameters are reset in every case.
    std::optional<QStringList> Open();

    void InicializarParametros();
    static QString Predicado(const QString &operador, const QString &valor);

    TParametrosPesquisa parametrosPesquisa;

    std::unique_ptr<Platform::Query> Query;
    Platform::QueryModel *DataSource1 = nullptr;
    SelectionRowsModel *rows = nullptr;
    QTableView *cxGrid1 = nullptr;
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
    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QFrame *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Pesquisar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    static constexpr int kGridColumns = 11; // the check column, nine data columns, the active flag

public slots:
    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();

protected:
    void MontarConsulta();
    void FormShow();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPanels();
    void prepare();
    bool search();
    void showRows();
    void layoutColumns();
    void setEverySel(const std::function<int(int)> &newValue);
    QStringList chosenTexts();

    bool m_activeFilter = false;
    int m_activeColumn = -1;
    bool m_fitColumns = false;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
