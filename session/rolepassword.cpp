/*
 * Works out the role's password anew at each call: the environment variable first, then the
 * settings file, then a check of the characters before it may go into a statement. The file is the
 * one kept in process-wide state, if set, else the result of a search through the configuration
 * folders.
 */
#include "rolepassword.h"

#include "sql/errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGlobalStatic>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace Session::RolePassword {

namespace {

constexpr QLatin1StringView kRelativePath("enderecamento/enderecamentocaixa.ini");

struct State
{
    QString filePath;
};
Q_GLOBAL_STATIC(State, state)

QString fromFile()
{
    const QString path = filePath();
    // A missing file counts as "no password here" and not as an error, so configured reports both
    // sources together.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QSettings settings(path, QSettings::IniFormat);
    // Tested before the value is read; otherwise a malformed file would look like one without a
    // password.
    if (settings.status() != QSettings::NoError)
        throw Platform::DatabaseError(
            QCoreApplication::translate("Session", "O arquivo de configuração \"%1\" não pôde ser lido.").arg(path));
    return settings.value(QStringLiteral("Database/RolePassword")).toString().trimmed();
}

} // namespace

QString filePath()
{
    if (!state()->filePath.isEmpty())
        return state()->filePath;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QString(kRelativePath));
}

void setFilePath(const QString &path)
{
    state()->filePath = path;
}

QString configured()
{
    // A variable holding only blanks counts as unset, and the file is tried.
    QString password = qEnvironmentVariable(kVariable).trimmed();
    if (password.isEmpty())
        password = fromFile();
    if (password.isEmpty())
        throw Platform::DatabaseError(
            QCoreApplication::translate("Session",
                                        "A senha do papel TORVI_USER não está configurada (variável %1 ou arquivo %2).")
                .arg(QLatin1StringView(kVariable), QString(kRelativePath)));
    // Oracle takes it unquoted after IDENTIFIED BY; anything else could change the statement.
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_$#]+$"));
    // Applied whichever source supplied the password: "Ab$1" passes, "a b" and "a;b" throw.
    if (!plainWord.match(password).hasMatch())
        throw Platform::DatabaseError(QCoreApplication::translate(
            "Session", "A senha do papel TORVI_USER configurada contém caracteres não permitidos."));
    return password;
}

} // namespace Session::RolePassword
