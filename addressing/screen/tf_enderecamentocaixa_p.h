#pragma once

// The addressing screen's widgets and wiring; not part of its interface.

#include "addressing/logic/addressingsession.h"
#include "addressing/screen/importdialogue.h"
#include "addressing/screen/labeltesterdialog.h"
#include "dialogs/screenmessages.h"
#include "import/collectorimport.h"
#include "platform/serialsettings.h"
#include "platform/standarddialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;
class TF_EnderecamentoCaixa;
class TF_ImpressaoEtiquetasMensagem;
class TF_PesquisaGlobal5;

namespace Platform {
class BarcodeEdit;
class DateEdit;
class GridView;
class KeyboardScanner;
class NumericEdit;
class SerialReader;
class ValueLabel;
}

class TF_EnderecamentoCaixaPrivate
{
    Q_DECLARE_TR_FUNCTIONS(TF_EnderecamentoCaixa)

public:
    explicit TF_EnderecamentoCaixaPrivate(TF_EnderecamentoCaixa *screen);

    void build();
    void create();
    void show();
    void close();

    TF_PesquisaGlobal5 *lookupDialog();

    // The reading entry; labels that arrive meanwhile wait in the reader.
    void read(const QString &text);
    // Labels already received when the screen closes are read while it is still shown.
    void readWhatArrived();

    // Every modal dialog of the screen is shown through this: a label read while it
    // is open waits in the reader and is processed after the operator closes it,
    // never inside the dialog's loop with the selection half-changed.
    template <typename Show>
    std::invoke_result_t<Show &> modal(Show &&show);
    // The event guard of the screen's handlers; its error dialog is modal too.
    void guarded(const std::function<void()> &work);

    TF_EnderecamentoCaixa *q;
    // How the session, the import and the screen speak to the operator.
    ScreenMessages messages;
    Addressing::AddressingSession session;
    Addressing::ScreenImportDialogue importDialogue;
    Import::CollectorImport collectorImport;
    Platform::SerialReader *reader = nullptr;
    // The scanner settings as read or last saved: what closing need not write again.
    Platform::SerialSettings storedSettings;
    // In typed-input mode, a keyboard scanner's label read wherever the focus is.
    Platform::KeyboardScanner *keyboardScanner = nullptr;
    QPointer<TF_PesquisaGlobal5> lookup;
    TF_ImpressaoEtiquetasMensagem *F_ImpressaoEtiquetasMensagem = nullptr;
    QString DadosEntrada;
    bool refocusing = false;
    bool gridChanged = false;  // the grid's rows changed since it was last drawn
    int reading = 0;           // reading entries under way (a dialog can nest another)
    bool closeWanted = false;  // a close asked for while a label was being read

    // Toolbar.
    QToolButton *b_configurar = nullptr;
    QToolButton *btnImportar = nullptr;
    QToolButton *btnExperimentar = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *B_CodBarManual = nullptr;
    QToolButton *btnTestarEtiqueta = nullptr;
    QToolButton *btnDesfazer = nullptr;
    QPointer<Addressing::LabelTesterDialog> labelTester; // open: the port's labels are tested, not read

    // Selection panel.
    Platform::NumericEdit *EditCamara = nullptr;
    QToolButton *b_camara = nullptr;
    QLabel *Label2 = nullptr;
    Platform::NumericEdit *EdtEndereco = nullptr;
    QToolButton *b_endereco = nullptr;
    QLabel *LblEndereco = nullptr;

    // Last label.
    Platform::ValueLabel *txtDescricao = nullptr;
    Platform::ValueLabel *txtNumeroLote = nullptr;
    Platform::ValueLabel *txtDataProducao = nullptr;
    Platform::ValueLabel *txtQuantidade = nullptr;
    Platform::ValueLabel *txtNumeroCaixa = nullptr;
    Platform::ValueLabel *txtPesoBruto = nullptr;
    Platform::ValueLabel *txtTaraTotal = nullptr;
    Platform::ValueLabel *txtPesoLiquido = nullptr;
    // The last reading: first placement, move or box already there.
    Platform::ValueLabel *txtMovimento = nullptr;

    // Filter bar.
    QCheckBox *ckbxData = nullptr;
    Platform::DateEdit *edtData = nullptr;
    QToolButton *btnExecuta = nullptr;
    QPushButton *btnTransferirCamara = nullptr;

    // Addressed labels.
    QFrame *pnlCodigoBarras = nullptr;
    QLabel *Label12 = nullptr;
    Platform::BarcodeEdit *EditCodBar = nullptr;
    QCheckBox *ckbManual = nullptr;
    Platform::ValueLabel *txtContador = nullptr;
    QPushButton *btnContador = nullptr;
    Platform::GridView *cxGrid1 = nullptr;
    QMenu *ppMenuGrid = nullptr;
    QAction *AtivarFiltros = nullptr;
    QAction *DesativarFiltros = nullptr;
    Platform::ValueLabel *txtQtdeCaixas = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    void buildToolBar();
    QWidget *buildSelection();
    QWidget *buildLastLabel();
    QWidget *buildFilterBar();
    QWidget *buildLabels();
    void setUpGridColumns();
    void setTabOrder();
    void wireSession();

    // Handlers of the widgets.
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
    void EditCodBarExit();
    void B_CodBarManualClick();
    void b_configurarClick();
    void ckbManualClick();
    void btnImportarClick();
    void btnExperimentarClick();
    void btnTestarEtiquetaClick();
    void btnDesfazerClick();
    // The supervisor's login for an undo: the approving user, nullopt when not made.
    std::optional<QString> approveUndo(QWidget *over);
    // The focus and the reload after an import or a trial.
    void afterImport(Import::CollectorImport::Outcome outcome);
    void Pr_AprovaManual();
    void Pr_ValidaPermissaoManual(const QString &Usuario);
    void Pr_HabilitaCodBar();
    void SpeedButton2Click();
    void btnTransferirCamaraClick();

    void showList();
    void showLastLabel();
    void showPlacement();
    void chooseInputMode();
    void openReader();
    // Puts the focus back from an exit handler without running the exit of the field it left for.
    void focusBack(QWidget *field);

    template <typename Sender, typename Signal>
    void bind(Sender *sender, Signal signal, void (TF_EnderecamentoCaixaPrivate::*handler)());
    template <typename Field>
    void bindExit(Field *field, void (TF_EnderecamentoCaixaPrivate::*handler)());
};
