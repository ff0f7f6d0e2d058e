#pragma once

#include "tf_pesquisaglobal5.h"

// The older lookup of the family: the same dialog with "Contendo" first among the
// operators, the search button B_Pesquisa in the search panel and always enabled,
// no initial ordering, ROWID shown and offered like any column, and no automatic
// OK when a search finds one row.
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    // As TF_PesquisaGlobal5::Open without OrderField.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    static QStringList operators();

    QToolButton *B_Pesquisa = nullptr;

public slots:
    void B_PesquisaClick();

protected:
    void offerSearch(bool offered) override;
    bool hidesRowid() const override { return false; }
    void search() override { B_PesquisaClick(); }
    void showEvent(QShowEvent *event) override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
