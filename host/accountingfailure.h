#pragma once

#include <QString>

class QWidget;

namespace Host {

// What the accounting failure raised in the screen came to.
struct AccountingOutcome
{
    bool viewerShown = false;
    QString total;     // the viewer's count, as its footer read ("Total:3")
    int rowsLeft = -1; // inconsistencies left in the server's table once the viewer closed
    QString error;     // why it could not be raised; empty otherwise
};

// Plays the server's failed online accounting for the open addressing screen: the
// session notes count inconsistencies (demo rows of the host's own), the accounting
// is due at the session's next server routine, and the operator clicks the chamber
// lookup, whose request meets it. The library's error dialog then opens the
// inconsistency viewer; on a display it stays open until the person closes it.
AccountingOutcome raiseAccountingFailure(const QString &alias, QWidget *screen, int count);

} // namespace Host
