/*
 * Moves a box from where it is addressed now to a chamber, or to one address in it. Both entry
 * points validate the chamber and the box first, raising an ORA-coded message on failure, then
 * read the box's open addressing and return without writing when it already matches the
 * destination. Otherwise move closes what is open and inserts the new row inside a RoutineUnit
 * savepoint. The checks come before that savepoint, so a refused transfer has written nothing.
 */
#include "boxtransfer.h"

#include "routinevalues.h"
#include "session.h"

#include "sql/daynumber.h"
#include "sql/sqlite/sqlitefunctions.h"

#include <QDateTime>

namespace ErpDb::Internal {

using Platform::Sqlite::execute;
using Platform::Sqlite::Statement;

namespace {

// A routine's writes are one unit even when the caller runs it outside a
// transaction: a failure half way leaves nothing behind.
class RoutineUnit
{
public:
    // In SQLite a SAVEPOINT outside a transaction starts one, and inside a transaction it nests,
    // so the same statements serve both kinds of caller.
    explicit RoutineUnit(sqlite3 *db) : m_db(db) { execute(m_db, QStringLiteral("SAVEPOINT erpdb_routine")); }
    ~RoutineUnit()
    {
        if (m_done)
            return;
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so the RELEASE after it is
        // needed to remove it. Both can throw, and an exception leaving a destructor during
        // unwinding would end the process.
        try {
            execute(m_db, QStringLiteral("ROLLBACK TO erpdb_routine"));
            execute(m_db, QStringLiteral("RELEASE erpdb_routine"));
        } catch (const Platform::Error &) {
            // the routine's own failure is the one the caller hears of
        }
    }
    RoutineUnit(const RoutineUnit &) = delete;
    RoutineUnit &operator=(const RoutineUnit &) = delete;

    void done()
    {
        // m_done is set after the RELEASE, so a release that fails still goes through the
        // destructor's rollback.
        execute(m_db, QStringLiteral("RELEASE erpdb_routine"));
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

// The id must be a whole number and name an existing CAMARA row; both failures give the same
// message. raise must not return, as *id is read next.
qlonglong existingChamber(sqlite3 *db, const QVariant &chamberId)
{
    const auto id = wholeNumber(chamberId);
    if (!id || execute(db, QStringLiteral("SELECT 1 FROM torvi_mat__CAMARA WHERE ID_CAMARA = ?1"), {*id}).isNull())
        raise(QStringLiteral("ORA-20002: Câmara %1 não encontrada").arg(valueText(chamberId)));
    return *id;
}

// Null for none; otherwise an address of that chamber.
QVariant addressOfChamber(sqlite3 *db, const QVariant &addressId, qlonglong chamber)
{
    if (addressId.isNull())
        return QVariant();
    const auto id = wholeNumber(addressId);
    if (id && *id == 0)
        return QVariant();
    // An id that is not a whole number skips the query and leaves owner null, so it is reported in
    // the same way as an unknown address.
    const QVariant owner =
        id ? execute(db,
                     QStringLiteral("SELECT ID_CAMARA FROM torvi_mat__ENDERECO_ALMOXARIFADO "
                                    "WHERE ID_ENDERECO_ALMOXARIFADO = ?1"),
                     {*id})
           : QVariant();
    if (owner.isNull())
        raise(QStringLiteral("ORA-20003: Endereço %1 não encontrado").arg(valueText(addressId)));
    if (owner.toLongLong() != chamber)
        raise(QStringLiteral("ORA-20003: Endereço %1 não pertence à câmara %2").arg(valueText(addressId)).arg(chamber));
    return *id;
}

// The box's only open addressing, when it has exactly one.
struct Place
{
    bool single = false;
    QVariant chamber;
    QVariant address;
};

// chamber and address hold the last row read, so they are meaningful just while single is true:
// with two open rows count ends at 2 and single is false.
Place openPlace(sqlite3 *db, qlonglong box)
{
    Statement open(db, QStringLiteral("SELECT ID_CAMARA, ID_ENDERECO_ALMOXARIFADO FROM torvi_pcp__ENDERECAMENTO_CAIXA "
                                      "WHERE ID_LOTE_ENTRADA = ?1 AND DATA_SAIDA IS NULL"));
    open.bind(1, box);
    Place place;
    int count = 0;
    while (open.step()) {
        ++count;
        place.chamber = open.column(0);
        place.address = open.column(1);
    }
    place.single = count == 1;
    return place;
}

// Closes every open addressing of the box and opens one at the destination, both
// at the same instant, with the key from the addressings' sequence.
void move(sqlite3 *db, const Session &session, qlonglong box, qlonglong chamber, const QVariant &address)
{
    RoutineUnit unit(db);
    // Read once and bound to both statements: DATA_SAIDA of the closed rows equals DATA of the new
    // one, with no gap or overlap between the stays.
    const double now = Platform::DayNumber::fromDateTime(QDateTime::currentDateTime());
    execute(db,
            QStringLiteral("UPDATE torvi_pcp__ENDERECAMENTO_CAIXA SET DATA_SAIDA = ?1 "
                           "WHERE ID_LOTE_ENTRADA = ?2 AND DATA_SAIDA IS NULL"),
            {now, box});
    // Increments and reads the sequence in one statement: LAST_NUMBER 120 with INCREMENT_BY 1
    // becomes 121, and 121 is the new key. With no row for the sequence the result is null, and
    // raising undoes the closing update through unit.
    const QVariant id = execute(db, QStringLiteral("UPDATE torvi_pcp__ORA_SEQUENCES SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY "
                                                   "WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA' RETURNING LAST_NUMBER"));
    if (id.isNull())
        raise(QStringLiteral("ORA-02289: sequence does not exist"));
    execute(db,
            QStringLiteral("INSERT INTO torvi_pcp__ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
                           "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO) VALUES (?1, ?2, ?3, ?4, 'T', ?5, ?6)"),
            {id, box, chamber, address, now, session.user});
    unit.done();
}

} // namespace

void transferBoxToChamber(sqlite3 *db, const Session &session, const QVariant &chamberId, const QVariant &boxNumber)
{
    const qlonglong chamber = existingChamber(db, chamberId);
    const QString number = valueText(boxNumber);
    const QVariant box = execute(db,
                                 QStringLiteral("SELECT ID_LOTE_ENTRADA FROM torvi_pcp__LOTE_ENTRADA "
                                                "WHERE NUMERO_CAIXA = ?1 AND EXPEDIDO = 0 "
                                                "ORDER BY DATA_PRODUCAO DESC, ID_LOTE_ENTRADA DESC LIMIT 1"),
                                 {number});
    if (box.isNull())
        raise(QStringLiteral("ORA-20001: Caixa %1 não encontrada").arg(number));
    const Place place = openPlace(db, box.toLongLong());
    // The address is not compared, so a box at an address of this chamber keeps it. Two open rows,
    // even both in this chamber, are not single and go on to move, which leaves one.
    if (place.single && place.chamber.toLongLong() == chamber)
        return;
    move(db, session, box.toLongLong(), chamber, QVariant());
}

void transferBoxToAddress(sqlite3 *db, const Session &session, const QVariant &chamberId, const QVariant &boxRowId,
                          const QVariant &addressId)
{
    const qlonglong chamber = existingChamber(db, chamberId);
    const auto box = wholeNumber(boxRowId);
    QVariant number;
    QVariant shipped;
    if (box) {
        Statement row(db, QStringLiteral("SELECT NUMERO_CAIXA, EXPEDIDO FROM torvi_pcp__LOTE_ENTRADA "
                                         "WHERE ID_LOTE_ENTRADA = ?1"));
        row.bind(1, *box);
        if (row.step()) {
            number = row.column(0);
            shipped = row.column(1);
        }
    }
    // number is still null when the id is no whole number, when no row has it, or when the row's
    // NUMERO_CAIXA is null.
    if (number.isNull())
        raise(QStringLiteral("ORA-20001: Caixa (lote de entrada %1) não encontrada").arg(valueText(boxRowId)));
    if (shipped.toLongLong() != 0)
        raise(QStringLiteral("ORA-20004: Caixa %1 já expedida").arg(number.toString()));
    const QVariant address = addressOfChamber(db, addressId, chamber);
    const Place place = openPlace(db, *box);
    // Two nulls count as the same place. A box open at address 70003 and sent to address 0 has a
    // null target, so the addresses differ and the box moves to the chamber alone.
    const bool sameAddress = place.address.isNull() ? address.isNull()
                                                    : !address.isNull() && place.address.toLongLong() == address.toLongLong();
    if (place.single && place.chamber.toLongLong() == chamber && sameAddress)
        return;
    move(db, session, *box, chamber, address);
}

} // namespace ErpDb::Internal
