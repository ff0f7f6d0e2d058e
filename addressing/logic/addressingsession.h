#pragma once

#include "addressing/logic/addressrules.h"
#include "addressing/logic/boxlist.h"
#include "addressing/logic/labelreading.h"
#include "addressing/logic/labeltrial.h"
#include "addressing/logic/readingundo.h"
#include "addressing/logic/screensettings.h"
#include "platform/operatormessages.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// What the addressing screen does, without its widgets: the chosen chamber and
// address, the counter, the reading of a label, the list and the last-label panel.
// The screen wires its widgets to it and shows what it says; the transfer and the
// import call the same object, so a box is checked the same way on every road.
namespace Addressing {

// What the last reading did with its box, told beside the last-label panel: a line
// of text, and a kind the screen gives a colour.
struct Placement
{
    enum class Kind {
        None,         // no reading since the list was last opened for anything else
        First,        // the box had no open addressing
        Moved,        // its open addressing elsewhere was closed
        AlreadyThere, // it sat here already: nothing written
        AddressChosen, // an address label selected the chamber and address
    };
    Kind kind = Kind::None;
    QString text;
};

class AddressingSession : public QObject
{
    Q_OBJECT

public:
    // The steps from a label to the screen, in their order; the bench times them.
    enum class Step {
        Transaction, // the label read and written (or refused), committed
        ListRows,    // the list reopened, its first rows read
        ListDrawn,   // the views may draw them (the screen does at once before the whole chamber's totals)
        Totals,      // the list's totals read
        Panel,       // the last-label panel and the totals shown
    };
    Q_ENUM(Step)

    explicit AddressingSession(Platform::OperatorMessages &messages, QObject *parent = nullptr);
    ~AddressingSession() override;

    // ---- Selection; 0 means none.
    double idCamara() const { return m_idCamara; }
    qint64 codigoCamara() const { return m_codigoCamara; }
    QString descricaoCamara() const { return m_descricaoCamara; }
    double idEndereco() const { return m_idEndereco; }
    QString descricaoEndereco() const { return m_descricaoEndereco; }

    // The screen was shown: counter 0, today's list, the settings of the company and
    // of this workstation, the panel empty.
    void start(const QVariant &empresa, const QString &estacao);
    const ScreenSettings &settings() const { return m_settings; }

    // The chamber the operator typed (0: none). A code that is not found selects none
    // after its message; the list follows either way. False when refused.
    bool selectChamber(qint64 codigo);
    // The chamber's code is being edited: the address is dropped at once.
    void chamberCodeEdited();
    QString chamberLookupSql() const;

    // The address typed (0 or less: the chamber alone). A blocked address keeps the
    // former selection and ends the caller's handling (silent abort). Gives the code
    // the field must show: the one typed, or 0 when it was not found.
    qint64 selectAddress(qint64 busca);
    // The address a lookup chose, within the selected chamber; the list is reloaded
    // when the operator leaves the field. Blocked: as selectAddress.
    void selectLookedUpAddress(const QVariant &busca);
    // nullopt, after the message, when no chamber is selected.
    std::optional<QString> addressLookupSql();

    // ---- List and panel.
    // The date filter (btnExecuta): the day's addressings when on (an invalid day
    // lists none), every open one when off; the list is reloaded.
    void applyDateFilter(bool on, const QDate &day);
    // Closes and opens the list for the selection; the panel follows.
    void reloadList();
    BoxList &boxList() { return m_boxList; }
    bool listOpen() const { return m_boxList.isOpen(); }
    // Of the open list; false and empty while closed.
    bool hasImported() const;
    QString totalText() const;
    LastLabel lastLabel() const { return m_boxList.lastLabel(); }
    // The last reading's placement, naming its box when the panel shows another. A
    // refusal, a new selection or a list reloaded for anything else forget it.
    Placement placement() const;

    // ---- Counter.
    int counter() const { return m_reading.v_contador_caixas; }
    void resetCounter();
    static QString counterText(int value);

    // ---- Reading (Pr_EnderecarCaixa): the label as read, against the selection at
    // this moment. The refusals and failures are told to the operator.
    ReadingResult readLabel(const QString &label);

    // What readLabel would do with the label against the selection, writing nothing
    // and telling the operator nothing: the label's tester shows it.
    LabelTrial testLabel(const QString &label) { return m_reading.trial(label, m_idCamara, m_idEndereco); }

    // The approver may type barcodes by hand; the refusal is told.
    bool mayTypeBarcodes(const QString &usuario);

    // ---- Undo of this screen's last readings ("Desfazer").
    static constexpr int kUndoableReadings = 20;
    // The accepted readings since the screen was shown, newest first, at most 20.
    const QList<RecentReading> &recentReadings() const { return m_recent; }
    // The audit table is there; when not, the operator is told that there is no undo.
    bool undoAvailable();
    // For each of recentReadings(): nothing has changed its box since (read without
    // locks, as the database is now).
    QList<bool> stillUndoable();
    enum class Undo { Done, NothingChosen, Unavailable, NotApproved, NotPermitted };
    struct UndoResult
    {
        Undo outcome = Undo::NothingChosen;
        QStringList undone;     // box numbers, in the list's order
        QStringList movedSince; // moved again since their reading: nothing of them undone
    };
    // The readings that opened these addressings (of recentReadings()) undone in one
    // transaction, once approve() has named the supervisor who approved (nullopt: not
    // approved, nothing happens). Each box's addressing goes and the one the reading
    // closed is open again; the counter goes back by the readings it counted; an audit
    // row a box. A box moved since is left as it is. The list is reloaded and the
    // operator told what was undone and what not. A database failure rolls it all back
    // and travels on.
    UndoResult undoReadings(const QList<double> &chosen, const std::function<std::optional<QString>()> &approve);
    // The approver may undo readings (the employee's manual-entry permission, the
    // supervisor's); the refusal is told.
    bool mayUndoReadings(const QString &usuario);

    // ---- Transfer of the selected boxes (btnTransferirCamaraClick): their numbers go
    // to the key list 0 (emptied first, whatever follows), the operator names the
    // destination chamber by its code (askChamber: nullopt when cancelled), and the
    // server moves each box, committing it. The list is reloaded, also after a box
    // failed (its error is reported and the event ends quietly), so that it never
    // shows boxes that already left. The selection stays: later labels still go
    // into the chamber shown.
    enum class SelectedTransfer { Moved, NothingSelected, Cancelled, ChamberRefused };
    SelectedTransfer transferSelectedBoxes(const QStringList &numerosCaixa,
                                           const std::function<std::optional<QString>()> &askChamber);

    // ---- Address rules, for this screen, the transfer and the import.
    void Pr_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado, const QString &P_Msg);
    bool F_ValidaPermiteMisturarProdutos(double P_id_camara, double P_id_endereco, const QString &P_Numero_Caixa);
    bool validaEnderecoCamara(double id_camara, double id_endereco);

signals:
    void chamberChanged();
    void addressChanged();
    void counterChanged(int value);
    // The list was opened, reopened or closed; the totals and the panel changed with it.
    void listChanged();
    // The list's first rows are in: a view may paint them, or read every row, before
    // the totals are read.
    void listRowsReady();
    // Each step of a reading and of a list reload, as it ends.
    void stepDone(Addressing::AddressingSession::Step step);
    // The placement changed without the list (a box read where it was).
    void placementChanged();

private:
    void clearList();
    // An address label: its codes selected as if typed, every rule of the address with them.
    ReadingResult chooseAddress(const AddressLabel &codes);

    struct LastReading
    {
        Placement::Kind kind = Placement::Kind::None;
        Place from;
        int idLoteEntrada = 0;
        QString numeroCaixa;
    };

    void remember(const ReadingResult &accepted);

    Platform::OperatorMessages &m_messages;
    ScreenSettings m_settings;
    AddressRules m_rules;
    LabelReading m_reading;
    ReadingUndo m_undo;
    QList<RecentReading> m_recent;
    QString m_estacao;
    BoxList m_boxList;
    double m_idCamara = 0;
    qint64 m_codigoCamara = 0;
    QString m_descricaoCamara;
    double m_idEndereco = 0;
    QString m_descricaoEndereco;
    bool m_dateFilterOn = true;
    QDate m_day;
    LastReading m_lastReading;
    bool m_inReading = false; // a reading reloads the list: its placement stays
};

} // namespace Addressing
