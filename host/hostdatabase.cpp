/*
 * Opens the ERP database, from a folder or on a server, and keeps it registered with Qt SQL under
 * one connection name. A Platform::Connection then adopts that name under the alias Host, through
 * which the queries for counts, company and hand-over rows run. One of the two open methods must
 * therefore come first, then logOn, then handOver. Opening also writes an aliases file, where
 * needed, so that connections made elsewhere in the process find the same database.
 */
#include "hostdatabase.h"

#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/erpsqldriver.h"

#include "sql/connection.h"
#include "sql/databasealiases.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Host {

namespace {

const QString kAlias = QStringLiteral("Host");
// One seed: every demo database is the same plant.
constexpr quint32 kDemoSeed = 20240601;

// For queries that return exactly one row, as count(*) does even on an empty table. The alias must
// have been adopted before.
int countOf(const QString &sql)
{
    Platform::Query q(kAlias);
    q.setSql(sql);
    q.open();
    return int(q.field(0).asInteger());
}

} // namespace

HostDatabase::HostDatabase(QString connectionName) : m_connectionName(std::move(connectionName)) {}

HostDatabase::~HostDatabase()
{
    close();
}

bool HostDatabase::open(const QString &folder)
{
    close();
    m_folder = folder;
    // Forgets an earlier server, or isServer and filePath would still describe it.
    m_server.reset();
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = m_connectionName;
    QSqlDatabase database = ErpDb::open(options);
    // The file itself: the connection's own name is a URI that the alias's driver would take for a path.
    describeWorkstationAlias({{QStringLiteral("Driver"), QString(ErpDb::kDriverName)},
                              {QStringLiteral("Database"), QDir(folder).absoluteFilePath(QStringLiteral("erp.db"))}});
    m_connection = std::make_unique<Platform::Connection>(kAlias);
    m_connection->adopt(m_connectionName);
    // One company is enough to count as filled: the data is then left untouched, and the demo
    // plant goes only into a database with none.
    if (countOf(QStringLiteral("select count(*) from torvi_fis.empresa")) > 0)
        return false;
    ErpDb::generateDemoPlant(database, ErpDb::PlantSize::demo(), kDemoSeed);
    // The dialect learns the tables when it adopts.
    m_connection->adopt(m_connectionName);
    return true;
}

void HostDatabase::openServer(const ErpDb::ServerOptions &server, const QString &workFolder, bool describeAlias)
{
    close();
    m_folder = workFolder;
    m_server = server;
    // Only the stored copy loses its password. The connection below is opened with the parameter,
    // which still has it.
    m_server->password.clear();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(workFolder))
        throw Platform::Error(QStringLiteral("cannot create the folder %1").arg(workFolder));
    ErpDb::OpenOptions options;
    options.server = server;
    options.connectionName = m_connectionName;
    options.createIfMissing = false;
    QSqlDatabase database = ErpDb::open(options);
    m_connection = std::make_unique<Platform::Connection>(kAlias);
    m_connection->adopt(m_connectionName);
    if (!describeAlias)
        return;
    // The approval login's own connection reaches the same server as the user it proves.
    QSqlQuery prefix(database);
    // A call that runs but yields no row is treated as a failure too.
    if (!prefix.exec(QStringLiteral("SELECT torvi.prefixo_papel()")) || !prefix.next())
        throw Platform::DatabaseError(prefix.lastError().text());
    // Neither user nor password is written to the file. Host and RolePrefix are added only when
    // they have a value, so an absent key means unset.
    QList<QPair<QString, QString>> values{{QStringLiteral("Driver"), QStringLiteral("QPSQL")},
                                          {QStringLiteral("Database"), server.database},
                                          {QStringLiteral("Port"), QString::number(server.port)}};
    if (!server.host.isEmpty())
        values.append({QStringLiteral("Host"), server.host});
    if (const QString text = prefix.value(0).toString(); !text.isEmpty())
        values.append({QStringLiteral("RolePrefix"), text});
    describeWorkstationAlias(values);
}

void HostDatabase::describeWorkstationAlias(const QList<QPair<QString, QString>> &values)
{
    // A workstation configured by its administrator keeps its own file.
    if (!qEnvironmentVariableIsEmpty(Platform::DatabaseAliases::kFileVariable))
        return;
    const QString path = QDir(m_folder).filePath(QStringLiteral("aliases.ini"));
    QSettings aliases(path, QSettings::IniFormat);
    // Clears the whole group first, so that keys of an earlier run do not survive: a Port or
    // RolePrefix left by a server would otherwise stay beside the embedded driver.
    aliases.remove(QStringLiteral("Data_Base"));
    aliases.beginGroup(QStringLiteral("Data_Base"));
    for (const auto &[key, value] : values)
        aliases.setValue(key, value);
    aliases.endGroup();
    // Writes the file now and updates the status tested below; QSettings would otherwise write
    // later, after the library may have read it.
    aliases.sync();
    // Without it the library would look for the alias elsewhere and find none.
    if (aliases.status() != QSettings::NoError)
        throw Platform::Error(QStringLiteral("the aliases file %1 could not be written").arg(path));
    // Set only once the file is known to be written. From then on the check at the top ends later
    // calls, so this process keeps the first file.
    qputenv(Platform::DatabaseAliases::kFileVariable, QFile::encodeName(path));
}

HostDatabase::Counts HostDatabase::counts()
{
    Counts c;
    c.companies = countOf(QStringLiteral("select count(*) from torvi_fis.empresa"));
    c.chambers = countOf(QStringLiteral("select count(*) from torvi_mat.camara"));
    c.addresses = countOf(QStringLiteral("select count(*) from torvi_mat.endereco_almoxarifado"));
    c.boxes = countOf(QStringLiteral("select count(*) from torvi_pcp.lote_entrada"));
    c.openAddressings =
        countOf(QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa where data_saida is null"));
    c.users = countOf(QStringLiteral("select count(*) from torvi.usuario_banco"));
    return c;
}

void HostDatabase::logOn(const QString &user, const QString &password, int company)
{
    // false keeps Qt from opening a closed connection by itself. The company is set only after the
    // password is accepted, since a refusal throws past it.
    ErpDb::logOn(QSqlDatabase::database(m_connectionName, false), user, password);
    Platform::Query setCompany(kAlias);
    setCompany.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(:empresa); END;"));
    setCompany.setFloat(QStringLiteral("empresa"), company);
    setCompany.exec();
}

void HostDatabase::handOver(const QList<QPair<QString, QString>> &params)
{
    // The delete and all inserts are committed together, so a reader does not find the old rows
    // gone and the new ones half written.
    Platform::TransactionGuard transaction(*m_connection);
    Platform::Query stale(kAlias);
    // Asterisks are plain characters in LIKE; only the percent sign is a wildcard, so this matches
    // names that begin with *BDE*.
    stale.setSql(QStringLiteral("delete torvi.torvi_session where name like '*BDE*%'"));
    stale.exec();
    Platform::Query insert(kAlias);
    insert.setSql(QStringLiteral("insert into torvi.torvi_session (name, c_value, n_value) values (:name, :value, :n)"));
    // Numbers the rows from 1 in list order, as a table keeps no order of its own.
    int n = 0;
    for (const auto &[name, value] : params) {
        insert.setText(QStringLiteral("name"), QStringLiteral("*BDE*") + name);
        insert.setText(QStringLiteral("value"), value);
        insert.setInteger(QStringLiteral("n"), ++n);
        insert.exec();
    }
    transaction.commit();
}

QString HostDatabase::alias()
{
    return kAlias;
}

QString HostDatabase::filePath() const
{
    if (m_server)
        return ErpDb::serverUrl(*m_server);
    return QDir(m_folder).absoluteFilePath(QStringLiteral("erp.db"));
}

bool HostDatabase::isOpen() const
{
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

void HostDatabase::close()
{
    // The Platform connection must go first, because Qt warns when a connection is removed while
    // still in use. The contains test makes a second close harmless, as when the destructor
    // follows an explicit one. Folder and server stay set, so filePath still answers.
    m_connection.reset();
    if (QSqlDatabase::contains(m_connectionName))
        ErpDb::close(m_connectionName);
}

} // namespace Host
