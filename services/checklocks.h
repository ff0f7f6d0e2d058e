#pragma once

#include <QtGlobal>

namespace Platform {
class Connection;
}

// The locks that keep a writer's checks of the boxes' places true until its commit
// (Connection::lockForCheck), taken inside its write transaction before the checks and
// always in this order, so that no two writers wait for each other:
//   1. "addressings": shared by a writer of one box, exclusive by one of many boxes
//      (the collector import's applying, the chamber transfer), which then writes alone;
//   2. "address" and its id: the mixing rule of the address a box goes to;
//   3. "box" and its id (LOTE_ENTRADA): its open addressings.
// A writer of many boxes takes the first alone: one lock however many boxes it moves.
namespace CheckLocks {

// How long a writer of one box waits for a writer of many: as long as a collector
// import may apply a file, as the embedded database waits behind one.
constexpr int kWaitForManyMs = 10 * 60 * 1000;

// A writer of one box, before its checks: 1, and 2 for an address (0: none).
void lockOneBox(Platform::Connection &connection, double idEndereco);
// Then, once the box is known and before its open addressings are read: 3.
void lockBox(Platform::Connection &connection, qlonglong idLoteEntrada);
// A writer of many boxes, before its first check or write.
void lockManyBoxes(Platform::Connection &connection);

} // namespace CheckLocks
