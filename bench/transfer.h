#pragma once

// Chamber transfer: boxes moved per second by the transfer screen.

#include <QString>

namespace Bench {

// Every box of a chamber of `boxes` into an empty chamber, no address, on the transfer
// screen opened over the addressing screen: from Transferir's click (after the
// confirmation) to the list read again, with the label and the bar repainted per box.
void transferChamber(const QString &plantName, int boxes);

} // namespace Bench
