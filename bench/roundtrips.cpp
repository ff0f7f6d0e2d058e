#include "bench/roundtrips.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace Bench {

RoundTrips::RoundTrips(const QSqlDatabase &database)
{
    if (database.driverName() != QLatin1StringView("QPSQL"))
        return;
    const QVariant handle = database.driver()->handle();
    // The driver's handle, by the name Qt registered libpq's type under.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return;
    m_connection = *static_cast<PGconn *const *>(handle.data());
    m_trace = std::tmpfile();
    if (!m_trace || !m_connection) {
        m_connection = nullptr;
        return;
    }
    PQtrace(static_cast<PGconn *>(m_connection), m_trace);
    PQsetTraceFlags(static_cast<PGconn *>(m_connection), PQTRACE_SUPPRESS_TIMESTAMPS);
}

RoundTrips::~RoundTrips()
{
    if (m_connection)
        PQuntrace(static_cast<PGconn *>(m_connection));
    if (m_trace)
        std::fclose(m_trace);
}

int RoundTrips::take()
{
    if (!m_trace)
        return 0;
    std::fflush(m_trace);
    std::fseek(m_trace, m_read, SEEK_SET);
    int trips = 0;
    char line[512];
    // "F\t<length>\t<message>\t...": the frontend's messages; a line longer than the
    // buffer goes on in the next read, which starts with no "F\t".
    bool atLineStart = true;
    while (std::fgets(line, sizeof line, m_trace)) {
        const QByteArray text(line);
        if (atLineStart && text.startsWith("F\t")) {
            const QList<QByteArray> fields = text.split('\t');
            if (fields.size() > 2 && (fields.at(2).trimmed() == "Query" || fields.at(2).trimmed() == "Sync"))
                ++trips;
        }
        atLineStart = text.endsWith('\n');
    }
    m_read = std::ftell(m_trace);
    std::fseek(m_trace, 0, SEEK_END);
    return trips;
}

} // namespace Bench
