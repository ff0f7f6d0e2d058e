/*
 * Lays out the demo's named addresses and writes the boxes and block records that go with them,
 * noting ids and numbers in the summary. planShowcaseAddresses gives the first addresses of a
 * chamber their roles, and the two insert methods rely on those roles, so planning must come
 * first. Box insertion draws nothing from the random generator; the block history does so only for
 * addresses outside the named ones. Dates are day numbers with the hour as a fraction, counted
 * back from today, so the showcase moves along with the current day.
 */
#include "demoplantgenerator.h"

#include "sql/errors.h"

// The rows that tests and the demo name (PlantSummary): fixed places, boxes and
// block records that no seed changes.
namespace ErpDb::Internal::DemoPlant {

using namespace DemoCatalog;

// Sets the roles by offset from the chamber's first address, in the order of ShowcaseAddress. The
// addresses must already have their id, search code and description, because the summary copies
// them at the end.
void Generator::planShowcaseAddresses(int chamber)
{
    Chamber &c = m_chambers[chamber];
    // One address beyond the 11 named ones is required, so 12 is the smallest count accepted.
    if (c.addressCount <= ShowcaseAddressCount)
        throw Platform::Error(QStringLiteral("A câmara de demonstração precisa de pelo menos %1 endereços.")
                                  .arg(ShowcaseAddressCount + 1));
    // Points into the vector, so nothing may be added to m_addresses while it is in use.
    Address *a = &m_addresses[c.firstAddress];
    a[Collective].mixing = QVariant();
    // Must equal the number of boxes that insertShowcaseBoxes puts here, which is two.
    a[Full].designPositions = 2;
    a[Full].exactlyFull = true;
    a[Blocked].situacao = QStringLiteral("B");
    a[BlockedWithoutHistory].situacao = QStringLiteral("B");
    a[Released].situacao = QStringLiteral("L");
    a[SingleProduct].mixing = 0;
    // The third chilled product, so at() throws if the plan has fewer than three. It differs from
    // the first one, which most showcase boxes use, and that lets the address hold boxes of a
    // foreign product.
    a[SingleProduct].product = m_productsByKind[0].at(2);
    for (const ShowcaseAddress single : {SingleBoxEmpty, SingleBoxTaken, SingleBoxAllocated}) {
        a[single].kind = 'U';
        a[single].designPositions = 1;
    }
    // Set ahead of time: the box itself is written later by insertShowcaseBoxes. The allocated
    // address next to it gets no box.
    a[SingleBoxTaken].taken = true;
    a[SingleBoxAllocated].allocated = true;
    a[Pallets].storage = QStringLiteral("P");
    a[Pallets].designPositions = 40;
    a[Inactive].active = false;
    // An index into all addresses, not an offset within the chamber.
    c.pallets = c.firstAddress + Pallets;
    // The bulk may add boxes where their number changes no showcase rule.
    for (const ShowcaseAddress open : {Collective, Blocked, Released, SingleProduct})
        c.bulkAddresses.push_back(c.firstAddress + open);
    // With the minimum of 12 addresses this adds one, which makes five open to the bulk with the
    // four above.
    for (int k = ShowcaseAddressCount; k < c.addressCount; ++k)
        c.bulkAddresses.push_back(c.firstAddress + k);

    auto ref = [a](ShowcaseAddress k) -> AddressRef { return {a[k].id, a[k].busca, a[k].description}; };
    m_summary.collective = ref(Collective);
    m_summary.full = ref(Full);
    m_summary.blocked = ref(Blocked);
    m_summary.blockedWithoutHistory = ref(BlockedWithoutHistory);
    m_summary.released = ref(Released);
    m_summary.singleProduct = ref(SingleProduct);
    m_summary.singleBoxEmpty = ref(SingleBoxEmpty);
    m_summary.singleBoxTaken = ref(SingleBoxTaken);
    m_summary.singleBoxAllocated = ref(SingleBoxAllocated);
    m_summary.pallets = ref(Pallets);
    m_summary.inactive = ref(Inactive);
    m_summary.singleProductSequencial = m_products[a[SingleProduct].product].sequencial;
}

// Writes one box or a small group for each situation the summary names. The totals must match
// kShowcaseBoxes, kShowcaseOpenAddressings and kShowcaseClosedAddressings: 27 boxes, 16 open and 3
// closed addressings. Adding or dropping a box or a stay means changing those constants too.
void Generator::insertShowcaseBoxes()
{
    const double t = m_today;
    const int picanha = m_productsByKind[0].at(0);
    // Falls back to the last chilled product when there are fewer than five.
    const int alcatra = m_productsByKind[0].at(std::min<int>(4, int(m_productsByKind[0].size()) - 1));
    const int frozen = m_productsByKind[1].at(0);
    const int collective = showcase(Collective);
    const int single = showcase(SingleProduct);
    auto number = [this] { return QString::number(kShowcaseSeries + ++m_showcaseSerial); };
    // Always draws a number from the series, even where the caller then replaces it, so the
    // showcase numbers have gaps.
    auto box = [&](int product, double produced) {
        BoxPlan b;
        b.number = number();
        b.product = product;
        b.produced = produced;
        return b;
    };
    // The reference takes the id that insertBox leaves in m_lastBox and the number as it stands
    // now, so changes to the box must come before this call.
    auto keep = [this](BoxPlan &b) -> BoxRef {
        insertBox(b);
        return {m_lastBox, b.number};
    };
    auto open = [&](int chamber, int address, double date, char operation = 'E', quint8 user = Operador) {
        Stay s = stay(chamber, address, date);
        s.operation = operation;
        s.imported = operation == 'I';
        s.user = user;
        return s;
    };

    // Produced three days ago at 10:15 and addressed today at 01:20, inside the night shift that
    // ends at 06:00.
    BoxPlan b = box(picanha, t - 3 + 10.25 * kHour);
    b.addStay(open(m_chamber, collective, t + 80 * kMinute));
    m_summary.stored = keep(b);

    b = box(alcatra, t - 2 + 14 * kHour);
    b.addStay(open(m_chamber, collective, t - 1 + 16.75 * kHour, 'I'));
    m_summary.imported = keep(b);

    b = box(picanha, t - 1 + 9.5 * kHour);
    m_summary.unaddressed = keep(b);

    // The first stay ends at the very moment the second begins, so the box is never in two places
    // or in none.
    b = box(picanha, t - 10 + 8 * kHour);
    b.addStay(stay(m_chamber, collective, t - 9 + 7 * kHour, t - 2 + 8 * kHour));
    b.addStay(open(m_otherChamber, m_chambers[m_otherChamber].firstAddress, t - 2 + 8 * kHour, 'T', Supervisor));
    m_summary.moved = keep(b);

    b = box(picanha, t - 20 + 11 * kHour);
    b.addStay(stay(m_chamber, collective, t - 19 + 6.5 * kHour, t - 5 + 15 * kHour));
    b.shipped = b.released = true;
    b.orderItem = ++m_orderItems;
    m_summary.shipped = keep(b);

    // Tied to an order item but not shipped, in contrast to the box before it.
    b = box(picanha, t - 6 + 10 * kHour);
    b.released = true;
    b.orderItem = ++m_orderItems;
    m_summary.orderItemNotShipped = keep(b);

    b = box(picanha, t - 4 + 9 * kHour);
    b.cancelled = true;
    m_summary.cancelled = keep(b);
    b = box(picanha, t - 4 + 9.1 * kHour);
    b.reversed = true;
    m_summary.reversed = keep(b);
    b = box(picanha, t - 4 + 9.2 * kHour);
    b.cancelled = b.reversed = true;
    m_summary.cancelledAndReversed = keep(b);

    b = box(m_addresses[single].product, t - 4 + 13 * kHour);
    b.addStay(open(m_chamber, single, t - 3 + 7 * kHour));
    keep(b);
    // This box and the next are of another product than the address allows, but one is consumed by
    // a requisition and the other cancelled.
    b = box(picanha, t - 3 + 11 * kHour);
    b.requisition = ++m_requisitions;
    b.addStay(open(m_chamber, single, t - 2 + 7 * kHour));
    m_summary.consumed = keep(b);
    b = box(picanha, t - 3 + 11.5 * kHour);
    b.cancelled = true;
    b.addStay(open(m_chamber, single, t - 2 + 8 * kHour));
    m_summary.cancelledInSingleProduct = keep(b);

    for (int k = 0; k < 2; ++k) {
        b = box(picanha, t - 5 + (9 + k) * kHour);
        b.addStay(open(m_chamber, showcase(Full), t - 4 + (7 + k) * kHour));
        keep(b);
    }
    b = box(picanha, t - 5 + 12 * kHour);
    b.addStay(open(m_chamber, showcase(SingleBoxTaken), t - 4 + 12 * kHour));
    keep(b);

    m_summary.palletId = ++m_pallets;
    // Both boxes share one pallet id and address; only the first is named in the summary.
    for (int k = 0; k < 2; ++k) {
        b = box(picanha, t - 6 + (14 + k * 0.1) * kHour);
        b.pallet = m_summary.palletId;
        b.addStay(open(m_chamber, showcase(Pallets), t - 5 + 9 * kHour + k * kMinute));
        const BoxRef ref = keep(b);
        if (k == 0)
            m_summary.onPallet = ref;
    }

    b = box(picanha, t - 7 + 15 * kHour);
    // The letter and ten digits make 11 characters, as long as an ordinary box number:
    // R3500000001.
    b.number = QStringLiteral("R") + QString::number(kShowcaseReprintSeries + 1);
    m_summary.reprinted = keep(b);

    b = box(picanha, t - 2 + 10 * kHour);
    b.company = kBranchCompany;
    b.number = branchNumber();
    b.addStay(open(m_branchChamber, m_chambers[m_branchChamber].firstAddress, t - 1 + 8 * kHour));
    m_summary.branch = keep(b);

    // Two stays without an exit, the older in the inactive chamber. It is keyed late, so the
    // highest id does not belong to the newest date. Two stays are also the most a BoxPlan can
    // hold.
    b = box(picanha, t - 12 + 10 * kHour);
    Stay stale = open(m_inactiveChamber, m_chambers[m_inactiveChamber].firstAddress, t - 11 + 7 * kHour, 'I');
    stale.late = true;
    b.addStay(stale);
    b.addStay(open(m_chamber, collective, t - 8 + 7 * kHour));
    m_summary.twoOpenAddressings = keep(b);

    b = box(picanha, t - 40 + 10 * kHour);
    b.addStay(open(m_inactiveChamber, m_chambers[m_inactiveChamber].firstAddress, t - 39 + 7 * kHour));
    keep(b);

    b = box(frozen, t - 1 + 1 * kHour);
    // Address -1 places the box in the chamber without a precise address.
    b.addStay(open(m_tunnel, -1, t - 1 + 3 * kHour));
    keep(b);

    // Inserted out of date order, so that the newest date is not the highest id.
    const QString duplicated = number();
    // Three boxes share a number, produced 120, 2 and 30 days ago in that order. The newest is the
    // middle one, so picking the highest id would give the wrong box; the oldest has been shipped.
    b = box(picanha, t - 120 + 10 * kHour);
    b.number = duplicated;
    b.shipped = b.released = true;
    b.orderItem = ++m_orderItems;
    b.addStay(stay(m_chamber, collective, t - 119 + 7 * kHour, t - 100 + 7 * kHour));
    keep(b);
    b = box(picanha, t - 2 + 10 * kHour);
    b.number = duplicated;
    m_summary.duplicatedNewestId = keep(b).id;
    b = box(picanha, t - 30 + 10 * kHour);
    b.number = duplicated;
    m_summary.duplicatedOlderId = keep(b).id;
    m_summary.duplicatedNumber = duplicated;

    const QString sameDate = number();
    // Same number and same date, so only the id can separate the two. The first one inserted is
    // recorded as the lower id.
    for (int k = 0; k < 2; ++k) {
        b = box(picanha, t - 5 + 9 * kHour);
        b.number = sameDate;
        (k == 0 ? m_summary.sameDateLowerId : m_summary.sameDateHigherId) = keep(b).id;
    }
    m_summary.sameDateNumber = sameDate;
}

// Writes the reasons first and then the block and release records that refer to them. Each blocked
// address ends on a block, except the named one left without history on purpose.
void Generator::insertBlockHistory()
{
    Statement reason(m_db, QStringLiteral("INSERT INTO torvi_mat__MOTIVO_BLOQUEIO_ENDERECO "
                                          "(ID_MOTIVO_BLOQUEIO_ENDERECO, DESCRICAO) VALUES (?1, ?2)"));
    const QStringList reasons = blockReasons();
    for (int k = 0; k < reasons.size(); ++k) {
        // The id is the position plus 1, the same rule that record() uses below.
        reason.bindAll({k + 1, reasons[k]});
        reason.step();
        reason.reset();
    }
    Statement insert(m_db, QStringLiteral(
        "INSERT INTO torvi_mat__HISTORICO_BLOQUEIO_ENDERECO (ID_HISTORICO_BLOQUEIO_ENDERECO, ID_ENDERECO_ALMOXARIFADO, "
        "ID_MOTIVO_BLOQUEIO_ENDERECO, TIPO, DATA, USUARIO, OBSERVACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    qint64 id = 0;
    // A negative reason index and an empty note are stored as null; releases pass -1. Ids follow
    // the order of the calls, not the dates.
    auto record = [&](const Address &a, int reasonIndex, const char *kind, double date, const QString &note) {
        insert.bindAll({++id, a.id, reasonIndex >= 0 ? QVariant(reasonIndex + 1) : QVariant(),
                        QString::fromLatin1(kind), date, userName(Supervisor),
                        note.isEmpty() ? QVariant() : QVariant(note)});
        insert.step();
        insert.reset();
    };
    const double t = m_today;
    const int first = m_chambers[m_chamber].firstAddress;
    // The newest block is neither the first record nor the highest id of a block.
    const Address &blocked = m_addresses[showcase(Blocked)];
    record(blocked, 1, "B", t - 30 + 8 * kHour, QStringLiteral("Higienização programada"));
    // The newest block, two days ago, gets id 2, while the older block of 15 days ago gets id 4.
    // Its reason index 0 has to agree with blockedReason below.
    record(blocked, 0, "B", t - 2 + 14.5 * kHour, QStringLiteral("Longarina danificada pela empilhadeira"));
    record(blocked, -1, "L", t - 29 + 17 * kHour, QString());
    record(blocked, 2, "B", t - 15 + 7 * kHour, QStringLiteral("Contagem do estoque"));
    record(blocked, -1, "L", t - 14 + 18 * kHour, QString());
    m_summary.blockedReason = reasons[0];
    const Address &released = m_addresses[showcase(Released)];
    record(released, 3, "B", t - 20 + 9 * kHour, QStringLiteral("Piso trincado"));
    // The newest record is a release, in line with the address's state L.
    record(released, -1, "L", t - 18 + 16 * kHour, QStringLiteral("Piso recuperado"));

    for (size_t k = 0; k < m_addresses.size(); ++k) {
        const Address &a = m_addresses[k];
        // Named addresses are skipped, or the one without history would get some.
        const bool named = int(k) >= first && int(k) < first + ShowcaseAddressCount;
        if (named || a.situacao != QLatin1StringView("B"))
            continue;
        // Between 1 and 60 days ago, on a full hour from 7 to 16.
        const double when = t - 1 - below(60) + (7 + below(10)) * kHour;
        // About half the addresses get an earlier block, released two days later. It lies 40 days
        // before the current one, so the current block stays the newest record.
        if (uniform() < 0.5) {
            record(a, below(int(reasons.size())), "B", when - 40, QString());
            record(a, -1, "L", when - 38, QString());
        }
        record(a, below(int(reasons.size())), "B", when, QString());
    }
}

} // namespace ErpDb::Internal::DemoPlant
