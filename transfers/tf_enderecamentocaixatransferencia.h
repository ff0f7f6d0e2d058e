#pragma once

#include "forms/base/tf_single_form5.h"
#include "transfers/chambertransfer.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;
class TF_PesquisaGlobal5;

namespace Addressing {
class NumericEdit;
}

namespace Platform {
class GridView;
}

// "Transferir de Câmara": every box of a chamber, or of one of its addresses, into
// another chamber and, optionally, one of its addresses. The addressing screen opens
// it with its own rules (rules) and lookup dialog; what it does is the
// Transfers::ChamberTransfer's, the screen wires its fields to it.
class TF_EnderecamentoCaixaTransferencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    TF_EnderecamentoCaixaTransferencia(Addressing::AddressingSession &rules, TF_PesquisaGlobal5 *lookup,
                                       QWidget *parent = nullptr);
    ~TF_EnderecamentoCaixaTransferencia() override;

    Transfers::ChamberTransfer &transfer() { return m_transfer; }

    QToolButton *btnLocalizar = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    Addressing::NumericEdit *EditOrigem = nullptr;
    QToolButton *b_camara = nullptr;
    QLabel *Label3 = nullptr;
    Addressing::NumericEdit *edtEnderecoOrigem = nullptr;
    QToolButton *btnEnderecoOrigem = nullptr;
    QLabel *lblEnderecoOrigem = nullptr;
    Addressing::NumericEdit *EditDestino = nullptr;
    QToolButton *btnCamaraDestino = nullptr;
    QLabel *Label4 = nullptr;
    Addressing::NumericEdit *edtEnderecoDestino = nullptr;
    QToolButton *btnEnderecoDestino = nullptr;
    QLabel *lblEnderecoDestino = nullptr;
    Platform::GridView *cxGrid1 = nullptr;
    QLabel *lblCamara = nullptr;
    QProgressBar *pgrTranferencia = nullptr;

public slots:
    void btnLocalizarClick();
    void SpeedButton1Click();

private:
    struct SideWidgets
    {
        Addressing::NumericEdit *camara;
        QToolButton *lookupCamara;
        QLabel *descricaoCamara;
        Addressing::NumericEdit *endereco;
        QToolButton *lookupEndereco;
        QLabel *descricaoEndereco;
    };

    QWidget *buildSide(Transfers::Side side, const QString &title);
    QWidget *buildList();
    SideWidgets widgets(Transfers::Side side) const;
    void showPlace(Transfers::Side side);
    void chamberExit(Transfers::Side side);
    void chamberLookup(Transfers::Side side);
    void addressExit(Transfers::Side side);
    void addressLookup(Transfers::Side side);
    void showProgress(int position, int total);
    TF_PesquisaGlobal5 *lookupDialog();
    // A handler of a field's exit: a failure puts the focus back into the field.
    void bindExit(Addressing::NumericEdit *field, std::function<void()> handler);
    void focusBack(QWidget *field);

    Transfers::ChamberTransfer m_transfer;
    QPointer<TF_PesquisaGlobal5> m_lookup;
    bool m_refocusing = false;
    QElapsedTimer m_eventsTaken; // the window's events, last taken during a transfer
};
