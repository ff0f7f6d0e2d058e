#pragma once

#include "lookupdialogbase.h"

#include <QVariant>

// pgSingle: the operator only picks from the list; pgWordSearch: the search panel is offered.
enum pgStyle { pgSingle, pgWordSearch };

// The lookup dialog: the rows of a caller's SELECT in a read-only grid, narrowed by
// a condition on one column and re-sorted by a title click; hands back one column
// of the chosen row. One instance lives as long as the library; between lookups
// it keeps only the search text and the case option.
class TF_PesquisaGlobal5 : public LookupDialogBase
{
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // ResultField and DefaultField are 1-based over all the result's columns (a
    // hidden ROWID counts), DefaultOperator 1-based in the operator list. Gives the
    // chosen row's value of ResultField in its own type, or a null QVariant when
    // nothing was chosen. A failing statement throws before the dialog is shown.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    QTableView *DBGrid1 = nullptr;

public slots:
    void DBGrid1DblClick();
    void B_LocalizaClick() override;
    void DBGrid1TitleClick(int column);

protected:
    // What the older variant of the family does differently.
    virtual void offerSearch(bool offered);
    virtual bool hidesRowid() const { return true; }

    // Replaces the condition from the search panel and reopens; true when exactly one row came back.
    bool runSearch();
    QVariant openLookup(const QStringList &statement, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style);

    void QueryAfterOpen();
    void FormShow();

    void showEvent(QShowEvent *event) override;

private:
    void openQuery();
    void showRows();
    QVariant currentValue(int resultField) const;

    int m_wordSearch = 0; // the form's tag of the original: 1 in word-search style
};

// The library's lookup dialog, from its first export to LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
