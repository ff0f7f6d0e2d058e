/*
 * Puts the ERP database behind Qt SQL's driver interface by wrapping an unnamed QSQLITE
 * connection, m_inner. After registerDriver has made the driver known, open checks the log files,
 * opens the inner connection, prepares it and logs the user on, reporting failures through
 * failOpen instead of exceptions. m_file remembers the opened path so that close can pair
 * connectionOpened with connectionClosed. The remaining calls go to the inner driver, and those
 * for transactions and subscriptions also copy its last error through relay.
 */
#include "erpsqldriver.h"

#include "connectionsetup.h"
#include "embeddeddatabase.h"
#include "logfiles.h"

#include "sql/errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

namespace ErpDb {

namespace {

// QSqlDatabase's constructor by driver name is protected: through it the inner
// connection is made without a name in Qt SQL's list of connections.
class UnnamedDatabase : public QSqlDatabase
{
public:
    explicit UnnamedDatabase(const QString &driver) : QSqlDatabase(driver) {}
};

struct InnerOptions
{
    QString connectOptions;
    bool readOnly = false;
};

// With ERPDB_BUSY_TIMEOUT_MS unset, an empty text becomes
// QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000. A caller's own timeout or read-only option is kept,
// and the latter also sets readOnly, which checkLogFiles and fileUri need.
InnerOptions innerOptions(const QString &given)
{
    InnerOptions result;
    QStringList options;
    bool busyTimeout = false;
    for (const QString &option : given.split(u';', Qt::SkipEmptyParts)) {
        const QString name = option.section(u'=', 0, 0).trimmed();
        // Skipped because it is put in front once, for every connection, below.
        if (name == QLatin1StringView("QSQLITE_OPEN_URI"))
            continue;
        busyTimeout = busyTimeout || name == QLatin1StringView("QSQLITE_BUSY_TIMEOUT");
        result.readOnly = result.readOnly || name == QLatin1StringView("QSQLITE_OPEN_READONLY");
        options.append(option.trimmed());
    }
    options.prepend(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!busyTimeout)
        options.append(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(OpenOptions().busyTimeoutMs));
    result.connectOptions = options.join(u';');
    return result;
}

// As QOCI reports it: the number of the ORA- code.
QString nativeCode(const QString &serverText)
{
    static const QRegularExpression code(QStringLiteral("^ORA-(\\d+)"));
    const QRegularExpressionMatch m = code.match(serverText);
    // toInt drops leading zeros: ORA-01017 gives 1017. A text without the prefix gives an empty
    // code.
    return m.hasMatch() ? QString::number(m.captured(1).toInt()) : QString();
}

} // namespace

void registerDriver()
{
    // The check makes repeated calls harmless; Qt SQL owns the creator it is given.
    if (!QSqlDatabase::drivers().contains(kDriverName))
        QSqlDatabase::registerSqlDriver(kDriverName, new QSqlDriverCreator<ErpSqlDriver>);
}

ErpSqlDriver::ErpSqlDriver(QObject *parent)
    : QSqlDriver(parent), m_inner(UnnamedDatabase(QStringLiteral("QSQLITE")))
{
    connect(inner(), &QSqlDriver::notification, this, &QSqlDriver::notification);
}

ErpSqlDriver::~ErpSqlDriver()
{
    close();
}

bool ErpSqlDriver::hasFeature(DriverFeature feature) const
{
    return inner()->hasFeature(feature);
}

bool ErpSqlDriver::open(const QString &db, const QString &user, const QString &password, const QString &, int,
                        const QString &connectOptions)
{
    // Closing first settles the old m_file before a new path overwrites it.
    if (isOpen())
        close();
    if (!m_inner.isValid())
        return failOpen(QSqlError(QStringLiteral("Driver not loaded"),
                                  QStringLiteral("O driver QSQLITE do Qt não está instalado."),
                                  QSqlError::ConnectionError));
    if (db.isEmpty())
        return failOpen(QSqlError(QStringLiteral("Error opening database"),
                                  QStringLiteral("O caminho do banco de dados não foi informado."),
                                  QSqlError::ConnectionError));
    const InnerOptions options = innerOptions(connectOptions);
    std::unique_ptr<QLockFile> checked;
    try {
        checked = Internal::checkLogFiles(db, options.readOnly);
    } catch (const Platform::Error &e) {
        return failOpen(QSqlError(QStringLiteral("Error opening database"), e.message(), QSqlError::ConnectionError));
    }
    Internal::configureEngine();
    m_inner.setDatabaseName(Internal::fileUri(db, options.readOnly));
    m_inner.setConnectOptions(options.connectOptions);
    if (!m_inner.open()) {
        // Taken before close, so that closing cannot replace the reason.
        const QSqlError error = m_inner.lastError();
        m_inner.close();
        return failOpen(error);
    }
    // From here on close() owes a connectionClosed call; the failures above return while m_file is
    // still empty.
    m_file = db;
    Internal::connectionOpened(m_file);
    // The lock has to last until connectionOpened has been told of the file; it is let go here so
    // that it is not held during preparation and logon.
    checked.reset();
    try {
        Internal::prepareConnection(m_inner);
        logOn(m_inner, user, password);
    } catch (const Platform::Error &e) {
        // close() clears the open error, so it must run before failOpen sets it.
        close();
        return failOpen(QSqlError(QStringLiteral("Unable to logon"), e.message(), QSqlError::ConnectionError,
                                  nativeCode(e.message())));
    } catch (const std::exception &) {
        // Nothing may be thrown through Qt SQL; a failure of any other kind has no text worth showing.
        close();
        return failOpen(QSqlError(QStringLiteral("Unable to logon"), QString(), QSqlError::ConnectionError));
    }
    setOpen(true);
    setOpenError(false);
    setLastError(QSqlError());
    return true;
}

bool ErpSqlDriver::failOpen(const QSqlError &error)
{
    setLastError(error);
    setOpenError(true);
    return false;
}

void ErpSqlDriver::close()
{
    m_inner.close();
    // Empty means no file is open, so the destructor can call close() after an earlier close
    // without a second connectionClosed.
    if (!m_file.isEmpty()) {
        Internal::connectionClosed(m_file);
        m_file.clear();
    }
    if (isOpen())
        setOpen(false);
    setOpenError(false);
}

QSqlResult *ErpSqlDriver::createResult() const
{
    // A result takes its precision policy from the driver it belongs to: the inner one.
    inner()->setNumericalPrecisionPolicy(numericalPrecisionPolicy());
    // The result belongs to the inner driver, so its statements run there and do not come back
    // through this class.
    return inner()->createResult();
}

QVariant ErpSqlDriver::handle() const
{
    // Hands out the inner SQLite connection's native handle, since this driver has none of its
    // own.
    return inner()->handle();
}

bool ErpSqlDriver::relay(bool succeeded)
{
    // The argument is evaluated before this body runs, so lastError already belongs to the call
    // just made. It is copied on success too, replacing an older error.
    setLastError(inner()->lastError());
    return succeeded;
}

bool ErpSqlDriver::beginTransaction()
{
    return relay(inner()->beginTransaction());
}

bool ErpSqlDriver::commitTransaction()
{
    return relay(inner()->commitTransaction());
}

bool ErpSqlDriver::rollbackTransaction()
{
    return relay(inner()->rollbackTransaction());
}

QStringList ErpSqlDriver::tables(QSql::TableType type) const
{
    // A const method cannot call setLastError, so the lookups pass on the inner answer without
    // relay.
    return inner()->tables(type);
}

QSqlIndex ErpSqlDriver::primaryIndex(const QString &tableName) const
{
    return inner()->primaryIndex(tableName);
}

QSqlRecord ErpSqlDriver::record(const QString &tableName) const
{
    return inner()->record(tableName);
}

QString ErpSqlDriver::formatValue(const QSqlField &field, bool trimStrings) const
{
    // Formatting, quoting and statement text come from the inner driver, so the SQL built for this
    // connection follows SQLite's rules.
    return inner()->formatValue(field, trimStrings);
}

QString ErpSqlDriver::escapeIdentifier(const QString &identifier, IdentifierType type) const
{
    return inner()->escapeIdentifier(identifier, type);
}

bool ErpSqlDriver::isIdentifierEscaped(const QString &identifier, IdentifierType type) const
{
    return inner()->isIdentifierEscaped(identifier, type);
}

QString ErpSqlDriver::stripDelimiters(const QString &identifier, IdentifierType type) const
{
    return inner()->stripDelimiters(identifier, type);
}

QString ErpSqlDriver::sqlStatement(StatementType type, const QString &tableName, const QSqlRecord &rec,
                                   bool preparedStatement) const
{
    return inner()->sqlStatement(type, tableName, rec, preparedStatement);
}

int ErpSqlDriver::maximumIdentifierLength(IdentifierType type) const
{
    return inner()->maximumIdentifierLength(type);
}

bool ErpSqlDriver::subscribeToNotification(const QString &name)
{
    return relay(inner()->subscribeToNotification(name));
}

bool ErpSqlDriver::unsubscribeFromNotification(const QString &name)
{
    return relay(inner()->unsubscribeFromNotification(name));
}

QStringList ErpSqlDriver::subscribedToNotifications() const
{
    // Subscriptions are made on the inner driver, so the list is read from there too.
    return inner()->subscribedToNotifications();
}

bool ErpSqlDriver::cancelQuery()
{
    return inner()->cancelQuery();
}

} // namespace ErpDb
