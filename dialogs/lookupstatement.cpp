/*
 * Composes the lookups' SQL as a list of lines in which two marker lines show where the condition
 * and the ordering belong. build or buildAliased wraps a query and places the markers;
 * setCondition and setOrdering then replace what follows each marker, and can be called again as
 * the user changes the search. Typed text passes through caseValue and literalBody before
 * predicate puts it between quotes, while column names go through quotedName.
 */
#include "lookupstatement.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace LookupStatement {

namespace {

// Exact lines, not lines containing the marker: a condition line holds the typed
// text, which may spell a marker and must not move the next condition.
qsizetype lastLine(const QStringList &lines, const QString &marker)
{
    // Searches from the end, since the markers stand after the wrapped query.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).trimmed() == marker)
            return i;
    return -1;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

} // namespace

// Removes null characters everywhere, but blanks and control characters only at the ends: a tab,
// "ab c" and a line feed give "ab c". Text made only of blanks gives an empty string.
QString trimmedValue(const QString &text)
{
    QString v = text;
    v.remove(QChar(u'\0'));
    qsizetype begin = 0;
    qsizetype end = v.size();
    while (begin < end && isBlankOrControl(v.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(v.at(end - 1)))
        --end;
    return v.mid(begin, end - begin);
}

namespace {
// The one way typed text enters a statement: a literal that it cannot leave.
QString literalBody(const QString &valor)
{
    // Trims first, then doubles each apostrophe: d'água becomes d''água.
    QString v = trimmedValue(valor);
    v.replace(u'\'', QStringLiteral("''"));
    return v;
}
} // namespace

QStringList operators()
{
    // predicate recognises the first three by these exact names; the others go into the SQL as
    // they stand.
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString displayName(const QString &name)
{
    static const char *const known[] = {
        QT_TRANSLATE_NOOP("LookupStatement", "Iniciado"),  QT_TRANSLATE_NOOP("LookupStatement", "Finalizado"),
        QT_TRANSLATE_NOOP("LookupStatement", "Contendo"),  QT_TRANSLATE_NOOP("LookupStatement", "Código"),
        QT_TRANSLATE_NOOP("LookupStatement", "Descrição"), QT_TRANSLATE_NOOP("LookupStatement", "Número Câmara"),
    };
    // The table's entries are UTF-8 bytes, so the name is compared in that form. A name outside
    // the table, such as "<=", comes back unchanged.
    const QByteArray utf8 = name.toUtf8();
    for (const char *k : known)
        if (utf8 == k)
            return QCoreApplication::translate("LookupStatement", k);
    return name;
}

QString quotedName(const QString &name)
{
    QString inner = name;
    // A quotation mark inside the name is doubled so that it does not end the identifier: a"b
    // becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList build(const QString &sql, const QString &orderField)
{
    // Both markers are placed even without an ordering, because setCondition needs the second one
    // to know where the condition ends.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), WhereMarker, OrderByMarker};
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + quotedName(order));
    return lines;
}

QStringList buildAliased(const QString &sql)
{
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), WhereMarker, OrderByMarker};
}

void setCondition(QStringList &lines, const QString &condition)
{
    const qsizetype w = lastLine(lines, WhereMarker);
    const qsizetype o = lastLine(lines, OrderByMarker);
    if (w < 0 || o < w) {
        qWarning("LookupStatement: the WHERE and ORDER BY markers are missing or out of order");
        return;
    }
    // Drops the WHERE marker and any earlier condition, then puts the marker back with the new
    // one. After build the markers are at 3 and 4; the first call leaves them at 3 and 5, so the
    // next call removes two lines and conditions do not pile up.
    lines.remove(w, o - w);
    lines.insert(w, WhereMarker);
    lines.insert(w + 1, condition);
}

void setOrdering(QStringList &lines, const QString &field)
{
    const qsizetype o = lastLine(lines, OrderByMarker);
    // Everything from the marker on is the old ordering. If the marker is missing, the new
    // ordering is simply added at the end. The field must not be empty, as it is quoted unchecked.
    if (o >= 0)
        lines.remove(o, lines.size() - o);
    lines.append(OrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedName(field));
}

QString columnExpression(CaseOption option, const QString &column)
{
    switch (option) {
    case CaseOption::Maiusculas:
        return QStringLiteral("Upper(") + quotedName(column) + u')';
    case CaseOption::Minusculas:
        return QStringLiteral("Lower(") + quotedName(column) + u')';
    case CaseOption::Identico:
        break;
    }
    return quotedName(column);
}

QString caseValue(CaseOption option, const QString &text)
{
    if (option == CaseOption::Identico)
        return text;
    QString value = text;
    const bool upper = option == CaseOption::Maiusculas;
    // Shifts only the unaccented letters by 32, the distance between the cases, so "a" (97)
    // becomes "A" (65) and "ç" stays as typed.
    for (QChar &c : value) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return value;
}

QString predicate(const QString &operador, const QString &valor)
{
    const QString v = literalBody(valor);
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + v + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + v + QStringLiteral("' ");
    // The comparison operators are used verbatim, so operador must come from operators(). The
    // value is quoted even when it is a number: > and 5 give > '5'.
    return operador + QStringLiteral(" '") + v + QStringLiteral("' ");
}

QString condition(CaseOption option, const QString &column, const QString &operador, const QString &text)
{
    // Column and text get the same case option, so that they can match. With Maiusculas, column
    // DESCRICAO, Iniciado and "caixa" the result is WHERE Upper("DESCRICAO") LIKE 'CAIXA%'.
    return QStringLiteral("WHERE ") + columnExpression(option, column) + u' '
        + predicate(operador, caseValue(option, text));
}

} // namespace LookupStatement
