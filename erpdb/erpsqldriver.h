#pragma once

#include <QSqlDatabase>
#include <QSqlDriver>

// The embedded ERP database as a Qt SQL driver, so that code which must not link
// erpdb (the plug-in) can log on to it with a user and a password as it would to
// the server: QSqlDatabase::addDatabase("QERPSQLITE", name), setDatabaseName(the
// path of erp.db), open(user, password). The host registers it in its process.
namespace ErpDb {

inline constexpr QLatin1StringView kDriverName("QERPSQLITE");

// Registers the driver with Qt SQL under kDriverName; later calls do nothing.
void registerDriver();

// Opens the file with Qt's QSQLITE driver inside and hands everything else to it,
// so that QSqlQuery, the results' sqlite3 handles and the SQLite dialect adapter
// work unchanged. open() prepares the connection as ErpDb::open does and proves
// the user's password (ErpDb::logOn); a refusal fails the open with the server's
// text as databaseText ("ORA-01017: invalid username/password; logon denied"),
// the password in no error and kept nowhere. dbmsType() stays UnknownDbms: only
// Qt's own drivers can set it; the results come from the inner driver and say SQLite.
class ErpSqlDriver : public QSqlDriver
{
    Q_OBJECT

public:
    explicit ErpSqlDriver(QObject *parent = nullptr);
    ~ErpSqlDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host, int port,
              const QString &connectOptions) override;
    void close() override;
    QSqlResult *createResult() const override;
    QVariant handle() const override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    QStringList tables(QSql::TableType type) const override;
    QSqlIndex primaryIndex(const QString &tableName) const override;
    QSqlRecord record(const QString &tableName) const override;
    QString formatValue(const QSqlField &field, bool trimStrings) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    bool isIdentifierEscaped(const QString &identifier, IdentifierType type) const override;
    QString stripDelimiters(const QString &identifier, IdentifierType type) const override;
    QString sqlStatement(StatementType type, const QString &tableName, const QSqlRecord &rec,
                         bool preparedStatement) const override;
    int maximumIdentifierLength(IdentifierType type) const override;

    bool subscribeToNotification(const QString &name) override;
    bool unsubscribeFromNotification(const QString &name) override;
    QStringList subscribedToNotifications() const override;

public slots:
    bool cancelQuery() override;

private:
    QSqlDriver *inner() const { return m_inner.driver(); }
    bool relay(bool succeeded);
    bool failOpen(const QSqlError &error);

    // Never registered by name: removing a named connection from a driver's
    // destructor would deadlock inside QSqlDatabase::removeDatabase.
    QSqlDatabase m_inner;
    QString m_file; // while m_inner is open
};

} // namespace ErpDb
