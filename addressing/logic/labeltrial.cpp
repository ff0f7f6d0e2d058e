#include "labeltrial.h"

#include "sql/errors.h"
#include "sql/query.h"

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
    const char *key;
    const char *name;
};
constexpr CheckName kChecks[] = {
    {"chamber", "Câmara destino informada"},
    {"pallet", "Etiqueta fora de pallet"},
    {"box", "Caixa cadastrada e não expedida"},
    {"shipped", "Caixa sem pedido de expedição"},
    {"cancelled", "Caixa não cancelada"},
    {"reversed", "Caixa não estornada"},
    {"mixing", "Mistura de produtos no endereço"},
    {"place", "Caixa já no endereço escolhido"},
};

QString checkName(const char *key)
{
    for (const CheckName &c : kChecks)
        if (qstrcmp(c.key, key) == 0)
            return QString::fromUtf8(c.name);
    return QString::fromLatin1(key);
}


QString placeText(const Place &place)
{
    return place.endereco.isEmpty() ? place.camara : place.camara + QStringLiteral(" / ") + place.endereco;
}

} // namespace

void LabelReading::note(const char *check, const QString &refusal)
{
    if (m_trial)
        m_trial->checks.append({checkName(check), refusal.isEmpty(), refusal});
}

ReadingResult LabelReading::noted(const char *check, const ReadingResult &refused)
{
    note(check, refused.message);
    return refused;
}

LabelTrial LabelReading::trial(const QString &dadosEntrada, double idCamara, double idEndereco)
{
    LabelTrial t;
    t.label = trimmedLabel(dadosEntrada);
    // Only reads run here: none of the reading's writes, not even a number drawn.
    try {
        {
            Query layouts;
            layouts.setSql(QStringLiteral("SELECT descricao FROM torvi_pcp.parametro_codigo_barras "
                                          "WHERE campo_chave = :campo_chave ORDER BY id_parametro_codigo_barras"));
            layouts.setFloat(QStringLiteral("campo_chave"), double(t.label.size()));
            layouts.open();
            for (; !layouts.eof(); layouts.next()) {
                if (t.layouts++ == 0)
                    t.layout = layouts.field(0).asString();
            }
        }
        const LayoutField numero = layoutField(QStringLiteral("NUMERO_CAIXA"), double(t.label.size()));
        const LayoutField fabrica = layoutField(QStringLiteral("CODIGO_FABRICA"), double(t.label.size()));
        t.numeroPosicao = numero.posicao;
        t.numeroDigitos = numero.qtdDigitos;
        t.fabricaDigitos = fabrica.qtdDigitos;
        t.imprimeEmpresa = imprimeEmpresa();
        t.cut = boxNumber(t.label);

        if (idCamara == 0) {
            t.checks.append({checkName("chamber"), false, QStringLiteral("É necessário informar a câmara destino!")});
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
        t.checks.append({checkName("place"), true, there ? QStringLiteral("sim, nada a gravar") : QStringLiteral("não")});
        t.outcome = there ? Outcome::AlreadyInPlace : Outcome::Accepted;
    } catch (const Platform::Error &e) {
        t.outcome = Outcome::DatabaseFailure;
        t.message = catalogueText(e.message());
    }
    return t;
}

QString LabelTrial::verdict(const QString &camara, const QString &endereco) const
{
    const QString to = placeText({camara, endereco});
    switch (outcome) {
    case Outcome::Accepted:
        return now ? QStringLiteral("Gravaria: moveria a caixa de %1 para %2").arg(placeText(*now), to)
                   : QStringLiteral("Gravaria: primeiro endereçamento da caixa em %1").arg(to);
    case Outcome::AlreadyInPlace:
        return QStringLiteral("Nada a gravar: a caixa já estava no endereço %1").arg(to);
    case Outcome::Refused:
        return QStringLiteral("Recusaria: ") + message;
    case Outcome::DatabaseFailure:
        return QStringLiteral("Falha no banco de dados: ") + message;
    case Outcome::AddressChosen:
        break; // a trial runs the box's reading only
    }
    return QString();
}

QStringList LabelTrial::lines(const QString &camara, const QString &endereco) const
{
    QStringList out;
    out << QStringLiteral("Etiqueta: \"%1\" (%2 caracteres)").arg(label).arg(label.size());
    if (layouts == 0)
        out << QStringLiteral("Leiaute: nenhum para %1 caracteres").arg(label.size());
    else
        out << QStringLiteral("Leiaute: \"%1\" (%2 caracteres)%3")
                   .arg(layout)
                   .arg(label.size())
                   .arg(layouts > 1 ? QStringLiteral(", %1 leiautes para este comprimento").arg(layouts) : QString());
    out << QStringLiteral("Número da caixa: posição %1, %2 dígitos%3")
               .arg(numeroPosicao)
               .arg(numeroDigitos)
               .arg(imprimeEmpresa ? QStringLiteral(" mais %1 do código da fábrica").arg(fabricaDigitos) : QString());
    out << QStringLiteral("Corte: \"%1\"").arg(cut);
    if (idLoteEntrada != 0)
        out << QStringLiteral("Caixa: %1 (lote de entrada %2), %3")
                   .arg(numeroCaixa)
                   .arg(idLoteEntrada)
                   .arg(now ? QStringLiteral("endereçada em ") + placeText(*now) : QStringLiteral("sem endereçamento aberto"));
    else
        out << QStringLiteral("Caixa: nenhuma encontrada");
    for (const ReadingCheck &c : checks)
        out << (c.passed ? QStringLiteral("[ok] ") + c.name
                               + (c.message.isEmpty() ? QString() : QStringLiteral(": ") + c.message)
                         : QStringLiteral("[recusa] ") + c.name + QStringLiteral(": ") + c.message);
    out << verdict(camara, endereco);
    return out;
}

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
            if (!q.field(3).isNull())
                layouts.last().fields.append({q.field(3).asString(), q.field(4).asInteger(), q.field(5).asInteger()});
        }
    }
    QStringList clashes;
    for (qsizetype i = 1; i < layouts.size(); ++i)
        if (layouts.at(i).length == layouts.at(i - 1).length)
            clashes << QStringLiteral("Dois leiautes para etiquetas de %1 caracteres: \"%2\" e \"%3\"; "
                                      "a leitura usa o primeiro campo que encontrar")
                           .arg(layouts.at(i).length)
                           .arg(layouts.at(i - 1).descricao, layouts.at(i).descricao);
    for (const Layout &layout : std::as_const(layouts)) {
        const Field *numero = nullptr;
        const Field *fabrica = nullptr;
        for (const Field &f : layout.fields) {
            if (f.posicao < 1 || f.posicao + f.digitos - 1 > layout.length)
                clashes << QStringLiteral("Leiaute \"%1\" (%2 caracteres): o campo %3 (posição %4, %5 dígitos) "
                                          "passa do fim da etiqueta")
                               .arg(layout.descricao)
                               .arg(layout.length)
                               .arg(f.coluna)
                               .arg(f.posicao)
                               .arg(f.digitos);
            if (f.coluna == QLatin1String("NUMERO_CAIXA") && !numero)
                numero = &f;
            if (f.coluna == QLatin1String("CODIGO_FABRICA") && !fabrica)
                fabrica = &f;
        }
        if (numero && fabrica && fabrica->posicao <= numero->posicao + numero->digitos - 1
            && numero->posicao <= fabrica->posicao + fabrica->digitos - 1)
            clashes << QStringLiteral("Leiaute \"%1\": o código da fábrica (posições %2 a %3) sobrepõe o número "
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
