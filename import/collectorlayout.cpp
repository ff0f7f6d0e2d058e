/*
 * Reads import layouts from the database and turns each field's type, width and mask into SQL text
 * for staging: a column type, and the expression that the INSERT appends. loadLayout brings a
 * layout with its record layouts but not their fields, which loadFields fetches by the record
 * layout's id. The total width and first position computed by loadLayout's query are what
 * recordsPerLine divides by and starts from. The helpers at the end work on file names, file text
 * and SQL literals.
 */
#include "collectorlayout.h"

#include "sql/query.h"

#include <QFileInfo>

#include <cmath>

namespace Import {

namespace {

// The server's value of a mask's literal, V (either case) as the implied point.
QString normalizedMask(const QString &mask)
{
    // The searches that follow look for a capital V only, both indexOf here and INSTR on the
    // server, so a lower-case v has to be raised first.
    QString m = mask;
    m.replace(u'v', u'V');
    return m;
}

} // namespace

bool FieldLayout::impliedDecimals() const
{
    return formato.contains(u'V', Qt::CaseInsensitive);
}

QString FieldLayout::stagingType() const
{
    if (tipo == QLatin1StringView("C"))
        return QStringLiteral("VARCHAR2(%1)").arg(tamanho);
    if (tipo == QLatin1StringView("D"))
        return QStringLiteral("DATE");
    if (tipo != QLatin1StringView("N"))
        return {};
    const QString mask = normalizedMask(formato);
    // The V takes no room in the data, so the width is the whole precision and the characters
    // after the V are the scale. Mask 99999V99 with width 7 has its V at index 5 of 8 characters,
    // which gives NUMBER(7,2).
    if (const qsizetype v = mask.indexOf(u'V'); v >= 0)
        return QStringLiteral("NUMBER(%1,%2)").arg(tamanho).arg(mask.size() - v - 1);
    // A written point does occupy one character of the width, so the precision is one less:
    // 9999.99 with width 7 gives NUMBER(6,2).
    if (const qsizetype point = mask.indexOf(u'.'); point >= 0)
        return QStringLiteral("NUMBER(%1,%2)").arg(tamanho - 1).arg(mask.size() - point - 1);
    return QStringLiteral("NUMBER(%1)").arg(tamanho);
}

QString FieldLayout::valueExpression() const
{
    // LPAD right-aligns the text with blanks and cuts what exceeds the width: five characters in a
    // width of 14 get nine blanks in front.
    if (tipo == QLatin1StringView("C"))
        return QStringLiteral(", LPAD(:%1 , %2)").arg(nome).arg(tamanho);
    const QString m = sqlLiteral(normalizedMask(formato));
    if (tipo == QLatin1StringView("D"))
        return QStringLiteral(", TO_DATE(:%1 , %2)").arg(nome, m);
    if (tipo != QLatin1StringView("N"))
        return {};
    // The text is read as a whole number and then divided by ten to the count of mask characters
    // after the V, matching the scale in stagingType. With mask 99999V99, the text 0012345 reads
    // as 12345; LENGTH 8 minus INSTR 6 is 2, so it becomes 12345 / 100 = 123.45.
    if (impliedDecimals())
        return QStringLiteral(", TO_NUMBER(:%1 , REPLACE(%2 , 'V', '')) / (POWER(10 , LENGTH(%2) - INSTR(%2, 'V')))")
            .arg(nome, m);
    return QStringLiteral(", TO_NUMBER(:%1 , %2)").arg(nome, m);
}

int RecordLayout::recordsPerLine(const std::optional<QString> &firstLine) const
{
    // Records ended by line breaks come one to a line. The same answer covers an empty file and a
    // record layout without fields, whose zero width could not be divided by.
    if (quebraLinha || !firstLine || tamanhoLinha == 0)
        return 1;
    // Characters before the first field are not counted, and a first position of 0 is taken as 1.
    // End-of-file marks go too, as they would lengthen the line. With width 20 and first position
    // 1, 60 characters give 3 records, while 5 characters round down to 0.
    QString rest = firstLine->mid(std::max(primeiraPosicao, 1) - 1);
    RemoverFimDeArquivo(rest);
    // Half to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(double(rest.size()) / tamanhoLinha));
}

std::optional<Layout> loadLayout(double idLayout)
{
    Platform::Query Q_Importa;
    Q_Importa.setSql(QStringList{QStringLiteral("SELECT /*PRG# 6886*/ L.*"),
                                 QStringLiteral("  FROM TORVI_VEN.LAYOUT_IMP L"),
                                 QStringLiteral(" WHERE L.ID_LAYOUT_IMP = :ID_LAYOUT_IMP")});
    Q_Importa.setFloat(QStringLiteral("ID_LAYOUT_IMP"), idLayout);
    Q_Importa.open();
    if (Q_Importa.isEmpty())
        return std::nullopt;
    Layout layout;
    layout.id = idLayout;
    layout.descricao = Q_Importa.field(QStringLiteral("DESCRICAO")).asString();
    layout.formato = Q_Importa.field(QStringLiteral("FORMATO")).asString();

    // Width and first position are computed from the fields on the server. Widths 14, 6 and 3 at
    // positions 1, 15 and 21 give 23 and 1; NVL turns the null of a record layout without fields
    // into 0.
    Platform::Query Q_Importa_Registros;
    Q_Importa_Registros.setSql(QStringList{
        QStringLiteral("SELECT /*PRG# 6886*/ R.*,"),
        QStringLiteral("       NVL((SELECT SUM(C.TAMANHO) FROM TORVI_VEN.LAYOUT_IMP_CAMPO C"),
        QStringLiteral("             WHERE C.ID_LAYOUT_IMP_REGISTRO = R.ID_LAYOUT_IMP_REGISTRO), 0) TAMANHO_LINHA,"),
        QStringLiteral("       NVL((SELECT MIN(C.POSICAO_INICIAL) FROM TORVI_VEN.LAYOUT_IMP_CAMPO C"),
        QStringLiteral("             WHERE C.ID_LAYOUT_IMP_REGISTRO = R.ID_LAYOUT_IMP_REGISTRO), 0) PRIMEIRA_POSICAO"),
        QStringLiteral("  FROM TORVI_VEN.LAYOUT_IMP_REGISTRO R"),
        QStringLiteral(" WHERE R.ID_LAYOUT_IMP = :ID_LAYOUT_IMP")});
    Q_Importa_Registros.setFloat(QStringLiteral("ID_LAYOUT_IMP"), idLayout);
    Q_Importa_Registros.open();
    for (Q_Importa_Registros.first(); !Q_Importa_Registros.eof(); Q_Importa_Registros.next()) {
        RecordLayout r;
        r.id = Q_Importa_Registros.field(QStringLiteral("ID_LAYOUT_IMP_REGISTRO")).asFloat();
        r.nome = Q_Importa_Registros.field(QStringLiteral("NOME")).asString();
        r.quebraLinha = Q_Importa_Registros.field(QStringLiteral("QUEBRA_LINHA")).asFloat() != 0;
        r.sqlAtualizacao = Q_Importa_Registros.field(QStringLiteral("SQL_ATUALIZACAO")).asString();
        r.criterioAtualizacao = Q_Importa_Registros.field(QStringLiteral("CRITERIO_ATUALIZACAO")).asString();
        r.tamanhoLinha = int(Q_Importa_Registros.field(QStringLiteral("TAMANHO_LINHA")).asInteger());
        r.primeiraPosicao = int(Q_Importa_Registros.field(QStringLiteral("PRIMEIRA_POSICAO")).asInteger());
        layout.registros.append(r);
    }
    return layout;
}

QList<FieldLayout> loadFields(double idRegistro)
{
    Platform::Query Q_Importa_Campos;
    Q_Importa_Campos.setSql(QStringList{QStringLiteral("SELECT /*PRG# 6886*/ C.*"),
                                        QStringLiteral("  FROM TORVI_VEN.LAYOUT_IMP_CAMPO C"),
                                        QStringLiteral(" WHERE C.ID_LAYOUT_IMP_REGISTRO = :ID_LAYOUT_IMP_REGISTRO")});
    Q_Importa_Campos.setFloat(QStringLiteral("ID_LAYOUT_IMP_REGISTRO"), idRegistro);
    Q_Importa_Campos.open();
    // A record layout without fields yields an empty list, not an error.
    QList<FieldLayout> fields;
    for (Q_Importa_Campos.first(); !Q_Importa_Campos.eof(); Q_Importa_Campos.next()) {
        FieldLayout f;
        f.nome = Q_Importa_Campos.field(QStringLiteral("NOME")).asString();
        f.tipo = Q_Importa_Campos.field(QStringLiteral("TIPO")).asString();
        f.tamanho = int(Q_Importa_Campos.field(QStringLiteral("TAMANHO")).asInteger());
        f.posicaoInicial = int(Q_Importa_Campos.field(QStringLiteral("POSICAO_INICIAL")).asInteger());
        f.formato = Q_Importa_Campos.field(QStringLiteral("FORMATO")).asString();
        fields.append(f);
    }
    return fields;
}

QString NomeBaseArquivo(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The cut is at the first point, not the last: coleta.loja.txt gives coleta, and a name that
    // begins with a point gives an empty string.
    const qsizetype point = name.indexOf(u'.');
    return point < 0 ? name : name.left(point);
}

void RemoverFimDeArquivo(QString &text)
{
    text.remove(QChar(26));
}

QString sqlLiteral(const QString &text)
{
    QString quoted = text;
    // The inner quotes are doubled before the outer ones are added, otherwise the outer ones would
    // be doubled as well: O'X becomes 'O''X'.
    quoted.replace(u'\'', QLatin1StringView("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace Import
