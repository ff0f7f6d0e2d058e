#pragma once

// The round trips a connection to the server makes: libpq's own trace of the protocol's
// messages (PQtrace), of which each simple query and each Sync of the extended protocol
// waits for the server's answer.

#include <QSqlDatabase>

#include <cstdio>

namespace Bench {

class RoundTrips
{
public:
    // Nothing is counted on a connection that is not the server's (QPSQL).
    explicit RoundTrips(const QSqlDatabase &database);
    ~RoundTrips();
    RoundTrips(const RoundTrips &) = delete;
    RoundTrips &operator=(const RoundTrips &) = delete;

    bool counting() const { return m_trace != nullptr; }
    // The round trips since the last call.
    int take();

private:
    void *m_connection = nullptr;
    std::FILE *m_trace = nullptr;
    long m_read = 0;
};

} // namespace Bench
