#include "tf_processarcontabilizacaoinconsistencia.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências na Contabilização"));
    Q_Inconsistencia.setSql(QStringList{
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from torvi_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
    });
    auto *layout = new QVBoxLayout(clientArea());
    cxGrid1 = new QTableWidget(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(cxGrid1);
    resize(760, 420);
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::reopen()
{
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    const QStringList columns{QStringLiteral("DATA"), QStringLiteral("ESPECIE"), QStringLiteral("DOCUMENTO"),
                              QStringLiteral("CHAVE"), QStringLiteral("DESCRICAO")};
    cxGrid1->clear();
    cxGrid1->setColumnCount(int(columns.size()));
    cxGrid1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Espécie"),
                                        QStringLiteral("Documento"), QStringLiteral("Chave"),
                                        QStringLiteral("Descrição")});
    cxGrid1->setRowCount(0);
    for (bool more = !Q_Inconsistencia.isEmpty(); more; more = Q_Inconsistencia.next()) {
        const int row = cxGrid1->rowCount();
        cxGrid1->insertRow(row);
        for (int c = 0; c < columns.size(); ++c)
            cxGrid1->setItem(row, c, new QTableWidgetItem(Q_Inconsistencia.field(columns.at(c)).asString()));
    }
}

bool TF_ProcessarContabilizacaoInconsistencia::isEmpty() const
{
    return Q_Inconsistencia.isEmpty();
}
