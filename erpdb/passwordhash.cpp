/*
 * Turns a password into a salt and a self-describing hash text, and later checks a password by
 * deriving the key again from the stored salt and iteration count. Both directions go through
 * derive, so stored hashes stay usable only while its digest, key length and the password's UTF-8
 * encoding are left as they are.
 */
#include "passwordhash.h"

#include <QByteArray>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace ErpDb::PasswordHash {

namespace {

constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kMaxIterations = 10000000; // refuses a stored count that would hang the logon
constexpr QLatin1StringView kScheme("pbkdf2-sha256");
constexpr int kKeyBytes = 32; // one SHA-256 block

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations, kKeyBytes);
}

// Takes as long for a near miss as for a far one.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // The loop indexes both arrays by the length of a, so a shorter b would be read past its end.
    if (a.size() != b.size())
        return false;
    char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff = char(diff | (a[i] ^ b[i]));
    return diff == 0;
}

} // namespace

Stored make(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = derive(password.toUtf8(), salt, kIterations);
    return {QString::fromLatin1(salt.toBase64()),
            QStringLiteral("%1$%2$%3").arg(kScheme).arg(kIterations).arg(QString::fromLatin1(key.toBase64()))};
}

bool matches(const QString &password, const QString &salt, const QString &hash)
{
    const QStringList parts = hash.split(u'$');
    if (parts.size() != 3 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Runs before derive, because the stored count decides how long the derivation takes: 0,
    // 10000001 and a number too large for int all give false.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray key = derive(password.toUtf8(), QByteArray::fromBase64(salt.toLatin1()), iterations);
    return sameBytes(key, expected);
}

} // namespace ErpDb::PasswordHash
