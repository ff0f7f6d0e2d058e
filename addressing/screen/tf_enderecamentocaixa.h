#pragma once

#include "forms/base/tf_single_form5.h"

#include <memory>

class QProgressBar;
class TF_ImpressaoEtiquetasMensagem;
class TF_PesquisaGlobal5;

namespace Platform {
class SerialReader;
}

namespace Addressing {
class AddressingSession;
class BoxList;
}

class TF_EnderecamentoCaixaPrivate;

// The box-addressing screen: the operator chooses a destination chamber and,
// optionally, an address in it; the list below shows the boxes with an open
// addressing there, the panel the newest of them. What the screen does is the
// session's (Addressing::AddressingSession); the screen owns the widgets, the
// scanner and the operator's dialogs, and shows what the session says. Its
// widgets keep their component names as object names.
class TF_EnderecamentoCaixa : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_EnderecamentoCaixa(QWidget *parent = nullptr);
    ~TF_EnderecamentoCaixa() override;

    Addressing::AddressingSession &session() const;

    // The session's address rules; their refusals are shown on this screen (the
    // transfer screen calls the session itself).
    void Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg);
    bool F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco, const QString &P_Numero_Caixa);
    bool validaEnderecoCamara(double id_camara, double id_endereco);

    // The operator dialog of the label and panel messages.
    TF_ImpressaoEtiquetasMensagem *messageDialog() const;

    // Around each label, and around a transfer: labels read meanwhile wait their turn.
    void Pr_PreparaLeitor();
    void Pr_LiberaLeitor();
    Platform::SerialReader *ComPortLeitor() const;

    // The progress bar under the list (the import's) and the list.
    QProgressBar *ProgressBar1() const;
    Addressing::BoxList &boxList() const;

    // The process-wide lookup dialog; without one the screen makes its own.
    void setLookupDialog(TF_PesquisaGlobal5 *dialog);

public slots:
    // The reading entry of every label: serial packet, barcode edit, manual code.
    void ComDataPacketLeitorPacket(const QString &Str);
    // Every way of closing the screen ends here: labels waiting are read first.
    void done(int result) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

    void showEvent(QShowEvent *event) override;

private:
    friend class TF_EnderecamentoCaixaPrivate;
    std::unique_ptr<TF_EnderecamentoCaixaPrivate> d;
};
