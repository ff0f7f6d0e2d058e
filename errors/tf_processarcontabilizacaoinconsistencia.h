#pragma once

#include "forms/base/tf_single_form5.h"
#include "inconsistencyreport.h"
#include "sql/query.h"

#include <memory>

class QLabel;
class QPrinter;
class QToolButton;

namespace Platform {
class GridView;
class QueryModel;
}

// The accounting inconsistencies that the server recorded for a failed accounting:
// the list, its count, and the printed report of the same rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Closes and reopens Q_Inconsistencia and shows its rows.
    void reopen();
    bool isEmpty() const;

    // The rows the report prints, as the list holds them.
    QList<InconsistencyReport::Row> Q_Relatorio() const;

    QToolButton *B_Imprime = nullptr;
    Platform::GridView *cxGrid1 = nullptr;
    QLabel *cxGrid1DBTableView1Footer = nullptr; // "Total:" under the company column
    Platform::Query Q_Inconsistencia;
    Platform::QueryModel *DS_Inconsistencia = nullptr;
    InconsistencyReport Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

public slots:
    void B_ImprimeClick();

protected:
    void FormCreate() override;

private:
    void RelatorioBeforePrint();
    void setUpGridColumns();

    // Kept for later clicks: the operator's printer or PDF file stays chosen.
    std::unique_ptr<QPrinter> m_printer;
};
