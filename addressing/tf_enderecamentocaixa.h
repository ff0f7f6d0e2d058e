#pragma once

#include "addressing/addressrules.h"
#include "addressing/boxlist.h"
#include "addressing/labelreading.h"
#include "addressing/screensettings.h"
#include "forms/base/tf_single_form5.h"
#include "platform/standarddialogs.h"

#include <QPointer>

#include <functional>
#include <type_traits>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class TF_ImpressaoEtiquetasMensagem;
class TF_PesquisaGlobal5;

namespace Platform {
class GridView;
class SerialReader;
}

namespace Addressing {
class DateEdit;
class NumericEdit;
}

// The box-addressing screen: the operator chooses a destination chamber and,
// optionally, an address in it; the list below shows the boxes with an open
// addressing there, the panel the newest of them. The widgets are wired to plain
// classes: ChamberSelection finds what is typed or looked up, BoxList reads the
// list on demand, AddressRules decides whether an address may take a box.
class TF_EnderecamentoCaixa : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_EnderecamentoCaixa(QWidget *parent = nullptr);
    ~TF_EnderecamentoCaixa() override;

    // The address rules, for this screen and for the transfer screen.
    void Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg);
    bool F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco, const QString &P_Numero_Caixa);
    bool validaEnderecoCamara(double id_camara, double id_endereco);

    // The label message on this screen's own dialog; gives the dialog's resultado.
    int Pr_Mensagem(const QString &Msg, bool Sim, bool OK, bool Nao, int TamanhoFonte);
    // The panel message: the text as the panel caption, only OK.
    int Pr_MensagemPainel(const QString &Msg);

    // Closes and opens the list for the selected chamber and address; the panel follows.
    void reloadList();

    // The process-wide lookup dialog; without one the screen makes its own.
    void setLookupDialog(TF_PesquisaGlobal5 *dialog);
    TF_PesquisaGlobal5 *lookupDialog();

    Addressing::BoxList &boxList() { return m_boxList; }
    Platform::SerialReader *ComPortLeitor() const { return m_reader; }

    void Pr_EnderecarCaixa();
    void Pr_AprovaManual();
    void Pr_ValidaPermissaoManual(const QString &Usuario);
    void Pr_HabilitaCodBar();

    // Selection state: 0 means none.
    double v_id_camara = 0;
    double v_id_endereco = 0;
    int v_contador_caixas = 0;
    QString DadosEntrada;

    // Toolbar.
    QToolButton *b_configurar = nullptr;
    QToolButton *btnImportar = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *B_CodBarManual = nullptr;

    // Selection panel.
    QFrame *pnlSelecao = nullptr;
    QLabel *Label1 = nullptr; // "Câmara Destino"
    Addressing::NumericEdit *EditCamara = nullptr;
    QToolButton *b_camara = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr; // "Endereço"
    Addressing::NumericEdit *EdtEndereco = nullptr;
    QToolButton *b_endereco = nullptr;
    QLabel *LblEndereco = nullptr;

    // Last label.
    QGroupBox *grpUltimaEtiqueta = nullptr;
    QLabel *txtDescricao = nullptr;
    QLabel *txtNumeroLote = nullptr;
    QLabel *txtDataProducao = nullptr;
    QLabel *txtQuantidade = nullptr;
    QLabel *txtNumeroCaixa = nullptr;
    QLabel *txtPesoBruto = nullptr;
    QLabel *txtTaraTotal = nullptr;
    QLabel *txtPesoLiquido = nullptr;

    // Filter bar.
    QCheckBox *ckbxData = nullptr;
    Addressing::DateEdit *edtData = nullptr;
    QToolButton *btnExecuta = nullptr;
    QPushButton *btnTransferirCamara = nullptr;

    // Addressed labels.
    QGroupBox *grpEtiquetas = nullptr;
    QFrame *pnlCodigoBarras = nullptr;
    QLabel *Label12 = nullptr;
    QLineEdit *EditCodBar = nullptr;
    QCheckBox *ckbManual = nullptr;
    QLabel *lblContador = nullptr;
    QLabel *txtContador = nullptr;
    QPushButton *btnContador = nullptr;
    Platform::GridView *cxGrid1 = nullptr;
    QMenu *ppMenuGrid = nullptr;
    QAction *AtivarFiltros = nullptr;
    QAction *DesativarFiltros = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *txtQtdeCaixas = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    TF_ImpressaoEtiquetasMensagem *F_ImpressaoEtiquetasMensagem = nullptr;

public slots:
    void EditCamaraExit();
    void EditCamaraChange();
    void b_camaraClick();
    void EdtEnderecoExit();
    void b_enderecoClick();
    void ckbxDataClick();
    void edtDataExit();
    void btnExecutaClick();
    void btnContadorClick();
    void AtivarFiltrosClick();
    void DesativarFiltrosClick();

    // The reading entry of every label: serial packet, barcode edit, manual code.
    void ComDataPacketLeitorPacket(const QString &Str);
    void b_configurarClick();
    void B_CodBarManualClick();
    void ckbManualClick();
    void EditCodBarExit();

    // Handled with the import and the transfers.
    void btnImportarClick() {}
    void SpeedButton2Click() {}
    void btnTransferirCamaraClick() {}

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    virtual void FormClose();

    Addressing::BoxList::Filter Q_CaixasBeforeOpen() const;
    void Q_CaixasAfterOpen();
    void Q_UltimaAfterOpen();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    QWidget *buildSelection();
    QWidget *buildLastLabel();
    QWidget *buildFilterBar();
    QWidget *buildLabels();
    void setUpGridColumns();
    void showCounter();
    void chooseInputMode();
    void clearList();
    void openReader();
    void showReading(const Addressing::ReadingResult &result);
    // Puts the focus back from an exit handler without running the exit of the field it left for.
    void focusBack(QWidget *field);

    // Every modal dialog of the screen is shown through this: a label read while it
    // is open waits in the reader and is processed after the operator closes it,
    // never inside the dialog's loop with the selection half-changed.
    template <typename Show>
    std::invoke_result_t<Show &> modal(Show &&show);
    // The screen's plain message box, with only OK.
    void messageBox(Platform::StandardDialogs::Icon icon, const QString &text);
    // The event guard of the screen's handlers; its error dialog is modal too.
    void guarded(const std::function<void()> &work);

    template <typename Sender, typename Signal>
    void bind(Sender *sender, Signal signal, void (TF_EnderecamentoCaixa::*handler)());
    template <typename Field>
    void bindExit(Field *field, void (TF_EnderecamentoCaixa::*handler)());

    Addressing::BoxList m_boxList;
    Addressing::AddressRules m_rules;
    Addressing::ScreenSettings m_settings;
    Addressing::LabelReading m_reading;
    Platform::SerialReader *m_reader = nullptr;
    QPointer<TF_PesquisaGlobal5> m_lookup;
    qint64 m_codigoCamara = 0; // the code of the chamber v_id_camara names
    bool m_refocusing = false;
};
