#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace Platform {

// A failure with a text meant for the operator (Portuguese, as the system words it).
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Any failure of the database: the message is the server's own text, unchanged.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// Ends the current event after the screen has shown its own message; nobody reports it.
class SilentAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "silent abort"; }
};

} // namespace Platform
