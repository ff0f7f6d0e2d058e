/*
 * Moves the host's session parameters out of database rows into text and works on that text:
 * splitting it into lines, reading the language number from the resulting parameters, and masking
 * secrets before lines are displayed.
 */
#include "handover.h"

#include "sql/connection.h"
#include "sql/query.h"

#include <QRegularExpression>

namespace Session {

QString Pr_CarregaParametrosSessao(const QString &alias)
{
    static const QString prefix = QStringLiteral("*BDE*");
    QString text;
    {
        // The inner scope ends the reading query before the delete is prepared on the same alias.
        // A failure while reading therefore leaves the rows in the table.
        Platform::Query read(alias);
        read.setSql(QStringLiteral("select * from torvi.torvi_session where name like '*BDE*%' order by n_value"));
        read.open();
        for (bool more = read.first(); more; more = read.next()) {
            QString name = read.field(QStringLiteral("NAME")).asString();
            name.remove(prefix, Qt::CaseSensitive);
            text += name + u'=' + read.field(QStringLiteral("C_VALUE")).asString() + u'\n';
        }
    }
    Platform::Query remove(alias);
    remove.setSql(QStringLiteral("delete torvi.torvi_session where name like '*BDE*%'"));
    remove.exec();
    return text;
}

QStringList linesOf(const QString &text)
{
    // CR LF stands first so that the pair counts as one break and not as two with an empty line
    // between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int languageOf(const Platform::Connection &connection)
{
    bool whole = false;
    // An empty text or "2.5" leaves whole false, which selects language 1.
    const int language = connection.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&whole);
    return whole ? language : 1;
}

QStringList displayableLines(const QStringList &lines)
{
    // Hand-over lines may carry a password; it must never reach a log or a screen.
    static const QRegularExpression secret(QStringLiteral("PASSWORD|PASSWD|PWD|SENHA|SECRET"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Only the part before "=" is tested: "PASSWORD=abc" becomes "PASSWORD=*****", while
        // "NOTE=PWD" is shown as it is.
        if (eq >= 0 && line.left(eq).contains(secret))
            shown.append(line.left(eq + 1) + QStringLiteral("*****"));
        else
            shown.append(line);
    }
    return shown;
}

} // namespace Session
