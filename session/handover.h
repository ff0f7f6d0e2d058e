#pragma once

#include <QString>
#include <QStringList>

namespace Platform {
class Connection;
}

// The host's connection parameters travel as rows of torvi.torvi_session, each name
// prefixed with "*BDE*", written by the host before it calls DBSync.
namespace Session {

// Reads the hand-over rows on the connection of that alias as NAME=VALUE lines, each
// followed by a line break, and deletes them (in the connection's commit mode).
// Failures of the statements are raised unchanged. Called by DBSync only.
QString Pr_CarregaParametrosSessao(const QString &alias = QStringLiteral("Data_Base"));

// The lines of a text as a list (CR LF, CR or LF ends a line; no trailing empty line).
QStringList linesOf(const QString &text);

// LANGUAGE of the parameter list as a whole number; 1 when missing or not whole.
int languageOf(const Platform::Connection &connection);

// The lines as they may be shown or logged: the value of a secret is hidden.
QStringList displayableLines(const QStringList &lines);

} // namespace Session
