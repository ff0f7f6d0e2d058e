/*
 * Fills an empty database with an invented plant of exactly the requested size, in one
 * transaction. Generator first plans products, chambers and addresses in memory, then inserts
 * boxes while collecting their stays and counting how many lie open at each address. Addresses are
 * written after the boxes because their capacity depends on those counts, and the addressings come
 * later still, sorted by time so that their keys grow with it. The two largest tables lose their
 * secondary indexes and triggers during the load, and the final counts must equal the request or
 * everything is rolled back.
 */
#include "demoplant.h"

#include "demoplantgenerator.h"
#include "embeddeddatabase.h"

#include "sql/daynumber.h"
#include "sql/errors.h"
#include "plantdatabase.h"

#include <QSqlError>

#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ErpDb {

PlantSize PlantSize::tiny()
{
    // Three chambers and twelve products are the least that Generator::run accepts.
    return {60, 32, 10, 3, 12, 12, {}};
}

PlantSize PlantSize::demo()
{
    return {5000, 3000, 1800, 6, 60, 40, {}};
}

PlantSize PlantSize::small()
{
    return {10000, 6000, 3000, 6, 60, 40, {2000}};
}

PlantSize PlantSize::large()
{
    // The last list holds boxes per extra chamber. The four loads add up to 123000, which must fit
    // in the open addressings left for bulk boxes, or chamberPerOpenBox throws.
    return {1000000, 500000, 450000, 10, 400, 120, {100000, 20000, 2000, 1000}};
}

// The match is case-sensitive, and an unknown name gives nullopt rather than a default size.
std::optional<PlantSize> PlantSize::named(const QString &name)
{
    if (name == QLatin1StringView("tiny"))
        return tiny();
    if (name == QLatin1StringView("demo"))
        return demo();
    if (name == QLatin1StringView("small"))
        return small();
    if (name == QLatin1StringView("large"))
        return large();
    return std::nullopt;
}

// Looks first at the user's own variable, then at the shared one, then falls back to the user name
// in lower case. A user OPER1 reads ERPDB_DEMO_PASSWORD_OPER1. A variable set to an empty text
// counts as not set.
QString demoPassword(const QString &user)
{
    const QString own = qEnvironmentVariable(("ERPDB_DEMO_PASSWORD_" + user.toUpper()).toUtf8().constData());
    if (!own.isEmpty())
        return own;
    const QString shared = qEnvironmentVariable("ERPDB_DEMO_PASSWORD");
    return shared.isEmpty() ? user.toLower() : shared;
}

namespace Internal::DemoPlant {

using namespace DemoCatalog;

namespace {

// Decides a bulk box's stays and flags: Open gets one open stay and perhaps an earlier closed one,
// Shipped and Consumed may get one closed stay, and the others get none.
enum class Fate : quint8 { Open, Unaddressed, Shipped, Consumed, Cancelled, Reversed, CancelledReversed };

// Indexes and triggers of the two big tables, dropped while the rows go in and
// made again from their own text afterwards. The rows are written with what the
// place trigger would have set, so nothing it does is lost.
class BulkLoad
{
public:
    // Drops the objects at once, so it has to be created inside the load's transaction: a failure
    // before restore is then repaired by the rollback, which is why there is no restoring
    // destructor.
    explicit BulkLoad(PlantDatabase *db) : m_db(db)
    {
        if (db->isServer()) {
            // The server's own text of each secondary index and trigger of the two tables.
            QSqlQuery objects(db->database());
            // Primary and unique indexes are left standing, since PostgreSQL refuses to drop an
            // index that a constraint owns. A trigger's name is selected together with ON and its
            // table, because DROP TRIGGER needs both there.
            if (!objects.exec(QStringLiteral(
                    "SELECT 'index', n.nspname || '.' || i.relname, pg_get_indexdef(i.oid) "
                    "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                    "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'torvi_pcp' "
                    "AND t.relname IN ('lote_entrada', 'enderecamento_caixa') AND NOT x.indisprimary "
                    "AND NOT x.indisunique "
                    "UNION ALL SELECT 'trigger', quote_ident(g.tgname) || ' ON torvi_pcp.' || t.relname, "
                    "pg_get_triggerdef(g.oid) FROM pg_trigger g JOIN pg_class t ON t.oid = g.tgrelid "
                    "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'torvi_pcp' "
                    "AND t.relname = 'enderecamento_caixa' AND NOT g.tgisinternal")))
                throw Platform::Error(objects.lastError().text());
            // The list is read to its end before the first DROP, so no catalogue query is still
            // running while the catalogue changes.
            while (objects.next())
                m_objects.push_back({objects.value(0).toString(), objects.value(1).toString(), objects.value(2).toString()});
            for (const Object &o : m_objects)
                db->execute(QStringLiteral("DROP %1 %2").arg(o.type.toUpper(), o.name));
            return;
        }
        // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have a null sql and cannot
        // be dropped, hence the filter. Ordering by rowid lets restore recreate the objects in the
        // order the catalogue listed them.
        Statement objects(db, QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL "
            "AND lower(tbl_name) IN ('torvi_pcp__lote_entrada', 'torvi_pcp__enderecamento_caixa') ORDER BY rowid"));
        while (objects.step())
            m_objects.push_back({objects.column(0).toString(), objects.column(1).toString(), objects.column(2).toString()});
        for (const Object &o : m_objects)
            db->execute(QStringLiteral("DROP %1 \"%2\"").arg(o.type.toUpper(), o.name));
    }

    void restore()
    {
        for (const Object &o : m_objects)
            m_db->execute(o.sql);
    }

private:
    struct Object
    {
        QString type, name, sql;
    };
    PlantDatabase *m_db;
    std::vector<Object> m_objects;
};

// Connection settings changed for the load and put back afterwards, also on failure.
class LoadSettings
{
public:
    explicit LoadSettings(PlantDatabase *db) : m_db(db)
    {
        // A server keeps its own settings; its keys are checked as the rows go in.
        if (db->isServer())
            return;
        // The old values are read before anything is changed, because the destructor puts back
        // what is stored here.
        m_cache = pragma(QStringLiteral("cache_size"));
        m_foreignKeys = pragma(QStringLiteral("foreign_keys"));
        // The big tables' indexes are built at the end: a large cache keeps the sorting in memory.
        db->execute(QStringLiteral("PRAGMA cache_size = -262144"));
        // Every key is the generator's own; checking each one doubles the time (tests check them all).
        db->execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }

    // Errors are swallowed because this also runs while another exception unwinds. The object must
    // outlive the transaction: SQLite ignores a change of foreign_keys inside one.
    ~LoadSettings()
    {
        if (m_db->isServer())
            return;
        try {
            m_db->execute(QStringLiteral("PRAGMA cache_size = %1").arg(m_cache));
            m_db->execute(QStringLiteral("PRAGMA foreign_keys = %1").arg(m_foreignKeys));
        } catch (const Platform::Error &) {
            // Only outside a transaction, which the load has ended.
        }
    }

    LoadSettings(const LoadSettings &) = delete;
    LoadSettings &operator=(const LoadSettings &) = delete;

private:
    qlonglong pragma(const QString &name) const { return m_db->execute(QStringLiteral("PRAGMA ") + name).toLongLong(); }

    PlantDatabase *m_db;
    qlonglong m_cache = 0;
    qlonglong m_foreignKeys = 0;
};

} // namespace

// ---------------------------------------------------------------- plan

void Generator::planProducts()
{
    // m_productsByKind holds indexes into m_products, chilled under 0 and frozen under 1, in
    // planning order. productOfKind favours the front of each list, so the order of product(k)
    // decides what is common.
    const int count = m_size.products;
    m_products.reserve(count);
    for (int k = 0; k < count; ++k) {
        m_products.push_back(product(k));
        m_productsByKind[m_products.back().frozen ? 1 : 0].push_back(k);
    }
}

int Generator::addChamber(int code, const QString &description, bool frozen, int company, qint64 warehouse)
{
    // Returns the index in m_chambers, not the id, and the planning code refers to chambers by
    // that index. The third chamber has index 2 and id 503.
    Chamber c;
    c.id = 500 + qint64(m_chambers.size()) + 1; // never equal to a code, so that a mix-up shows
    c.code = code;
    c.description = description;
    c.frozen = frozen;
    c.company = company;
    c.warehouse = warehouse;
    m_chambers.push_back(c);
    return int(m_chambers.size()) - 1;
}

void Generator::planChambers()
{
    // The ordinary chambers must be added first, because chamberPerOpenBox takes their indexes to
    // run from 0. Their codes count up from 1 while 90, 99, 120 and the series from 101 are fixed,
    // so codes stay distinct with fewer than 90 ordinary chambers and fewer than 20 loaded ones.
    const int perChamber = m_size.addressesPerChamber;
    for (int k = 1; k <= m_size.chambers; ++k) {
        // Pairs of chilled chambers alternate with pairs of frozen ones.
        const bool frozen = ((k - 1) / 2) % 2 == 1;
        const int c = addChamber(k,
                                 QStringLiteral("Câmara %1 - %2").arg(k, 2, 10, QLatin1Char('0'))
                                     .arg(frozen ? QStringLiteral("Congelados") : QStringLiteral("Resfriados")),
                                 frozen, kMainCompany, frozen ? kFrozenWarehouse : kChilledWarehouse);
        // The first chamber is the one whose addresses are laid out by planShowcaseAddresses.
        planAddresses(c, perChamber, k == 1);
        m_stockChambers[frozen ? 1 : 0].push_back(c);
    }
    for (int k = 0; k < m_size.chamberLoads.size(); ++k) {
        const int code = 101 + k;
        const int c = addChamber(code, QStringLiteral("Câmara %1 - Estocagem de Congelados").arg(code), true,
                                 kMainCompany, kFrozenWarehouse);
        // One address for each 100 boxes of the load, within the limits: a load of 2000 asks for
        // 20 addresses and is raised to perChamber if that is more. std::clamp requires perChamber
        // not to exceed kMaxAddressesPerChamber.
        planAddresses(c, std::clamp(m_size.chamberLoads[k] / 100, perChamber, kMaxAddressesPerChamber), false);
        m_stockChambers[1].push_back(c);
        m_loadedChambers.push_back(c);
    }
    // The tunnel gets no addresses on purpose: bulkAddress finds its list empty and returns -1, so
    // its boxes are addressed to the chamber alone.
    m_tunnel = addChamber(90, QStringLiteral("Túnel de Congelamento 01"), true, kMainCompany, kFrozenWarehouse);
    m_inactiveChamber = addChamber(99, QStringLiteral("Câmara 99 - Desativada para Reforma"), false, kMainCompany,
                                   kChilledWarehouse);
    // The inactive chamber still has addresses and open boxes, but it is kept out of
    // m_stockChambers, so boxes from elsewhere are not given an earlier stay in it.
    m_chambers[m_inactiveChamber].active = false;
    planAddresses(m_inactiveChamber, std::max(4, perChamber / 4), false);
    m_branchChamber = addChamber(120, QStringLiteral("Câmara 120 - Filial Resfriados"), false, kBranchCompany,
                                 kBranchWarehouse);
    planAddresses(m_branchChamber, std::max(6, perChamber / 2), false);
}

void Generator::planAddresses(int chamber, int count, bool showcase)
{
    Chamber &c = m_chambers[chamber];
    // A chamber's addresses form one unbroken run in m_addresses, from firstAddress over
    // addressCount entries, so they must be planned together, after the chamber was added.
    c.firstAddress = int(m_addresses.size());
    c.addressCount = count;
    for (int k = 0; k < count; ++k) {
        // Streets of 20 columns by 5 levels: "A-01-03" is street A, column 1, level 3.
        const int street = k / 100;
        // Traced for k = 123: street 1, column 23 / 5 + 1 = 5, level 4, so BUSCA is 2000 + 50 + 4
        // = 2054 and the description B-05-04. Column and level together reach at most 205, so
        // streets cannot overlap. The codes start again at 1011 in every chamber; just the id
        // tells such twins apart.
        const int column = (k % 100) / 5 + 1;
        const int level = k % 5 + 1;
        Address a;
        a.id = 70000 + qint64(m_addresses.size()) + 1; // far from any BUSCA
        a.chamber = chamber;
        a.busca = (street + 1) * 1000 + column * 10 + level;
        a.description = QStringLiteral("%1-%2-%3")
                            .arg(QChar(u'A' + street))
                            .arg(column, 2, 10, QLatin1Char('0'))
                            .arg(level, 2, 10, QLatin1Char('0'));
        // Between 24 and 120 positions. This is a wish: insertAddresses raises it when more boxes
        // end up here.
        a.designPositions = 24 + below(97);
        a.mixing = uniform() < 0.6 ? QVariant() : QVariant(1);
        a.storage = uniform() < 0.5 ? QVariant() : QVariant(QStringLiteral("C"));
        m_addresses.push_back(a);
    }
    // A showcase chamber returns before the random roles below are dealt out.
    if (showcase) {
        planShowcaseAddresses(chamber);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const int index = c.firstAddress + k;
        Address &a = m_addresses[index];
        // In a chamber of ten or more addresses the last becomes the pallet place. It stays out of
        // bulkAddresses, so it is reached just through the pallet branch of bulkAddress.
        if (k == count - 1 && count >= 10) {
            a.storage = QStringLiteral("P");
            a.designPositions = 40;
            c.pallets = index;
            continue;
        }
        // The first stays an ordinary collective address: the showcase puts boxes there.
        const double r = k == 0 ? 1.0 : uniform();
        // The limits are cumulative: 2 % blocked, 1 % inactive, 6 % reserved for one product, 5 %
        // single-position, the rest ordinary. The first address has r = 1.0 and matches none of
        // them. A blocked address is still listed for boxes, while an inactive one is skipped by
        // its continue.
        if (r < 0.02) {
            a.situacao = QStringLiteral("B");
        } else if (r < 0.03) {
            a.active = false;
            continue;
        } else if (r < 0.09) {
            // mixing 0 goes with a fixed product, and insertBulkBoxes gives boxes placed here that
            // product, which keeps the address free of a mixture.
            a.mixing = 0;
            a.product = productOfKind(c.frozen);
        } else if (r < 0.14) {
            a.kind = 'U';
            a.designPositions = 1;
        }
        c.bulkAddresses.push_back(index);
    }
}

// ---------------------------------------------------------------- choices

int Generator::productOfKind(bool frozen)
{
    // The power pulls draws towards the front: a draw of 0.5 becomes about 0.33, which in a list
    // of 20 gives index 6. The min keeps the index in range. The list must not be empty.
    const std::vector<int> &kind = m_productsByKind[frozen ? 1 : 0];
    // The first cuts sell most.
    return kind[std::min(int(kind.size()) - 1, int(kind.size() * std::pow(uniform(), 1.6)))];
}

quint8 Generator::randomUser()
{
    const double r = uniform();
    // Cumulative limits again: 75 % Operador, 15 % Conferente, 10 % Supervisor.
    return r < 0.75 ? Operador : r < 0.9 ? Conferente : Supervisor;
}

int Generator::randomAddressOf(int chamber)
{
    // Returns -1 for a chamber without usable addresses. It ignores whether a single-position
    // address is taken, which is acceptable because its results go into stays that are already
    // closed.
    const std::vector<int> &places = m_chambers[chamber].bulkAddresses;
    return places.empty() ? -1 : places[below(int(places.size()))];
}

int Generator::earlierChamber(int chamber)
{
    // Half of the moves stay within the chamber. The other half draw a stock chamber of the same
    // temperature, which can be the same one again. A branch box keeps its chamber, as the stock
    // chambers belong to the main company.
    const Chamber &c = m_chambers[chamber];
    const std::vector<int> &stock = m_stockChambers[c.frozen ? 1 : 0];
    if (c.company != kMainCompany || stock.empty() || uniform() < 0.5)
        return chamber;
    return stock[below(int(stock.size()))];
}

int Generator::bulkAddress(int chamber, BoxPlan &box)
{
    // Returns an address index, or -1 for the chamber alone, and may set box.pallet. It has
    // lasting effects, using up single-position addresses and filling pallets, so call it once per
    // open box.
    Chamber &c = m_chambers[chamber];
    if (c.bulkAddresses.empty())
        return -1;
    const double r = uniform();
    if (r < 0.03)
        return -1; // addressed to the chamber alone
    if (r < 0.05 && c.pallets >= 0) {
        // A new pallet number is taken for the chamber's first pallet box and each time the
        // current pallet is full; boxes in between share palletId.
        if (c.palletBoxes == 0 || c.palletBoxes == kBoxesPerPallet) {
            c.palletId = ++m_pallets;
            c.palletBoxes = 0;
        }
        ++c.palletBoxes;
        box.pallet = c.palletId;
        return c.pallets;
    }
    // A single-position address is handed out once and then marked taken. After four draws that
    // all hit taken ones the first address serves instead, which for chambers planned by the
    // random loop is an ordinary one.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int index = c.bulkAddresses[below(int(c.bulkAddresses.size()))];
        Address &a = m_addresses[index];
        if (a.kind != 'U')
            return index;
        if (!a.taken) {
            a.taken = true;
            return index;
        }
    }
    return c.bulkAddresses.front();
}

QString Generator::mainNumber()
{
    // The serial grows by 1 to 3, so numbers rise strictly, without repeats but with gaps.
    m_mainSerial += 1 + below(3);
    return QString::number(kMainSeries + m_mainSerial);
}

QString Generator::branchNumber()
{
    m_branchSerial += 1 + below(3);
    return QString::number(kBranchSeries + m_branchSerial) + factoryCode(kBranchCompany);
}

qint64 Generator::lotOf(int company, double produced) const
{
    // One lot per company and day. With N for kSpanDays, the main company has ids 1 to N + 1 and
    // the branch N + 2 to 2N + 2. insertLots creates exactly these, so a production day outside
    // the span is clamped into it rather than pointing at a lot that does not exist.
    const int day = std::clamp(int(std::floor(produced - m_start)), 0, kSpanDays);
    return (company == kMainCompany ? 1 : 1 + kSpanDays + 1) + day;
}

// Exactly the loads asked for, shuffled so that every chamber fills over time.
std::vector<quint16> Generator::chamberPerOpenBox(int open)
{
    // Returns one chamber index for each open bulk box; insertBulkBoxes takes them one after
    // another, so the length must equal open.
    std::vector<quint16> chambers;
    chambers.reserve(open);
    auto give = [&](int chamber, int count) { chambers.insert(chambers.end(), count, quint16(chamber)); };
    int loaded = 0;
    for (int k = 0; k < int(m_loadedChambers.size()); ++k) {
        give(m_loadedChambers[k], m_size.chamberLoads[k]);
        loaded += m_size.chamberLoads[k];
    }
    if (loaded > open)
        throw Platform::Error(QStringLiteral("As câmaras carregadas pedem mais endereçamentos abertos que a planta tem."));
    int rest = open - loaded;
    // Shares of what the loaded chambers leave over: a rest of 1000 gives 10 to the inactive
    // chamber, 20 to the tunnel and 50 to the branch, and 920 go to the ordinary ones.
    const int inactive = rest / 100, tunnel = rest / 50, branch = rest / 20;
    give(m_inactiveChamber, inactive);
    give(m_tunnel, tunnel);
    give(m_branchChamber, branch);
    rest -= inactive + tunnel + branch;

    // The ordinary chambers were planned first, so their indexes run from 0.
    std::vector<double> weights;
    double total = 0;
    // Weights between 0.5 and 1.5 make some chambers up to about three times as full as others.
    for (int c = 0; c < m_size.chambers; ++c) {
        weights.push_back(0.5 + uniform());
        total += weights.back();
    }
    int given = 0;
    for (int c = 0; c < m_size.chambers; ++c) {
        // int() rounds each share down, so the last chamber takes whatever remains; otherwise the
        // total would fall short of open.
        const int count = c + 1 == m_size.chambers ? rest - given : int(rest * weights[c] / total);
        give(c, count);
        given += count;
    }
    // A Fisher-Yates shuffle: each position, from the last down, swaps with a random one at or
    // before it.
    for (size_t k = chambers.size(); k > 1; --k)
        std::swap(chambers[k - 1], chambers[below(int(k))]);
    return chambers;
}

// ---------------------------------------------------------------- rows

void Generator::insertCompanies()
{
    // One prepared statement serves all rows here and in the inserts below; it needs a reset after
    // each step before it can be bound again.
    Statement company(m_db, QStringLiteral("INSERT INTO torvi_fis__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (?1, ?2)"));
    for (const int code : {kMainCompany, kBranchCompany}) {
        company.bindAll({code, companyName(code)});
        company.step();
        company.reset();
    }
    Statement warehouse(m_db, QStringLiteral("INSERT INTO torvi_mat__ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, "
                                             "DESCRICAO) VALUES (?1, ?2, ?3)"));
    for (const Warehouse &w : kWarehouses) {
        warehouse.bindAll({w.code, w.company, QString::fromUtf8(w.description)});
        warehouse.step();
        warehouse.reset();
    }
    m_summary.counts.companies = 2;
    m_summary.counts.warehouses = int(std::size(kWarehouses));
}

void Generator::insertProducts()
{
    Statement insert(m_db, QStringLiteral("INSERT INTO torvi_ven__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
                                          "VALUES (?1, ?2, ?3)"));
    for (const Product &p : m_products) {
        insert.bindAll({p.sequencial, p.code, p.description});
        insert.step();
        insert.reset();
    }
    m_summary.counts.products = int(m_products.size());
}

void Generator::insertLots()
{
    Statement insert(m_db, QStringLiteral("INSERT INTO torvi_pcp__PARAMETRO_LOTE (ID_PARAMETRO_LOTE, CODIGO_EMPRESA, "
                                          "NUMERO_LOTE, DESCRICAO) VALUES (?1, ?2, ?3, ?4)"));
    for (const int company : {kMainCompany, kBranchCompany}) {
        // The last day is included, giving kSpanDays + 1 lots per company, the range that lotOf
        // counts on.
        for (int day = 0; day <= kSpanDays; ++day) {
            const QDate date = Platform::DayNumber::toDateTime(m_start + day).date();
            insert.bindAll({lotOf(company, m_start + day), company,
                            date.toString(QStringLiteral("yyMMdd")) + QString::number(company).rightJustified(2, u'0'),
                            QStringLiteral("Produção de %1").arg(date.toString(QStringLiteral("dd/MM/yyyy")))});
            insert.step();
            insert.reset();
        }
    }
}

void Generator::insertChambers()
{
    Statement insert(m_db, QStringLiteral("INSERT INTO torvi_mat__CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, "
                                          "NUMERO_CAMARA, ATIVO) VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const Chamber &c : m_chambers) {
        // The code is written to both CODIGO_CAMARA and NUMERO_CAMARA; the id is a different
        // number by design.
        insert.bindAll({c.id, c.code, c.description, c.code, c.active ? 1 : 0});
        insert.step();
        insert.reset();
    }
    auto ref = [this](int c) -> ChamberRef {
        return {m_chambers[c].id, m_chambers[c].code, m_chambers[c].description};
    };
    m_summary.chamber = ref(m_chamber);
    m_summary.otherChamber = ref(m_otherChamber);
    m_summary.inactiveChamber = ref(m_inactiveChamber);
    m_summary.chamberWithoutAddresses = ref(m_tunnel);
    m_summary.branchChamber = ref(m_branchChamber);
    for (const int c : m_loadedChambers)
        m_summary.loadedChambers.append(ref(c));
    m_summary.counts.chambers = int(m_chambers.size());
    // The first address of the other chamber carries the same BUSCA as addresses elsewhere, so it
    // can show that a lookup has to respect the chamber.
    const Address &twin = m_addresses[m_chambers[m_otherChamber].firstAddress];
    m_summary.sameBuscaInOtherChamber = {twin.id, twin.busca, twin.description};
}

void Generator::insertBox(BoxPlan &box)
{
    // Ids follow the order of the calls, and the stays learn their box from here. A stay must
    // therefore reach m_stays through this method.
    const qint64 id = ++m_lastBox;
    // The place the trigger would give: the newest open stay.
    const Stay *place = nullptr;
    for (int k = 0; k < box.stayCount; ++k) {
        Stay &s = box.stays[k];
        s.box = qint32(id);
        // A negative exit means the stay is still open. With a closed earlier stay and an open
        // current one, place is the current one; with none open it stays null and both place
        // columns are written as null.
        if (s.exit < 0 && (!place || s.date > place->date))
            place = &s;
    }
    const Product &p = m_products[box.product];
    qint64 warehouse = box.company == kBranchCompany ? kBranchWarehouse : p.frozen ? kFrozenWarehouse : kChilledWarehouse;
    // Without an addressed stay the warehouse follows the company and the product's kind.
    // Otherwise the chamber of the last stay with an address decides.
    for (int k = 0; k < box.stayCount; ++k) {
        if (box.stays[k].address >= 0)
            warehouse = m_chambers[box.stays[k].chamber].warehouse;
    }
    // Products without a fixed weight vary between 92 % and 108 % of their nominal weight: 20 kg
    // gives 18.4 to 21.6.
    const double weight = p.fixedWeight ? p.kilos : round3(p.kilos * (0.92 + 0.16 * uniform()));
    // Packaging weighs 0.015 a piece: 10 pieces give 0.15, and with the 0.9 carton of a frozen
    // product the total tare is 1.05.
    const double packaging = round3(p.pieces * 0.015);
    const double carton = p.frozen ? 0.9 : 0.8;

    // run prepares this statement before the first box and frees it after the last, so insertBox
    // works between those two points.
    Statement &s = *m_boxInsert;
    s.bind(1, id);
    s.bind(2, box.number);
    s.bind(3, p.sequencial);
    s.bind(4, lotOf(box.company, box.produced));
    s.bind(5, warehouse);
    s.bind(6, box.produced);
    // The expiry counts from the start of the production day, so it falls on a whole day however
    // late the box was made.
    s.bind(7, std::floor(box.produced) + p.shelfDays);
    s.bind(8, p.pieces);
    s.bind(9, weight);
    s.bind(10, round3(packaging + carton));
    s.bind(11, packaging);
    s.bind(12, carton);
    s.bind(13, box.cancelled ? 1 : 0);
    s.bind(14, box.reversed ? 1 : 0);
    s.bind(15, box.shipped ? 1 : 0);
    s.bind(16, box.released ? 1 : 0);
    s.bind(17, nullable(box.orderItem));
    s.bind(18, nullable(box.requisition));
    s.bind(19, nullable(box.pallet));
    s.bind(20, place ? QVariant(m_chambers[place->chamber].id) : QVariant());
    s.bind(21, place && place->address >= 0 ? QVariant(m_addresses[place->address].id) : QVariant());
    s.step();
    s.reset();

    // Stays are kept in memory rather than written, because insertAddressings must sort them all
    // first. The open count gathered here sets the capacity in insertAddresses.
    for (int k = 0; k < box.stayCount; ++k) {
        const Stay &stay = box.stays[k];
        if (stay.exit < 0 && stay.address >= 0)
            ++m_addresses[stay.address].open;
        m_stays.push_back(stay);
    }
    ++m_summary.counts.boxes;
}

void Generator::insertBulkBoxes(int boxes, int open, int closed)
{
    // The caller has already subtracted the showcase's share, so a size smaller than the showcase
    // arrives as a negative number and is refused here.
    if (boxes < 0 || open < 0 || closed < 0 || open > boxes)
        throw Platform::Error(QStringLiteral("O tamanho pedido não comporta as caixas de demonstração."));
    // What became of the boxes that are not in a chamber now.
    const int rest = boxes - open;
    // Integer division loses fractions and the last group takes them: a rest of 150 splits into
    // 102, 33, 6, 4 and 3, leaving 2 that are both cancelled and reversed.
    const int shipped = rest * 68 / 100, unaddressed = rest * 22 / 100, consumed = rest * 4 / 100,
              cancelled = rest * 3 / 100, reversed = rest * 2 / 100;
    const int both = rest - shipped - unaddressed - consumed - cancelled - reversed;
    const int leftStock = shipped + consumed; // boxes whose stay was closed when they left
    // Closed stays come first from boxes that left, the remainder from open boxes that were moved.
    // With 1000 boxes, 500 of them open, 340 shipped and 20 consumed make 360, so 400 closed stays
    // need 40 moves. An open box is moved at most once, hence the limit below.
    const int moves = std::max(0, closed - leftStock);
    if (moves > open)
        throw Platform::Error(QStringLiteral("O tamanho pedido tem mais endereçamentos fechados que caixas para eles."));

    // Shipped boxes are older, open ones recent, unaddressed ones the newest.
    std::vector<std::pair<float, Fate>> fates;
    fates.reserve(boxes);
    auto add = [&](Fate fate, int count) {
        for (int k = 0; k < count; ++k) {
            // Age runs from 0, the oldest, to 1, the newest. Open boxes fall between 0.4 and 1,
            // crowded towards 1; shipped ones stay below 0.85; cancelled and reversed ones are
            // spread evenly.
            const double u = uniform();
            double age = u;
            switch (fate) {
            case Fate::Open: age = 1.0 - 0.6 * u * u; break;
            case Fate::Unaddressed: age = 0.97 + 0.03 * u; break;
            case Fate::Shipped: age = 0.85 * std::pow(u, 0.7); break;
            case Fate::Consumed: age = 0.9 * u; break;
            default: break;
            }
            fates.emplace_back(float(age), fate);
        }
    };
    add(Fate::Open, open);
    add(Fate::Unaddressed, unaddressed);
    add(Fate::Shipped, shipped);
    add(Fate::Consumed, consumed);
    add(Fate::Cancelled, cancelled);
    add(Fate::Reversed, reversed);
    add(Fate::CancelledReversed, both);
    // Boxes are created oldest first, so ids and serial numbers rise with the production date. The
    // stable sort keeps equal ages in a fixed order, which lets equal draws give an equal plant.
    std::stable_sort(fates.begin(), fates.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    const std::vector<quint16> chambers = chamberPerOpenBox(open);
    int nextChamber = 0;
    int leftSeen = 0, leftPicked = 0, openSeen = 0, movesPicked = 0;
    const int leftToPick = std::min(closed, leftStock);
    // A number printed again on a later box, as a label series that restarted.
    const double reprintShare = 0.003, duplicateShare = boxes >= 2000 ? 0.0005 : 0.0;
    m_mainNumbers.reserve(boxes);

    for (const auto &[age, fate] : fates) {
        BoxPlan box;
        box.produced = m_start + double(age) * kSpanDays;
        if (fate == Fate::Open) {
            // One entry is used per Open fate, which matches the length that chamberPerOpenBox
            // returns.
            const int chamber = chambers[nextChamber++];
            const Chamber &c = m_chambers[chamber];
            box.company = c.company;
            const int address = bulkAddress(chamber, box);
            // An address reserved for a product dictates it; elsewhere the chamber's temperature
            // does.
            box.product = address >= 0 && m_addresses[address].product >= 0 ? m_addresses[address].product
                                                                             : productOfKind(c.frozen);
            // Picks exactly the wanted number of moves in one pass: the chance is the moves still
            // needed over the open boxes still to come. With 2 needed and 2 left the test becomes
            // uniform() * 2 < 2, so both are taken.
            const bool move = movesPicked < moves && uniform() * (open - openSeen) < (moves - movesPicked);
            ++openSeen;
            // Times are in days: 0.02 is about 29 minutes after production. The fourth power puts
            // most arrivals soon after that; a draw of 0.5 uses about 6 % of the time up to m_end.
            double arrival = box.produced + 0.02 + (m_end - box.produced - 0.02) * std::pow(uniform(), 4.0);
            if (move) {
                ++movesPicked;
                const int before = earlierChamber(chamber);
                const double first = box.produced + 0.02 + (arrival - box.produced - 0.02) * 0.5 * uniform();
                // Keeps the earlier stay at least kMinute long. It then ends at the very instant
                // the current one begins, as a real transfer leaves it.
                arrival = std::max(arrival, first + kMinute);
                Stay earlier = stay(before, randomAddressOf(before), first, arrival);
                earlier.user = randomUser();
                box.addStay(earlier);
            }
            Stay now = stay(chamber, address, arrival);
            now.imported = uniform() < 0.04;
            // Import wins over transfer, and T requires a different chamber, so a move between
            // addresses of one chamber is recorded as E.
            now.operation = now.imported ? 'I' : move && box.stayCount && box.stays[0].chamber != chamber ? 'T' : 'E';
            now.user = now.imported ? quint8(Operador) : randomUser();
            box.addStay(now);
        } else {
            const bool frozenGoods = uniform() < 0.45;
            box.product = productOfKind(frozenGoods);
            switch (fate) {
            case Fate::Shipped:
                box.shipped = box.released = true;
                box.orderItem = ++m_orderItems;
                break;
            case Fate::Consumed: box.requisition = ++m_requisitions; break;
            case Fate::Cancelled: box.cancelled = true; break;
            case Fate::Reversed: box.reversed = true; break;
            case Fate::CancelledReversed: box.cancelled = box.reversed = true; break;
            // The fate left over here is Unaddressed, of which one box in ten is released.
            default: box.released = uniform() < 0.1; break;
            }
            if (fate == Fate::Shipped || fate == Fate::Consumed) {
                // The same exact picking as for moves, over the shipped and consumed boxes.
                // leftSeen must count each of them, chosen or not, or the odds would no longer add
                // up.
                const bool addressed = leftPicked < leftToPick
                                       && uniform() * (leftStock - leftSeen) < (leftToPick - leftPicked);
                ++leftSeen;
                const std::vector<int> &stock = m_stockChambers[frozenGoods ? 1 : 0];
                if (addressed && !stock.empty()) {
                    ++leftPicked;
                    const int chamber = stock[below(int(stock.size()))];
                    const double arrival = box.produced + 0.02 + 0.5 * uniform();
                    // The box leaves 1 to 21 days after arrival, but not later than kMinute before
                    // m_end; the outer max keeps the exit after the arrival even then.
                    const double exit = std::max(arrival + kMinute, std::min(m_end - kMinute, arrival + 1 + 20 * uniform()));
                    Stay left = stay(chamber, randomAddressOf(chamber), arrival, exit);
                    left.user = randomUser();
                    box.addStay(left);
                }
            }
        }

        // Stays 0 for branch and reprint numbers, which keeps them out of m_mainNumbers, the pool
        // that duplicates are drawn from.
        qint64 numeric = 0;
        if (box.company == kBranchCompany) {
            box.number = branchNumber();
        } else if (uniform() < reprintShare) {
            box.number = QStringLiteral("R") + QString::number(kReprintSeries + ++m_reprints);
        } else if (m_mainNumbers.size() > 1000 && uniform() < duplicateShare) {
            // The 100 newest entries are excluded, so a repeated number comes some way after its
            // original; the size test above keeps the range positive. Two boxes then share a
            // number, the case in which transferBoxToChamber takes the latest unshipped one.
            numeric = m_mainNumbers[below(int(m_mainNumbers.size()) - 100)];
            box.number = QString::number(numeric);
        } else {
            // mainNumber advances m_mainSerial, so numeric has to be computed after it.
            box.number = mainNumber();
            numeric = kMainSeries + m_mainSerial;
        }
        if (numeric)
            m_mainNumbers.push_back(numeric);
        insertBox(box);
    }
    // A picked box finds no place when its stock list is empty; the shortfall is caught here,
    // before the final count.
    if (leftPicked + movesPicked != std::min(closed, leftStock) + moves)
        throw Platform::Error(QStringLiteral("Não há câmaras para os endereçamentos fechados pedidos."));
}

// Runs after the boxes, when open is final. A normal address gets the larger of its design and its
// open count plus 4: a design of 24 with 30 boxes becomes 34. An exactly full one gets its open
// count, a single-position one gets 1.
void Generator::insertAddresses()
{
    Statement insert(m_db, QStringLiteral(
        "INSERT INTO torvi_mat__ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, "
        "BUSCA, DESCRICAO, ATIVO, SITUACAO, PERMITE_MISTURAR_PRODUTOS, TIPO_ENDERECO, NUMERO_POSICOES, "
        "MODO_ARMAZENAGEM, ALOCADO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"));
    for (const Address &a : m_addresses) {
        const Chamber &c = m_chambers[a.chamber];
        // Room for what the plant put there, and some to spare.
        const int positions = a.kind == 'U' ? 1 : a.exactlyFull ? a.open : std::max(a.designPositions, a.open + 4);
        insert.bindAll({a.id, c.id, c.warehouse, a.busca, a.description, a.active ? 1 : 0,
                        a.situacao.isEmpty() ? QVariant() : QVariant(a.situacao), a.mixing,
                        QString(QChar(a.kind)), positions, a.storage, a.allocated ? 1 : 0});
        insert.step();
        insert.reset();
        if (a.situacao == QLatin1StringView("B"))
            ++m_summary.counts.blockedAddresses;
    }
    m_summary.counts.addresses = int(m_addresses.size());
}

void Generator::insertAddressings()
{
    // Keys grow with time, as the sequence hands them out; a late import comes last.
    std::stable_sort(m_stays.begin(), m_stays.end(), [](const Stay &a, const Stay &b) {
        // When just one of the two is late, the other sorts first whatever the dates; otherwise
        // the date decides.
        return a.late != b.late ? b.late : a.date < b.date;
    });
    Statement insert(m_db, QStringLiteral(
        "INSERT INTO torvi_pcp__ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
        "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO, IMPORTADO, DATA_SAIDA) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    const QVariant operations[] = {QStringLiteral("E"), QStringLiteral("T"), QStringLiteral("I")};
    const QVariant users[] = {userName(Operador), userName(Supervisor), userName(Conferente)};
    qint64 id = 0;
    for (const Stay &s : m_stays) {
        // Keys run from 1 without gaps, which relies on the table being empty.
        insert.bind(1, ++id);
        insert.bind(2, qint64(s.box));
        insert.bind(3, m_chambers[s.chamber].id);
        insert.bind(4, s.address >= 0 ? QVariant(m_addresses[s.address].id) : QVariant());
        insert.bind(5, operations[s.operation == 'T' ? 1 : s.operation == 'I' ? 2 : 0]);
        insert.bind(6, s.date);
        insert.bind(7, users[s.user]);
        insert.bind(8, s.imported ? QVariant(1) : QVariant());
        insert.bind(9, s.exit < 0 ? QVariant() : QVariant(s.exit));
        insert.step();
        insert.reset();
        // Adds to one of two counters by whether the stay is open; run compares both with the
        // requested size.
        ++(s.exit < 0 ? m_summary.counts.openAddressings : m_summary.counts.closedAddressings);
    }
    m_summary.lastAddressingId = id;
    if (m_db->isServer()) {
        // The sequence is moved past the keys just used, but not backwards if it already stands
        // higher.
        m_db->execute(QStringLiteral("SELECT setval('torvi_pcp.sq_enderecamento_caixa', "
                                     "greatest((SELECT last_value FROM torvi_pcp.sq_enderecamento_caixa), ?1))"),
                      {id});
        return;
    }
    // LAST_NUMBER holds the last key used: after 5000 rows it is 5000, and the next transfer
    // increments it and takes 5001. MAX keeps a higher existing value.
    Statement sequence(m_db, QStringLiteral("INSERT INTO torvi_pcp__ORA_SEQUENCES (SEQUENCE_NAME, LAST_NUMBER, INCREMENT_BY) "
                                            "VALUES ('SQ_ENDERECAMENTO_CAIXA', ?1, 1) "
                                            "ON CONFLICT (SEQUENCE_NAME) DO UPDATE SET LAST_NUMBER = "
                                            "MAX(LAST_NUMBER, excluded.LAST_NUMBER)"));
    sequence.bind(1, id);
    sequence.step();
}

void Generator::insertSettings()
{
    // The host name is cut to 15 characters and put in upper case; ESTACAO01 stands in when the
    // machine reports none. The settings are stored under this name.
    m_summary.stationName = QSysInfo::machineHostName().left(15).toUpper();
    if (m_summary.stationName.isEmpty())
        m_summary.stationName = QStringLiteral("ESTACAO01");
    m_summary.factoryCode = factoryCode(kBranchCompany);
    const SettingsCounts counts = insertPlantSettings(m_db, m_summary.stationName);
    m_summary.counts.barcodeLayouts = counts.barcodeLayouts;
    m_summary.counts.addressLabelLayouts = counts.addressLabelLayouts;
    m_summary.counts.collectorLayouts = counts.collectorLayouts;
}

void Generator::insertUsers()
{
    Statement employee(m_db, QStringLiteral("INSERT INTO torvi_rh__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                                            "PERMITE_ENDERECAMENTO_MANUAL) VALUES (?1, ?2, ?3, ?4)"));
    const std::vector<Employee> staff = employees();
    for (const Employee &e : staff) {
        // Staff without a user name get a null USERNAME. The accounts themselves are created later
        // by generateDemoPlant from m_summary.users.
        employee.bindAll({e.code, e.name, e.user.isEmpty() ? QVariant() : QVariant(e.user), e.manualPermission});
        employee.step();
        employee.reset();
    }
    m_summary.counts.employees = int(staff.size());
    m_summary.operatorUser = userName(Operador);
    m_summary.manualUser = userName(Supervisor);
    m_summary.userWithoutPermission = userName(Conferente);
    m_summary.users = userNames();
    m_summary.counts.users = int(m_summary.users.size());
}

// ---------------------------------------------------------------- run

PlantSummary Generator::run()
{
    if (m_size.products < 12 || m_size.products > maxProducts())
        throw Platform::Error(QStringLiteral("A planta precisa de 12 a %1 produtos.").arg(maxProducts()));
    // Chambers alternate in pairs, 1 and 2 chilled and 3 frozen, so three is the smallest number
    // with both kinds.
    if (m_size.chambers < 3)
        throw Platform::Error(QStringLiteral("A planta precisa de pelo menos 3 câmaras."));
    // A single company or box is enough to refuse, because the keys below are fixed or count from
    // 1 and would collide with existing rows.
    if (!m_db->execute(QStringLiteral("SELECT 1 FROM torvi_fis__EMPRESA UNION ALL "
                                                        "SELECT 1 FROM torvi_pcp__LOTE_ENTRADA LIMIT 1"))
             .isNull())
        throw Platform::Error(QStringLiteral("O banco de dados já tem uma planta."));

    // Products come before chambers, since reserved addresses draw a product while being planned.
    // Neither step writes a row.
    planProducts();
    planChambers();

    BulkLoad bulk(m_db);
    insertCompanies();
    insertProducts();
    insertLots();
    insertChambers();
    m_boxInsert = std::make_unique<Statement>(m_db, QStringLiteral(
        "INSERT INTO torvi_pcp__LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
        "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, QUANTIDADE, PESO, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, "
        "CANCELADO, ESTORNO, EXPEDIDO, LIBERADO_SAIDA, ID_ITEM_PEDIDO_LOTE, ID_REQUISICAO_PRODUTO_ITEM, ID_PALLET, "
        "ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)"));
    m_stays.reserve(size_t(m_size.openAddressings) + size_t(m_size.closedAddressings));
    // The showcase boxes are part of the requested totals, so the bulk gets what they leave.
    insertBulkBoxes(m_size.boxes - kShowcaseBoxes, m_size.openAddressings - kShowcaseOpenAddressings,
                    m_size.closedAddressings - kShowcaseClosedAddressings);
    insertShowcaseBoxes();
    m_boxInsert.reset();
    // This order matters: all boxes first, so that capacities are known, and all addressings
    // before restore, so that the place trigger does not fire for them and the indexes are built
    // once over full tables.
    insertAddresses();
    insertBlockHistory();
    insertAddressings();
    bulk.restore();
    insertSettings();
    insertUsers();
    // The counts were gathered row by row while inserting; a mismatch throws, and the caller then
    // rolls the whole plant back.
    if (m_summary.counts.boxes != m_size.boxes || m_summary.counts.openAddressings != m_size.openAddressings
        || m_summary.counts.closedAddressings != m_size.closedAddressings)
        throw Platform::Error(QStringLiteral("O gerador da planta de demonstração errou as contas."));
    return m_summary;
}

} // namespace Internal::DemoPlant

PlantSummary generateDemoPlant(QSqlDatabase database, const PlantSize &size, quint32 seed, QDate today)
{
    Internal::PlantDatabase db(database);
    Internal::DemoPlant::Generator generator(&db, size, seed, today.isValid() ? today : QDate::currentDate());
    // Created before BEGIN and destroyed after COMMIT or ROLLBACK, because SQLite ignores a change
    // of foreign_keys inside a transaction.
    const Internal::DemoPlant::LoadSettings settings(&db);
    // IMMEDIATE takes SQLite's write lock at once, so a competing writer is met here rather than
    // after part of the work.
    db.execute(db.isServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        PlantSummary summary = generator.run();
        // Users are created before the COMMIT, so a failure here takes the rollback path along
        // with the rows.
        for (const QString &user : std::as_const(summary.users))
            createUser(database, user, demoPassword(user));
        db.execute(QStringLiteral("COMMIT"));
        // Without statistics the planner reads a chamber's addressings through the
        // chamber's index even when a box's own one is at hand: as after any bulk load.
        db.execute(db.isServer() ? QStringLiteral("ANALYZE torvi_pcp.lote_entrada, torvi_pcp.enderecamento_caixa, "
                                                  "torvi_mat.endereco_almoxarifado, torvi_mat.camara")
                                 : QStringLiteral("ANALYZE"));
        return summary;
    } catch (...) {
        // A failing ROLLBACK is caught on its own, so the bare throw below rethrows the exception
        // that began the failure.
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const Platform::Error &) {
            // SQLite ends some failed transactions itself; the first error is the one to report.
        }
        throw;
    }
}

} // namespace ErpDb
