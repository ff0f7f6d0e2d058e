#pragma once

#include <QVariant>

struct sqlite3;

namespace ErpDb::Internal {

struct Session;

// torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara: the unshipped box of
// that number (the latest produced) into the chamber, without an address. A box
// already open in that chamber stays where it is.
void transferBoxToChamber(sqlite3 *db, const Session &session, const QVariant &chamberId,
                          const QVariant &boxNumber);

// ...transferir_caixa_camara_end: the box row into the chamber and the address
// (null or 0 for none), which must belong to that chamber.
void transferBoxToAddress(sqlite3 *db, const Session &session, const QVariant &chamberId,
                          const QVariant &boxRowId, const QVariant &addressId);

} // namespace ErpDb::Internal
