#pragma once

#include "demoplant.h"
#include "demoplantcatalog.h"

#include "sql/daynumber.h"
#include "plantdatabase.h"

#include <QRandomGenerator>
#include <QVariant>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// The generator's working state: the bulk of the plant (demoplant.cpp) and the
// showcase rows that tests and the demo name (demoplantshowcase.cpp).
namespace ErpDb::Internal::DemoPlant {

using DemoCatalog::Product;
using Statement = PlantStatement;

constexpr int kSpanDays = 150;
// Today's addressings come from the night shift, before the day's first screen.
constexpr double kNightShiftEnd = 6.0 / 24;
constexpr double kMinute = 1.0 / 1440;
constexpr double kHour = 1.0 / 24;
constexpr int kBoxesPerPallet = 8;
constexpr int kMaxAddressesPerChamber = 2000; // streets A to T

// Company 1 numbers its boxes from this 11-digit series; the branch from its own,
// followed by its factory code.
constexpr qint64 kMainSeries = 31'000'000'000;
constexpr qint64 kShowcaseSeries = 35'000'000'000;
constexpr qint64 kBranchSeries = 12'000'000'000;
constexpr qint64 kReprintSeries = 3'100'000'000;
constexpr qint64 kShowcaseReprintSeries = 3'500'000'000;

constexpr int kMainCompany = 1;
constexpr int kBranchCompany = 12;

struct Warehouse
{
    qint64 code;
    int company;
    const char *description;
};

// Chilled goods, frozen goods, shipping (no chambers) and the branch's.
constexpr Warehouse kWarehouses[] = {
    {101, kMainCompany, "Produto Acabado Resfriado"},
    {102, kMainCompany, "Produto Acabado Congelado"},
    {103, kMainCompany, "Expedição"},
    {1201, kBranchCompany, "Filial - Produto Acabado"},
};
constexpr qint64 kChilledWarehouse = 101;
constexpr qint64 kFrozenWarehouse = 102;
constexpr qint64 kBranchWarehouse = 1201;

// The first addresses of the showcase chamber, in this order.
enum ShowcaseAddress : int {
    Collective, Full, Blocked, BlockedWithoutHistory, Released, SingleProduct,
    SingleBoxEmpty, SingleBoxTaken, SingleBoxAllocated, Pallets, Inactive,
    ShowcaseAddressCount
};

// What insertShowcaseBoxes writes; run() checks that the totals come out as asked.
constexpr int kShowcaseBoxes = 27;
constexpr int kShowcaseOpenAddressings = 16;
constexpr int kShowcaseClosedAddressings = 3;

struct Chamber
{
    qint64 id = 0;
    int code = 0;
    QString description;
    bool active = true;
    bool frozen = false;
    int company = kMainCompany;
    qint64 warehouse = kChilledWarehouse;
    int firstAddress = 0;
    int addressCount = 0;
    int pallets = -1;              // the address that stores pallets
    std::vector<int> bulkAddresses; // where the bulk may put boxes
    qint64 palletId = 0;
    int palletBoxes = 0;
};

struct Address
{
    qint64 id = 0;
    int chamber = 0;
    int busca = 0;
    QString description;
    bool active = true;
    QString situacao;            // 'B' blocked, 'L' released, empty never blocked
    QVariant mixing;             // PERMITE_MISTURAR_PRODUTOS: null, 0 or 1
    char kind = 'C';             // TIPO_ENDERECO
    QVariant storage;            // MODO_ARMAZENAGEM: null, 'C' or 'P'
    bool allocated = false;
    int designPositions = 0;
    int product = -1;            // the only product of a single-product address
    int open = 0;                // open addressings placed here
    bool taken = false;          // a single-box address that holds its box
    bool exactlyFull = false;
};

struct Stay
{
    qint32 box = 0;
    qint32 chamber = 0;
    qint32 address = -1;
    double date = 0;
    double exit = -1;            // open while negative
    char operation = 'E';
    bool imported = false;
    bool late = false;           // keyed after every other stay: an import read long after the fact
    quint8 user = 0;
};

struct BoxPlan
{
    QString number;
    int product = 0;
    int company = kMainCompany;
    double produced = 0;
    bool cancelled = false;
    bool reversed = false;
    bool shipped = false;
    bool released = false;
    qint64 orderItem = 0;
    qint64 requisition = 0;
    qint64 pallet = 0;
    std::array<Stay, 2> stays;
    int stayCount = 0;

    void addStay(const Stay &stay) { stays[stayCount++] = stay; }
};

inline QVariant nullable(qint64 value)
{
    return value ? QVariant(value) : QVariant();
}

inline double round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

class Generator
{
public:
    Generator(PlantDatabase *db, const PlantSize &size, quint32 seed, QDate today)
        : m_db(db), m_size(size), m_rng(seed), m_today(Platform::DayNumber::fromDate(today)),
          m_start(m_today - kSpanDays), m_end(m_today + kNightShiftEnd)
    {
        m_summary.today = today;
    }

    PlantSummary run();

private:
    // Plan
    void planProducts();
    void planChambers();
    void planAddresses(int chamber, int count, bool showcase);
    void planShowcaseAddresses(int chamber);
    int addChamber(int code, const QString &description, bool frozen, int company, qint64 warehouse);
    int showcase(ShowcaseAddress address) const { return m_chambers[m_chamber].firstAddress + address; }

    // Rows
    void insertCompanies();
    void insertProducts();
    void insertLots();
    void insertChambers();
    void insertShowcaseBoxes();
    void insertBulkBoxes(int boxes, int open, int closed);
    void insertBox(BoxPlan &box);
    void insertAddresses();
    void insertBlockHistory();
    void insertAddressings();
    void insertSettings();
    void insertUsers();

    // Choices
    double uniform() { return m_rng.generateDouble(); }
    int below(int n) { return n > 0 ? int(m_rng.bounded(quint32(n))) : 0; }
    int productOfKind(bool frozen);
    int bulkAddress(int chamber, BoxPlan &box);
    int earlierChamber(int chamber);
    int randomAddressOf(int chamber);
    QString mainNumber();
    QString branchNumber();
    qint64 lotOf(int company, double produced) const;
    quint8 randomUser();
    std::vector<quint16> chamberPerOpenBox(int open);

    Stay stay(int chamber, int address, double date, double exit = -1) const
    {
        Stay s;
        s.chamber = chamber;
        s.address = address;
        s.date = date;
        s.exit = exit;
        return s;
    }

    PlantDatabase *m_db;
    PlantSize m_size;
    QRandomGenerator m_rng;
    double m_today;
    double m_start;
    double m_end;

    std::vector<Product> m_products;
    std::array<std::vector<int>, 2> m_productsByKind; // chilled, frozen
    std::vector<Chamber> m_chambers;
    std::vector<Address> m_addresses;
    std::array<std::vector<int>, 2> m_stockChambers;  // company 1 chambers with addresses, by kind
    std::vector<int> m_loadedChambers;
    int m_chamber = 0, m_otherChamber = 1, m_inactiveChamber = -1, m_tunnel = -1, m_branchChamber = -1;

    std::vector<Stay> m_stays;
    std::vector<qint64> m_mainNumbers; // of the bulk, for numbers printed twice
    std::unique_ptr<Statement> m_boxInsert;
    qint64 m_lastBox = 0;
    qint64 m_mainSerial = 0;
    qint64 m_branchSerial = 0;
    qint64 m_reprints = 0;
    qint64 m_showcaseSerial = 0;
    qint64 m_orderItems = 500000;
    qint64 m_requisitions = 700000;
    qint64 m_pallets = 9000;

    PlantSummary m_summary;
};

} // namespace ErpDb::Internal::DemoPlant
