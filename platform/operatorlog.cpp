/*
 * Writes operator messages to one logging category, each folded onto a single line.
 */
#include "operatorlog.h"

#include <QStringList>

namespace Platform {

Q_LOGGING_CATEGORY(lcOperator, "enderecamentocaixa.operator", QtInfoMsg)

namespace OperatorLog {

namespace {

// Carriage returns count as line ends and empty lines are dropped: "a\r\n\r\nb" becomes "a / b".
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return line.split(u'\n', Qt::SkipEmptyParts).join(QLatin1String(" / "));
}

} // namespace

void warning(const char *what, const QString &text)
{
    // Without noquote, the QString would be printed quoted and escaped.
    qCWarning(lcOperator).noquote().nospace() << what << ": " << oneLine(text);
}

void info(const char *what, const QString &text)
{
    qCInfo(lcOperator).noquote().nospace() << what << ": " << oneLine(text);
}

} // namespace OperatorLog

} // namespace Platform
