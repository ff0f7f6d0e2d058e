/*
 * Tests one label the way the addressing screen would read it, collects the findings in a
 * LabelTrial and words them as text lines. trial() first asks whether it is an address label: if
 * so, tryAddress() walks the chamber and address rules; if not, the box number is cut and check()
 * runs with m_trial pointing at the trial, so that note() and noted() can append checks as they
 * happen. verdict() and lines() only format what the trial holds and query nothing.
 * layoutClashes() stands apart: it reads the configured barcode layouts and lists the conflicts
 * among them.
 */
#include "labeltrial.h"

#include "addressing/logic/addressrules.h"
#include "addressing/logic/chamberselection.h"
#include "services/utorvi.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QCoreApplication>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>

namespace Addressing {

using Platform::Query;
using Outcome = ReadingResult::Outcome;

namespace {

// The checks of the reading, in its order, as the tester names them.
struct CheckName
{
    // Matched by content against the text given to note(), noted() or tryAddress(); a key changed
    // here must change at those calls too.
    const char *key;
    // Source text only marked for translation. checkName() translates it at each call, which lets
    // the table stay constexpr and follow the translator installed at that moment. The context in
    // the macro has to match the one LabelTrial::tr() looks in.
    const char *name;
};
constexpr CheckName kChecks[] = {
    {"chamber", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Câmara destino informada")},
    {"pallet", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Etiqueta fora de pallet")},
    {"box", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Caixa cadastrada e não expedida")},
    {"shipped", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Caixa sem pedido de expedição")},
    {"cancelled", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Caixa não cancelada")},
    {"reversed", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Caixa não estornada")},
    {"mixing", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Mistura de produtos no endereço")},
    {"place", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Caixa já no endereço escolhido")},
    // An address label's rules, in the order the selection meets them.
    {"codes", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Câmara e endereço em números")},
    {"chamber known", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Câmara cadastrada")},
    {"chamber active", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Câmara ativa")},
    {"chamber of the company", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Câmara da empresa conectada")},
    {"address", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Endereço ativo na câmara")},
    {"blocked", QT_TRANSLATE_NOOP("Addressing::LabelTrial", "Endereço não bloqueado")},
};

// A key without a row in kChecks comes back as it is, so a check added to the reading still shows
// in the tester, under its key, until it gets a name.
QString checkName(const char *key)
{
    for (const CheckName &c : kChecks)
        if (qstrcmp(c.key, key) == 0)
            return LabelTrial::tr(c.name);
    return QString::fromLatin1(key);
}


QString placeText(const Place &place)
{
    return place.endereco.isEmpty() ? place.camara : place.camara + QStringLiteral(" / ") + place.endereco;
}

// The address label's rules as AddressingSession::chooseAddress meets them, and the
// selection each outcome leaves: the codes unreadable keep it; the former address
// goes first, so a refused chamber leaves none and a refused address the chamber alone.
void tryAddress(LabelTrial &t, const AddressLabel &codes, double idCamara, double idEndereco)
{
    // Starts with no chamber and no address; each step below fills in only what has been accepted
    // so far. A return at any point therefore leaves exactly the selection that the outcome
    // produces. The reference stays good because t.address is not assigned again.
    AddressTrial &a = t.address.emplace();
    a.codes = codes;
    // Records the failed check and makes its message the trial's own. It does not leave
    // tryAddress(), so each call needs its return.
    const auto refuse = [&t](const char *check, const QString &message) {
        t.checks.append({checkName(check), false, message});
        t.outcome = Outcome::Refused;
        t.message = message;
    };
    if (!codes.valid) {
        // The selection passed in is copied back, and kept tells addressLines() to say that
        // nothing moved rather than to name a chamber.
        a.kept = true;
        a.idCamara = idCamara;
        a.idEndereco = idEndereco;
        refuse("codes", LabelReading::invalidAddressLabelMessage());
        return;
    }
    t.checks.append({checkName("codes"), true, QString()});

    const std::optional<Chamber> chamber = ChamberSelection::chamberByCode(codes.codigoCamara, U_TORVI::F_EmpresaAtual());
    if (!chamber) {
        // One refusal on the screen for three causes; the tester names the one that applies.
        Query q;
        // An aggregate without GROUP BY gives one row even when no chamber has the code, so the
        // fields can be read without testing for eof. NVL turns the null MAX of that empty case
        // into 0.
        q.setSql(QStringLiteral("SELECT COUNT(*) camaras, NVL(MAX(ativo), 0) ativa FROM torvi_mat.camara "
                                "WHERE codigo_camara = :codigo_camara"));
        q.setInteger(QStringLiteral("codigo_camara"), codes.codigoCamara);
        q.open();
        const bool known = q.field(QStringLiteral("CAMARAS")).asInteger() > 0;
        const bool active = q.field(QStringLiteral("ATIVA")).asInteger() == 1;
        // The causes are tested from the widest to the narrowest. Whatever is left, a known and
        // active chamber that the lookup still did not give, is put down to the company.
        const char *failed = !known ? "chamber known" : !active ? "chamber active" : "chamber of the company";
        // Lists as passed the checks that come before the failed one. An inactive chamber gives
        // "chamber known" passed, then "chamber active" refused; an unknown one stops at the first
        // key and adds nothing; for another company's chamber both are listed as passed.
        for (const char *check : {"chamber known", "chamber active"}) {
            if (qstrcmp(check, failed) == 0)
                break;
            t.checks.append({checkName(check), true, QString()});
        }
        refuse(failed, ChamberSelection::chamberNotFoundMessage());
        return;
    }
    t.checks.append({checkName("chamber known"), true, QString()});
    t.checks.append({checkName("chamber active"), true, QString()});
    t.checks.append({checkName("chamber of the company"), true, chamber->descricao});
    // Set before the address is looked at, so that a refusal of the address further down leaves
    // this chamber selected alone.
    a.idCamara = chamber->id;
    a.camara = chamber->descricao;
    // Code 0 names the chamber alone, which is a complete choice: the address checks are not
    // listed at all.
    if (codes.codigoEndereco <= 0) {
        t.outcome = Outcome::AddressChosen;
        return;
    }

    const std::optional<Address> address = ChamberSelection::activeAddressByCode(chamber->id, codes.codigoEndereco);
    if (!address) {
        refuse("address", ChamberSelection::addressNotFoundMessage());
        return;
    }
    t.checks.append({checkName("address"), true, address->descricao});
    if (const auto reason = AddressRules::blockReason(address->id)) {
        refuse("blocked", AddressRules::blockMessage(*reason, QStringLiteral("S")));
        return;
    }
    t.checks.append({checkName("blocked"), true, QString()});
    // Filled in only after the block check; a blocked address must not appear as selected in the
    // trial.
    a.idEndereco = address->id;
    a.endereco = address->descricao;
    t.outcome = Outcome::AddressChosen;
}

} // namespace

// Does nothing in a real reading, where m_trial is null, so check() can call it unconditionally.
// An empty refusal means that the check passed, hence a refusal must carry text or it would be
// listed as passed.
void LabelReading::note(const char *check, const QString &refusal)
{
    if (m_trial)
        m_trial->checks.append({checkName(check), refusal.isEmpty(), refusal});
}

// Hands the refusal back unchanged, so that recording it and returning it fit in one statement.
ReadingResult LabelReading::noted(const char *check, const ReadingResult &refused)
{
    note(check, refused.message);
    return refused;
}

// The outcome starts as Refused, and the early returns for a missing chamber or a refused box rely
// on that, setting only the message. The trial is declared outside the try block, so what was
// gathered before a database failure is still returned with it.
LabelTrial LabelReading::trial(const QString &dadosEntrada, double idCamara, double idEndereco)
{
    LabelTrial t;
    t.label = trimmedLabel(dadosEntrada);
    // Only reads run here: none of the reading's writes, not even a number drawn.
    try {
        // Recognised first, as the screen's reading does; nothing of the box's reading then.
        if (const std::optional<AddressLabel> codes = addressLabel(t.label)) {
            tryAddress(t, *codes, idCamara, idEndereco);
            return t;
        }
        {
            Query layouts;
            layouts.setSql(QStringLiteral("SELECT descricao FROM torvi_pcp.parametro_codigo_barras "
                                          "WHERE campo_chave = :campo_chave ORDER BY id_parametro_codigo_barras"));
            layouts.setFloat(QStringLiteral("campo_chave"), double(t.label.size()));
            layouts.open();
            // Runs through all the rows to count the layouts of this length but keeps the first
            // description, the one with the lowest id. With two layouts, layouts ends at 2 and
            // lines() mentions the second only as a number.
            for (; !layouts.eof(); layouts.next()) {
                if (t.layouts++ == 0)
                    t.layout = layouts.field(0).asString();
            }
        }
        // The layout and the cut are worked out before the chamber is required, so a label can be
        // examined with no chamber chosen.
        const LayoutField numero = layoutField(QStringLiteral("NUMERO_CAIXA"), double(t.label.size()));
        const LayoutField fabrica = layoutField(QStringLiteral("CODIGO_FABRICA"), double(t.label.size()));
        t.numeroPosicao = numero.posicao;
        t.numeroDigitos = numero.qtdDigitos;
        t.fabricaDigitos = fabrica.qtdDigitos;
        t.imprimeEmpresa = imprimeEmpresa();
        t.cut = boxNumber(t.label);

        if (idCamara == 0) {
            t.checks.append({checkName("chamber"), false, LabelTrial::tr("É necessário informar a câmara destino!")});
            t.message = t.checks.last().message;
            return t;
        }
        t.checks.append({checkName("chamber"), true, QString()});
        ReadingResult r;
        {
            // The checks tell the trial while they run, and never after, a failure
            // included: t is gone then, and a real reading would write into it.
            m_trial = &t;
            const auto endTrial = qScopeGuard([this] { m_trial = nullptr; });
            r = check(t.label, idCamara, idEndereco);
        }
        t.idLoteEntrada = r.idLoteEntrada;
        t.numeroCaixa = r.numeroCaixa;
        // Asked for refused boxes too, since a refusal may come after the box row was found. The
        // list of open addressings is needed only for closing them, so it is dropped here.
        if (r.idLoteEntrada != 0) {
            QList<double> abertas;
            t.now = openPlace(r.idLoteEntrada, abertas);
        }
        if (r.outcome == Outcome::Refused) {
            t.message = r.message;
            return t;
        }
        const bool there = alreadyInPlace(r.idLoteEntrada, idCamara, idEndereco);
        // Not a refusal: the reading then writes nothing.
        t.checks.append(
            {checkName("place"), true, there ? LabelTrial::tr("sim, nada a gravar") : LabelTrial::tr("não")});
        // Both outcomes come after every check has passed; they differ only in whether a reading
        // would have something to write.
        t.outcome = there ? Outcome::AlreadyInPlace : Outcome::Accepted;
    } catch (const Platform::Error &e) {
        t.outcome = Outcome::DatabaseFailure;
        t.message = catalogueText(e.message());
    }
    return t;
}

// camara and endereco are the names of the destination for a box; an address label's verdict
// ignores them and uses the names found by tryAddress(). An empty endereco gives the chamber alone
// as the destination.
QString LabelTrial::verdict(const QString &camara, const QString &endereco) const
{
    const QString to = placeText({camara, endereco});
    switch (outcome) {
    case Outcome::Accepted:
        // An empty now means that the box has no open addressing, so nothing would be moved. Both
        // places go into one arg() call, which replaces them together: a percent sign followed by
        // a digit in a description is not taken for a placeholder.
        return now ? LabelTrial::tr("Gravaria: moveria a caixa de %1 para %2").arg(placeText(*now), to)
                   : LabelTrial::tr("Gravaria: primeiro endereçamento da caixa em %1").arg(to);
    case Outcome::AlreadyInPlace:
        return LabelTrial::tr("Nada a gravar: a caixa já estava no endereço %1").arg(to);
    case Outcome::Refused:
        return LabelTrial::tr("Recusaria: ") + message;
    case Outcome::DatabaseFailure:
        return LabelTrial::tr("Falha no banco de dados: ") + message;
    case Outcome::AddressChosen:
        if (!address)
            break;
        return address->idEndereco == 0
                   ? LabelTrial::tr("Escolheria: %1, sem endereço").arg(address->camara)
                   : LabelTrial::tr("Escolheria: %1 / endereço %2").arg(address->camara, address->endereco);
    }
    return QString();
}

namespace {

QStringList checkLines(const QList<ReadingCheck> &checks)
{
    QStringList out;
    for (const ReadingCheck &c : checks)
        out << (c.passed ? LabelTrial::tr("[ok] ") + c.name
                               + (c.message.isEmpty() ? QString() : QStringLiteral(": ") + c.message)
                         : LabelTrial::tr("[recusa] ") + c.name + QStringLiteral(": ") + c.message);
    return out;
}

// Words one field of an address label. The cut counts as a number only if it has the full width
// and holds digits alone: for a field of 3 digits, "012" qualifies, while "12", cut short by the
// end of the label, and "1A2" do not, and their code is left out of the line.
QString cutLine(const QString &field, qint64 posicao, qint64 digitos, const QString &cut, qint64 code)
{
    bool number = cut.size() == digitos;
    for (const QChar ch : cut)
        number = number && ch.isDigit();
    // The cut goes in last, together with its remark, so that a percent sign read from the label
    // is not replaced by a later argument.
    return LabelTrial::tr("%1: posição %2, %3 dígitos, corte \"%4\" (%5)")
        .arg(field)
        .arg(posicao)
        .arg(digitos)
        .arg(cut, number ? LabelTrial::tr("código %1").arg(code) : LabelTrial::tr("não é um número"));
}

// Needs t.address to be set, as it is dereferenced unchecked; lines() calls it only in that case.
QStringList addressLines(const LabelTrial &t, const QString &camara, const QString &endereco)
{
    const AddressTrial &address = *t.address;
    const AddressLabel &codes = address.codes;
    QStringList out;
    out << LabelTrial::tr("Etiqueta: \"%1\" (%2 caracteres)").arg(t.label).arg(t.label.size());
    out << LabelTrial::tr("Etiqueta de endereço: leiaute \"%1\" (%2 caracteres, prefixo \"%3\")")
               .arg(codes.layout)
               .arg(t.label.size())
               .arg(codes.prefixo);
    out << cutLine(LabelTrial::tr("Câmara"), codes.posicaoCamara, codes.digitosCamara, codes.camaraCut,
                   codes.codigoCamara);
    // Two ways to end with the chamber alone: the layout has no address field, or it has one and
    // the label carries zero in it. The second still shows its cut, with the remark added only
    // when the codes were readable.
    if (codes.digitosEndereco <= 0)
        out << LabelTrial::tr("Endereço: nenhum no leiaute, a câmara sozinha");
    else
        out << cutLine(LabelTrial::tr("Endereço"), codes.posicaoEndereco, codes.digitosEndereco, codes.enderecoCut,
                       codes.codigoEndereco)
                   + (codes.valid && codes.codigoEndereco == 0 ? LabelTrial::tr(", a câmara sozinha") : QString());
    out << checkLines(t.checks);
    // A database failure skips this part, as its outcome is not Refused. The order of the tests
    // matters: kept comes first because a kept selection may itself have no chamber.
    if (t.outcome == Outcome::Refused) {
        // The refusal changes the selection too: the next box goes where it then points.
        if (address.kept)
            out << LabelTrial::tr("Depois da recusa: a câmara e o endereço ficam como estão");
        else if (address.idCamara == 0)
            out << LabelTrial::tr("Depois da recusa: nenhuma câmara escolhida");
        else
            out << LabelTrial::tr("Depois da recusa: %1, sem endereço").arg(address.camara);
    }
    out << t.verdict(camara, endereco);
    return out;
}

} // namespace

QStringList LabelTrial::lines(const QString &camara, const QString &endereco) const
{
    // An address label never goes through the box's cut, so the fields used below still hold their
    // defaults and would describe nothing.
    if (address)
        return addressLines(*this, camara, endereco);
    QStringList out;
    out << LabelTrial::tr("Etiqueta: \"%1\" (%2 caracteres)").arg(label).arg(label.size());
    if (layouts == 0)
        out << LabelTrial::tr("Leiaute: nenhum para %1 caracteres").arg(label.size());
    else
        out << LabelTrial::tr("Leiaute: \"%1\" (%2 caracteres)%3")
                   .arg(layout)
                   .arg(label.size())
                   .arg(layouts > 1 ? LabelTrial::tr(", %1 leiautes para este comprimento").arg(layouts) : QString());
    out << LabelTrial::tr("Número da caixa: posição %1, %2 dígitos%3")
               .arg(numeroPosicao)
               .arg(numeroDigitos)
               .arg(imprimeEmpresa ? LabelTrial::tr(" mais %1 do código da fábrica").arg(fabricaDigitos) : QString());
    out << LabelTrial::tr("Corte: \"%1\"").arg(cut);
    if (idLoteEntrada != 0)
        out << LabelTrial::tr("Caixa: %1 (lote de entrada %2), %3")
                   .arg(numeroCaixa)
                   .arg(idLoteEntrada)
                   .arg(now ? LabelTrial::tr("endereçada em ") + placeText(*now)
                            : LabelTrial::tr("sem endereçamento aberto"));
    else
        out << LabelTrial::tr("Caixa: nenhuma encontrada");
    out << checkLines(checks);
    out << verdict(camara, endereco);
    return out;
}

// Loads all the layouts with their fields in one query, then compares them in memory. The result
// is empty when nothing clashes.
QStringList layoutClashes()
{
    struct Field
    {
        QString coluna;
        qint64 posicao;
        qint64 digitos;
    };
    struct Layout
    {
        QString descricao;
        qint64 length;
        QList<Field> fields;
    };
    QList<Layout> layouts;
    {
        Query q;
        // The order carries the logic: rows of one layout are adjacent, so a change of id starts a
        // new one, and layouts of equal length are neighbours. The LEFT JOIN keeps a layout that
        // has no fields, which can still clash by its length.
        q.setSql(QStringList{
            QStringLiteral("SELECT p.id_parametro_codigo_barras, p.descricao, p.campo_chave,"),
            QStringLiteral("       i.coluna_relacionada, i.posicao, i.qtd_digitos"),
            QStringLiteral("  FROM torvi_pcp.parametro_codigo_barras p"),
            QStringLiteral("       LEFT JOIN torvi_pcp.item_parametro_codigo_barras i"),
            QStringLiteral("              ON i.id_parametro_codigo_barras = p.id_parametro_codigo_barras"),
            QStringLiteral(" ORDER BY p.campo_chave, p.id_parametro_codigo_barras, i.posicao"),
        });
        q.open();
        double current = -1;
        for (; !q.eof(); q.next()) {
            const double id = q.field(0).asFloat();
            if (layouts.isEmpty() || id != current) {
                layouts.append({q.field(1).asString(), q.field(2).asInteger(), {}});
                current = id;
            }
            // A null column name is the single row that the outer join gives for a layout without
            // fields.
            if (!q.field(3).isNull())
                layouts.last().fields.append({q.field(3).asString(), q.field(4).asInteger(), q.field(5).asInteger()});
        }
    }
    QStringList clashes;
    // Comparing neighbours is enough after the sort. Three layouts of one length give two lines,
    // first with second and second with third.
    for (qsizetype i = 1; i < layouts.size(); ++i)
        if (layouts.at(i).length == layouts.at(i - 1).length)
            clashes << LabelTrial::tr("Dois leiautes para etiquetas de %1 caracteres: \"%2\" e \"%3\"; "
                                      "a leitura usa o primeiro campo que encontrar")
                           .arg(layouts.at(i).length)
                           .arg(layouts.at(i - 1).descricao, layouts.at(i).descricao);
    for (const Layout &layout : std::as_const(layouts)) {
        const Field *numero = nullptr;
        const Field *fabrica = nullptr;
        for (const Field &f : layout.fields) {
            // Positions count from 1 and the last one is posicao + digitos - 1. In a label of 20
            // characters, a field at 15 with 6 digits ends at 20 and fits; with 7 digits it ends
            // at 21 and is reported.
            if (f.posicao < 1 || f.posicao + f.digitos - 1 > layout.length)
                clashes << LabelTrial::tr("Leiaute \"%1\" (%2 caracteres): o campo %3 (posição %4, %5 dígitos) "
                                          "passa do fim da etiqueta")
                               .arg(layout.descricao)
                               .arg(layout.length)
                               .arg(f.coluna)
                               .arg(f.posicao)
                               .arg(f.digitos);
            // Keeps the first field of each column, the one at the lowest position given the
            // query's order. The pointers aim into layout.fields, which must not change while they
            // are in use.
            if (f.coluna == QLatin1String("NUMERO_CAIXA") && !numero)
                numero = &f;
            if (f.coluna == QLatin1String("CODIGO_FABRICA") && !fabrica)
                fabrica = &f;
        }
        // Two ranges overlap when each starts no later than the other ends. A box number at 5 with
        // 8 digits covers 5 to 12: a factory code at 12 with 2 digits clashes, one at 13 does not.
        if (numero && fabrica && fabrica->posicao <= numero->posicao + numero->digitos - 1
            && numero->posicao <= fabrica->posicao + fabrica->digitos - 1)
            clashes << LabelTrial::tr("Leiaute \"%1\": o código da fábrica (posições %2 a %3) sobrepõe o número "
                                      "da caixa (posições %4 a %5)")
                           .arg(layout.descricao)
                           .arg(fabrica->posicao)
                           .arg(fabrica->posicao + fabrica->digitos - 1)
                           .arg(numero->posicao)
                           .arg(numero->posicao + numero->digitos - 1);
    }
    return clashes;
}

} // namespace Addressing
