/*
 * Builds a script for the host's demo run out of rows that the database really holds. Each lookup
 * narrows the next: the company gives a chamber, the chamber an address, and the boxes the length
 * of an unknown label. A required lookup that finds nothing throws before any collector file is
 * written. The files must exist before the script is joined, because its import lines carry their
 * paths.
 */
#include "demosession.h"

#include "erpdb/collectorsamples.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QStringList>

namespace Host {

namespace {

// Both columns are kept as text. second is empty when the query selects one column.
struct Row
{
    QString first;
    QString second;
};

// The first row's first two columns; nullopt when there is none.
std::optional<Row> firstRow(const QString &alias, const QStringList &sql, const QVariantHash &params)
{
    // Rows after the first are ignored, so a caller that cares which row it gets must order the
    // query.
    Platform::Query q(alias);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // field(1) is read only when the query has a second column; the single-column lookups below
    // rely on this.
    return Row{q.field(0).asString(), q.fieldCount() > 1 ? q.field(1).asString() : QString()};
}

// A box the reading finds by its whole number: one row of that number, a barcode layout of its length.
const QString kReadableBox = QStringLiteral(
    "   AND NOT EXISTS (SELECT 1 FROM torvi_pcp.lote_entrada x"
    "                    WHERE x.numero_caixa = l.numero_caixa AND x.id_lote_entrada <> l.id_lote_entrada)"
    "   AND EXISTS (SELECT 1 FROM torvi_pcp.parametro_codigo_barras p WHERE p.campo_chave = length(l.numero_caixa))");

} // namespace

DemoSession demoSession(const QString &alias, int company, const QString &samplesFolder)
{
    // Shared by the chamber and the cancelled box lookups, which both bind only :empresa.
    const QVariantHash forCompany{{QStringLiteral("empresa"), company}};
    const auto chamber = firstRow(alias, {
        QStringLiteral("SELECT c.codigo_camara, c.id_camara"),
        QStringLiteral("  FROM torvi_mat.camara c"),
        QStringLiteral(" WHERE c.ativo = 1"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM torvi_mat.endereco_almoxarifado e, torvi_mat.almoxarifado a"),
        QStringLiteral("                WHERE e.id_camara = c.id_camara"),
        QStringLiteral("                  AND a.codigo_almoxarifado = e.codigo_almoxarifado"),
        QStringLiteral("                  AND a.codigo_empresa = :empresa)"),
        QStringLiteral(" ORDER BY (SELECT COUNT(*) FROM torvi_pcp.lote_entrada l"),
        QStringLiteral("            WHERE l.id_camara = c.id_camara AND l.numero_caixa LIKE '35%') DESC,"),
        QStringLiteral("          c.codigo_camara"),
    }, forCompany);
    // Chambers with the most boxes numbered 35… come first, and the code breaks ties, so unchanged
    // data gives the same pick. The code goes into the script; the id, in second, is the key for
    // the queries below.
    if (!chamber)
        throw Platform::Error(QStringLiteral("company %1 has no active chamber with addresses").arg(company));

    // Collective, open, unblocked, boxes mixed, with room for the two boxes.
    const auto address = firstRow(alias, {
        QStringLiteral("SELECT e.busca, e.descricao"),
        QStringLiteral("  FROM torvi_mat.endereco_almoxarifado e"),
        QStringLiteral(" WHERE e.id_camara = :camara"),
        QStringLiteral("   AND e.ativo = 1"),
        QStringLiteral("   AND nvl(e.situacao, 'L') <> 'B'"),
        QStringLiteral("   AND e.tipo_endereco = 'C'"),
        QStringLiteral("   AND nvl(e.permite_misturar_produtos, 1) = 1"),
        QStringLiteral("   AND nvl(e.modo_armazenagem, 'C') = 'C'"),
        QStringLiteral("   AND (e.numero_posicoes IS NULL OR e.numero_posicoes >= 2 +"),
        QStringLiteral("        (SELECT COUNT(*) FROM torvi_pcp.lote_entrada l"),
        QStringLiteral("          WHERE l.id_endereco_almoxarifado = e.id_endereco_almoxarifado))"),
        QStringLiteral(" ORDER BY (SELECT COUNT(*) FROM torvi_pcp.lote_entrada l"),
        QStringLiteral("            WHERE l.id_endereco_almoxarifado = e.id_endereco_almoxarifado"),
        QStringLiteral("              AND l.numero_caixa LIKE '35%') DESC,"),
        QStringLiteral("          e.busca"),
    }, {{QStringLiteral("camara"), chamber->second.toLongLong()}});
    // Room means two free positions: with 10 positions an address qualifies while it holds at most
    // 8 boxes, since 10 >= 2 + 8. A null number of positions counts as no limit, and the nvl
    // defaults let addresses with unset columns through.
    if (!address)
        throw Platform::Error(QStringLiteral("chamber %1 has no open collective address with room").arg(chamber->first));

    // Two rows are needed here, which firstRow cannot give. The boxes must be in no chamber and
    // tied to no order item, requisition or pallet, or the reading would meet a state other than
    // plain stock. Newest production comes first, with the id to break ties.
    Platform::Query inStock(alias);
    inStock.setSql(QStringList{
        QStringLiteral("SELECT l.numero_caixa"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada l, torvi_mat.almoxarifado a"),
        QStringLiteral(" WHERE a.codigo_almoxarifado = l.codigo_almoxarifado"),
        QStringLiteral("   AND a.codigo_empresa = :empresa"),
        QStringLiteral("   AND l.id_camara IS NULL"),
        QStringLiteral("   AND l.expedido = 0 AND nvl(l.cancelado, 0) = 0 AND nvl(l.estorno, 0) = 0"),
        QStringLiteral("   AND l.id_item_pedido_lote IS NULL AND l.id_requisicao_produto_item IS NULL"),
        QStringLiteral("   AND l.id_pallet IS NULL"),
        kReadableBox,
        QStringLiteral(" ORDER BY l.data_producao DESC, l.id_lote_entrada DESC"),
    });
    inStock.setParam(QStringLiteral("empresa"), company);
    inStock.open();
    QStringList boxes;
    // Stops at the second box, however many rows the query has.
    for (; !inStock.eof() && boxes.size() < 2; inStock.next())
        boxes.append(inStock.field(0).asString());
    // The script reads boxes.at(0) and boxes.at(1), and the unknown label takes its length from
    // the first, so fewer than two cannot go on.
    if (boxes.size() < 2)
        throw Platform::Error(QStringLiteral("company %1 has fewer than two boxes in stock outside the chambers").arg(company));

    // Unlike the stock query, this one does not ask that the box be outside the chambers; it must
    // be cancelled but otherwise free.
    const auto cancelled = firstRow(alias, {
        QStringLiteral("SELECT l.numero_caixa"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada l, torvi_mat.almoxarifado a"),
        QStringLiteral(" WHERE a.codigo_almoxarifado = l.codigo_almoxarifado"),
        QStringLiteral("   AND a.codigo_empresa = :empresa"),
        QStringLiteral("   AND l.cancelado = 1 AND l.expedido = 0 AND nvl(l.estorno, 0) = 0"),
        QStringLiteral("   AND l.id_item_pedido_lote IS NULL AND l.id_pallet IS NULL"),
        kReadableBox,
        QStringLiteral(" ORDER BY l.data_producao DESC, l.id_lote_entrada DESC"),
    }, forCompany);
    if (!cancelled)
        throw Platform::Error(QStringLiteral("company %1 has no cancelled box").arg(company));

    // As long as a real label, with a number no box has.
    QString unknown(boxes.first().size(), u'9');
    // Counts down from all nines until no box has the number. With 11 digits it tries 99999999999,
    // then 99999999998, and so on. Each try is a query of its own, but numbers that high are
    // seldom taken.
    for (;;) {
        const auto taken = firstRow(alias, {QStringLiteral("SELECT 1 FROM torvi_pcp.lote_entrada WHERE numero_caixa = :numero")},
                                    {{QStringLiteral("numero"), unknown}});
        if (!taken)
            break;
        // Converting to a number drops leading zeros, and the padding puts them back: 1000 becomes
        // 0999, not 999. The length must hold, because the barcode layout is chosen by it. Up to
        // 18 digits fit the 64-bit value.
        unknown = QString::number(unknown.toLongLong() - 1).rightJustified(unknown.size(), u'0');
    }

    // Works on the Qt database under the alias, so the alias must already be connected. The two
    // boxes picked above are passed along with the folder and the company.
    const ErpDb::CollectorSamples samples = ErpDb::writeCollectorSamples(
        Platform::Connection::byAlias(alias).database(), samplesFolder, company, 3, boxes);
    QStringList imports;
    // The path is filled in last, so a percent sign in it is not taken for a place marker. An
    // empty file name means that layout has no sample, and its import line is left out.
    if (!samples.textFile.isEmpty())
        imports << QStringLiteral("importa %1 %2").arg(samples.textLayout).arg(samples.textFile);
    if (!samples.binaryFile.isEmpty())
        imports << QStringLiteral("importa %1 %2").arg(samples.binaryLayout).arg(samples.binaryFile);
    // Where the address's boxes go: an address of another chamber of the company that
    // takes any product and is free, so the mixing rule lets every box in.
    const auto destination = firstRow(alias, {
        QStringLiteral("SELECT c.codigo_camara, e.busca"),
        QStringLiteral("  FROM torvi_mat.camara c, torvi_mat.endereco_almoxarifado e, torvi_mat.almoxarifado a"),
        QStringLiteral(" WHERE e.id_camara = c.id_camara AND a.codigo_almoxarifado = e.codigo_almoxarifado"),
        QStringLiteral("   AND a.codigo_empresa = :empresa AND c.ativo = 1 AND c.id_camara <> :camara"),
        QStringLiteral("   AND e.ativo = 1 AND nvl(e.situacao, 'L') <> 'B' AND e.tipo_endereco = 'C'"),
        QStringLiteral("   AND nvl(e.permite_misturar_produtos, 1) = 1 AND nvl(e.modo_armazenagem, 'C') = 'C'"),
        QStringLiteral(" ORDER BY c.codigo_camara, e.busca"),
    }, {{QStringLiteral("camara"), chamber->second.toLongLong()}, {QStringLiteral("empresa"), company}});

    // The order is part of the demo: chamber and address come before the labels, and the first box
    // is repeated only after both have been read.
    DemoSession session;
    session.script = QStringList{
        QStringLiteral("# The host's built-in demo session, picked from the database."),
        QStringLiteral("camara ") + chamber->first,
        QStringLiteral("endereco ") + address->first,
        QStringLiteral("etiqueta ") + boxes.at(0),
        QStringLiteral("etiqueta ") + boxes.at(1),
        QStringLiteral("# Read again: the box is already there."),
        QStringLiteral("etiqueta ") + boxes.at(0),
        QStringLiteral("etiqueta ") + cancelled->first,
        QStringLiteral("etiqueta ") + unknown,
        QStringLiteral("# The collector's files, into the chamber."),
    }.join(u'\n') + u'\n' + imports.join(u'\n');
    // The only optional lookup: without a second chamber to take the boxes, the script just ends
    // after the imports. The transfer comes last because it empties the address that the labels
    // above have filled. One arg call with four values replaces all markers at once, so a percent
    // sign in a code stays as it is.
    if (destination) {
        session.script += QStringLiteral("\n# Every box of the address into another chamber, on the transfer screen.\n"
                                         "transferir %1 %2 %3 %4")
                              .arg(chamber->first, address->first, destination->first, destination->second);
    }
    // The file count runs from 0 to 2, and the last marker becomes empty text when there is no
    // destination.
    session.description = QStringLiteral("chamber %1, address %2 (%3): two boxes in stock, the first read twice, "
                                         "a cancelled box, an unknown label; %4 collector files%5")
                              .arg(chamber->first, address->first, address->second)
                              .arg(imports.size())
                              .arg(destination ? QStringLiteral("; then the address's boxes into chamber %1, address %2")
                                                     .arg(destination->first, destination->second)
                                               : QString());
    return session;
}

} // namespace Host
