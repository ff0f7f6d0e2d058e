#pragma once

#include <QString>

// Salted, slow hashes of the embedded database's passwords (users and roles):
// PBKDF2 with HMAC-SHA-256 (RFC 8018, Qt Network's QPasswordDigestor), a random
// 16-byte salt per password. Stored as the salt (base64) and
// "pbkdf2-sha256$<iterations>$<derived key, base64>", so the iteration count can
// grow without invalidating stored hashes.
namespace ErpDb::PasswordHash {

struct Stored
{
    QString salt;
    QString hash;
};

Stored make(const QString &password);

// False for a wrong password and for a hash in a form it does not know.
bool matches(const QString &password, const QString &salt, const QString &hash);

} // namespace ErpDb::PasswordHash
