// The demo plant holds every kind of row the screens read, consistently, and the
// same seed gives the same plant.
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "sql/sqlite/sqlitefunctions.h"
#include "support/erptestdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ErpDb;

namespace {

// A fixed day in place of the clock, so that a plant built with the same size and seed can be
// compared with another built later. The 14:00 and 05:30 moments used further down are times on
// this same day.
const QDate kToday(2026, 12, 15);
// What firstValue returns for an empty result. It is distinct from an empty string, so a test can
// expect "no row" as an answer of its own and not mistake it for a row holding an empty value.
const QString kNoRow = QStringLiteral("<nenhuma linha>");

// A database of its own, filled with a plant, and a library connection adopting it
// under alias: an embedded file, or on the server (TestEngine) a database whose users
// are roles of its own.
class Plant
{
public:
    // Makes an empty database, opens it, notes its state, fills it, and only then lets the library
    // connection in. Two names are in play: Platform::Query finds the plant by alias, such as
    // "Demo", while Qt knows the same connection as "plant-Demo". The default today keeps plants
    // comparable, since a different day would be a second difference beside the seed.
    Plant(const QString &alias, const PlantSize &size, quint32 seed, QDate today = kToday)
        : m_name(QStringLiteral("plant-") + alias)
    {
        OpenOptions options;
        if (ErpTestDatabase::onServer()) {
            // The call also fills in the role prefix. Database name and prefix are both kept,
            // because the destructor needs the pair to drop the database with its roles.
            m_serverDatabase = ErpTestDatabase::serverDatabaseWithoutUsers(&m_rolePrefix);
            options.server = ErpTestDatabase::serverOptions(m_serverDatabase);
        } else {
            // Each embedded plant works on its own copy of the template, so rows written by one
            // test do not show up in another.
            QFile::copy(QDir(emptyDatabaseFolder()).filePath(QStringLiteral("erp.db")),
                        m_dir.filePath(QStringLiteral("erp.db")));
            options.folder = m_dir.path();
        }
        options.connectionName = m_name;
        // The database exists by now, as a copied file or on the server, so open is asked not to
        // create one.
        options.createIfMissing = false;
        QSqlDatabase db = ErpDb::open(options);
        if (!ErpTestDatabase::onServer()) {
            foreignKeysBefore = pragma(QStringLiteral("foreign_keys"));
            cacheBefore = pragma(QStringLiteral("cache_size"));
        }
        // Must come before generateDemoPlant: schemaAndTriggerSurviveGeneration compares this text
        // with the schema after the load.
        schemaBefore = schema();
        summary = generateDemoPlant(db, size, seed, today);
        // The library connection takes over the already open Qt connection by its name, so
        // Platform::Query and the raw QSqlDatabase calls of this class work on the same database.
        connection = std::make_unique<Platform::Connection>(alias);
        connection->adopt(m_name);
    }

    // Takes things down in the reverse order of the constructor. The members go after this body
    // has run, so the temporary folder is removed once the database file in it has been closed.
    ~Plant()
    {
        // The adopting connection has to go first, while the Qt connection it was given still
        // exists.
        connection.reset();
        ErpDb::close(m_name);
        // The name stays empty in an embedded run, where the temporary folder is all there is to
        // remove.
        if (!m_serverDatabase.isEmpty())
            ErpTestDatabase::dropServerDatabase(m_serverDatabase, m_rolePrefix);
    }

    // The second argument stops Qt from opening the connection as a side effect of looking it up.
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    sqlite3 *handle() const { return Platform::Sqlite::handle(database()); }

    // The embedded file's own settings.
    QVariant pragma(const QString &name) const
    {
        return Platform::Sqlite::execute(handle(), QStringLiteral("PRAGMA ") + name);
    }

    // Each row names a table, a row and the parent it misses. A server checks every key
    // as the row goes in: it has none to name.
    QStringList foreignKeyViolations() const
    {
        if (ErpTestDatabase::onServer())
            return {};
        Platform::Sqlite::Statement check(handle(), QStringLiteral("PRAGMA foreign_key_check"));
        QStringList violations;
        while (check.step())
            violations.append(check.column(0).toString() + u' ' + check.column(1).toString() + u' '
                              + check.column(2).toString());
        return violations;
    }

    // Returns the first column of the result as text, in the order the statement gives.
    QStringList serverRows(const QString &sql) const
    {
        QSqlQuery q(database());
        // Ends the run instead of returning an empty list. Two failed reads would otherwise
        // compare as equal, and the schema and digest tests would pass without having looked at
        // anything.
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QStringList rows;
        while (q.next())
            rows.append(q.value(0).toString());
        return rows;
    }

    // Gives the schema as one sorted text, so that two states can be compared with a plain string
    // comparison. The ORDER BY in both branches matters: without it the same objects could come
    // back in another order and look like a change.
    QString schema() const
    {
        if (ErpTestDatabase::onServer()) {
            // Tables and views, indexes and triggers of the ERP's schemas, as the server writes them.
            return serverRows(QStringLiteral(
                       "SELECT format('%s %s.%s %s', c.relkind, n.nspname, c.relname, pg_get_indexdef(c.oid)) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname LIKE 'torvi%' AND c.relkind IN ('r', 'v', 'i', 'S') "
                       "UNION ALL SELECT format('trigger %s', pg_get_triggerdef(g.oid)) FROM pg_trigger g "
                       "JOIN pg_class c ON c.oid = g.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname LIKE 'torvi%' AND NOT g.tgisinternal ORDER BY 1"))
                .join(u'\n');
        }
        // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE constraints have a null
        // sql column. Joining null with || gives null, so without IFNULL the whole line of such an
        // index would be lost from the comparison.
        Platform::Sqlite::Statement objects(handle(), QStringLiteral(
            "SELECT type || ' ' || name || ' ' || tbl_name || ' ' || IFNULL(sql, '') FROM sqlite_master "
            "WHERE name NOT LIKE 'sqlite_stat%' ORDER BY name")); // statistics are data, not schema
        QStringList lines;
        while (objects.step())
            lines.append(objects.column(0).toString());
        return lines.join(u'\n');
    }

    // Every row of the plant's tables, but the salted hashes of users and roles (random salts).
    QByteArray digest() const
    {
        // Two plants with equal rows give equal digests, which is how seedDecidesTheRows compares
        // them. That needs a fixed order of tables and rows and the omission of values that differ
        // from run to run. The digests of the two engines are built differently and cannot be
        // compared with each other.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (ErpTestDatabase::onServer()) {
            // The names are sorted so that the tables enter the hash in the same order for each
            // plant. The tables with salted hashes are left out because their contents differ even
            // for the same seed.
            const QStringList tables = serverRows(QStringLiteral(
                "SELECT format('%s.%s', table_schema, table_name) FROM information_schema.tables WHERE table_type = 'BASE TABLE' "
                "AND table_schema LIKE 'torvi%' AND table_name NOT IN ('usuario_banco', 'papel_banco', 'clausula_in_sessao') "
                "ORDER BY 1"));
            for (const QString &table : tables) {
                // The table's name goes into the hash too, so the same rows under another table
                // give another digest.
                hash.addData(table.toUtf8());
                // The cast turns a whole row into one text, and sorting by that text gives a fixed
                // order, since PostgreSQL promises none without ORDER BY.
                for (const QString &row : serverRows(QStringLiteral("SELECT t::text FROM %1 t ORDER BY 1").arg(table)))
                    hash.addData(row.toUtf8() + '|');
            }
            return hash.result().toHex();
        }
        // The embedded file has no schemas, so a table carries its schema in its name:
        // torvi.usuario_banco is torvi__usuario_banco here. The pattern sqlite% leaves out
        // SQLite's internal tables, such as its statistics.
        Platform::Sqlite::Statement tables(handle(), QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
            "AND lower(name) NOT IN ('torvi__usuario_banco', 'torvi__papel_banco') ORDER BY name"));
        while (tables.step()) {
            const QString table = tables.column(0).toString();
            // The rowid gives a repeatable order. The table's name is put into the text because an
            // identifier cannot be bound as a parameter.
            Platform::Sqlite::Statement rows(handle(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            hash.addData(table.toUtf8());
            while (rows.step()) {
                for (int c = 0; c < rows.columnCount(); ++c) {
                    const QVariant v = rows.column(c);
                    // The type goes in with the value, so the number 1 and the text "1" hash
                    // differently, as do null and an empty string. The closing bar keeps
                    // neighbours apart: without it the columns "1" and "23" could read the same as
                    // "12" and "3".
                    hash.addData(QByteArray::number(v.typeId()) + ':' + v.toString().toUtf8() + '|');
                }
            }
        }
        return hash.result().toHex();
    }

    // The generator's own account of what it made: ids, codes and counts of the showcase rows. The
    // tests take their parameters from it, so they need not know which ids the generator handed
    // out.
    PlantSummary summary;
    QString schemaBefore;
    QVariant foreignKeysBefore;
    QVariant cacheBefore;
    std::unique_ptr<Platform::Connection> connection;

private:
    // Creating a database hashes the role's password, slow on purpose: once per run.
    static QString emptyDatabaseFolder()
    {
        // Static, so the template outlives the single plants and is removed when the program ends.
        static QTemporaryDir folder;
        // The initialiser of a static local runs at the first call only. The template is therefore
        // built by the first embedded plant, and later plants just receive the folder's path.
        static const bool built = [] {
            OpenOptions options;
            options.folder = folder.path();
            options.connectionName = QStringLiteral("plant-template");
            ErpDb::open(options);
            // Closed before the path is handed out, so that plants copy a file no connection is
            // still working on.
            ErpDb::close(options.connectionName);
            return true;
        }();
        Q_UNUSED(built);
        return folder.path();
    }

    // Holds the embedded database file and stays empty on a server. QTemporaryDir deletes its
    // folder when it is destroyed.
    QTemporaryDir m_dir;
    QString m_name;
    // Empty in an embedded run; the destructor uses this to decide whether there is a server
    // database to drop.
    QString m_serverDatabase;
    QString m_rolePrefix;
};

// The first column of the first row; a failure comes back as its message, so that
// the comparison shows it.
QString firstValue(const QString &alias, const QString &sql, const QVariantMap &params)
{
    // Only library errors become text. Since such a text starts with "erro: ", it matches neither
    // a count nor kNoRow, and the failing comparison prints the reason.
    try {
        Platform::Query q(alias);
        q.setSql(sql);
        // Parameter names come without the colon. The statement is set first, then its parameters,
        // and open runs it.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        // Being at the end directly after open means that the result is empty. Further rows are
        // ignored, so a statement that can return several needs an ORDER BY to have a definite
        // answer.
        return q.eof() ? kNoRow : q.field(0).asString();
    } catch (const Platform::Error &e) {
        return QStringLiteral("erro: ") + e.message();
    }
}

// Results are compared as text, so expected ids have to be turned into text as well.
QString id(qint64 value)
{
    return QString::number(value);
}

// The block rule's statement: the newest block record of a blocked address.
const char kBlockRule[] =
    "select * from (select mb.descricao, h.observacao motivo_bloqueio, h.data, h.tipo "
    "from torvi_mat.endereco_almoxarifado e, torvi_mat.historico_bloqueio_endereco h, "
    "torvi_mat.motivo_bloqueio_endereco mb "
    "where e.id_endereco_almoxarifado = h.id_endereco_almoxarifado "
    "and h.id_motivo_bloqueio_endereco = mb.id_motivo_bloqueio_endereco "
    "and h.tipo = 'B' and e.situacao = 'B' and e.id_endereco_almoxarifado = :id_endereco_almoxarifado "
    "order by h.data desc) where rownum = 1";

// The reading's box row: unshipped, latest production date, newest id first.
const char kBoxRow[] =
    "select id_lote_entrada from torvi_pcp.lote_entrada where numero_caixa = :numero_caixa and expedido = 0 "
    "and data_producao = (select max(data_producao) from torvi_pcp.lote_entrada "
    "where numero_caixa = :numero_caixa and expedido = 0) order by id_lote_entrada desc";

// Returns position and length of one field of a label as "position,digits". For example, "12,2"
// says that the field starts at the twelfth character and is two long.
const char kLayoutField[] =
    "select i.posicao || ',' || i.qtd_digitos from torvi_pcp.item_parametro_codigo_barras i, "
    "torvi_pcp.parametro_codigo_barras p where p.id_parametro_codigo_barras = i.id_parametro_codigo_barras "
    "and p.campo_chave = :campo_chave and i.coluna_relacionada = :coluna_relacionada";

// A chamber gets its company through its addresses and their warehouse. Without an address the
// join finds nothing, so such a chamber has no company here. DISTINCT is needed because the join
// gives one row for each address: a chamber with 40 addresses would otherwise come back 40 times.
const char kChamberOfCompany[] =
    "SELECT DISTINCT C.ID_CAMARA, C.DESCRICAO FROM TORVI_MAT.CAMARA C, TORVI_MAT.ENDERECO_ALMOXARIFADO EA, "
    "TORVI_MAT.V_ALMOXARIFADO A WHERE C.ID_CAMARA = EA.ID_CAMARA AND EA.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
    "AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND C.ATIVO = 1 AND C.CODIGO_CAMARA = :CODIGO_CAMARA";

// The address code is looked up within one chamber, because the same code may exist in another.
// The window count puts the number of matches on the row itself; the tests read the first column,
// the id.
const char kAddressByCode[] =
    "SELECT E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, COUNT(*) OVER() QTDE FROM TORVI_MAT.ENDERECO_ALMOXARIFADO E "
    "WHERE E.ATIVO = 1 AND E.ID_CAMARA = :ID_CAMARA AND E.BUSCA = :CODIGO_ENDERECO";

// An addressing without an exit date is still open, so this counts the stays at an address that
// have not ended. It is also placed as a subquery inside another statement, where both share the
// parameter :id.
const char kOpenAt[] =
    "select count(*) from torvi_pcp.enderecamento_caixa where id_endereco_almoxarifado = :id and data_saida is null";

// Gives a box's place as "chamber/address", with 0 for a missing part. "3/17" is address 17 in
// chamber 3, "3/0" a box known only by its chamber, and "0/0" a box without a place.
const char kPlace[] =
    "select nvl(id_camara, 0) || '/' || nvl(id_endereco_almoxarifado, 0) from torvi_pcp.lote_entrada "
    "where id_lote_entrada = :id";

// Rules every plant keeps, each a count of the rows that break it.
const char *const kInvariants[][2] = {
    {"box place is its newest open addressing",
     "select count(*) from torvi_pcp.lote_entrada l where not ("
     "nvl(l.id_camara, -1) = nvl((select e.id_camara from torvi_pcp.enderecamento_caixa e "
     "  where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null "
     "  order by e.data desc, e.id_enderecamento_caixa desc limit 1), -1) "
     "and nvl(l.id_endereco_almoxarifado, -1) = nvl((select e.id_endereco_almoxarifado "
     "  from torvi_pcp.enderecamento_caixa e where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null "
     "  order by e.data desc, e.id_enderecamento_caixa desc limit 1), -1))"},
    {"addressing's address is in its chamber",
     "select count(*) from torvi_pcp.enderecamento_caixa e, torvi_mat.endereco_almoxarifado a "
     "where a.id_endereco_almoxarifado = e.id_endereco_almoxarifado and a.id_camara <> e.id_camara"},
    {"stays end after they start",
     "select count(*) from torvi_pcp.enderecamento_caixa where data_saida is not null and data_saida <= data"},
    {"shipped boxes have no open addressing",
     "select count(*) from torvi_pcp.lote_entrada l, torvi_pcp.enderecamento_caixa e "
     "where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null and l.expedido = 1"},
    {"single-product addresses hold one product",
     "select count(*) from (select e.id_endereco_almoxarifado from torvi_pcp.enderecamento_caixa e, "
     "torvi_pcp.lote_entrada l, torvi_mat.endereco_almoxarifado a where e.id_lote_entrada = l.id_lote_entrada "
     "and a.id_endereco_almoxarifado = e.id_endereco_almoxarifado and e.data_saida is null "
     "and a.permite_misturar_produtos = 0 and l.cancelado = 0 and l.id_requisicao_produto_item is null "
     "group by e.id_endereco_almoxarifado having count(distinct l.sequencial_produto) > 1)"},
    {"single-box addresses hold at most one box",
     "select count(*) from (select e.id_endereco_almoxarifado from torvi_pcp.enderecamento_caixa e, "
     "torvi_mat.endereco_almoxarifado a where a.id_endereco_almoxarifado = e.id_endereco_almoxarifado "
     "and e.data_saida is null and a.tipo_endereco = 'U' group by e.id_endereco_almoxarifado having count(*) > 1)"},
    {"collective addresses have room for their boxes",
     "select count(*) from torvi_mat.endereco_almoxarifado a where a.numero_posicoes < (select count(*) "
     "from torvi_pcp.enderecamento_caixa e where e.id_endereco_almoxarifado = a.id_endereco_almoxarifado "
     "and e.data_saida is null)"},
    {"inactive addresses are empty",
     "select count(*) from torvi_pcp.enderecamento_caixa e, torvi_mat.endereco_almoxarifado a "
     "where a.id_endereco_almoxarifado = e.id_endereco_almoxarifado and e.data_saida is null and a.ativo = 0"},
    {"boxes on pallets sit at pallet addresses",
     "select count(*) from torvi_pcp.lote_entrada l, torvi_mat.endereco_almoxarifado a "
     "where a.id_endereco_almoxarifado = l.id_endereco_almoxarifado and l.id_pallet is not null "
     "and nvl(a.modo_armazenagem, 'C') <> 'P'"},
    {"box warehouse is its address's",
     "select count(*) from torvi_pcp.lote_entrada l, torvi_mat.endereco_almoxarifado a "
     "where a.id_endereco_almoxarifado = l.id_endereco_almoxarifado "
     "and a.codigo_almoxarifado <> l.codigo_almoxarifado"},
    {"sequence is past every key",
     "select count(*) from torvi_pcp.ora_sequences s where s.sequence_name = 'SQ_ENDERECAMENTO_CAIXA' "
     "and s.last_number < (select max(id_enderecamento_caixa) from torvi_pcp.enderecamento_caixa)"},
    {"boxes belong to company 1 or 12",
     "select count(*) from torvi_pcp.lote_entrada l, torvi_mat.almoxarifado a "
     "where a.codigo_almoxarifado = l.codigo_almoxarifado and a.codigo_empresa not in (1, 12)"},
};

} // namespace

// QtTest runs initTestCase first and then the slots in the order they are declared, calling each
// _data function just before its test. The _data functions can therefore read m_tiny's summary.
// Most checks read the two shared plants; the tests that write addressings build a plant of their
// own, so the counts of the shared ones stay as generated.
class tst_DemoPlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rowsTheScreensNeed_data();
    void rowsTheScreensNeed();
    void countsMatchTheSummary_data();
    void countsMatchTheSummary();
    void invariants_data();
    void invariants();
    void keysAndSettingsHold_data();
    void keysAndSettingsHold();
    void seedDecidesTheRows_data();
    void seedDecidesTheRows();
    void loadedChambersHoldExactlyTheirLoads();
    void schemaAndTriggerSurviveGeneration();
    void usersLogOn_data();
    void usersLogOn();
    void collectorStatementsAddressBoxes_data();
    void collectorStatementsAddressBoxes();
    void refusesAFilledDatabase();

private:
    // Returns the large plant, building it on first use.
    Plant &demo();

    // Built by initTestCase under the alias "Data_Base" and shared by the tests that only need a
    // small plant.
    std::unique_ptr<Plant> m_tiny;
    // Null until demo() is first called, so a run of tests that use the small plant alone does not
    // pay for generating it.
    std::unique_ptr<Plant> m_demo;
    // The plant's reader settings are looked up by this form of the host name: the first 15
    // characters, in upper case. A host called "warehouse-terminal-3" becomes "WAREHOUSE-TERMI".
    const QString m_station = QSysInfo::machineHostName().left(15).toUpper();
};

void tst_DemoPlant::initTestCase()
{
    // The machine's own settings must not decide the passwords under test.
    for (const char *name : {"ERPDB_DEMO_PASSWORD", "ERPDB_DEMO_PASSWORD_SUPERVISOR", "ERPDB_DEMO_PASSWORD_CONFERENTE"})
        qunsetenv(name);
    // Set before the first plant is made, because the plant's users are created during generation.
    // usersLogOn expects this value for OPERADOR and expects the default password to be refused.
    qputenv("ERPDB_DEMO_PASSWORD_OPERADOR", "Turno#Noite-7");
    // Seed 7 is tied to seedDecidesTheRows, which names 7 as the same seed and 8 as another.
    // Change the two together.
    m_tiny = std::make_unique<Plant>(QStringLiteral("Data_Base"), PlantSize::tiny(), 7);
}

void tst_DemoPlant::cleanupTestCase()
{
    // The pointer may still be null if no test asked for the large plant; reset accepts that.
    m_demo.reset();
    m_tiny.reset();
    qunsetenv("ERPDB_DEMO_PASSWORD_OPERADOR");
}

Plant &tst_DemoPlant::demo()
{
    // The first caller waits for the generation and later callers get the same plant. The alias
    // must stay "Demo", as invariants() queries by that name.
    if (!m_demo)
        m_demo = std::make_unique<Plant>(QStringLiteral("Demo"), PlantSize::demo(), 11);
    return *m_demo;
}

// Each row holds a statement, its parameters and the expected first column as text. Between them
// they cover the cases the screens must tell apart, often as pairs: the same statement once on a
// row that qualifies and once on one that does not.
void tst_DemoPlant::rowsTheScreensNeed_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected");
    const PlantSummary &s = m_tiny->summary;

    // The expected text is the reason of the latest block. The next row shows that this address
    // has five history records, so a statement that ignored the dates could return another reason.
    QTest::newRow("blocked address: newest block's reason") << kBlockRule
        << QVariantMap{{"id_endereco_almoxarifado", s.blocked.id}} << s.blockedReason;
    QTest::newRow("blocked address: several history records")
        << "select count(*) from torvi_mat.historico_bloqueio_endereco where id_endereco_almoxarifado = :id"
        << QVariantMap{{"id", s.blocked.id}} << "5";
    // The address is blocked, but the rule joins the history and so finds no row. To the statement
    // this looks the same as an address that is not blocked.
    QTest::newRow("blocked without history is accepted") << kBlockRule
        << QVariantMap{{"id_endereco_almoxarifado", s.blockedWithoutHistory.id}} << kNoRow;
    // The history of this address still holds records, two by the count below, but its present
    // state is no longer 'B', and the rule asks for both.
    QTest::newRow("released address is accepted") << kBlockRule
        << QVariantMap{{"id_endereco_almoxarifado", s.released.id}} << kNoRow;
    QTest::newRow("released address keeps its history")
        << "select count(*) from torvi_mat.historico_bloqueio_endereco where id_endereco_almoxarifado = :id"
        << QVariantMap{{"id", s.released.id}} << "2";

    QTest::newRow("chamber of company 1") << kChamberOfCompany
        << QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CAMARA", s.chamber.code}} << id(s.chamber.id);
    QTest::newRow("inactive chamber is not offered") << kChamberOfCompany
        << QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CAMARA", s.inactiveChamber.code}} << kNoRow;
    // This chamber fails on the join, not on a flag: without addresses there is no path from it to
    // a company. It still holds a box, as a row further down shows.
    QTest::newRow("chamber without addresses is not offered") << kChamberOfCompany
        << QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CAMARA", s.chamberWithoutAddresses.code}} << kNoRow;
    // The same chamber is asked for under both companies. Together with the next row this shows
    // that the company decides, and not some other lack of the chamber.
    QTest::newRow("branch chamber is not company 1's") << kChamberOfCompany
        << QVariantMap{{"CODIGO_EMPRESA", 1}, {"CODIGO_CAMARA", s.branchChamber.code}} << kNoRow;
    QTest::newRow("branch chamber is company 12's") << kChamberOfCompany
        << QVariantMap{{"CODIGO_EMPRESA", 12}, {"CODIGO_CAMARA", s.branchChamber.code}} << id(s.branchChamber.id);
    // A box may be placed in a chamber with no address given, which is how a chamber without
    // addresses can hold one.
    QTest::newRow("chamber without addresses holds boxes")
        << "select count(*) from torvi_pcp.lote_entrada where id_camara = :c and id_endereco_almoxarifado is null"
        << QVariantMap{{"c", s.chamberWithoutAddresses.id}} << "1";

    QTest::newRow("address by its code") << kAddressByCode
        << QVariantMap{{"ID_CAMARA", s.chamber.id}, {"CODIGO_ENDERECO", s.collective.busca}} << id(s.collective.id);
    // The code is the one from the row above, but another id is expected, so a lookup that left
    // out the chamber would be ambiguous.
    QTest::newRow("same code in another chamber") << kAddressByCode
        << QVariantMap{{"ID_CAMARA", s.otherChamber.id}, {"CODIGO_ENDERECO", s.collective.busca}}
        << id(s.sameBuscaInOtherChamber.id);
    QTest::newRow("inactive address is not found") << kAddressByCode
        << QVariantMap{{"ID_CAMARA", s.chamber.id}, {"CODIGO_ENDERECO", s.inactive.busca}} << kNoRow;
    QTest::newRow("address description") << "select descricao from torvi_mat.endereco_almoxarifado where "
        "id_endereco_almoxarifado = :id" << QVariantMap{{"id", s.collective.id}} << "A-01-01";

    // Counts the different products among the open addressings of one address. The first use below
    // adds conditions to it, the second takes it as it is.
    const QString products = "select count(distinct l.sequencial_produto) from torvi_pcp.enderecamento_caixa e, "
                             "torvi_pcp.lote_entrada l where l.id_lote_entrada = e.id_lote_entrada "
                             "and e.data_saida is null and e.id_endereco_almoxarifado = :id";
    // Without cancelled and consumed boxes one product remains, while the next row counts them in
    // and finds two. The second product is thus present only on boxes that do not count as stock,
    // and a check that forgot the two conditions would wrongly see a mixed address.
    QTest::newRow("single-product address: one product in stock")
        << products + " and l.cancelado = 0 and l.id_requisicao_produto_item is null"
        << QVariantMap{{"id", s.singleProduct.id}} << "1";
    QTest::newRow("single-product address: another, cancelled or consumed")
        << products << QVariantMap{{"id", s.singleProduct.id}} << "2";
    QTest::newRow("single-product address forbids mixing")
        << "select permite_misturar_produtos from torvi_mat.endereco_almoxarifado where id_endereco_almoxarifado = :id"
        << QVariantMap{{"id", s.singleProduct.id}} << "0";
    QTest::newRow("single-box address taken") << kOpenAt << QVariantMap{{"id", s.singleBoxTaken.id}} << "1";
    QTest::newRow("single-box address empty") << kOpenAt << QVariantMap{{"id", s.singleBoxEmpty.id}} << "0";
    // Two columns in one text: "U1" is an address of type U, for a single box, whose allocated
    // flag is set.
    QTest::newRow("single-box address allocated")
        << "select tipo_endereco || alocado from torvi_mat.endereco_almoxarifado where id_endereco_almoxarifado = :id"
        << QVariantMap{{"id", s.singleBoxAllocated.id}} << "U1";
    // Positions minus open addressings gives the free places, 0 here. The one :id serves both the
    // outer statement and the count inside it. QString is needed around kOpenAt because two plain
    // character arrays cannot be joined with +.
    QTest::newRow("collective address full")
        << "select numero_posicoes - (" + QString(kOpenAt) + ") from torvi_mat.endereco_almoxarifado "
           "where id_endereco_almoxarifado = :id" << QVariantMap{{"id", s.full.id}} << "0";
    QTest::newRow("pallet address")
        << "select modo_armazenagem from torvi_mat.endereco_almoxarifado where id_endereco_almoxarifado = :id"
        << QVariantMap{{"id", s.pallets.id}} << "P";

    QTest::newRow("box on a pallet")
        << "select l.id_pallet from torvi_pcp.lote_entrada l where l.numero_caixa = :n and l.id_pallet is not null"
        << QVariantMap{{"n", s.onPallet.number}} << id(s.palletId);
    // decode turns a null order item into '-' and a present one into 'P'. "1P" is thus a shipped
    // box with an order item, and "0P" further down is one with an item that has not been shipped.
    QTest::newRow("shipped box") << "select expedido || decode(id_item_pedido_lote, null, '-', 'P') from "
        "torvi_pcp.lote_entrada where id_lote_entrada = :id" << QVariantMap{{"id", s.shipped.id}} << "1P";
    // count(*) counts the stays and count(data_saida) only those with an exit date. "1/1" means
    // one stay, and it is closed; an open one would give "1/0".
    QTest::newRow("shipped box's stay is closed")
        << "select count(*) || '/' || count(data_saida) from torvi_pcp.enderecamento_caixa where id_lote_entrada = :id"
        << QVariantMap{{"id", s.shipped.id}} << "1/1";
    QTest::newRow("order item on an unshipped box") << "select expedido || decode(id_item_pedido_lote, null, '-', 'P') "
        "from torvi_pcp.lote_entrada where id_lote_entrada = :id" << QVariantMap{{"id", s.orderItemNotShipped.id}} << "0P";
    // Gives the cancelled flag followed by the reversed flag, so "10", "01" and "11" tell the
    // three cases apart.
    const QString flags = "select cancelado || estorno from torvi_pcp.lote_entrada where id_lote_entrada = :id";
    QTest::newRow("cancelled box") << flags << QVariantMap{{"id", s.cancelled.id}} << "10";
    QTest::newRow("reversed box") << flags << QVariantMap{{"id", s.reversed.id}} << "01";
    QTest::newRow("cancelled and reversed box") << flags << QVariantMap{{"id", s.cancelledAndReversed.id}} << "11";
    QTest::newRow("consumed box") << "select decode(id_requisicao_produto_item, null, '-', 'R') from torvi_pcp.lote_entrada "
        "where id_lote_entrada = :id" << QVariantMap{{"id", s.consumed.id}} << "R";
    // The length includes the letter, so the number is an R followed by ten more characters. It is
    // as long as an ordinary 11-digit number and differs from it by its first character.
    QTest::newRow("R number") << "select count(*) from torvi_pcp.lote_entrada where numero_caixa = :n "
        "and numero_caixa like 'R%' and length(numero_caixa) = 11" << QVariantMap{{"n", s.reprinted.number}} << "1";
    QTest::newRow("11-digit number") << "select length(numero_caixa) from torvi_pcp.lote_entrada "
        "where id_lote_entrada = :id" << QVariantMap{{"id", s.stored.id}} << "11";
    // The branch's number is 13 long: eleven characters for the box and, from the twelfth on, the
    // factory code. This agrees with the layout rows below, where the factory code is "12,2".
    QTest::newRow("branch number ends with its factory code")
        << "select length(numero_caixa) || '-' || substr(numero_caixa, 12) from torvi_pcp.lote_entrada "
           "where id_lote_entrada = :id" << QVariantMap{{"id", s.branch.id}} << "13-" + s.factoryCode;
    // trunc removes the time of day, so three different days are counted and not merely three
    // different moments.
    QTest::newRow("duplicated number across production dates")
        << "select count(distinct trunc(data_producao)) from torvi_pcp.lote_entrada where numero_caixa = :n"
        << QVariantMap{{"n", s.duplicatedNumber}} << "3";
    // The box expected here is the one produced last, although another box with the same number
    // has a higher id. Sorting by id alone would pick the wrong one.
    QTest::newRow("duplicated number: latest date, not highest id") << kBoxRow
        << QVariantMap{{"numero_caixa", s.duplicatedNumber}} << id(s.duplicatedNewestId);
    // Here the dates are equal, so the max(data_producao) condition keeps both boxes and the order
    // by id decides.
    QTest::newRow("same number and date: highest id") << kBoxRow
        << QVariantMap{{"numero_caixa", s.sameDateNumber}} << id(s.sameDateHigherId);
    QTest::newRow("unaddressed box has no place") << kPlace << QVariantMap{{"id", s.unaddressed.id}} << "0/0";
    QTest::newRow("stored box is at the collective address") << kPlace << QVariantMap{{"id", s.stored.id}}
        << id(s.chamber.id) + '/' + id(s.collective.id);
    // The window runs from midnight to 0.9999 of a day later, which is 23:59:51. The parameter is
    // given as 14:00 to show that trunc takes it back to midnight first.
    QTest::newRow("stored box addressed today")
        << "select count(*) from torvi_pcp.enderecamento_caixa where id_lote_entrada = :id "
           "and data between trunc(:DATA) and (trunc(:DATA) + 0.9999)"
        << QVariantMap{{"id", s.stored.id}, {"DATA", QDateTime(kToday, QTime(14, 0))}} << "1";
    QTest::newRow("imported addressing") << "select nvl(importado, 0) from torvi_pcp.enderecamento_caixa "
        "where id_lote_entrada = :id" << QVariantMap{{"id", s.imported.id}} << "1";
    QTest::newRow("moved box is in the other chamber") << kPlace << QVariantMap{{"id", s.moved.id}}
        << id(s.otherChamber.id) + '/' + id(s.sameBuscaInOtherChamber.id);
    // This box has two addressings without an exit date. Its place must follow the later date, and
    // the row after this one shows that the order of the ids would lead to the inactive chamber
    // instead.
    QTest::newRow("two open addressings: the newer date decides") << kPlace
        << QVariantMap{{"id", s.twoOpenAddressings.id}} << id(s.chamber.id) + '/' + id(s.collective.id);
    QTest::newRow("two open addressings: the older has the higher id")
        << "select id_camara from torvi_pcp.enderecamento_caixa where id_lote_entrada = :id and data_saida is null "
           "order by id_enderecamento_caixa desc" << QVariantMap{{"id", s.twoOpenAddressings.id}}
        << id(s.inactiveChamber.id);

    QTest::newRow("layout 11: number") << kLayoutField
        << QVariantMap{{"campo_chave", 11}, {"coluna_relacionada", "NUMERO_CAIXA"}} << "1,11";
    QTest::newRow("layout 13: number") << kLayoutField
        << QVariantMap{{"campo_chave", 13}, {"coluna_relacionada", "NUMERO_CAIXA"}} << "1,11";
    QTest::newRow("layout 13: factory code") << kLayoutField
        << QVariantMap{{"campo_chave", 13}, {"coluna_relacionada", "CODIGO_FABRICA"}} << "12,2";
    // The number does not start the label here: "19,11" takes the characters 19 to 29.
    QTest::newRow("layout 31: number inside the label") << kLayoutField
        << QVariantMap{{"campo_chave", 31}, {"coluna_relacionada", "NUMERO_CAIXA"}} << "19,11";
    const QString printsFactory = "select imprime_empresa from torvi_pcp.parametro_numero_etiqueta "
                                  "where codigo_empresa = :e";
    QTest::newRow("company 1 prints the number alone") << printsFactory << QVariantMap{{"e", 1}} << "0";
    QTest::newRow("branch prints the factory code") << printsFactory << QVariantMap{{"e", 12}} << "1";
    QTest::newRow("branch makes the address compulsory") << "select informar_endereco from torvi_pcp.parametros "
        "where codigo_empresa = :e" << QVariantMap{{"e", 12}} << "1";

    const QString reader = "SELECT P.TIPO_LEITOR FROM TORVI_PCP.PARAMETRO_BALANCA P "
                           "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.ESTACAO = :ESTACAO";
    // The same machine has one setting for each company, so the reader has to be looked up by
    // company and station together. The two rows differ only in the company and expect "L" and
    // "S".
    QTest::newRow("this machine types for company 1") << reader
        << QVariantMap{{"CODIGO_EMPRESA", 1}, {"ESTACAO", m_station}} << "L";
    QTest::newRow("this machine reads a serial scanner for the branch") << reader
        << QVariantMap{{"CODIGO_EMPRESA", 12}, {"ESTACAO", m_station}} << "S";

    const QString permission = "select nvl(PERMITE_ENDERECAMENTO_MANUAL,0) from torvi_rh.funcionario "
                               "where username = :usuario";
    QTest::newRow("manual permission") << permission << QVariantMap{{"usuario", s.manualUser}} << "1";
    QTest::newRow("no manual permission") << permission << QVariantMap{{"usuario", s.operatorUser}} << "0";
    // The column is null for this user. nvl makes that 0, so a missing permission reads the same
    // as a refused one.
    QTest::newRow("null manual permission") << permission
        << QVariantMap{{"usuario", s.userWithoutPermission}} << "0";

    const QString collectors = "select count(*) from torvi_ven.layout_imp where origem = 'CO' "
                               "and codigo_empresa = :e";
    // With three layouts there is a choice to make for company 1, while the branch below has just
    // one. Both situations need to be present.
    QTest::newRow("company 1 chooses among collector layouts") << collectors << QVariantMap{{"e", 1}} << "3";
    QTest::newRow("branch has one collector layout") << collectors << QVariantMap{{"e", 12}} << "1";
    QTest::newRow("binary collector layout") << "select count(*) from torvi_ven.layout_imp where origem = 'CO' "
        "and formato <> 'TEXTO' and codigo_empresa = :e" << QVariantMap{{"e", 1}} << "1";
    // Counts the different field types over the company's text layouts; 3 means that C, D and N
    // each occur.
    QTest::newRow("text layout fields of types C, D and N")
        << "select count(distinct c.tipo) from torvi_ven.layout_imp l, torvi_ven.layout_imp_registro r, "
           "torvi_ven.layout_imp_campo c where r.id_layout_imp = l.id_layout_imp "
           "and c.id_layout_imp_registro = r.id_layout_imp_registro and l.formato = 'TEXTO' and l.codigo_empresa = :e"
        << QVariantMap{{"e", 1}} << "3";
    // The V in a mask marks where the decimal point belongs without taking up a character in the
    // data. Two fields of width 7 use such a mask.
    QTest::newRow("numeric mask with an implied decimal point")
        << "select count(*) from torvi_ven.layout_imp_campo where tipo = 'N' and instr(formato, 'V') > 0 "
           "and tamanho = :w" << QVariantMap{{"w", 7}} << "2";
}

void tst_DemoPlant::rowsTheScreensNeed()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);
    // "Data_Base" is the alias under which initTestCase built the small plant. A statement that
    // fails shows up here as its error text against the expected value.
    QCOMPARE(firstValue(QStringLiteral("Data_Base"), sql, params), expected);
}

void tst_DemoPlant::countsMatchTheSummary_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("expected");
    // Two sources of expected values: products, boxes and addressings are compared with the size
    // that was asked for, the remaining rows with what the generator says it made.
    const PlantSummary::Counts &c = m_tiny->summary.counts;
    const PlantSize size = PlantSize::tiny();
    QTest::newRow("companies") << "select count(*) from torvi_fis.empresa" << c.companies;
    QTest::newRow("warehouses") << "select count(*) from torvi_mat.almoxarifado" << c.warehouses;
    QTest::newRow("chambers") << "select count(*) from torvi_mat.camara" << c.chambers;
    QTest::newRow("addresses") << "select count(*) from torvi_mat.endereco_almoxarifado" << c.addresses;
    QTest::newRow("blocked addresses") << "select count(*) from torvi_mat.endereco_almoxarifado where situacao = 'B'"
                                       << c.blockedAddresses;
    QTest::newRow("products") << "select count(*) from torvi_ven.produto" << size.products;
    QTest::newRow("boxes") << "select count(*) from torvi_pcp.lote_entrada" << size.boxes;
    QTest::newRow("open addressings") << "select count(*) from torvi_pcp.enderecamento_caixa where data_saida is null"
                                      << size.openAddressings;
    QTest::newRow("closed addressings")
        << "select count(*) from torvi_pcp.enderecamento_caixa where data_saida is not null" << size.closedAddressings;
    QTest::newRow("barcode layouts") << "select count(*) from torvi_pcp.parametro_codigo_barras" << c.barcodeLayouts;
    QTest::newRow("address label layouts") << "select count(*) from torvi_pcp.parametro_etiqueta_endereco"
                                           << c.addressLabelLayouts;
    QTest::newRow("collector layouts") << "select count(*) from torvi_ven.layout_imp where origem = 'CO'"
                                       << c.collectorLayouts;
    QTest::newRow("employees") << "select count(*) from torvi_rh.funcionario" << c.employees;
    QTest::newRow("users") << "select count(*) from torvi.usuario_banco" << c.users;
    // Joined by name and expected to equal the number of users, so a user without an employee
    // would make the count fall short.
    QTest::newRow("employees with a database user")
        << "select count(*) from torvi_rh.funcionario f, torvi.usuario_banco u where u.username = f.username"
        << c.users;
    // The embedded engine's row of the sequence, the server's sequence itself.
    QTest::newRow("sequence") << (ErpTestDatabase::onServer()
                                      ? QStringLiteral("select last_value from torvi_pcp.sq_enderecamento_caixa")
                                      : QStringLiteral("select last_number from torvi_pcp.ora_sequences "
                                                       "where sequence_name = 'SQ_ENDERECAMENTO_CAIXA'"))
                              << int(m_tiny->summary.lastAddressingId);
}

void tst_DemoPlant::countsMatchTheSummary()
{
    QFETCH(QString, sql);
    QFETCH(int, expected);
    // Two zeros would compare as equal, so a kind of row that was missing altogether would pass
    // unnoticed without this line.
    QVERIFY(expected > 0);
    QCOMPARE(firstValue(QStringLiteral("Data_Base"), sql, {}), QString::number(expected));
}

void tst_DemoPlant::invariants_data()
{
    QTest::addColumn<bool>("demoSize");
    QTest::addColumn<QString>("sql");
    // The rules are checked on both sizes. Only the flag is passed on, so listing the rows does
    // not yet generate the large plant.
    for (const bool demoSize : {false, true}) {
        for (const auto &invariant : kInvariants) {
            QString sql = QString::fromUtf8(invariant[1]);
            // On the server the sequence is an object of its own, so the rule is asked of that
            // object instead. It remains the same rule: the sequence must not be behind the
            // highest key.
            if (ErpTestDatabase::onServer() && sql.contains(QLatin1StringView("ora_sequences")))
                sql = QStringLiteral("select count(*) from torvi_pcp.sq_enderecamento_caixa s where s.last_value < "
                                     "(select max(id_enderecamento_caixa) from torvi_pcp.enderecamento_caixa)");
            QTest::addRow("%s: %s", demoSize ? "demo" : "tiny", invariant[0]) << demoSize << sql;
        }
    }
}

void tst_DemoPlant::invariants()
{
    QFETCH(bool, demoSize);
    QFETCH(QString, sql);
    const QString alias = demoSize ? QStringLiteral("Demo") : QStringLiteral("Data_Base");
    // Called for its side effect: the alias "Demo" exists only once the plant has been built.
    if (demoSize)
        demo();
    // The statement counts the rows that break the rule, so "0" is the one good answer. An error
    // text fails here too.
    QCOMPARE(firstValue(alias, sql, {}), QStringLiteral("0"));
}

void tst_DemoPlant::keysAndSettingsHold_data()
{
    QTest::addColumn<bool>("demoSize");
    QTest::newRow("tiny") << false;
    QTest::newRow("demo") << true;
}

// The load checks no keys itself, and changes the connection's settings while it runs.
void tst_DemoPlant::keysAndSettingsHold()
{
    QFETCH(bool, demoSize);
    const Plant &plant = demoSize ? demo() : *m_tiny;
    // The list itself is compared, so a failure prints the table, row and parent concerned.
    QCOMPARE(plant.foreignKeyViolations(), QStringList());
    // The embedded connection's settings; a server's stay as they are.
    if (ErpTestDatabase::onServer())
        return;
    // Compared with the values noted before generation, not with fixed ones, so the test does not
    // depend on what the connection starts with.
    QCOMPARE(plant.pragma(QStringLiteral("foreign_keys")), plant.foreignKeysBefore);
    QCOMPARE(plant.pragma(QStringLiteral("cache_size")), plant.cacheBefore);
    // The comparison above would also hold if enforcement had been off from the beginning, so the
    // value itself is checked as well.
    QCOMPARE(plant.pragma(QStringLiteral("foreign_keys")).toInt(), 1);
}

void tst_DemoPlant::seedDecidesTheRows_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("same");
    QTest::newRow("same seed") << quint32(7) << true;
    QTest::newRow("another seed") << quint32(8) << false;
}

void tst_DemoPlant::seedDecidesTheRows()
{
    QFETCH(quint32, seed);
    QFETCH(bool, same);
    // Size and day are the same as for the shared plant, so the seed is the only thing that can
    // make the rows differ.
    const Plant other(QStringLiteral("Other"), PlantSize::tiny(), seed);
    // Compares the outcome of the comparison, so one line covers both cases: equal digests for
    // seed 7 and different ones for seed 8.
    QCOMPARE(other.digest() == m_tiny->digest(), same);
    // The showcase stays where tests look for it, whatever the seed.
    QCOMPARE(other.summary.stored.number, m_tiny->summary.stored.number);
    QCOMPARE(other.summary.blocked.id, m_tiny->summary.blocked.id);
}

void tst_DemoPlant::loadedChambersHoldExactlyTheirLoads()
{
    PlantSize size = PlantSize::tiny();
    // The numbers have to fit together: the two loads take 250 + 40 = 290 of the 600 open
    // addressings, which leaves 310 for the other chambers.
    size.boxes = 900;
    size.openAddressings = 600;
    size.closedAddressings = 300;
    size.chamberLoads = {250, 40};
    const Plant plant(QStringLiteral("Loaded"), size, 3);
    // Checked before the loop, which uses the same index for both lists. The k-th chamber of the
    // summary is expected to carry the k-th load.
    QCOMPARE(plant.summary.loadedChambers.size(), 2);
    for (int k = 0; k < size.chamberLoads.size(); ++k) {
        const QString open = firstValue(QStringLiteral("Loaded"),
            QStringLiteral("select count(*) from torvi_pcp.enderecamento_caixa where id_camara = :c "
                           "and data_saida is null"), {{"c", plant.summary.loadedChambers[k].id}});
        QCOMPARE(open, QString::number(size.chamberLoads[k]));
    }
    QCOMPARE(firstValue(QStringLiteral("Loaded"), QStringLiteral("select count(*) from torvi_pcp.lote_entrada"), {}),
             QStringLiteral("900"));
}

void tst_DemoPlant::schemaAndTriggerSurviveGeneration()
{
    // A plant of its own, since the test draws a number from the sequence and adds an addressing.
    const Plant plant(QStringLiteral("Schema"), PlantSize::tiny(), 5);
    // Compares the definitions as text, so an index or trigger that the load left out or changed
    // would show up here.
    QCOMPARE(plant.schema(), plant.schemaBefore);

    // An addressing written as the screen writes it moves the box row along.
    const PlantSummary &s = plant.summary;
    const QString alias = QStringLiteral("Schema");
    Platform::Query next(alias);
    next.setSql(QStringLiteral("select torvi_pcp.sq_enderecamento_caixa.nextval from dual"));
    next.open();
    // The number drawn must directly follow the last key the generator used. If that was 420, this
    // is 421; a lower one would collide with an existing addressing.
    QCOMPARE(next.field(0).asInteger(), s.lastAddressingId + 1);
    Platform::Query insert(alias);
    // The statement names neither the date nor the exit date, and it does not touch the box's own
    // table.
    insert.setSql(QStringLiteral("insert into torvi_pcp.enderecamento_caixa (id_enderecamento_caixa, id_camara, "
                                 "id_lote_entrada, id_endereco_almoxarifado, operacao) values (:id, :c, :l, :e, 'E')"));
    insert.setParam(QStringLiteral("id"), next.field(0).asInteger());
    insert.setParam(QStringLiteral("c"), s.otherChamber.id);
    insert.setParam(QStringLiteral("l"), s.unaddressed.id);
    insert.setParam(QStringLiteral("e"), s.sameBuscaInOtherChamber.id);
    insert.exec();
    // Reads the place from the box row, which nothing in this test writes directly. The chamber
    // and address can have arrived there only through the trigger on the addressing table.
    QCOMPARE(firstValue(alias, kPlace, {{"id", s.unaddressed.id}}),
             id(s.otherChamber.id) + '/' + id(s.sameBuscaInOtherChamber.id));
}

void tst_DemoPlant::usersLogOn_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("default password") << "SUPERVISOR" << demoPassword(QStringLiteral("SUPERVISOR")) << true;
    QTest::newRow("default is the lower-case name") << "CONFERENTE" << "conferente" << true;
    QTest::newRow("password from the environment") << "OPERADOR" << "Turno#Noite-7" << true;
    // OPERADOR was given a password through the environment, so the lower-case name that works for
    // CONFERENTE must not work here.
    QTest::newRow("environment replaces the default") << "OPERADOR" << "operador" << false;
    QTest::newRow("wrong password") << "SUPERVISOR" << "supervisor1" << false;
}

void tst_DemoPlant::usersLogOn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    bool loggedOn = true;
    // logOn reports a refusal by throwing. Only a database error counts as one; an exception of
    // another kind leaves the test function and fails it.
    try {
        logOn(m_tiny->database(), user, password);
    } catch (const Platform::DatabaseError &) {
        loggedOn = false;
    }
    QCOMPARE(loggedOn, accepted);
    // Only salted hashes are kept.
    QCOMPARE(firstValue(QStringLiteral("Data_Base"),
                        QStringLiteral("select count(*) from torvi.usuario_banco where instr(password_hash, :p) > 0 "
                                       "or instr(password_salt, :p) > 0"),
                        {{"p", password}}),
             QStringLiteral("0"));
}

// The layouts are named by their description and the rest by short words, which the test turns
// into the matching rows of its own plant.
void tst_DemoPlant::collectorStatementsAddressBoxes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("box");       // which showcase box
    QTest::addColumn<QString>("chamber");   // "chamber" or "other"
    QTest::addColumn<bool>("withAddress");  // the box lands at the address the record names
    QTest::newRow("text, by box") << "Coletor de Dados - Endereçamento de Caixas" << "unaddressed" << "chamber" << false;
    QTest::newRow("text, by place, a move") << "Coletor de Dados - Inventário por Endereço" << "stored" << "other"
                                            << true;
    QTest::newRow("binary") << "Coletor de Dados - Arquivo Binário" << "unaddressed" << "chamber" << true;
}

void tst_DemoPlant::collectorStatementsAddressBoxes()
{
    QFETCH(QString, layout);
    QFETCH(QString, box);
    QFETCH(QString, chamber);
    QFETCH(bool, withAddress);
    const QString alias = QStringLiteral("Collector");
    // A fresh plant for each row, since the statement under test writes. The box "unaddressed" is
    // used by two of the rows and must be without a place each time.
    const Plant plant(alias, PlantSize::tiny(), 9);
    const PlantSummary &s = plant.summary;
    const BoxRef target = box == QLatin1StringView("stored") ? s.stored : s.unaddressed;
    const ChamberRef place = chamber == QLatin1StringView("other") ? s.otherChamber : s.chamber;
    // Must be chosen by the same word as the chamber above, because an address belongs to one
    // chamber. Both addresses have the same code, so the chamber is what tells them apart.
    const AddressRef address = chamber == QLatin1StringView("other") ? s.sameBuscaInOtherChamber : s.collective;

    // The statement under test is data: it is read from the layout's own row and then run as it
    // stands.
    const QString update = firstValue(alias,
        QStringLiteral("select r.sql_atualizacao from torvi_ven.layout_imp l, torvi_ven.layout_imp_registro r "
                       "where r.id_layout_imp = l.id_layout_imp and l.descricao = :d"), {{"d", layout}});
    // Without this check a layout that was not found would have the marker text run as SQL, with a
    // confusing error.
    QVERIFY(update != kNoRow);
    // The staged row's values, by the names the layout's fields give them.
    const QVariantMap row = {
        {"NUMERO_CAIXA", target.number.rightJustified(11)},
        {"DATA_LEITURA", QDateTime(kToday, QTime(5, 30))},
        {"ENDERECO", address.busca},
        {"CAMPO2", double(address.busca)},
        {"CAMPO4", target.number + QStringLiteral("01")},
    };
    Platform::Query q(alias);
    q.setSql(update);
    // The statement decides which values it wants, and only those are bound. The chamber is not a
    // field of the staged row, so it comes from the chosen place. Other names are looked up in
    // upper case, as the map's keys are written; a name the map does not have is bound as an empty
    // variant.
    for (const QString &name : q.paramNames())
        q.setParam(name, name.compare(QLatin1StringView("ID_CAMARA"), Qt::CaseInsensitive) == 0
                             ? QVariant(place.id) : row.value(name.toUpper()));
    q.exec();

    // The layout that works by box sets no address, and kPlace shows a missing address as 0.
    const QString expectedAddress = withAddress ? id(address.id) : QStringLiteral("0");
    QCOMPARE(firstValue(alias, kPlace, {{"id", target.id}}), id(place.id) + '/' + expectedAddress);
    // Exactly one open addressing may remain, and it must be marked as imported. For the box that
    // is moved this also proves that the former stay was closed, as otherwise the count would be
    // at least 2.
    QCOMPARE(firstValue(alias, QStringLiteral("select count(*) || '/' || sum(importado) from "
                                              "torvi_pcp.enderecamento_caixa where id_lote_entrada = :id "
                                              "and data_saida is null"), {{"id", target.id}}),
             QStringLiteral("1/1"));
}

void tst_DemoPlant::refusesAFilledDatabase()
{
    // Runs on the shared plant, which already has its rows; a refusal is expected before any boxes
    // are added.
    QVERIFY_THROWS_EXCEPTION(Platform::Error,
                             generateDemoPlant(m_tiny->database(), PlantSize::tiny(), 7, kToday));
    // The exception alone would not show that the rows were left as they were. The number of boxes
    // must still be the one first asked for.
    QCOMPARE(firstValue(QStringLiteral("Data_Base"), QStringLiteral("select count(*) from torvi_pcp.lote_entrada"), {}),
             QString::number(PlantSize::tiny().boxes));
}

// Supplies a main with a QCoreApplication, which Qt needs to load its SQL drivers, and needs no
// display.
QTEST_GUILESS_MAIN(tst_DemoPlant)
#include "tst_demoplant.moc"
