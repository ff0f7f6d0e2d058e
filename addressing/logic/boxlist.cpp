#include "boxlist.h"

#include "sql/connection.h"
#include "sql/querymodel.h"
#include "services/utorvi.h"

#include <QLocale>

#include <array>

namespace Addressing {

namespace {

// The list's columns before its addressing id; select: the SELECT and its comment.
QStringList listColumns(const QString &select = QStringLiteral("SELECT /*PRG# 6886*/"))
{
    return {
        select + QStringLiteral(" p.codigo_produto,"),
        QStringLiteral("       p.descricao descricao_produto,"),
        QStringLiteral("       TRUNC(e.data) data,"),
        QStringLiteral("       e.usuario,"),
        QStringLiteral("       l.numero_caixa,"),
        QStringLiteral("       NVL(e.importado,0) importado,"),
        QStringLiteral("       ea.descricao descricao_endereco_almoxarifad,"),
    };
}

// The open addressings of boxes that are in the chamber: after the tables of p, l, c
// and e (and the address, in the list).
const QStringList &openInTheChamber()
{
    static const QStringList lines = {
        QStringLiteral(" WHERE p.sequencial_produto = l.sequencial_produto"),
        QStringLiteral("   AND l.id_lote_entrada = e.id_lote_entrada"),
        QStringLiteral("   AND l.id_camara = c.id_camara"),
        QStringLiteral("   AND e.id_camara = c.id_camara"),
        QStringLiteral("   AND e.data_saida IS NULL"),
    };
    return lines;
}

// The address of the addressing and the open addressings of boxes that are in the
// chamber: after the tables of p, l, c and e, in both forms of the list.
const QStringList &listConditions()
{
    static const QStringList lines = QStringList{
        QStringLiteral("       LEFT JOIN torvi_mat.endereco_almoxarifado ea"),
        QStringLiteral("              ON ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado"),
    } + openInTheChamber();
    return lines;
}

// The address condition as designed: every address when none is chosen.
const QStringList &anyOrChosenAddress()
{
    static const QStringList lines = {
        QStringLiteral("   AND (NVL(:id_endereco_almoxarifado,0) = 0"),
        QStringLiteral("        OR e.id_endereco_almoxarifado = :id_endereco_almoxarifado)"),
    };
    return lines;
}

// The same condition once an address is chosen, written so that the database reads
// that address's addressings through its index instead of the whole chamber's.
const QStringList &chosenAddress()
{
    static const QStringList lines = {
        QStringLiteral("   AND e.id_endereco_almoxarifado = :id_endereco_almoxarifado"),
    };
    return lines;
}

// The tables of p, l, c and e, before listConditions().
const QStringList &listTables()
{
    static const QStringList lines = {
        QStringLiteral("  FROM torvi_ven.produto p,"),
        QStringLiteral("       torvi_pcp.lote_entrada l,"),
        QStringLiteral("       torvi_mat.camara c,"),
        QStringLiteral("       torvi_pcp.enderecamento_caixa e"),
    };
    return lines;
}

// Tables and conditions of the list, with the date filter's marker.
QStringList listSource(const QStringList &addressCondition)
{
    return listTables() + listConditions()
         + QStringList{
               QStringLiteral("/*FILTRO*/"),
               QStringLiteral("   AND c.codigo_camara = :codigo_camara"),
           }
         + addressCondition
         + QStringList{
               QStringLiteral(" GROUP BY p.codigo_produto, p.descricao, TRUNC(e.data), e.usuario, l.numero_caixa,"),
               QStringLiteral("          NVL(e.importado,0), ea.descricao"),
           };
}

const QStringList &listOrder()
{
    static const QStringList lines = {
        QStringLiteral(" ORDER BY p.codigo_produto, p.descricao, TRUNC(e.data), e.usuario, l.numero_caixa,"),
        QStringLiteral("          NVL(e.importado,0)"),
    };
    return lines;
}

// The list as designed: one row per group, the newest addressing of each.
QStringList listText(const QStringList &addressCondition)
{
    return listColumns() + QStringList{QStringLiteral("       MAX(e.id_enderecamento_caixa) id_enderecamento_caixa")}
         + listSource(addressCondition) + listOrder();
}

// The same list with the designed totals on every row: the groups are sorted for the
// first row anyway, so the totals come with them instead of grouping the rows again.
QStringList listWithTotalsText(const QStringList &addressCondition)
{
    return listColumns()
         + QStringList{
               QStringLiteral("       MAX(e.id_enderecamento_caixa) id_enderecamento_caixa,"),
               QStringLiteral("       SUM(COUNT(e.importado)) OVER () qtde_importado,"),
               QStringLiteral("       MAX(MAX(e.id_enderecamento_caixa)) OVER () id_enderecamento_caixa_ultima,"),
               QStringLiteral("       COUNT(*) OVER () qtde_caixas"),
           }
         + listSource(addressCondition) + listOrder();
}

// The list with its totals for any address or a chosen one, with the date condition in
// the marker's place or not: built once, each label chooses among them.
const QStringList &listWithTotals(bool atAddress, bool dateFilter)
{
    static const std::array<QStringList, 4> texts = [] {
        std::array<QStringList, 4> built;
        for (const bool address : {false, true}) {
            for (const bool date : {false, true}) {
                QStringList lines = listWithTotalsText(address ? chosenAddress() : anyOrChosenAddress());
                if (date) {
                    for (QString &line : lines)
                        line = U_TORVI::F_SubstituiTudo(line, BoxList::filterMarker(), BoxList::dateCondition());
                }
                built[int(address) + 2 * int(date)] = lines;
            }
        }
        return built;
    }();
    return texts[int(atAddress) + 2 * int(dateFilter)];
}

// What a group is made of, for an addressing: its box number, chamber id, addressing
// id, product code and description, day, user, imported mark (NVL'd) and address
// description, as expressions of the statement around the test.
struct GroupOf
{
    QString boxNumber;
    QString chamber;
    QString addressing;
    QString productCode;
    QString productDescription;
    QString day;
    QString user;
    QString imported;
    QString addressDescription;
};

// An open addressing of the same group as the one given, with a higher id. DECODE
// compares the columns that may be null, as grouping does. The boxes of that number
// come first, then their newer addressings, and the product only for one found: most
// boxes have none, and the product's lookup, first otherwise, cost every box an index
// and a row (the CROSS JOINs fix that order on the embedded database). Closed by the
// caller.
QStringList newerOfTheSameGroup(const GroupOf &of)
{
    return {
        QStringLiteral("SELECT /*+ NO_UNNEST */ 1"),
        QStringLiteral("                     FROM torvi_pcp.lote_entrada l2"),
        QStringLiteral("                          CROSS JOIN torvi_pcp.enderecamento_caixa e2"),
        QStringLiteral("                          LEFT JOIN torvi_mat.endereco_almoxarifado ea2"),
        QStringLiteral("                                 ON ea2.id_endereco_almoxarifado = e2.id_endereco_almoxarifado"),
        QStringLiteral("                          CROSS JOIN torvi_ven.produto p2"),
        QStringLiteral("                    WHERE l2.numero_caixa = %1").arg(of.boxNumber),
        QStringLiteral("                      AND l2.id_camara = %1").arg(of.chamber),
        QStringLiteral("                      AND p2.sequencial_produto = l2.sequencial_produto"),
        QStringLiteral("                      AND e2.id_lote_entrada = l2.id_lote_entrada"),
        QStringLiteral("                      AND e2.id_camara = %1").arg(of.chamber),
        QStringLiteral("                      AND e2.data_saida IS NULL"),
        QStringLiteral("                      AND e2.id_enderecamento_caixa > %1").arg(of.addressing),
        QStringLiteral("                      AND p2.codigo_produto = %1").arg(of.productCode),
        QStringLiteral("                      AND p2.descricao = %1").arg(of.productDescription),
        QStringLiteral("                      AND TRUNC(e2.data) = %1").arg(of.day),
        QStringLiteral("                      AND DECODE(e2.usuario, %1, 1, 0) = 1").arg(of.user),
        QStringLiteral("                      AND NVL(e2.importado,0) = %1").arg(of.imported),
        QStringLiteral("                      AND DECODE(ea2.descricao, %1, 1, 0) = 1").arg(of.addressDescription),
    };
}

// The whole chamber, for the same rows in the same order as the designed list with
// neither a date nor an address. A grouped query sorts every addressing of the
// chamber before its first row; here the products are walked in the list's order
// (the CROSS JOINs fix the join order on the embedded database), so only one
// product's boxes are sorted at a time, and the groups are kept by their newest
// addressing instead of GROUP BY. The addressings are sorted in a view of their own
// (NO_MERGE), and the test for a newer one of the same group runs on the rows read
// from it, a grid's batch at a time, not on all of the first product's boxes before
// the first row (NO_UNNEST keeps it a test of each row, in the view's order, on the
// server). The outer query has no ORDER BY of its own: it would sort the whole
// chamber again.
const QStringList &wholeChamberText()
{
    static const QStringList lines = [] {
        QStringList subquery = newerOfTheSameGroup({
            QStringLiteral("v.numero_caixa"),
            QStringLiteral("v.id_camara"),
            QStringLiteral("v.id_enderecamento_caixa"),
            QStringLiteral("v.codigo_produto"),
            QStringLiteral("v.descricao_produto"),
            QStringLiteral("v.data"),
            QStringLiteral("v.usuario"),
            QStringLiteral("v.importado"),
            QStringLiteral("v.descricao_endereco_almoxarifad"),
        });
        subquery.first().prepend(QStringLiteral(" WHERE NOT EXISTS ("));
        subquery.last().append(u')');
        QStringList view = listColumns(QStringLiteral("  FROM (SELECT /*+ NO_MERGE */"));
        view += QStringList{
            QStringLiteral("       e.id_enderecamento_caixa,"),
            QStringLiteral("       c.id_camara"),
            QStringLiteral("  FROM torvi_ven.produto p"),
            QStringLiteral("       CROSS JOIN torvi_mat.camara c"),
            QStringLiteral("       CROSS JOIN torvi_pcp.lote_entrada l"),
            QStringLiteral("       CROSS JOIN torvi_pcp.enderecamento_caixa e"),
        } + listConditions() + QStringList{
            QStringLiteral("   AND c.codigo_camara = :codigo_camara"),
        } + listOrder();
        view.last().append(QStringLiteral(") v"));
        return QStringList{
            QStringLiteral("SELECT /*PRG# 6886*/ v.codigo_produto, v.descricao_produto, v.data, v.usuario,"),
            QStringLiteral("       v.numero_caixa, v.importado, v.descricao_endereco_almoxarifad, v.id_enderecamento_caixa"),
        } + view + subquery;
    }();
    return lines;
}

// The designed totals of the whole chamber without grouping its addressings: every
// addressing counts its imported mark and its id as its group does, and the groups
// are the addressings less those with a newer one of the same group. Only a box
// number that two of the chamber's boxes share, or a box with two open addressings
// in it, can have one; the others are not looked up, nor is their address (the test
// reads it itself, not from a join that every addressing would pay for). The chamber's
// boxes are walked and each one's open addressings found from it, from indexes alone
// (the CROSS JOINs fix that order on the embedded database).
const QStringList &wholeChamberTotalsText()
{
    static const QStringList lines = [] {
        QStringList subquery = newerOfTheSameGroup({
            QStringLiteral("l.numero_caixa"),
            QStringLiteral("c.id_camara"),
            QStringLiteral("e.id_enderecamento_caixa"),
            QStringLiteral("p.codigo_produto"),
            QStringLiteral("p.descricao"),
            QStringLiteral("TRUNC(e.data)"),
            QStringLiteral("e.usuario"),
            QStringLiteral("NVL(e.importado,0)"),
            QStringLiteral("(SELECT ea.descricao FROM torvi_mat.endereco_almoxarifado ea"
                           " WHERE ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado)"),
        });
        subquery.first().prepend(QStringLiteral("                              AND EXISTS ("));
        subquery.last().append(QStringLiteral(") THEN 1 END) qtde_caixas"));
        return QStringList{
            QStringLiteral("SELECT /*PRG# 6886*/ COUNT(e.importado) qtde_importado,"),
            QStringLiteral("       MAX(e.id_enderecamento_caixa) id_enderecamento_caixa_ultima,"),
            QStringLiteral("       COUNT(*) - COUNT(CASE WHEN (l.numero_caixa IN (SELECT l3.numero_caixa"),
            QStringLiteral("                                                       FROM torvi_mat.camara c3, torvi_pcp.lote_entrada l3"),
            QStringLiteral("                                                      WHERE c3.codigo_camara = :codigo_camara"),
            QStringLiteral("                                                        AND l3.id_camara = c3.id_camara"),
            QStringLiteral("                                                      GROUP BY l3.numero_caixa"),
            QStringLiteral("                                                     HAVING COUNT(*) > 1)"),
            QStringLiteral("                                   OR l.id_lote_entrada IN (SELECT e3.id_lote_entrada"),
            QStringLiteral("                                                              FROM torvi_mat.camara c3, torvi_pcp.enderecamento_caixa e3"),
            QStringLiteral("                                                             WHERE c3.codigo_camara = :codigo_camara"),
            QStringLiteral("                                                               AND e3.id_camara = c3.id_camara"),
            QStringLiteral("                                                               AND e3.data_saida IS NULL"),
            QStringLiteral("                                                             GROUP BY e3.id_lote_entrada"),
            QStringLiteral("                                                            HAVING COUNT(*) > 1))"),
        } + subquery + QStringList{
            QStringLiteral("  FROM torvi_mat.camara c"),
            QStringLiteral("       CROSS JOIN torvi_pcp.lote_entrada l"),
            QStringLiteral("       CROSS JOIN torvi_pcp.enderecamento_caixa e"),
            QStringLiteral("       CROSS JOIN torvi_ven.produto p"),
        } + openInTheChamber() + QStringList{
            QStringLiteral("   AND c.codigo_camara = :codigo_camara"),
        };
    }();
    return lines;
}

// Box numbers are grouped 2.3.3-3 for reading; reprints ("R...") keep their own form.
// CASE, not DECODE: a reprint's digits must never reach TO_NUMBER.
const QStringList &lastLabelText()
{
    static const QStringList lines = {
        QStringLiteral("SELECT /*PRG# 6886*/"),
        QStringLiteral("       CASE WHEN SUBSTR(l.numero_caixa,1,1) = 'R' THEN l.numero_caixa"),
        QStringLiteral("            ELSE LPAD(TO_NUMBER(SUBSTR(l.numero_caixa,1,2)),2,'0') || '.' ||"),
        QStringLiteral("                 LPAD(TO_NUMBER(SUBSTR(l.numero_caixa,3,3)),3,'0') || '.' ||"),
        QStringLiteral("                 LPAD(TO_NUMBER(SUBSTR(l.numero_caixa,6,3)),3,'0') || '-' ||"),
        QStringLiteral("                 LPAD(TO_NUMBER(SUBSTR(l.numero_caixa,9,3)),3,'0')"),
        QStringLiteral("       END numero_caixa,"),
        QStringLiteral("       pl.numero_lote || ' - ' || pl.descricao numero_lote,"),
        QStringLiteral("       l.data_producao,"),
        QStringLiteral("       l.peso,"),
        QStringLiteral("       l.quantidade,"),
        QStringLiteral("       l.tara_total,"),
        QStringLiteral("       l.tara_embalagem peso_embalagem,"),
        QStringLiteral("       l.tara_caixa,"),
        QStringLiteral("       l.sequencial_produto,"),
        QStringLiteral("       SUBSTR(p.codigo_produto || ' - ' || p.descricao, 1, 70) descricao,"),
        QStringLiteral("       l.peso + l.tara_total peso_bruto,"),
        QStringLiteral("       l.peso peso_liquido,"),
        QStringLiteral("       e.*"),
        QStringLiteral("  FROM torvi_pcp.enderecamento_caixa e,"),
        QStringLiteral("       torvi_ven.produto p,"),
        QStringLiteral("       torvi_pcp.lote_entrada l"),
        QStringLiteral("       LEFT JOIN torvi_pcp.parametro_lote pl"),
        QStringLiteral("              ON pl.id_parametro_lote = l.id_parametro_lote"),
        QStringLiteral(" WHERE l.id_lote_entrada = e.id_lote_entrada"),
        QStringLiteral("   AND p.sequencial_produto = l.sequencial_produto"),
        QStringLiteral("   AND e.id_enderecamento_caixa = :id_enderecamento_caixa"),
        QStringLiteral(" ORDER BY e.id_enderecamento_caixa DESC"),
    };
    return lines;
}

const QLocale &brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString plainNumber(const Platform::Field &field)
{
    if (field.isNull())
        return QString();
    return brazil().toString(field.asFloat(), 'f', QLocale::FloatingPointShortest);
}

QString weight(const Platform::Field &field)
{
    return field.isNull() ? QString() : BoxList::formatWeight(field.asFloat());
}

} // namespace

const QString &BoxList::filterMarker()
{
    static const QString marker = QStringLiteral("/*FILTRO*/");
    return marker;
}

const QString &BoxList::dateCondition()
{
    static const QString condition = QStringLiteral("AND e.DATA BETWEEN trunc(:DATA) AND (trunc(:DATA) + 0.9999)");
    return condition;
}

BoxList::BoxList() : m_designText(listText(anyOrChosenAddress())), m_model(new Platform::QueryModel(&Q_Caixas))
{
    chooseTexts(false, false);
    Q_Ultima.setSql(lastLabelText());
    m_model->setDateField(QStringLiteral("DATA"));
    // The totals the day's and the address's lists carry on every row: a label changes
    // them all, and the grid would redraw every row for columns it does not show.
    for (const char *total : {"qtde_importado", "id_enderecamento_caixa_ultima", "qtde_caixas"})
        m_model->setSummaryField(QString::fromLatin1(total));
    m_model->setBatchSize(kBatchRows);
}

BoxList::~BoxList()
{
    delete m_model;
}

void BoxList::setDateFilter(bool on)
{
    close();
    m_dateFilter = on;
    chooseTexts(false, false);
}

void BoxList::chooseTexts(bool wholeChamber, bool atAddress)
{
    const auto use = [](Platform::Query &query, const QStringList &lines) {
        // A text that changes drops every value, so a date is never left over from another list.
        if (query.sql() != lines)
            query.clearSql();
        query.setSql(lines);
    };
    use(Q_Caixas, wholeChamber ? wholeChamberText() : listWithTotals(atAddress, m_dateFilter));
    if (wholeChamber)
        use(Q_Totais, wholeChamberTotalsText());
}

void BoxList::open(const Filter &filter)
{
    // The model is refreshed once, with the new rows: a reset to nothing in between
    // would make the grid lay itself out twice.
    Q_Caixas.close();
    m_totals.reset();
    // Without a date or an address the list is the whole chamber, read in product order.
    m_wholeChamber = !m_dateFilter && filter.idEndereco == 0;
    chooseTexts(m_wholeChamber, filter.idEndereco != 0);
    // The start of a day is a time-zone lookup: worked out when the day changes.
    if (filter.data != m_filter.data)
        m_dayStart = filter.data ? filter.data->startOfDay() : QDateTime();
    m_filter = filter;
    bindFilter(Q_Caixas);
    // Taken before the rows are read: a write that slips in between makes the list
    // look older than it is, never newer.
    Platform::Connection &connection = Q_Caixas.connection();
    connection.ensureConnected();
    m_openedAt = connection.dialect().changeMark(connection.database());
    try {
        Q_Caixas.open();
    } catch (...) {
        m_model->refresh();
        throw;
    }
    m_model->refresh();
}

bool BoxList::isCurrent() const
{
    if (!isOpen() || m_openedAt.isNull())
        return false;
    const Platform::Connection &connection = Q_Caixas.connection();
    return connection.dialect().changeMark(connection.database()) == m_openedAt;
}

void BoxList::bindFilter(Platform::Query &query) const
{
    const QStringList names = query.paramNames();
    auto has = [&names](const char *name) { return names.contains(QString::fromLatin1(name), Qt::CaseInsensitive); };
    query.setInteger(QStringLiteral("codigo_camara"), m_filter.codigoCamara);
    if (has("id_endereco_almoxarifado"))
        query.setFloat(QStringLiteral("id_endereco_almoxarifado"), m_filter.idEndereco);
    if (m_filter.data && has("DATA"))
        query.setDateTime(QStringLiteral("DATA"), m_dayStart);
}

void BoxList::close()
{
    Q_Caixas.close();
    m_totals.reset();
    m_model->refresh();
}

const BoxList::Totals &BoxList::totals() const
{
    if (!m_totals) {
        m_totals.emplace();
        if (Q_Caixas.isOpen()) {
            // The whole chamber's rows are read a product at a time: its totals are a
            // statement of their own. Any other list carries them on each of its rows.
            const Platform::Query &source = m_wholeChamber ? Q_Totais : Q_Caixas;
            if (m_wholeChamber) {
                bindFilter(Q_Totais);
                Q_Totais.open();
            }
            // An empty list has no row to carry a total: it stays null, as the newest addressing.
            if (!source.isEmpty() && source.field(QStringLiteral("qtde_caixas")).asInteger() > 0) {
                m_totals->qtdeImportado = int(source.field(QStringLiteral("qtde_importado")).asInteger());
                m_totals->qtdeCaixas = source.field(QStringLiteral("qtde_caixas")).value();
                m_totals->idUltima = source.field(QStringLiteral("id_enderecamento_caixa_ultima")).value();
            }
            Q_Totais.close();
        }
    }
    return *m_totals;
}

void BoxList::openUltima(const QVariant &idEnderecamentoCaixa)
{
    Q_Ultima.close();
    Q_Ultima.setParam(QStringLiteral("id_enderecamento_caixa"), idEnderecamentoCaixa);
    Q_Ultima.open();
}

LastLabel BoxList::lastLabel() const
{
    if (Q_Ultima.isEmpty())
        return {};
    auto text = [this](const char *name) { return Q_Ultima.field(QString::fromLatin1(name)).asString(); };
    auto field = [this](const char *name) { return Q_Ultima.field(QString::fromLatin1(name)); };
    LastLabel label;
    label.descricao = text("DESCRICAO");
    label.numeroLote = text("NUMERO_LOTE");
    const QDateTime producao = field("DATA_PRODUCAO").asDateTime();
    label.dataProducao = producao.isValid() ? producao.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    label.quantidade = plainNumber(field("QUANTIDADE"));
    label.numeroCaixa = text("NUMERO_CAIXA");
    label.pesoBruto = weight(field("PESO_BRUTO"));
    label.taraTotal = weight(field("TARA_TOTAL"));
    label.pesoLiquido = weight(field("PESO_LIQUIDO"));
    label.idLoteEntrada = int(field("ID_LOTE_ENTRADA").asInteger());
    return label;
}

QString BoxList::formatWeight(double value)
{
    // ",0.000": thousands grouped, three decimals, in the operator's Portuguese notation.
    return brazil().toString(value, 'f', 3);
}

} // namespace Addressing
