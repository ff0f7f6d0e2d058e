#pragma once

#include "addressing/logic/labelreading.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>

// Undoing a reading of the addressing screen: the addressing it opened goes, the one
// it closed is open again as it was, and the audit table keeps a row of it. No widgets.
namespace Addressing {

// One accepted reading of this screen, as its undo needs it.
struct RecentReading
{
    double idEnderecamentoCaixa = 0; // the addressing the reading opened
    int idLoteEntrada = 0;
    QString numeroCaixa;
    double idCamara = 0;   // where it put the box
    double idEndereco = 0; // 0: the chamber alone
    Place to;
    double idAnterior = 0; // the open addressing it closed; 0: the box's first placement
    std::optional<Place> from;
    QDateTime when; // the workstation's clock
    bool counted = false; // in the screen's counter as it stands
};

// Who undid, for the audit rows.
struct UndoApproval
{
    QString aprovador; // the supervisor who approved
    QString usuario;   // the session's database user
    QString estacao;
    QDateTime data;    // the server's clock, one for every box of an undo
};

class ReadingUndo
{
    Q_DECLARE_TR_FUNCTIONS(Addressing::ReadingUndo)

public:
    ReadingUndo();
    ReadingUndo(const ReadingUndo &) = delete;
    ReadingUndo &operator=(const ReadingUndo &) = delete;

    // The audit table is there. An ERP database from before it has none: false, told
    // once to the log, and the screen offers no undo.
    bool available();
    static QString unavailableMessage();

    // Nothing has changed the box's addressings since the reading (read without
    // locks, for the list the operator ticks from).
    bool stillUndoable(const RecentReading &reading);

    // Inside the caller's transaction: the box's rows locked, then the check again
    // and, when it holds, the undo and its audit row. False when the box was moved
    // (or its addressing changed) since: nothing of it is touched.
    bool undo(const RecentReading &reading, const UndoApproval &approval);

private:
    // The addressings of the box as the reading left them: its own open at the place
    // it chose, no other open, the one it closed still closed.
    bool unchanged(Platform::Query &rows, const RecentReading &reading, QDateTime *data, QString *usuario);

    bool m_installed = true;
    bool m_known = false;
    Platform::Query m_probe;
    Platform::Query m_rows;
    Platform::Query m_lockedBox;
    Platform::Query m_lockedRows;
    Platform::Query m_audit;
    Platform::Query m_delete;
    Platform::Query m_reopen;
};

} // namespace Addressing
