/*
 * Turns a typed or looked-up code into a chamber or an address of the ERP database. Codes typed by
 * the operator are bound as parameters and run here, while the two lookups are only returned as
 * SQL text, with their numbers written into it. The chamber has to be found first, because its id
 * restricts each address query. A code that matches nothing comes back as an empty optional, which
 * the caller must test.
 */
#include "chamberselection.h"

#include "sql/query.h"
#include "services/utorvi.h"

namespace Addressing {

using Platform::Query;

namespace {

// The chambers of the current company: active, and holding an address in one of its warehouses.
QStringList companyChambers()
{
    // The join repeats a chamber for each of its addresses, so both callers select DISTINCT. The
    // fragment ends inside the WHERE clause because they append further AND conditions on A and C.
    return {
        QStringLiteral("  FROM TORVI_MAT.CAMARA C,"),
        QStringLiteral("       TORVI_MAT.ENDERECO_ALMOXARIFADO EA,"),
        QStringLiteral("       TORVI_MAT.V_ALMOXARIFADO A"),
        QStringLiteral(" WHERE C.ID_CAMARA = EA.ID_CAMARA"),
        QStringLiteral("   AND EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"),
    };
}

} // namespace

QString ChamberSelection::literal(double number)
{
    // Fixed notation without decimals keeps a large id whole: 1234567 gives "1234567", where the
    // default format would give "1.23457e+06".
    return QString::number(number, 'f', 0);
}

std::optional<Chamber> ChamberSelection::chamberByCode(qint64 codigoCamara, const QVariant &empresa)
{
    Query q;
    q.addLine(QStringLiteral("SELECT /*PRG# 6886*/ DISTINCT C.ID_CAMARA, C.DESCRICAO"));
    for (const QString &line : companyChambers())
        q.addLine(line);
    q.addLine(QStringLiteral("   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.addLine(QStringLiteral("   AND C.ATIVO = 1"));
    q.addLine(QStringLiteral("   AND C.CODIGO_CAMARA = :CODIGO_CAMARA"));
    q.setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
    q.setInteger(QStringLiteral("CODIGO_CAMARA"), codigoCamara);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Chamber{q.field(QStringLiteral("ID_CAMARA")).asFloat(), q.field(QStringLiteral("DESCRICAO")).asString()};
}

QString ChamberSelection::chamberLookupSql(const QVariant &empresa)
{
    QStringList lines;
    lines << QStringLiteral("SELECT /*PRG# 6886*/ DISTINCT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", "
                            "C.NUMERO_CAMARA \"Número Câmara\"");
    lines << companyChambers();
    // A null company is written as 0 here, whereas chamberByCode binds the variant as it came.
    lines << QStringLiteral("   AND A.CODIGO_EMPRESA = ") + literal(empresa.toDouble());
    lines << QStringLiteral("   AND C.ATIVO = 1 ");
    lines << QStringLiteral(" ORDER BY C.DESCRICAO");
    return lines.join(u'\n');
}

std::optional<Address> ChamberSelection::activeAddressByCode(double idCamara, qint64 busca)
{
    Query q;
    q.addLine(QStringLiteral("SELECT /*PRG# 6886*/ E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, COUNT(*) OVER() QTDE"));
    q.addLine(QStringLiteral("  FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E"));
    q.addLine(QStringLiteral(" WHERE E.ATIVO = 1"));
    q.addLine(QStringLiteral("   AND E.ID_CAMARA = :ID_CAMARA"));
    q.addLine(QStringLiteral("   AND E.BUSCA = :CODIGO_ENDERECO"));
    q.setFloat(QStringLiteral("ID_CAMARA"), idCamara);
    // The search code is bound as text without leading zeros: 7 goes out as "7".
    q.setText(QStringLiteral("CODIGO_ENDERECO"), QString::number(busca));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Address{q.field(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).asFloat(),
                   q.field(QStringLiteral("DESCRICAO")).asString()};
}

QString ChamberSelection::addressLookupSql(double idCamara)
{
    return QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ e.busca \"Código\", e.descricao \"Descrição\""),
        QStringLiteral("  FROM torvi_mat.endereco_almoxarifado e"),
        QStringLiteral(" WHERE e.ativo = 1"),
        QStringLiteral("   AND e.id_camara = ") + literal(idCamara),
    }.join(u'\n');
}

std::optional<Address> ChamberSelection::addressInChamber(double idCamara, const QVariant &busca)
{
    // Both reads below share this condition, so the id and the description are looked for in the
    // same chamber.
    const QString chamber = QStringLiteral("id_camara = ") + literal(idCamara);
    const QVariant id = U_TORVI::F_BuscaCampo(QStringLiteral("torvi_mat.endereco_almoxarifado"),
                                              QStringLiteral("id_endereco_almoxarifado"), QStringLiteral("busca"),
                                              chamber, busca);
    // The id alone decides whether the address exists; a null description still gives an address,
    // with an empty text.
    if (id.isNull())
        return std::nullopt;
    const QVariant descricao = U_TORVI::F_BuscaCampo(QStringLiteral("torvi_mat.endereco_almoxarifado"),
                                                     QStringLiteral("descricao"), QStringLiteral("busca"), chamber,
                                                     busca);
    return Address{Platform::Field(QString(), id).asFloat(), descricao.toString()};
}

} // namespace Addressing
