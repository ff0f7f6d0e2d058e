#pragma once

#include "forms/base/tf_single_form5.h"
#include "platform/query.h"

class QTableWidget;

// The list of accounting inconsistencies that the server recorded for a failed
// accounting. This is the plain list; printing comes with the viewer's own work.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Closes and reopens Q_Inconsistencia and shows its rows.
    void reopen();
    bool isEmpty() const;

    Platform::Query Q_Inconsistencia;
    QTableWidget *cxGrid1 = nullptr;
};
