/*
 * Records where a scanned box is put. read() drives one label: inside a single transaction it
 * locks the address, lets check() find the box and refuse it, locks the box, stops if the box is
 * already there, and otherwise has write() close the old addressings and insert the new one.
 * addressLabel() stands apart from that path and recognises labels that name a chamber and address
 * instead of a box. The member queries get their text once, in the constructor, and are bound
 * again for each label, so their parameter names must match the setters.
 */
#include "labelreading.h"

#include "platform/operatorlog.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "services/checklocks.h"
#include "services/utorvi.h"

#include <algorithm>

namespace Addressing {

using Platform::Query;

namespace {

using Outcome = ReadingResult::Outcome;
using Display = ReadingResult::Display;

// The other members keep their defaults, so a refusal carries no box id unless check() adds it.
ReadingResult refusal(Display display, const QString &message)
{
    ReadingResult r;
    r.outcome = Outcome::Refused;
    r.display = display;
    r.message = message;
    return r;
}

} // namespace

// Strips spaces and control characters from both ends and keeps those inside: "\x02 12 34\r"
// becomes "12 34". The resulting length matters, because it is the key that selects the label's
// layout.
QString trimmedLabel(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin).isSpace() || text.at(begin).unicode() < 32))
        ++begin;
    // Stopping at begin makes a label of nothing but blanks come out empty.
    while (end > begin && (text.at(end - 1).isSpace() || text.at(end - 1).unicode() < 32))
        --end;
    return text.mid(begin, end - begin);
}

LabelReading::LabelReading()
{
    m_pallet.setSql(QStringList{
        QStringLiteral("SELECT l.id_pallet"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada l"),
        QStringLiteral(" WHERE l.numero_caixa = :numero_caixa"),
        QStringLiteral("   AND l.id_pallet IS NOT NULL"),
    });
    // The nvl lets a layout without a company serve whichever company is connected. The order by
    // id settles which layout wins when several prefixes match, since addressLabel() stops at the
    // first.
    m_addressLayout.setSql(QStringList{
        QStringLiteral("SELECT descricao, prefixo, posicao_camara, digitos_camara, posicao_endereco, digitos_endereco"),
        QStringLiteral("  FROM torvi_pcp.parametro_etiqueta_endereco"),
        QStringLiteral(" WHERE campo_chave = :campo_chave"),
        QStringLiteral("   AND nvl(codigo_empresa, :codigo_empresa) = :codigo_empresa"),
        QStringLiteral(" ORDER BY id_parametro_etiqueta_endereco"),
    });
    Q_ParametroCodBarra.setSql(QStringList{
        QStringLiteral("SELECT I.*"),
        QStringLiteral("  FROM TORVI_PCP.PARAMETRO_CODIGO_BARRAS P,"),
        QStringLiteral("       TORVI_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I"),
        QStringLiteral(" WHERE I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS"),
        QStringLiteral("   AND P.CAMPO_CHAVE = :campo_chave"),
        QStringLiteral("   AND I.COLUNA_RELACIONADA = :coluna_relacionada"),
    });
    m_imprimeEmpresa.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 15640*/ imprime_empresa"),
        QStringLiteral("  FROM torvi_pcp.parametro_numero_etiqueta"),
        QStringLiteral(" WHERE codigo_empresa = :codigo_empresa"),
    });
    // A box number can occur in several rows. Only those not dispatched and with the latest
    // production date are kept, and the highest id comes first because check() reads just one row.
    m_box.setSql(QStringList{
        QStringLiteral("SELECT id_lote_entrada, numero_caixa, id_item_pedido_lote,"),
        QStringLiteral("       nvl(cancelado,0) cancelado, estorno"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada"),
        QStringLiteral(" WHERE numero_caixa = :numero_caixa"),
        QStringLiteral("   AND expedido = 0"),
        QStringLiteral("   AND data_producao = (SELECT MAX(x.data_producao)"),
        QStringLiteral("                          FROM torvi_pcp.lote_entrada x"),
        QStringLiteral("                         WHERE x.numero_caixa = :numero_caixa"),
        QStringLiteral("                           AND x.expedido = 0)"),
        QStringLiteral(" ORDER BY id_lote_entrada DESC"),
    });
    // A box without an address holds null there, and the callers pass 0 for it; the nvl makes the
    // two compare equal.
    qryVerificaCaixa.setSql(QStringList{
        QStringLiteral("SELECT id_lote_entrada"),
        QStringLiteral("  FROM torvi_pcp.lote_entrada"),
        QStringLiteral(" WHERE id_lote_entrada = :p_id_lote_entrada"),
        QStringLiteral("   AND id_camara = :p_id_camara"),
        QStringLiteral("   AND nvl(id_endereco_almoxarifado,0) = :p_id_endereco_almoxarifado"),
    });
    // An addressing is open while its data_saida is null.
    qryDataSaida.setSql(QStringList{
        QStringLiteral("SELECT id_enderecamento_caixa"),
        QStringLiteral("  FROM torvi_pcp.enderecamento_caixa"),
        QStringLiteral(" WHERE id_lote_entrada = :id_lote_entrada"),
        QStringLiteral("   AND data_saida IS NULL"),
    });
    qryUpdateDataSaida.setSql(QStringList{
        QStringLiteral("BEGIN"),
        QStringLiteral("  UPDATE torvi_pcp.enderecamento_caixa"),
        QStringLiteral("     SET data_saida = SYSDATE"),
        QStringLiteral("   WHERE id_enderecamento_caixa = :id_enderecamento_caixa;"),
        QStringLiteral("END;"),
    });
    // The outer joins keep the row when the addressing has no address, so the chamber can still be
    // named.
    m_origin.setSql(QStringList{
        QStringLiteral("SELECT c.descricao camara, ea.descricao endereco"),
        QStringLiteral("  FROM torvi_pcp.enderecamento_caixa e"),
        QStringLiteral("       LEFT JOIN torvi_mat.camara c ON c.id_camara = e.id_camara"),
        QStringLiteral("       LEFT JOIN torvi_mat.endereco_almoxarifado ea"),
        QStringLiteral("              ON ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado"),
        QStringLiteral(" WHERE e.id_enderecamento_caixa = :id_enderecamento_caixa"),
    });
    m_insert.setSql(QStringList{
        QStringLiteral("INSERT INTO torvi_pcp.enderecamento_caixa"),
        QStringLiteral("  (ID_ENDERECAMENTO_CAIXA, ID_CAMARA, ID_LOTE_ENTRADA, ID_ENDERECO_ALMOXARIFADO, OPERACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_ENDERECAMENTO_CAIXA, :ID_CAMARA, :ID_LOTE_ENTRADA, :ID_ENDERECO_ALMOXARIFADO, :OPERACAO)"),
    });
}

LabelReading::~LabelReading() = default;

// campoChave is the label's length, as boxNumber() passes it. With no row for the column, the
// default LayoutField is returned.
LabelReading::LayoutField LabelReading::layoutField(const QString &coluna, double campoChave)
{
    Query &q = Q_ParametroCodBarra;
    q.setFloat(QStringLiteral("campo_chave"), campoChave);
    q.setText(QStringLiteral("coluna_relacionada"), coluna);
    const Platform::CloseOnExit closing(q);
    q.open();
    LayoutField field;
    if (!q.isEmpty()) {
        field.posicao = q.field(QStringLiteral("POSICAO")).asInteger();
        field.qtdDigitos = q.field(QStringLiteral("QTD_DIGITOS")).asInteger();
    }
    return field;
}

// Tells whether the company code is printed with the box number. No row, a null or a value other
// than 1 all mean it is not. It is read again for each label.
bool LabelReading::imprimeEmpresa()
{
    Query &q = m_imprimeEmpresa;
    q.setParam(QStringLiteral("codigo_empresa"), U_TORVI::F_EmpresaAtual(m_empresaAtual));
    const Platform::CloseOnExit closing(q);
    q.open();
    return !q.isEmpty() && !q.field(QStringLiteral("IMPRIME_EMPRESA")).isNull()
        && q.field(QStringLiteral("IMPRIME_EMPRESA")).asFloat() == 1;
}

// Returns nothing when no layout claims the label. A label whose prefix matches but whose codes
// can't be read is still returned, with valid false, so the caller must test both.
std::optional<AddressLabel> LabelReading::addressLabel(const QString &dadosEntrada)
{
    // Cleared below once the layout table turns out to be missing, which spares later labels a
    // query that would fail again.
    if (!m_addressLayoutsInstalled)
        return std::nullopt;
    const QString label = trimmedLabel(dadosEntrada);
    Query &q = m_addressLayout;
    q.setFloat(QStringLiteral("campo_chave"), double(label.size()));
    q.setParam(QStringLiteral("codigo_empresa"), U_TORVI::F_EmpresaAtual(m_empresaAtual));
    const Platform::CloseOnExit closing(q);
    try {
        q.open();
    } catch (const Platform::DatabaseError &e) {
        // An ERP database from before the address labels has no table for their layouts:
        // it has none configured, and its box labels read as they always did.
        const QString &text = e.message();
        // ORA-00942 is Oracle's error for a missing table and "no such table" is SQLite's. Other
        // errors go on to the caller.
        if (!text.contains(QLatin1String("ORA-00942")) && !text.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
            throw;
        m_addressLayoutsInstalled = false;
        qCInfo(Platform::lcOperator, "no address labels: %s", qUtf8Printable(text));
        return std::nullopt;
    }
    for (; !q.eof(); q.next()) {
        const QString prefixo = q.field(QStringLiteral("PREFIXO")).asString();
        // An empty prefix has to be skipped, because startsWith() would accept it for every label.
        if (prefixo.isEmpty() || !label.startsWith(prefixo))
            continue;
        // Positions count from 1, and a smaller one is read as 1. Position 3 with 2 digits on
        // "AB0712" cuts "07" and returns 7. The raw position, length and text are handed out too,
        // even when the cut is not numeric.
        const auto cut = [&label, &q](const char *posicao, const char *digitos, bool *ok, qint64 *start,
                                      qint64 *length, QString *text) {
            *start = q.field(QLatin1StringView(posicao)).asInteger();
            *length = q.field(QLatin1StringView(digitos)).asInteger();
            // A layout may leave a field out by giving it no digits: the code is then 0 and ok
            // stays as it was.
            if (*length <= 0)
                return qint64(0);
            const QString code = label.mid(std::max<qint64>(*start, 1) - 1, *length);
            *text = code;
            // mid() returns fewer characters when the label ends early: position 5 with 4 digits
            // on a label of 6 gives only 2. The size test rejects such a partial code.
            bool digits = code.size() == *length;
            for (const QChar ch : code)
                digits = digits && ch.isDigit();
            *ok = *ok && digits;
            return digits ? code.toLongLong() : qint64(0);
        };
        AddressLabel codes;
        codes.layout = q.field(QStringLiteral("DESCRICAO")).asString();
        codes.prefixo = prefixo;
        codes.codigoCamara = cut("POSICAO_CAMARA", "DIGITOS_CAMARA", &codes.valid, &codes.posicaoCamara,
                                 &codes.digitosCamara, &codes.camaraCut);
        codes.codigoEndereco = cut("POSICAO_ENDERECO", "DIGITOS_ENDERECO", &codes.valid, &codes.posicaoEndereco,
                                   &codes.digitosEndereco, &codes.enderecoCut);
        // The chamber is required, while an address code of 0 is accepted.
        codes.valid = codes.valid && codes.codigoCamara > 0;
        return codes;
    }
    return std::nullopt;
}

// Cuts the box number out by the layout for the label's length. The factory digits only lengthen
// the cut; its start stays that of the number. With position 5, 8 number digits and 2 factory
// digits, 10 characters are taken from the fifth when the company is printed, otherwise 8.
QString LabelReading::boxNumber(const QString &label)
{
    const double n = double(label.size());
    const LayoutField numero = layoutField(QStringLiteral("NUMERO_CAIXA"), n);
    const LayoutField fabrica = layoutField(QStringLiteral("CODIGO_FABRICA"), n);
    qint64 length = numero.qtdDigitos;
    if (imprimeEmpresa())
        length += fabrica.qtdDigitos;
    // Without this, a negative length would make mid() return all the rest of the label.
    if (length <= 0)
        return QString();
    const qint64 start = std::max<qint64>(numero.posicao, 1);
    return label.mid(start - 1, length);
}

// Asks the database for the operator's wording of an error. When that query fails as well, for
// instance because the connection is lost, the raw text is returned, so no Platform::Error leaves
// here.
QString LabelReading::catalogueText(const QString &raw)
{
    try {
        Query q;
        q.setSql(QStringLiteral("select torvi.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.setText(QStringLiteral("1"), raw);
        q.open();
        return q.field(QStringLiteral("mensagem")).asString();
    } catch (const Platform::Error &) {
        // The operator still learns that the label was not recorded.
        return raw;
    }
}

ReadingResult LabelReading::read(const QString &dadosEntrada, double idCamara, double idEndereco)
{
    const QString label = trimmedLabel(dadosEntrada);
    // Tested before the transaction opens, so a missing chamber takes no lock. An address of 0 is
    // allowed and means the chamber alone.
    if (idCamara == 0)
        return refusal(Display::Panel, LabelReading::tr("É necessário informar a câmara destino!"));

    ReadingResult r;
    try {
        // The checks stay true until the commit: another workstation cannot put a box
        // between a check and the write, so an address that forbids mixing never gets
        // two products and a box never two open addressings (the embedded database's
        // write lock, BEGIN IMMEDIATE; a server's locks of the address and the box). A
        // transaction already open is joined and ended here, with its other work.
        Platform::Connection &connection = Platform::Connection::byAlias(QStringLiteral("Data_Base"));
        Platform::TransactionGuard transaction(connection, Platform::TransactionGuard::Joined::EndHere);
        // The address is locked before check() because its mixing rule depends on what the address
        // holds. The box can be locked only afterwards, when check() has found its id.
        CheckLocks::lockOneBox(connection, idEndereco);
        r = check(label, idCamara, idEndereco);
        // Leaves without a commit; write() has not run by then.
        if (r.outcome == Outcome::Refused)
            return r;
        CheckLocks::lockBox(connection, r.idLoteEntrada);
        if (alreadyInPlace(r.idLoteEntrada, idCamara, idEndereco)) {
            // Nothing written, not even a number drawn, so that the screen can tell
            // that the database is as its list last read it.
            transaction.commit();
            r.outcome = Outcome::AlreadyInPlace;
            return r;
        }
        // Taken under the lock too: on the embedded database a sequence read outside
        // it fails when another workstation has just written.
        const double idNovo = U_TORVI::F_ProximoSequencial(QStringLiteral("TORVI_PCP.SQ_ENDERECAMENTO_CAIXA"),
                                                                m_proximoSequencial);
        r.movedFrom = write(r.idLoteEntrada, idCamara, idEndereco, idNovo, &r.idAnterior);
        transaction.commit();
        r.outcome = Outcome::Accepted;
        r.idEnderecamentoCaixa = idNovo;
    } catch (const Platform::Error &e) {
        // The operator reads the catalogue's words; the log keeps the server's own.
        Platform::OperatorLog::warning("label not recorded", e.message());
        ReadingResult failure;
        // A new result is built because r may already hold the box id and the place it left,
        // though nothing was recorded.
        failure.outcome = Outcome::DatabaseFailure;
        failure.display = Display::Label;
        failure.message = catalogueText(e.message());
        return failure;
    }
    // Counted only once recorded, so a rolled-back label leaves the counter as it was.
    if (r.outcome == Outcome::Accepted)
        ++v_contador_caixas;
    return r;
}

// Runs the refusals in order and stops at the first, noting each step under its name whether it
// passes or refuses. Accepted is provisional here: read() can still turn it into AlreadyInPlace,
// and the box is not written yet.
ReadingResult LabelReading::check(const QString &label, double idCamara, double idEndereco)
{
    {
        Query &pallet = m_pallet;
        // The pallet is searched with the whole label, the box further down with the number cut
        // from it.
        pallet.setText(QStringLiteral("numero_caixa"), label);
        const Platform::CloseOnExit closing(pallet);
        pallet.open();
        if (!pallet.isEmpty())
            return noted("pallet",
                         refusal(Display::Label,
                                 LabelReading::tr("Atenção! Esta etiqueta já pertence ao Pallet ")
                                     + pallet.field(QStringLiteral("ID_PALLET")).asString()
                                     + LabelReading::tr("! Para endereça-la é preciso endereçar o Pallet ou então "
                                                        "desmontar o mesmo!")));
    }
    note("pallet");

    const QString numeroCaixa = boxNumber(label);

    Query &box = m_box;
    box.setText(QStringLiteral("numero_caixa"), numeroCaixa);
    const Platform::CloseOnExit closing(box);
    box.open();
    if (box.isEmpty())
        return noted("box", refusal(Display::Panel, noBoxMessage()));
    note("box");
    // A box tied to an order item counts as shipped even though m_box returns only rows with
    // expedido = 0.
    if (!box.field(QStringLiteral("ID_ITEM_PEDIDO_LOTE")).isNull())
        return noted("shipped", refusal(Display::Panel, LabelReading::tr("Caixa já expedida!")));
    note("shipped");
    if (box.field(QStringLiteral("CANCELADO")).asInteger() == 1)
        return noted("cancelled", refusal(Display::Panel, LabelReading::tr("Caixa está cancelada!")));
    note("cancelled");
    if (box.field(QStringLiteral("ESTORNO")).asInteger() == 1)
        return noted("reversed", refusal(Display::Panel, LabelReading::tr("Caixa está estornada!")));
    note("reversed");

    // The mixing rule gets the number stored in the row, not the text cut from the label.
    const QString numero = box.field(QStringLiteral("NUMERO_CAIXA")).asString();
    ReadingResult r;
    r.outcome = Outcome::Accepted;
    r.idLoteEntrada = int(box.field(QStringLiteral("ID_LOTE_ENTRADA")).asInteger());
    r.numeroCaixa = numero;
    // What is needed from the row has been read by now; the query is closed before the mixing rule
    // runs.
    box.close();
    if (const auto mixing = m_rules.mixingRefusal(idCamara, idEndereco, numero)) {
        ReadingResult refused = refusal(Display::Label, *mixing);
        refused.idLoteEntrada = r.idLoteEntrada;
        return noted("mixing", refused);
    }
    note("mixing");
    return r;
}

// With idEndereco 0 this is true only for a box in the chamber without an address. A box at an
// address of the same chamber does not match, so it is moved.
bool LabelReading::alreadyInPlace(int idLoteEntrada, double idCamara, double idEndereco)
{
    Query &verifica = qryVerificaCaixa;
    verifica.setInteger(QStringLiteral("p_id_lote_entrada"), idLoteEntrada);
    verifica.setFloat(QStringLiteral("p_id_camara"), idCamara);
    verifica.setFloat(QStringLiteral("p_id_endereco_almoxarifado"), idEndereco);
    const Platform::CloseOnExit closing(verifica);
    verifica.open();
    return !verifica.isEmpty();
}

// Fills abertas with the box's open addressings and returns the place of the one with the highest
// id. No value means the box had none open; an empty Place means that one was open but its row was
// not found again.
std::optional<Place> LabelReading::openPlace(int idLoteEntrada, QList<double> &abertas)
{
    Query &aberta = qryDataSaida;
    aberta.setInteger(QStringLiteral("id_lote_entrada"), idLoteEntrada);
    // Every open addressing of the box is closed, not only the first: data written
    // elsewhere (an import) can leave two, and the box must end in one place.
    {
        const Platform::CloseOnExit closing(aberta);
        aberta.open();
        for (; !aberta.eof(); aberta.next())
            abertas.append(aberta.field(QStringLiteral("ID_ENDERECAMENTO_CAIXA")).asFloat());
    }
    std::optional<Place> from;
    if (!abertas.isEmpty()) {
        Query &origin = m_origin;
        // With 101 and 105 open, 105 gives the origin; write() picks idAnterior in the same way,
        // so both describe one addressing.
        origin.setFloat(QStringLiteral("id_enderecamento_caixa"), *std::max_element(abertas.cbegin(), abertas.cend()));
        const Platform::CloseOnExit closing(origin);
        origin.open();
        from = origin.isEmpty() ? Place{}
                                : Place{origin.field(QStringLiteral("CAMARA")).asString(),
                                        origin.field(QStringLiteral("ENDERECO")).asString()};
    }
    return from;
}

// Runs inside read()'s transaction and leaves the commit to it. idAnterior is left untouched when
// the box had no open addressing.
std::optional<Place> LabelReading::write(int idLoteEntrada, double idCamara, double idEndereco, double idNovo,
                                         double *idAnterior)
{
    QList<double> abertas;
    // Must come before the updates and the insert: once data_saida is set the old rows are no
    // longer found, and a new row already inserted could be taken for one to close.
    const std::optional<Place> from = openPlace(idLoteEntrada, abertas);
    if (!abertas.isEmpty())
        *idAnterior = *std::max_element(abertas.cbegin(), abertas.cend());
    for (const double idAberta : std::as_const(abertas)) {
        qryUpdateDataSaida.setFloat(QStringLiteral("id_enderecamento_caixa"), idAberta);
        qryUpdateDataSaida.exec();
    }

    Query &insere = m_insert;
    insere.setFloat(QStringLiteral("ID_ENDERECAMENTO_CAIXA"), idNovo);
    insere.setFloat(QStringLiteral("ID_CAMARA"), idCamara);
    insere.setInteger(QStringLiteral("ID_LOTE_ENTRADA"), idLoteEntrada);
    // No address is stored as null, which is what the nvl in qryVerificaCaixa expects when the
    // same label is read again.
    if (idEndereco != 0)
        insere.setFloat(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), idEndereco);
    else
        insere.setNull(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    insere.setText(QStringLiteral("OPERACAO"), QStringLiteral("E"));
    insere.exec();
    return from;
}

} // namespace Addressing
