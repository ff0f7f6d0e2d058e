/*
 * Runs two queries: Q_Caixas lists the boxes with an open addressing in a chamber, and Q_Ultima
 * reads the label data of one addressing. open() binds the filter, takes the totals from the first
 * row and passes the newest addressing id to openUltima(), whose row lastLabel() turns into
 * display text. The list's SQL holds a marker that setDateFilter() swaps for a date condition;
 * this closes the list, so open() has to follow it. close() resets the totals but leaves Q_Ultima
 * as it was.
 */
#include "boxlist.h"

#include "platform/querymodel.h"
#include "services/utorvi.h"

#include <QLocale>

namespace Addressing {

namespace {

// Each group is one list row, so COUNT(*) OVER () counts the rows of the list: two addressings
// falling into one group count once. An address id of 0 or null passes the NVL test and lists the
// whole chamber. The outer join keeps boxes without an address. Left unreplaced, the marker is a
// plain SQL comment and filters nothing.
const QStringList &listText()
{
    static const QStringList lines = {
        QStringLiteral("SELECT /*PRG# 6886*/ p.codigo_produto,"),
        QStringLiteral("       p.descricao descricao_produto,"),
        QStringLiteral("       TRUNC(e.data) data,"),
        QStringLiteral("       e.usuario,"),
        QStringLiteral("       l.numero_caixa,"),
        QStringLiteral("       NVL(e.importado,0) importado,"),
        QStringLiteral("       ea.descricao descricao_endereco_almoxarifad,"),
        QStringLiteral("       SUM(COUNT(e.importado)) OVER () qtde_importado,"),
        QStringLiteral("       MAX(e.id_enderecamento_caixa) id_enderecamento_caixa,"),
        QStringLiteral("       MAX(MAX(e.id_enderecamento_caixa)) OVER () id_enderecamento_caixa_ultima,"),
        QStringLiteral("       COUNT(*) OVER () qtde_caixas"),
        QStringLiteral("  FROM torvi_ven.produto p,"),
        QStringLiteral("       torvi_pcp.lote_entrada l,"),
        QStringLiteral("       torvi_mat.camara c,"),
        QStringLiteral("       torvi_pcp.enderecamento_caixa e"),
        QStringLiteral("       LEFT JOIN torvi_mat.endereco_almoxarifado ea"),
        QStringLiteral("              ON ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado"),
        QStringLiteral(" WHERE p.sequencial_produto = l.sequencial_produto"),
        QStringLiteral("   AND l.id_lote_entrada = e.id_lote_entrada"),
        QStringLiteral("   AND l.id_camara = c.id_camara"),
        QStringLiteral("   AND e.id_camara = c.id_camara"),
        QStringLiteral("   AND e.data_saida IS NULL"),
        QStringLiteral("/*FILTRO*/"),
        QStringLiteral("   AND c.codigo_camara = :codigo_camara"),
        QStringLiteral("   AND (NVL(:id_endereco_almoxarifado,0) = 0"),
        QStringLiteral("        OR e.id_endereco_almoxarifado = :id_endereco_almoxarifado)"),
        QStringLiteral(" GROUP BY p.codigo_produto, p.descricao, TRUNC(e.data), e.usuario, l.numero_caixa,"),
        QStringLiteral("          NVL(e.importado,0), ea.descricao"),
        QStringLiteral(" ORDER BY p.codigo_produto, p.descricao, TRUNC(e.data), e.usuario, l.numero_caixa,"),
        QStringLiteral("          NVL(e.importado,0)"),
    };
    return lines;
}

// Box numbers are grouped 2.3.3-3 for reading; reprints ("R...") keep their own form.
// CASE, not DECODE: a reprint's digits must never reach TO_NUMBER.
const QStringList &lastLabelText()
{
    // Box 12345678901 comes out as 12.345.678-901. TO_NUMBER drops leading zeros and LPAD puts
    // them back, so 005 stays 005. The outer join keeps a box that has no parametro_lote row.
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

// The notation is fixed to Brazil, whatever the machine is set to.
const QLocale &brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Null gives empty text instead of 0. The shortest precision prints just the decimals a value
// needs: 12 gives 12 and 12.5 gives 12,5.
QString plainNumber(const Platform::Field &field)
{
    if (field.isNull())
        return QString();
    return brazil().toString(field.asFloat(), 'f', QLocale::FloatingPointShortest);
}

// A missing weight shows as nothing, which keeps it apart from a real zero, shown as 0,000.
QString weight(const Platform::Field &field)
{
    return field.isNull() ? QString() : BoxList::formatWeight(field.asFloat());
}

} // namespace

// This text has to stay identical to the marker line inside listText(), or the date condition
// would find no place in the SQL.
const QString &BoxList::filterMarker()
{
    static const QString marker = QStringLiteral("/*FILTRO*/");
    return marker;
}

// The range runs from midnight to 0.9999 of a day later, which is 23:59:51, so rows with a time of
// day match too. A null :DATA makes the condition unknown, and no row passes.
const QString &BoxList::dateCondition()
{
    static const QString condition = QStringLiteral("AND e.DATA BETWEEN trunc(:DATA) AND (trunc(:DATA) + 0.9999)");
    return condition;
}

// m_designText keeps the text with its marker, because the replacement in Q_Caixas uses the marker
// up.
BoxList::BoxList() : m_designText(listText()), m_model(new Platform::QueryModel(&Q_Caixas))
{
    Q_Caixas.setSql(m_designText);
    Q_Ultima.setSql(lastLabelText());
    m_model->setDateField(QStringLiteral("DATA"));
}

// A destructor's body runs before the members are destroyed, so the model goes while the query it
// points to still exists.
BoxList::~BoxList()
{
    delete m_model;
}

// Switching off puts the design text back, marker included, so that a later switch-on has
// something to replace.
void BoxList::setDateFilter(bool on)
{
    close();
    if (on) {
        U_TORVI::Pr_SubstituiNoSQL(Q_Caixas, filterMarker(), dateCondition());
    } else {
        Q_Caixas.clearSql();
        Q_Caixas.setSql(m_designText);
    }
}

// close() resets the totals first, so an empty result leaves 0 and null values rather than those
// of the list before.
void BoxList::open(const Filter &filter)
{
    close();
    Q_Caixas.setInteger(QStringLiteral("codigo_camara"), filter.codigoCamara);
    Q_Caixas.setFloat(QStringLiteral("id_endereco_almoxarifado"), filter.idEndereco);
    // The DATA parameter exists only while the date condition is in the SQL, so its name is
    // checked before binding; a date given with the filter off is ignored.
    if (filter.data && Q_Caixas.paramNames().contains(QStringLiteral("DATA"), Qt::CaseInsensitive))
        Q_Caixas.setDateTime(QStringLiteral("DATA"), filter.data->startOfDay());
    Q_Caixas.open();
    // Every row carries the totals of the whole result; the first is read before the model moves on.
    if (!Q_Caixas.isEmpty()) {
        m_qtdeImportado = int(Q_Caixas.field(QStringLiteral("qtde_importado")).asInteger());
        m_qtdeCaixas = Q_Caixas.field(QStringLiteral("qtde_caixas")).value();
        m_idUltima = Q_Caixas.field(QStringLiteral("id_enderecamento_caixa_ultima")).value();
    }
    m_model->refresh();
    openUltima(m_idUltima);
}

void BoxList::close()
{
    Q_Caixas.close();
    m_qtdeImportado = 0;
    m_qtdeCaixas = QVariant();
    m_idUltima = QVariant();
    m_model->refresh();
}

// A null id is a valid argument, and open() passes one after an empty list: in SQL a comparison
// with null is never true, so the query opens without rows.
void BoxList::openUltima(const QVariant &idEnderecamentoCaixa)
{
    Q_Ultima.close();
    Q_Ultima.setParam(QStringLiteral("id_enderecamento_caixa"), idEnderecamentoCaixa);
    Q_Ultima.open();
}

// With no row a default label is returned. The names read here match the aliases in
// lastLabelText() apart from case, so an alias renamed there must be renamed here.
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
    return label;
}

// For example, 1234.5 gives 1.234,500 and 0.25 gives 0,250.
QString BoxList::formatWeight(double value)
{
    // ",0.000": thousands grouped, three decimals, in the operator's Portuguese notation.
    return brazil().toString(value, 'f', 3);
}

} // namespace Addressing
