#pragma once

#include "lookupdialogbase.h"
#include "tf_pesquisaglobal5.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class SelectionRowsModel;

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
class TF_PesquisaGlobal5Report : public LookupDialogBase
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

    TParametrosPesquisa parametrosPesquisa;

    SelectionRowsModel *rows = nullptr;
    QTableView *cxGrid1 = nullptr;
    QFrame *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QFrame *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;

    static constexpr int kGridColumns = 11; // the check column, nine data columns, the active flag

public slots:
    void B_LocalizaClick() override;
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

private:
    void buildPanels();
    void prepare();
    bool runSearch();
    void showRows();
    void layoutColumns();
    void setEverySel(const std::function<int(int)> &newValue);
    QStringList chosenTexts();

    bool m_activeFilter = false;
    int m_activeColumn = -1;
    bool m_fitColumns = false;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
