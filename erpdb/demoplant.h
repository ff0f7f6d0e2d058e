#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// A meat-processing plant's cold store for the embedded ERP database: the same
// generator fills the demo, the tests' databases and the benchmarks' ones.
namespace ErpDb {

struct PlantSize
{
    int boxes = 0;               // LOTE_ENTRADA rows
    int openAddressings = 0;     // ENDERECAMENTO_CAIXA rows with DATA_SAIDA null
    int closedAddressings = 0;   // earlier stays: shipped, consumed and moved boxes
    int chambers = 0;            // ordinary active chambers of company 1
    int addressesPerChamber = 0;
    int products = 0;
    // Chambers with exactly this many open addressings each, besides the ordinary ones.
    QList<int> chamberLoads;

    static PlantSize tiny();  // tests: tens of boxes
    static PlantSize demo();  // a few thousand boxes
    static PlantSize small(); // benchmarks: 10,000 boxes, a chamber of 2,000 open addressings
    static PlantSize large(); // benchmarks: 1,000,000 boxes, 500,000 open addressings, one chamber of 2,000 among them
    // By the names above ("tiny", "demo", "small", "large"); none for another name.
    static std::optional<PlantSize> named(const QString &name);
};

// A box row that tests and the demo can name.
struct BoxRef
{
    qint64 id = 0;     // ID_LOTE_ENTRADA
    QString number;    // NUMERO_CAIXA
};

// An address that tests and the demo can name.
struct AddressRef
{
    qint64 id = 0;     // ID_ENDERECO_ALMOXARIFADO
    int busca = 0;     // the code typed on the screens
    QString description;
};

struct ChamberRef
{
    qint64 id = 0;     // ID_CAMARA
    int code = 0;      // CODIGO_CAMARA
    QString description;
};

struct PlantSummary
{
    struct Counts
    {
        int companies = 0;
        int warehouses = 0;
        int chambers = 0;
        int addresses = 0;
        int blockedAddresses = 0;
        int products = 0;
        int boxes = 0;
        int openAddressings = 0;
        int closedAddressings = 0;
        int barcodeLayouts = 0;
        int addressLabelLayouts = 0;
        int collectorLayouts = 0;
        int employees = 0;
        int users = 0;
    } counts;

    int mainCompany = 1;
    int branchCompany = 12;     // prints the factory code after the box number
    QString factoryCode;        // the branch's CODIGO_FABRICA on its labels
    QString stationName;        // this machine as F_NomeEstacao names it

    // Company 1 unless told otherwise.
    ChamberRef chamber;           // active, holds the showcase boxes and addresses below
    ChamberRef otherChamber;      // active, the same kind of goods as chamber
    ChamberRef inactiveChamber;   // ATIVO 0, still holds boxes
    ChamberRef chamberWithoutAddresses; // boxes addressed to the chamber alone
    ChamberRef branchChamber;     // its addresses are in a warehouse of company 12
    QList<ChamberRef> loadedChambers; // one per PlantSize::chamberLoads, same order

    // All in chamber.
    AddressRef collective;        // TIPO_ENDERECO 'C', room to spare
    AddressRef full;              // 'C' whose positions are all taken
    AddressRef blocked;           // SITUACAO 'B', several history records
    QString blockedReason;        // reason of blocked's newest block record
    AddressRef blockedWithoutHistory; // SITUACAO 'B', no history
    AddressRef released;          // blocked once, released since
    AddressRef singleProduct;     // PERMITE_MISTURAR_PRODUTOS 0, holds one product
    AddressRef singleBoxEmpty;    // 'U', empty
    AddressRef singleBoxTaken;    // 'U', one box
    AddressRef singleBoxAllocated; // 'U', empty, ALOCADO 1
    AddressRef pallets;           // MODO_ARMAZENAGEM 'P'
    AddressRef inactive;          // ATIVO 0
    AddressRef sameBuscaInOtherChamber; // otherChamber's address with collective's BUSCA

    BoxRef stored;                // open in chamber at collective, addressed today
    BoxRef imported;              // open in chamber at collective, IMPORTADO 1
    BoxRef unaddressed;           // in stock, never addressed
    BoxRef moved;                 // open in otherChamber after an earlier stay in chamber
    BoxRef shipped;               // EXPEDIDO 1, order item, its stay closed
    BoxRef orderItemNotShipped;   // EXPEDIDO 0 but an order item
    BoxRef cancelled;
    BoxRef reversed;              // ESTORNO 1
    BoxRef cancelledAndReversed;
    BoxRef consumed;              // requisition item, open at singleProduct, another product
    BoxRef cancelledInSingleProduct; // cancelled, open at singleProduct, another product
    BoxRef onPallet;              // ID_PALLET set, open at pallets
    qint64 palletId = 0;
    BoxRef reprinted;             // number "R" + 10 digits
    BoxRef branch;                // company 12: 11 digits + factory code
    BoxRef twoOpenAddressings;    // newest open one in chamber; an older, imported one still open in inactiveChamber
    // One number, three rows: shipped (oldest), unshipped, and the unshipped of the
    // latest production date, which the reading takes.
    QString duplicatedNumber;
    qint64 duplicatedOlderId = 0;
    qint64 duplicatedNewestId = 0;
    // One number, two unshipped rows of the same production date: the higher id wins.
    QString sameDateNumber;
    qint64 sameDateLowerId = 0;
    qint64 sameDateHigherId = 0;
    qint64 singleProductSequencial = 0; // the product singleProduct holds

    // Database users, each an employee's USERNAME.
    QString manualUser;           // PERMITE_ENDERECAMENTO_MANUAL 1
    QString operatorUser;         // PERMITE_ENDERECAMENTO_MANUAL 0
    QString userWithoutPermission; // employee with a null permission
    QStringList users;

    qint64 lastAddressingId = 0;  // the sequence's LAST_NUMBER
    QDate today;
};

// The password of a demo database user: the environment variable
// ERPDB_DEMO_PASSWORD_<USER>, else ERPDB_DEMO_PASSWORD, else the user name in
// lower case (docs/demoplant.md).
QString demoPassword(const QString &user);

// Fills an empty embedded ERP database (schema loaded, no plant rows) in one
// transaction. The same seed and day give the same rows; `today` defaults to the
// current date. Throws Platform::Error when the database already holds a plant or
// the size cannot hold the showcase rows, Platform::DatabaseError when SQLite fails.
PlantSummary generateDemoPlant(QSqlDatabase database, const PlantSize &size, quint32 seed,
                               QDate today = QDate());

} // namespace ErpDb
