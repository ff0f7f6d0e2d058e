#pragma once

#include <QLoggingCategory>
#include <QString>

namespace Platform {

// What the operator is shown, kept for whoever reads the shift's history afterwards
// (a redirected stderr, the desktop session's journal): "enderecamentocaixa.operator".
// Errors and refusals at warning level, the other messages at info level; debug off
// unless QT_LOGGING_RULES enables it. A text given here is never a secret.
Q_DECLARE_LOGGING_CATEGORY(lcOperator)

namespace OperatorLog {

// One line per entry, so that a reader can grep it: the lines of text joined by " / ".
void warning(const char *what, const QString &text);
void info(const char *what, const QString &text);

} // namespace OperatorLog

} // namespace Platform
