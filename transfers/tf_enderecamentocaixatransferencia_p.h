/*
 * Keeps the widgets, state and handlers of the transfer screen, which owns the object through a
 * unique_ptr. The chamber and address handlers take a Transfers::Side, so one set of them serves
 * both origin and destination. Both sides share the one ChamberTransfer member held here.
 */
#pragma once

// The transfer screen's widgets and wiring; not part of its interface.

#include "dialogs/screenmessages.h"
#include "transfers/chambertransfer.h"

#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;
class QWidget;
class TF_EnderecamentoCaixaTransferencia;
class TF_PesquisaGlobal5;

namespace Platform {
class GridView;
class NumericEdit;
}

class TF_EnderecamentoCaixaTransferenciaPrivate
{
public:
    TF_EnderecamentoCaixaTransferenciaPrivate(TF_EnderecamentoCaixaTransferencia *screen,
                                              Addressing::AddressingSession &rules, TF_PesquisaGlobal5 *lookup);

    void build();

    // Plain back pointer: the screen owns this object, so q must not be deleted from here.
    TF_EnderecamentoCaixaTransferencia *q;
    ScreenMessages messages;
    Transfers::ChamberTransfer transfer;
    // Guarded, not owned: QPointer turns null if the dialog is destroyed first, so test it before
    // use.
    QPointer<TF_PesquisaGlobal5> lookup;
    bool refocusing = false;
    // Invalid until start() is called; Qt leaves elapsed() undefined before that, so check
    // isValid() first.
    QElapsedTimer eventsTaken; // the window's events, last taken during a transfer

    // Toolbar.
    QToolButton *btnLocalizar = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    // Origin.
    Platform::NumericEdit *EditOrigem = nullptr;
    QToolButton *b_camara = nullptr;
    QLabel *Label3 = nullptr;
    Platform::NumericEdit *edtEnderecoOrigem = nullptr;
    QToolButton *btnEnderecoOrigem = nullptr;
    QLabel *lblEnderecoOrigem = nullptr;

    // Destination.
    Platform::NumericEdit *EditDestino = nullptr;
    QToolButton *btnCamaraDestino = nullptr;
    QLabel *Label4 = nullptr;
    Platform::NumericEdit *edtEnderecoDestino = nullptr;
    QToolButton *btnEnderecoDestino = nullptr;
    QLabel *lblEnderecoDestino = nullptr;

    // Boxes.
    Platform::GridView *cxGrid1 = nullptr;
    QLabel *lblCamara = nullptr;
    QProgressBar *pgrTranferencia = nullptr;

private:
    // No default initialisers, unlike the widget members above: a plain SideWidgets variable holds
    // indeterminate pointers. Brace initialisation follows this order, and the chamber and address
    // entries have matching types, so swapping them compiles silently.
    struct SideWidgets
    {
        Platform::NumericEdit *camara;
        QToolButton *lookupCamara;
        QLabel *descricaoCamara;
        Platform::NumericEdit *endereco;
        QToolButton *lookupEndereco;
        QLabel *descricaoEndereco;
    };

    QWidget *buildSide(Transfers::Side side, const QString &title);
    QWidget *buildList();
    SideWidgets widgets(Transfers::Side side) const;

    // Handlers of the widgets.
    void btnLocalizarClick();
    void SpeedButton1Click();
    void showPlace(Transfers::Side side);
    void chamberExit(Transfers::Side side);
    void chamberLookup(Transfers::Side side);
    void addressExit(Transfers::Side side);
    void addressLookup(Transfers::Side side);
    void showProgress(int position, int total);
    TF_PesquisaGlobal5 *lookupDialog();
    // A handler of a field's exit: a failure puts the focus back into the field.
    void bindExit(Platform::NumericEdit *field, std::function<void()> handler);
    void focusBack(QWidget *field);
};
