#include "tf_pesquisaglobal2.h"

#include "lookupstatement.h"
#include "lookupwidgets.h"
#include "platform/eventguard.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QShowEvent>
#include <QToolButton>

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : TF_PesquisaGlobal5(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    ComboBox2->clear();
    for (const QString &op : operators())
        ComboBox2->addItem(LookupStatement::displayName(op), op);
    B_Localiza->hide();
    Pesquisar1->setText(tr("&Pesquisar"));
    Localizar1->setText(tr("&Localizar"));

    B_Pesquisa = LookupWidgets::toolButton(Panel1, QStringLiteral("B_Pesquisa"), tr("&Pesquisar"));
    static_cast<QGridLayout *>(Panel1->layout())->addWidget(B_Pesquisa, 0, 3);
    connect(B_Pesquisa, &QToolButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { B_PesquisaClick(); }); });

    resize(705, 440);
}

QStringList TF_PesquisaGlobal2::operators()
{
    QStringList list = LookupStatement::operators();
    // DefaultOperator counts positions in this reordered list, so 1 selects "Contendo" here.
    list.move(list.indexOf(QStringLiteral("Contendo")), 0);
    return list;
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return openLookup(LookupStatement::build(SQL, QString()), ResultField, DefaultField, DefaultOperator, Style);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    runSearch();
}

void TF_PesquisaGlobal2::offerSearch(bool offered)
{
    Panel1->setVisible(offered);
    Pesquisar1->setEnabled(offered);
}

void TF_PesquisaGlobal2::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as a restore after minimising;
    // centring then would move a window the operator had placed.
    if (!event->spontaneous())
        LookupWidgets::centreOnScreen(this);
    TF_PesquisaGlobal5::showEvent(event);
}
