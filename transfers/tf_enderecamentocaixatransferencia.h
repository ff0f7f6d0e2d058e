#pragma once

#include "forms/base/tf_single_form5.h"
#include "transfers/chambertransfer.h"

#include <memory>

class TF_EnderecamentoCaixaTransferenciaPrivate;
class TF_PesquisaGlobal5;

// "Transferir de Câmara": every box of a chamber, or of one of its addresses, into
// another chamber and, optionally, one of its addresses. The addressing screen opens
// it with its own rules (rules) and lookup dialog; what it does is the
// Transfers::ChamberTransfer's, the screen wires its fields to it. Its widgets keep
// their component names as object names.
class TF_EnderecamentoCaixaTransferencia : public TF_Single_Form5
{
    Q_OBJECT

public:
    TF_EnderecamentoCaixaTransferencia(Addressing::AddressingSession &rules, TF_PesquisaGlobal5 *lookup,
                                       QWidget *parent = nullptr);
    ~TF_EnderecamentoCaixaTransferencia() override;

    Transfers::ChamberTransfer &transfer();

private:
    friend class TF_EnderecamentoCaixaTransferenciaPrivate;
    std::unique_ptr<TF_EnderecamentoCaixaTransferenciaPrivate> d;
};
