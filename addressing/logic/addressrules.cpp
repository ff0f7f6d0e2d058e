/*
 * Decides whether a box may go into a storage address and, if not, builds the Portuguese text that
 * says why. Two checks stand side by side and neither calls the other: one looks for a different
 * product in an address that forbids mixing, the other tests the address itself for a block, its
 * storage mode and free room. The mixing check picks one of two SQL texts on each call, while the
 * address check keeps the text given at construction and changes only the values. Both run on
 * query members of the object, so calls on one object share those queries and must not overlap.
 * The block lookup is static and uses a query of its own.
 */
#include "addressrules.h"

namespace Addressing {

using Platform::Query;

namespace {

// The address is tested on the addressing (the same as on the address it joins, a
// null parameter matching nothing either way), so that the other addresses' boxes are
// passed over before their rows are read.
// The box's own product is that of the row the reading takes for its number
// (unshipped first, latest production, highest id), so a reused number never makes
// the server refuse the sub-query.
// Only addresses that forbid mixing can refuse a box: the others' boxes are not read.
// Every box of an address has its setting, so the counts of those that do are whole.
QStringList mixingText(const QStringList &addressCondition)
{
    // The inner query has one row per address and product, and the window sum runs after that
    // grouping, so each row carries the total of its address. With 3 boxes of A and 2 of B, both
    // rows say 5; reading a box of A keeps only the row of B, still with 5, because the product
    // filter sits outside. If the box number matches no row, the reading's product is null, the <>
    // is not true and nothing is refused. addressCondition lands between WHERE and GROUP BY, so
    // its lines must start with AND.
    return QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ X.*"),
        QStringLiteral("  FROM (SELECT NVL(E.PERMITE_MISTURAR_PRODUTOS,1) PERMITE_MISTURAR_PRODUTOS,"),
        QStringLiteral("               E.TIPO_ENDERECO,"),
        QStringLiteral("               E.CODIGO_ALMOXARIFADO,"),
        QStringLiteral("               E.NUMERO_POSICOES,"),
        QStringLiteral("               NVL(E.MODO_ARMAZENAGEM,'C') MODO_ARMAZENAGEM,"),
        QStringLiteral("               E.ID_ENDERECO_ALMOXARIFADO,"),
        QStringLiteral("               P.SEQUENCIAL_PRODUTO,"),
        QStringLiteral("               P.CODIGO_PRODUTO,"),
        QStringLiteral("               P.DESCRICAO,"),
        QStringLiteral("               SUM(COUNT(*)) OVER (PARTITION BY E.ID_ENDERECO_ALMOXARIFADO) CAIXAS_ENDERECADAS,"),
        QStringLiteral("               (SELECT LL.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                  FROM (SELECT L2.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                          FROM TORVI_PCP.LOTE_ENTRADA L2"),
        QStringLiteral("                         WHERE L2.NUMERO_CAIXA = :NUMERO_CAIXA"),
        QStringLiteral("                         ORDER BY NVL(L2.EXPEDIDO,0), L2.DATA_PRODUCAO DESC, L2.ID_LOTE_ENTRADA DESC) LL"),
        QStringLiteral("                 WHERE ROWNUM = 1) SEQUENCIAL_PRODUTO_LEITURA"),
        QStringLiteral("          FROM TORVI_PCP.ENDERECAMENTO_CAIXA EC,"),
        QStringLiteral("               TORVI_PCP.LOTE_ENTRADA L,"),
        QStringLiteral("               TORVI_MAT.ENDERECO_ALMOXARIFADO E,"),
        QStringLiteral("               TORVI_VEN.PRODUTO P"),
        QStringLiteral("         WHERE L.ID_LOTE_ENTRADA = EC.ID_LOTE_ENTRADA"),
        QStringLiteral("           AND EC.DATA_SAIDA IS NULL"),
        QStringLiteral("           AND EC.ID_CAMARA = :ID_CAMARA"),
        QStringLiteral("           AND EC.ID_ENDERECO_ALMOXARIFADO IS NOT NULL"),
        QStringLiteral("           AND L.CANCELADO = 0"),
        QStringLiteral("           AND L.ID_REQUISICAO_PRODUTO_ITEM IS NULL"),
        QStringLiteral("           AND E.ID_ENDERECO_ALMOXARIFADO = EC.ID_ENDERECO_ALMOXARIFADO"),
        QStringLiteral("           AND E.ID_CAMARA = EC.ID_CAMARA"),
        QStringLiteral("           AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"),
        QStringLiteral("           AND NVL(E.PERMITE_MISTURAR_PRODUTOS,1) = 0"),
    } + addressCondition + QStringList{
        QStringLiteral("         GROUP BY E.ID_ENDERECO_ALMOXARIFADO, E.PERMITE_MISTURAR_PRODUTOS, E.TIPO_ENDERECO,"),
        QStringLiteral("                  E.CODIGO_ALMOXARIFADO, E.NUMERO_POSICOES, E.MODO_ARMAZENAGEM,"),
        QStringLiteral("                  P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO) X"),
        QStringLiteral(" WHERE X.SEQUENCIAL_PRODUTO <> X.SEQUENCIAL_PRODUTO_LEITURA"),
        QStringLiteral("   AND X.PERMITE_MISTURAR_PRODUTOS = 0"),
        QStringLiteral(" ORDER BY X.ID_ENDERECO_ALMOXARIFADO, X.CODIGO_PRODUTO"),
    };
}

// Any address of the chamber when none is chosen, as designed.
const QStringList &anyAddressText()
{
    // An id of 0 makes the first branch true for each row, so only the chamber limits the search.
    // The text is built on the first call and then shared.
    static const QStringList lines = mixingText({
        QStringLiteral("           AND (:ID_ENDERECO_ALMOXARIFADO = 0"),
        QStringLiteral("                OR EC.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO)"),
    });
    return lines;
}

// The same condition once an address is chosen: the OR kept the database on every
// addressed box of the chamber instead of the address's, for every label.
const QStringList &chosenAddressText()
{
    // Only for a nonzero id: without the OR, 0 would be looked up as an address id. The parameter
    // names are the same as in the other text, so mixingRefusal binds both in the same way.
    static const QStringList lines = mixingText({
        QStringLiteral("           AND EC.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO"),
    });
    return lines;
}

} // namespace

AddressRules::AddressRules()
{
    // Only a starting text: mixingRefusal sets the one it needs on each call.
    Q_ValidaPermiteMisturarProdutos.setSql(anyAddressText());
    // Free positions are worked out outside X because CAIXAS_ENDERECADAS is an alias of the inner
    // SELECT: 10 positions with 7 boxes counted leave 3. A box takes no position once it has an
    // exit date, is cancelled, is released for exit or is tied to a requisition item. The null
    // defaults matter to capacity(): an address with no storage mode counts as 'C'.
    Q_ValidaEndereco.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ X.*,"),
        QStringLiteral("       X.NUMERO_POSICOES - X.CAIXAS_ENDERECADAS NUMERO_POSICOES_DISPONIVEL"),
        QStringLiteral("  FROM (SELECT E.ID_CAMARA,"),
        QStringLiteral("               E.DESCRICAO,"),
        QStringLiteral("               E.BUSCA,"),
        QStringLiteral("               E.ALOCADO,"),
        QStringLiteral("               E.TIPO_ENDERECO,"),
        QStringLiteral("               E.CODIGO_ALMOXARIFADO,"),
        QStringLiteral("               E.NUMERO_POSICOES,"),
        QStringLiteral("               (SELECT COUNT(*)"),
        QStringLiteral("                  FROM TORVI_PCP.ENDERECAMENTO_CAIXA EC,"),
        QStringLiteral("                       TORVI_PCP.LOTE_ENTRADA L"),
        QStringLiteral("                 WHERE L.ID_LOTE_ENTRADA = EC.ID_LOTE_ENTRADA"),
        QStringLiteral("                   AND EC.DATA_SAIDA IS NULL"),
        QStringLiteral("                   AND EC.ID_CAMARA = :ID_CAMARA"),
        QStringLiteral("                   AND EC.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO"),
        QStringLiteral("                   AND L.CANCELADO = 0"),
        QStringLiteral("                   AND NVL(L.LIBERADO_SAIDA,0) = 0"),
        QStringLiteral("                   AND L.ID_REQUISICAO_PRODUTO_ITEM IS NULL) CAIXAS_ENDERECADAS,"),
        QStringLiteral("               NVL(E.MODO_ARMAZENAGEM,'C') MODO_ARMAZENAGEM,"),
        QStringLiteral("               NVL(E.PERMITE_MISTURAR_PRODUTOS,1) PERMITE_MISTURAR_PRODUTOS"),
        QStringLiteral("          FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E"),
        QStringLiteral("         WHERE E.ATIVO = 1"),
        QStringLiteral("           AND E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO"),
        QStringLiteral("           AND E.ID_CAMARA = :ID_CAMARA) X"),
    });
}

// Needs both a present situation of 'B' on the address and a history record of type 'B' with its
// reason, so old block records of an address since released give nullopt.
std::optional<QString> AddressRules::blockReason(double idEndereco)
{
    Query q;
    // ROWNUM is tested outside the sorted subquery because Oracle numbers rows before it sorts
    // them; in the same SELECT it would keep an arbitrary record instead of the newest.
    q.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ *"),
        QStringLiteral("  FROM (SELECT mb.descricao, h.observacao motivo_bloqueio, h.data, h.tipo"),
        QStringLiteral("          FROM torvi_mat.endereco_almoxarifado e,"),
        QStringLiteral("               torvi_mat.historico_bloqueio_endereco h,"),
        QStringLiteral("               torvi_mat.motivo_bloqueio_endereco mb"),
        QStringLiteral("         WHERE e.id_endereco_almoxarifado = h.id_endereco_almoxarifado"),
        QStringLiteral("           AND h.id_motivo_bloqueio_endereco = mb.id_motivo_bloqueio_endereco"),
        QStringLiteral("           AND h.tipo = 'B'"),
        QStringLiteral("           AND e.situacao = 'B'"),
        QStringLiteral("           AND e.id_endereco_almoxarifado = :id_endereco_almoxarifado"),
        QStringLiteral("         ORDER BY h.data DESC)"),
        QStringLiteral(" WHERE rownum = 1"),
    });
    q.setFloat(QStringLiteral("id_endereco_almoxarifado"), idEndereco);
    q.open();
    // The empty test comes first, so TIPO is read only when there is a row.
    if (q.isEmpty() || q.field(QStringLiteral("TIPO")).asString() != QLatin1String("B"))
        return std::nullopt;
    // This is the description of the registered reason, not the observation typed in the history.
    // An empty description still means blocked, since capacity() tests whether there is a value
    // and not its text.
    return q.field(QStringLiteral("DESCRICAO")).asString();
}

QString AddressRules::blockMessage(const QString &reason, const QString &P_Msg)
{
    // The opening quote is part of the translated text and the closing one is added after the
    // reason, so a translation has to keep its final quote.
    const QString text =
        AddressRules::tr("Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: \"") + reason + u'"';
    // The comparison is case-sensitive: "S" ends the text with " !", while "s" or an empty string
    // gets the longer ending that asks the operator to check.
    return P_Msg == QLatin1String("S") ? text + QStringLiteral(" !")
                                       : text + AddressRules::tr(" ! Por favor, verifique!");
}

// With address 0, a single address of the chamber that forbids mixing and holds another product is
// enough for a refusal.
std::optional<QString> AddressRules::mixingRefusal(double idCamara, double idEndereco, const QString &numeroCaixa)
{
    Query &q = Q_ValidaPermiteMisturarProdutos;
    // The text is chosen before the values are set, and all three values are set again on each
    // call, so nothing depends on which text the previous call used.
    q.setSql(idEndereco != 0 ? chosenAddressText() : anyAddressText());
    q.setFloat(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco);
    q.setFloat(QStringLiteral("ID_CAMARA"), idCamara);
    q.setText(QStringLiteral("NUMERO_CAIXA"), numeroCaixa);
    // Declared before open() so that it is also destroyed when open() throws. The message below is
    // built before the guard goes out of scope, so its fields are read first.
    const Platform::CloseOnExit closing(q);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Only the first row is reported: the lowest address id, then the lowest product code.
    return AddressRules::tr("Já existem ") + q.field(QStringLiteral("CAIXAS_ENDERECADAS")).asString()
           + AddressRules::tr(" Caixas/Peças do Produto ") + q.field(QStringLiteral("CODIGO_PRODUTO")).asString()
           + QStringLiteral(" - ") + q.field(QStringLiteral("DESCRICAO")).asString()
           + AddressRules::tr(
               " endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!");
}

// The tests run in order and the first that fails gives the answer, so an address that is both
// blocked and full is reported as blocked.
AddressRules::Capacity AddressRules::capacity(double idCamara, double idEndereco, bool informarEndereco)
{
    using Outcome = Capacity::Outcome;
    if (idEndereco == 0) {
        if (informarEndereco)
            return {Outcome::Refused, AddressRules::tr("Atenção! Endereço não informado!")};
        // The default Capacity is Accepted with an empty message: no address, and none demanded.
        return {};
    }
    // Blocked is kept apart from Refused so that the caller can tell a block from the other
    // refusals.
    if (const auto reason = blockReason(idEndereco))
        return {Outcome::Blocked, blockMessage(*reason, QStringLiteral("N"))};

    Query &q = Q_ValidaEndereco;
    q.close();
    q.setFloat(QStringLiteral("ID_ENDERECO"), idEndereco);
    q.setFloat(QStringLiteral("ID_CAMARA"), idCamara);
    const Platform::CloseOnExit closing(q);
    q.open();
    // No row means that the id does not exist, is inactive or belongs to another chamber, since
    // the query filters on all three.
    if (q.isEmpty())
        return {Outcome::Refused,
                AddressRules::tr("Operação não permitida! Endereço não localizado ou não disponível!")};
    auto text = [&q](const char *name) { return q.field(QString::fromLatin1(name)).asString(); };
    auto number = [&q](const char *name) { return q.field(QString::fromLatin1(name)).asFloat(); };
    const QString tipo = text("TIPO_ENDERECO");
    if (text("MODO_ARMAZENAGEM") != QLatin1String("C"))
        return {Outcome::Refused,
                AddressRules::tr("Não é permitido endereçar Caixas/Peças em Endereços configurados para "
                                 "Armazenar Pallets! Por favor, verifique!")};
    if (number("ID_CAMARA") != idCamara)
        return {Outcome::Refused, AddressRules::tr("Endereço informado não pertence à Câmara Destino informada!")};
    // Type 'U' holds one box, so a single counted box fills it whatever NUMERO_POSICOES says.
    if (tipo == QLatin1String("U") && number("CAIXAS_ENDERECADAS") >= 1)
        return {Outcome::Refused, AddressRules::tr("Operação não permitida! O Endereço ") + text("BUSCA")
                                      + AddressRules::tr(" é do tipo Único e já existe uma caixa endereçada!")};
    // An allocated 'U' address is refused even when no box is counted in it.
    if (tipo == QLatin1String("U") && number("ALOCADO") == 1)
        return {Outcome::Refused, AddressRules::tr("Operação não permitida! Endereço já alocado!")};
    // With 10 positions, 9 boxes leave 1 and pass, while 10 leave 0 and are refused; <= also
    // covers an address already over its limit, where the difference is negative. The room test
    // applies to type 'C' only.
    if (tipo == QLatin1String("C") && number("NUMERO_POSICOES_DISPONIVEL") <= 0)
        return {Outcome::Refused, AddressRules::tr("Operação não permitida! O Endereço ") + text("BUSCA")
                                      + AddressRules::tr(" é do tipo Coletivo com Capacidade para ")
                                      + text("NUMERO_POSICOES") + AddressRules::tr(" Caixas/Peças, e já existem ")
                                      + text("CAIXAS_ENDERECADAS") + AddressRules::tr(" Caixas/Peças endereçadas!")};
    return {};
}

} // namespace Addressing
