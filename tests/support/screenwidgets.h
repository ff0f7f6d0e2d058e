/*
 * Finds the child widgets of two screens by object name and type, and keeps them as typed pointers
 * that a test can use directly. Each struct takes a screen that is already built and runs its
 * lookups while it is itself being constructed, so a renamed or missing widget stops the run at
 * once rather than in the middle of a test. The screens keep ownership of what is found. The
 * addressing struct also exposes the screen's session and has static helpers for window activation
 * and for leaving a field.
 */
#pragma once

// The addressing and transfer screens' widgets as a test reaches them: by their component
// names, as the operator (and the host) sees them, never through the screens' insides.

#include "addressing/logic/addressingsession.h"
#include "platform/fieldedits.h"
#include "addressing/screen/tf_enderecamentocaixa.h"
#include "platform/gridview.h"
#include "transfers/tf_enderecamentocaixatransferencia.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Holds a reference and plain pointers into the screen, so it must not be used after the screen is
// destroyed.
struct ScreenWidgets
{
    explicit ScreenWidgets(TF_EnderecamentoCaixa &screen) : screen(screen), session(screen.session()) {}

    // Searches the whole tree below the screen, not just its direct children. Both the name and
    // the type must match: a widget of the right name that is not a T counts as missing.
    template <typename T>
    T *named(const char *name) const
    {
        T *widget = screen.findChild<T *>(QLatin1String(name));
        // qFatal ends the process, so callers never get a null pointer and need no check of their
        // own.
        if (!widget)
            qFatal("the addressing screen has no %s", name);
        return widget;
    }

    // Must stay declared above the pointers: members are initialised in declaration order, and
    // each named() call below reads this reference.
    TF_EnderecamentoCaixa &screen;
    Addressing::AddressingSession &session;

    QToolButton *b_configurar = named<QToolButton>("b_configurar");
    QToolButton *btnImportar = named<QToolButton>("btnImportar");
    QToolButton *SpeedButton2 = named<QToolButton>("SpeedButton2");
    QToolButton *B_CodBarManual = named<QToolButton>("B_CodBarManual");
    QToolButton *B_Sair = named<QToolButton>("B_Sair");
    Platform::NumericEdit *EditCamara = named<Platform::NumericEdit>("EditCamara");
    QToolButton *b_camara = named<QToolButton>("b_camara");
    QLabel *Label2 = named<QLabel>("Label2");
    Platform::NumericEdit *EdtEndereco = named<Platform::NumericEdit>("EdtEndereco");
    QToolButton *b_endereco = named<QToolButton>("b_endereco");
    QLabel *LblEndereco = named<QLabel>("LblEndereco");
    QLabel *txtDescricao = named<QLabel>("txtDescricao");
    QLabel *txtNumeroLote = named<QLabel>("txtNumeroLote");
    QLabel *txtDataProducao = named<QLabel>("txtDataProducao");
    QLabel *txtQuantidade = named<QLabel>("txtQuantidade");
    QLabel *txtNumeroCaixa = named<QLabel>("txtNumeroCaixa");
    QLabel *txtPesoBruto = named<QLabel>("txtPesoBruto");
    QLabel *txtTaraTotal = named<QLabel>("txtTaraTotal");
    QLabel *txtPesoLiquido = named<QLabel>("txtPesoLiquido");
    QCheckBox *ckbxData = named<QCheckBox>("ckbxData");
    Platform::DateEdit *edtData = named<Platform::DateEdit>("edtData");
    QToolButton *btnExecuta = named<QToolButton>("btnExecuta");
    QPushButton *btnTransferirCamara = named<QPushButton>("btnTransferirCamara");
    QWidget *pnlCodigoBarras = named<QWidget>("pnlCodigoBarras");
    QLineEdit *EditCodBar = named<QLineEdit>("EditCodBar");
    QCheckBox *ckbManual = named<QCheckBox>("ckbManual");
    QLabel *txtContador = named<QLabel>("txtContador");
    QPushButton *btnContador = named<QPushButton>("btnContador");
    Platform::GridView *cxGrid1 = named<Platform::GridView>("cxGrid1");
    // Actions are not widgets, but findChild works on any QObject, so they are looked up in the
    // same way.
    QAction *AtivarFiltros = named<QAction>("AtivarFiltros");
    QAction *DesativarFiltros = named<QAction>("DesativarFiltros");
    QLabel *txtQtdeCaixas = named<QLabel>("txtQtdeCaixas");
    QProgressBar *ProgressBar1 = named<QProgressBar>("ProgressBar1");

    // The screen itself the active window (a closed dialog of it may still be taken
    // for the active one offscreen).
    static bool activate(QWidget &screen)
    {
        screen.activateWindow();
        // Activation is only a request to the window system, so this runs the event loop until it
        // takes effect. The result is false if the wait times out, and the caller has to check it.
        return QTest::qWaitFor([&screen] { return QApplication::activeWindow() == &screen; });
    }

    // The operator leaves a field for the next control, as Tab does.
    static void leave(QWidget *field)
    {
        // The field takes the focus first, so that moving on really makes it lose the focus and
        // run whatever the screen does at that point.
        field->setFocus(Qt::TabFocusReason);
        QWidget *next = field->nextInFocusChain();
        // The focus chain also holds labels, panels and hidden or disabled widgets, where Tab
        // would not stop. The bit test accepts TabFocus and StrongFocus, which contains it, and
        // passes over ClickFocus and NoFocus.
        while (next && (next == field || !next->isVisible() || !next->isEnabled() || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus(Qt::TabFocusReason);
    }
};

// The same scheme for the transfer screen, without a session. The static helpers of ScreenWidgets
// take plain widgets, so they serve this screen too.
struct TransferScreenWidgets
{
    explicit TransferScreenWidgets(TF_EnderecamentoCaixaTransferencia &screen) : screen(screen) {}

    template <typename T>
    T *named(const char *name) const
    {
        T *widget = screen.findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("the transfer screen has no %s", name);
        return widget;
    }

    // Declared before the pointers for the same reason as in ScreenWidgets: their initialisers
    // search through it.
    TF_EnderecamentoCaixaTransferencia &screen;

    QToolButton *btnLocalizar = named<QToolButton>("btnLocalizar");
    QToolButton *SpeedButton1 = named<QToolButton>("SpeedButton1");
    QToolButton *B_Sair = named<QToolButton>("B_Sair");
    Platform::NumericEdit *EditOrigem = named<Platform::NumericEdit>("EditOrigem");
    // This name, like B_Sair and cxGrid1, exists on the addressing screen as well; the search
    // starts at this struct's own screen, so each struct gets its own widget.
    QToolButton *b_camara = named<QToolButton>("b_camara");
    QLabel *Label3 = named<QLabel>("Label3");
    Platform::NumericEdit *edtEnderecoOrigem = named<Platform::NumericEdit>("edtEnderecoOrigem");
    QToolButton *btnEnderecoOrigem = named<QToolButton>("btnEnderecoOrigem");
    QLabel *lblEnderecoOrigem = named<QLabel>("lblEnderecoOrigem");
    Platform::NumericEdit *EditDestino = named<Platform::NumericEdit>("EditDestino");
    QToolButton *btnCamaraDestino = named<QToolButton>("btnCamaraDestino");
    QLabel *Label4 = named<QLabel>("Label4");
    Platform::NumericEdit *edtEnderecoDestino = named<Platform::NumericEdit>("edtEnderecoDestino");
    QToolButton *btnEnderecoDestino = named<QToolButton>("btnEnderecoDestino");
    QLabel *lblEnderecoDestino = named<QLabel>("lblEnderecoDestino");
    Platform::GridView *cxGrid1 = named<Platform::GridView>("cxGrid1");
    QLabel *lblCamara = named<QLabel>("lblCamara");
    QProgressBar *pgrTranferencia = named<QProgressBar>("pgrTranferencia");
};
