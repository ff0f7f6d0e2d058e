/*
 * Holds the origin and the destination, each as typed codes with the ids and descriptions found
 * for them, and moves the listed boxes from one to the other. The setters only store a typed code;
 * the leave methods look it up, fill in the rest of the place and emit placeChanged. localizar()
 * binds the origin into the list query, and transferir() goes ahead only while that query is open
 * with the same origin. It then calls the database procedure once per box inside one transaction
 * and reads the list again. Several refusals show their message first and then throw SilentAbort,
 * which ends the caller's handling too.
 */
#include "chambertransfer.h"

#include "addressing/logic/addressingsession.h"
#include "addressing/logic/chamberselection.h"
#include "platform/busycursor.h"
#include "platform/operatormessages.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/querymodel.h"
#include "services/checklocks.h"
#include "services/utorvi.h"

#include <QCoreApplication>

namespace Transfers {

using Platform::Query;
using Platform::StandardDialogs;

namespace {

// The columns of both sets of the list, the box's own and its address's.
QStringList listColumns()
{
    // Both halves of the UNION take their columns from here, which keeps the number, order and
    // types equal, as UNION requires. id_lote_entrada gets no title in kListColumns, but
    // transferir() reads it to tell the procedure which box to move.
    return {
        QStringLiteral("SELECT /*PRG# 7633*/ 0 selecionado,"),
        QStringLiteral("       le.numero_caixa,"),
        QStringLiteral("       p.codigo_produto,"),
        QStringLiteral("       p.descricao,"),
        QStringLiteral("       le.data_producao,"),
        QStringLiteral("       le.data_validade,"),
        QStringLiteral("       e.descricao descricao_endereco,"),
        QStringLiteral("       le.id_lote_entrada"),
    };
}

// Company, not cancelled, not shipped, and the address filter (0: every box).
QStringList listConditions()
{
    // With 0 bound, decode gives back the box's own nvl(id,0), so the comparison is true for every
    // row; with 57 bound, only boxes at address 57 pass. The nvl matters for a box without an
    // address: null = null is not true in SQL, and the box would drop out of the unfiltered list.
    return {
        QStringLiteral("   AND a.codigo_empresa = :codigo_empresa"),
        QStringLiteral("   AND le.cancelado = 0"),
        QStringLiteral("   AND le.expedido = 0"),
        QStringLiteral("   AND nvl(e.id_endereco_almoxarifado,0) = decode(:id_endereco_almoxarifado,0,"
                       "nvl(e.id_endereco_almoxarifado,0),:id_endereco_almoxarifado )"),
    };
}

// No box can come from both halves: the join on le.id_camara in the first drops boxes where it is
// null, and the second takes only those. Both use the same parameter names, so one set of values
// serves the whole statement.
QStringList listSql()
{
    QStringList lines;
    // The boxes whose own chamber is the origin.
    lines << listColumns();
    // The address is a LEFT JOIN because a box can have a chamber and no address; an inner join
    // would leave it out of the list and so out of the transfer.
    lines << QStringLiteral("  FROM torvi_pcp.lote_entrada le")
          << QStringLiteral("  JOIN torvi_mat.camara c ON c.id_camara = le.id_camara")
          << QStringLiteral("  JOIN torvi_ven.produto p ON p.sequencial_produto = le.sequencial_produto")
          << QStringLiteral("  JOIN torvi_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado")
          << QStringLiteral("  LEFT JOIN torvi_mat.endereco_almoxarifado e")
          << QStringLiteral("         ON e.id_endereco_almoxarifado = le.id_endereco_almoxarifado")
          << QStringLiteral(" WHERE c.codigo_camara = :codigo_camara");
    lines << listConditions();
    lines << QStringLiteral("UNION");
    // The boxes without a chamber of their own at an address of the origin.
    lines << listColumns();
    // Here the address join is an inner one: the chamber is reached through the address, so a box
    // with neither belongs to no origin.
    lines << QStringLiteral("  FROM torvi_pcp.lote_entrada le")
          << QStringLiteral("  JOIN torvi_mat.endereco_almoxarifado e")
          << QStringLiteral("    ON e.id_endereco_almoxarifado = le.id_endereco_almoxarifado")
          << QStringLiteral("  JOIN torvi_mat.camara c ON c.id_camara = e.id_camara")
          << QStringLiteral("  JOIN torvi_ven.produto p ON p.sequencial_produto = le.sequencial_produto")
          << QStringLiteral("  JOIN torvi_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado")
          << QStringLiteral(" WHERE le.id_camara IS NULL")
          << QStringLiteral("   AND c.codigo_camara = :codigo_camara");
    lines << listConditions();
    // The ordering applies to the whole UNION and so names result columns, without a table alias.
    // It is also the order in which transferir() walks the boxes, which decides what has already
    // moved when one is refused.
    lines << QStringLiteral(" ORDER BY codigo_produto, data_producao");
    return lines;
}

// Ties a column of the list query to the title shown over it.
struct ListColumn
{
    const char *field;
    const char *title;
};

// QT_TRANSLATE_NOOP only marks the text for extraction; the translation happens in the
// constructor's tr(). The context written here must stay the class's full name, or tr() will not
// find the translated title.
const ListColumn kListColumns[] = {
    {"CODIGO_PRODUTO", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Código")},
    {"DESCRICAO", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Produto")},
    {"NUMERO_CAIXA", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Número Caixa")},
    {"DATA_PRODUCAO", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Data Produção")},
    {"DATA_VALIDADE", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Data Vencimento")},
    {"DESCRICAO_ENDERECO", QT_TRANSLATE_NOOP("Transfers::ChamberTransfer", "Endereço")},
};

} // namespace

// Members are initialized in the order of their declaration, so Q_Caixas has to stay declared
// before m_model, which is given its address here.
ChamberTransfer::ChamberTransfer(Addressing::AddressingSession &rules, Platform::OperatorMessages &messages,
                                 QObject *parent)
    : QObject(parent), m_rules(rules), m_messages(messages), m_model(new Platform::QueryModel(&Q_Caixas, this))
{
    Q_Caixas.setSql(listSql());
    Q_Caixas.setReopenOnDemand(true);
    for (const ListColumn &c : kListColumns)
        m_model->setTitle(QString::fromLatin1(c.field), tr(c.title));
    m_model->setDateField(QStringLiteral("DATA_PRODUCAO"));
    m_model->setDateField(QStringLiteral("DATA_VALIDADE"));
    // The statement is set once. transferir() then changes only parameters: the destination's two
    // for the whole run and id_lote_entrada for each box.
    m_transfer.setSql(QStringList{
        QStringLiteral(" BEGIN             "),
        QStringLiteral("   torvi_pcp.pkg_enderecamento_caixa.transferir_caixa_camara_end( :p_id_camara_destino, "
                       ":id_lote_entrada, :id_endereco ); "),
        QStringLiteral(" END;              "),
    });
}

ChamberTransfer::~ChamberTransfer() = default;

// Replaces the chamber part of the origin and leaves its address part as it was. The three values
// must belong to the same chamber, since nothing is checked here. The signal makes a connected
// screen show them.
void ChamberTransfer::handOverOrigin(qint64 codigoCamara, const QString &descricao, double idCamara)
{
    m_origem.codigoCamara = codigoCamara;
    m_origem.descricaoCamara = descricao;
    m_origem.idCamara = idCamara;
    emit placeChanged(Side::Origem);
}

// Only the code changes: the id and the description still belong to the chamber found before,
// until leaveChamber() takes the new code up.
void ChamberTransfer::setChamberCode(Side side, qint64 codigo)
{
    placeOf(side).codigoCamara = codigo;
}

// As with the chamber, the id and the description follow only when leaveAddress() has found the
// code.
void ChamberTransfer::setAddressCode(Side side, qint64 codigo)
{
    placeOf(side).codigoEndereco = codigo;
}

void ChamberTransfer::warn(const QString &text) const
{
    m_messages.messageBox(StandardDialogs::Icon::Warning, text);
}

// Code 0 means an empty field and is accepted without a query, so the operator can leave it blank;
// the description is emptied and the id is not touched. For this reason transferir() tests the
// codes, not the ids, to know whether a chamber was given.
bool ChamberTransfer::leaveChamber(Side side)
{
    Place &p = placeOf(side);
    if (p.codigoCamara == 0) {
        p.descricaoCamara.clear();
        emit placeChanged(side);
        return true;
    }
    Query q;
    // The origin may be any chamber; the destination must be active.
    q.setSql(side == Side::Origem
                 ? QStringLiteral("SELECT /*PRG# 7633*/ id_camara, descricao FROM torvi_mat.camara "
                                  "WHERE codigo_camara = :codigo_camara ")
                 : QStringLiteral("SELECT /*PRG# 7633*/ id_camara, descricao FROM torvi_mat.camara "
                                  "WHERE ATIVO = 1 and codigo_camara = :codigo_camara "));
    q.setInteger(QStringLiteral("codigo_camara"), p.codigoCamara);
    q.open();
    if (!q.isEmpty()) {
        p.descricaoCamara = q.field(QStringLiteral("descricao")).asString();
        p.idCamara = q.field(QStringLiteral("id_camara")).asFloat();
        emit placeChanged(side);
        return true;
    }
    m_messages.messageBox(StandardDialogs::Icon::Information,
                          side == Side::Origem ? ChamberTransfer::tr("Câmara de Origem Inexistente! ")
                                               : ChamberTransfer::tr("Câmara de Destino Inexistente! "));
    // The code is zeroed before the signal, so that the listener reads the cleared place and not
    // the refused code.
    p.codigoCamara = 0;
    p.descricaoCamara.clear();
    emit placeChanged(side);
    return false;
}

// Puts the address back to the initial values of Place. The 0 in idEndereco has a meaning of its
// own: the list query reads it as no address filter.
void ChamberTransfer::clearAddress(Side side)
{
    Place &p = placeOf(side);
    p.codigoEndereco = 0;
    p.descricaoEndereco = QStringLiteral("-");
    p.idEndereco = 0;
    emit placeChanged(side);
}

// The code is searched only inside the side's current chamber, so setChamberCode() has to come
// first when the chamber field changed. The row found is held in locals and reaches the place only
// after the blocked check, so a refusal never leaves a half-filled address.
void ChamberTransfer::leaveAddress(Side side)
{
    Place &p = placeOf(side);
    if (p.codigoEndereco == 0) {
        clearAddress(side);
        return;
    }
    Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT E.DESCRICAO,                                  "),
        QStringLiteral("       E.ID_ENDERECO_ALMOXARIFADO                    "),
        QStringLiteral("  FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E  ,          "),
        QStringLiteral("       TORVI_MAT.CAMARA C                            "),
        QStringLiteral(" WHERE C.ID_CAMARA = E.ID_CAMARA                     "),
        QStringLiteral("   AND C.CODIGO_CAMARA = :CODIGO_CAMARA              "),
        QStringLiteral("   AND E.BUSCA = :ID_ENDERECO_ALMOXARIFADO           "),
    });
    q.setInteger(QStringLiteral("CODIGO_CAMARA"), p.codigoCamara);
    // Despite the parameter's name, this is the typed code, compared with E.BUSCA and bound as
    // text: 57 goes in as "57". The id comes out of the query.
    q.setText(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), QString::number(p.codigoEndereco));
    q.open();
    if (q.isEmpty()) {
        warn(ChamberTransfer::tr("Endereço não localizado para a Câmara Informada!"));
        clearAddress(side);
        throw Platform::SilentAbort();
    }
    const double id = q.field(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")).asFloat();
    const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString();
    // Only the destination is checked for blocking; boxes may be taken out of a blocked origin.
    if (side == Side::Destino) {
        try {
            m_rules.Pr_ValidaEnderecamentoBloqueado(id, QStringLiteral("S"));
        } catch (const Platform::SilentAbort &) {
            // A blocked address is dropped like one not found: no earlier id stays behind the empty field.
            clearAddress(side);
            // Thrown on so that the caller stops as well, as it does for an address that was not
            // found.
            throw;
        }
    }
    p.descricaoEndereco = descricao;
    p.idEndereco = id;
    emit placeChanged(side);
}

// The join with the addresses gives one row per address, so without DISTINCT a chamber with 40
// addresses would be listed 40 times. It also leaves out chambers that have no address. Both sides
// are offered active chambers only, although leaveChamber() accepts an inactive origin when its
// code is typed.
QString ChamberTransfer::chamberLookupSql(Side side) const
{
    return QStringList{
        QStringLiteral("SELECT /*PRG# 7633*/ DISTINCT C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", "
                       "C.NUMERO_CAMARA \"Número Câmara\""),
        QStringLiteral("  FROM TORVI_MAT.CAMARA C,"),
        QStringLiteral("       TORVI_MAT.ENDERECO_ALMOXARIFADO EA,"),
        side == Side::Origem ? QStringLiteral("       TORVI_MAT.ALMOXARIFADO A")
                             : QStringLiteral("       TORVI_MAT.V_ALMOXARIFADO A"),
        QStringLiteral(" WHERE C.ID_CAMARA = EA.ID_CAMARA"),
        QStringLiteral("   AND EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"),
        QStringLiteral("   AND A.CODIGO_EMPRESA = ")
            + Addressing::ChamberSelection::literal(U_TORVI::F_EmpresaAtual().toDouble()),
        QStringLiteral("   AND C.ATIVO = 1"),
        QStringLiteral(" ORDER BY C.DESCRICAO"),
    }.join(u'\n');
}

// Offers E.BUSCA as the code, the same column leaveAddress() matches, so a chosen value can go
// through the same path as a typed one. The chamber code is written into the text as a number,
// since the result is a plain string without parameters.
QString ChamberTransfer::addressLookupSql(Side side) const
{
    const Place &p = place(side);
    if (p.codigoCamara == 0) {
        warn(side == Side::Origem ? ChamberTransfer::tr("É Necessário Informar a Câmara de Origem!")
                                  : ChamberTransfer::tr("É Necessário Informar a Câmara de Destino!"));
        throw Platform::SilentAbort();
    }
    return QStringList{
        QStringLiteral("SELECT /*PRG# 7633*/ E.BUSCA \"Código\", E.DESCRICAO \"Descrição\""),
        QStringLiteral("  FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E,"),
        QStringLiteral("       TORVI_MAT.CAMARA C"),
        QStringLiteral(" WHERE C.ID_CAMARA = E.ID_CAMARA"),
        QStringLiteral("   AND E.ATIVO = 1"),
        QStringLiteral("   AND C.CODIGO_CAMARA = ") + QString::number(p.codigoCamara),
        QStringLiteral(" ORDER BY E.DESCRICAO"),
    }.join(u'\n');
}

// The origin is looked up again before the old list is closed. An address that is not found throws
// here, and the earlier rows stay in place; an unknown chamber only leaves code 0 behind, and the
// method goes on.
void ChamberTransfer::localizar()
{
    m_resultado.clear();
    leaveChamber(Side::Origem);
    leaveAddress(Side::Origem);
    const Platform::BusyCursor busy;
    Q_Caixas.close();
    // These bound values are what transferir() later compares with the origin, so they also record
    // which place the list was read for.
    Q_Caixas.setInteger(QStringLiteral("CODIGO_CAMARA"), m_origem.codigoCamara);
    Q_Caixas.setFloat(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), m_origem.idEndereco);
    Q_Caixas.setParam(QStringLiteral("CODIGO_EMPRESA"), U_TORVI::F_EmpresaAtual());
    Q_Caixas.open();
    m_model->refresh();
}

// Fetches the remaining rows first, so that the count covers the whole result; transferir() relies
// on it to reach every box.
int ChamberTransfer::rowCount() const
{
    m_model->fetchAll();
    return m_model->rowCount();
}

// Throws SilentAbort when the list is not the origin's or is empty, and gives nullopt when the
// operator declines or the chambers do not fit. A list read for chamber 5 is refused once the
// origin says 7. A result of 0 is different from nullopt: the transfer started and its first box
// was refused.
std::optional<int> ChamberTransfer::transferir(const Progress &progress)
{
    // The list must be the one of the origin as it stands.
    if (!Q_Caixas.isOpen() || Q_Caixas.param(QStringLiteral("codigo_camara")).toLongLong() != m_origem.codigoCamara
        || Q_Caixas.param(QStringLiteral("id_endereco_almoxarifado")).toDouble() != m_origem.idEndereco) {
        warn(ChamberTransfer::tr("Atenção Atualize as caixas, clicando em Localizar!"));
        throw Platform::SilentAbort();
    }
    const int total = rowCount();
    if (total == 0) {
        warn(ChamberTransfer::tr("Não possui Caixas nesta Câmara para ser Transferida!"));
        throw Platform::SilentAbort();
    }
    const QString question = ChamberTransfer::tr("Todas as caixas da Câmara ") + QString::number(m_origem.codigoCamara)
                             + QStringLiteral(" - ") + m_origem.descricaoCamara
                             + ChamberTransfer::tr(" serão transferidas para a Câmara ")
                             + QString::number(m_destino.codigoCamara) + QStringLiteral(" - ")
                             + m_destino.descricaoCamara + ChamberTransfer::tr("! Deseja continuar?");
    if (!m_messages.confirm(question))
        return std::nullopt;
    // These two checks come after the confirmation, so their messages appear only to an operator
    // who answered yes.
    if (m_origem.codigoCamara <= 0 || m_destino.codigoCamara <= 0) {
        warn(ChamberTransfer::tr("É necessário informar as Câmaras de Origem e de Destino! "));
        return std::nullopt;
    }
    // Compares chambers alone: a move between two addresses of the same chamber is refused too.
    if (m_origem.codigoCamara == m_destino.codigoCamara) {
        warn(ChamberTransfer::tr("A Câmara de Origem não pode ser igual a de Destino! "));
        return std::nullopt;
    }

    // The rows as listed: the loop writes, and the list is read again afterwards.
    struct Box
    {
        // Kept as the variant the model gave, and bound to the procedure's parameter in that form.
        QVariant idLoteEntrada;
        // The mixing rule takes the box by its number as text, not by its id.
        QString numeroCaixa;
    };
    QList<Box> boxes;
    boxes.reserve(total);
    for (int row = 0; row < total; ++row)
        boxes.append({m_model->value(row, QStringLiteral("ID_LOTE_ENTRADA")),
                      Platform::Field(QString(), m_model->value(row, QStringLiteral("NUMERO_CAIXA"))).asString()});

    m_transfer.setFloat(QStringLiteral("p_id_camara_destino"), m_destino.idCamara);
    // Without a destination address the procedure gets a null that still carries a numeric type,
    // not an id of 0.
    if (m_destino.codigoEndereco != 0)
        m_transfer.setFloat(QStringLiteral("id_endereco"), m_destino.idEndereco);
    else
        m_transfer.setParam(QStringLiteral("id_endereco"), QVariant(QMetaType(QMetaType::Double)));

    int moved = 0;
    {
        // The block ends before localizar(), so the list is read again after the commit. An
        // exception from the rule or the procedure leaves the block without reaching commit().
        Platform::TransactionGuard transaction(Q_Caixas.connection(), Platform::TransactionGuard::Joined::EndHere);
        // Alone among the writers of the boxes' places until the commit: the mixing rule
        // of the destination and each box's open addressings stay as checked, and one lock
        // covers a chamber of any size.
        CheckLocks::lockManyBoxes(Q_Caixas.connection());
        for (const Box &box : std::as_const(boxes)) {
            // moved equals the boxes already done, because the loop ends at the first refusal;
            // with three boxes the calls are 1 of 3, 2 of 3 and 3 of 3.
            if (progress)
                progress(moved + 1, total);
            if (!m_rules.F_ValidaPermiteMisturarProdutos(m_destino.idCamara, m_destino.idEndereco, box.numeroCaixa))
                break; // what moved before the refused box stays moved
            m_transfer.setParam(QStringLiteral("id_lote_entrada"), box.idLoteEntrada);
            m_transfer.exec();
            ++moved;
        }
        // The break lands here as well: when the fourth of ten boxes is refused, the first three
        // are committed.
        transaction.commit();
    }
    // Must come before the result text is built, because localizar() empties m_resultado.
    localizar();
    // Ten of ten gives "10 caixas transferidas", three of ten gives "3 de 10 caixas transferidas".
    // The singular follows the number listed, not the number moved.
    m_resultado =
        (moved == total ? QString::number(moved) : ChamberTransfer::tr("%1 de %2").arg(moved).arg(total))
        + (total == 1 ? ChamberTransfer::tr(" caixa transferida") : ChamberTransfer::tr(" caixas transferidas"))
        + ChamberTransfer::tr(" para a Câmara ") + QString::number(m_destino.codigoCamara) + QStringLiteral(" - ")
        + m_destino.descricaoCamara;
    if (m_destino.codigoEndereco != 0)
        m_resultado += ChamberTransfer::tr(", endereço ") + m_destino.descricaoEndereco;
    return moved;
}

} // namespace Transfers
