#pragma once

#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/daynumber.h"
#include "sql/errors.h"
#include "sql/postgres/postgresdialect.h"
#include "sql/query.h"
#include "testengine.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

inline QString withDates(const QString &sql);

// Runs each statement on the library's connection, as a test's setup does; its days
// may be written as day numbers (withDates).
inline void runStatements(const QStringList &statements)
{
    for (const QString &sql : statements) {
        Platform::Query q;
        q.setSql(withDates(sql));
        q.exec();
    }
}

// A throw-away ERP database opened as the host opens it, with the library's
// connection "Data_Base" adopting it, on the engine of the test (TestEngine).
// Embedded: a copy of a file built once per test run. On the server: a database of
// its own, made from a template built once per cluster and schema (by the first
// test process, under an advisory lock), dropped at the end; the connections log on
// over TCP as the schemas' owner TORVI. Either way with its database users, built
// once: password hashes are slow on purpose.
// Users: OPERADOR "segredo0", SUPERVISOR "segredo1", BLOQUEADO "segredo1" (locked).
class ErpTestDatabase
{
public:
    // What the setting TORVI_ROLE_PASSWORD holds while the template is built.
    static QString rolePassword() { return QStringLiteral("PAPELDETESTE0123456789ABCDEFG"); }
    // The server's login role that owns the ERP's schemas in the tests' databases.
    static QString ownerPassword() { return QStringLiteral("dono-dos-esquemas-de-teste-7"); }

    explicit ErpTestDatabase(const QString &alias = QStringLiteral("Data_Base"))
    {
        if (onServer()) {
            m_serverDatabase = newDatabaseName();
            admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER torvi").arg(m_serverDatabase, serverTemplate()));
        } else {
            QFile::copy(QDir(templateFolder()).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db")));
        }
        m_qtName = open();
        connection = std::make_unique<Platform::Connection>(alias);
        connection->adopt(m_qtName);
    }

    ~ErpTestDatabase()
    {
        connection.reset();
        for (const QString &name : std::as_const(m_opened))
            ErpDb::close(name);
        for (const QString &database : std::as_const(m_serverDatabases))
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
        if (!m_serverDatabase.isEmpty())
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    }

    static bool onServer() { return TestEngine::isPostgresql(); }

    QString folder() const { return m_dir.path(); }
    QString qtName() const { return m_qtName; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_qtName, false); }
    // The server's database of this test (empty on the embedded engine).
    QString serverDatabase() const { return m_serverDatabase; }
    // Where another process finds the database: the folder, or the server's address
    // (its password in PGPASSWORD, which serverOptions sets for the child processes).
    QString location() const
    {
        return onServer() ? ErpDb::serverUrl(serverOptions(m_serverDatabase)) : m_dir.path();
    }

    // How the tests' connections reach a database of the server: TCP, so that the
    // server proves every password (its socket trusts whoever is on this machine).
    static ErpDb::ServerOptions serverOptions(const QString &database)
    {
        ErpDb::ServerOptions server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = TestEngine::server().port;
        server.database = database;
        server.user = QStringLiteral("torvi");
        server.password = ownerPassword();
        qputenv("PGPASSWORD", ownerPassword().toUtf8());
        return server;
    }

    // The alias of a workstation's settings file that reaches the database at location: the
    // embedded file in that folder through QERPSQLITE, or that database of the test's server
    // over TCP through QPSQL. For what opens an alias itself (the approval login).
    static QString aliasEntry(const QString &location, const QString &alias = QStringLiteral("Data_Base"))
    {
        if (onServer())
            return QStringLiteral("[%1]\nDriver=QPSQL\nDatabase=%2\nHost=127.0.0.1\nPort=%3\n")
                .arg(alias, location)
                .arg(TestEngine::server().port);
        return QStringLiteral("[%1]\nDriver=QERPSQLITE\nDatabase=%2\n").arg(alias, QDir(location).filePath(QStringLiteral("erp.db")));
    }
    QString aliasEntry() const { return aliasEntry(onServer() ? m_serverDatabase : m_dir.path()); }

    // Another workstation's connection to the same database, with its own session.
    QString open()
    {
        ErpDb::OpenOptions options;
        if (onServer())
            options.server = serverOptions(m_serverDatabase);
        else
            options.folder = m_dir.path();
        options.connectionName = QUuid::createUuid().toString(QUuid::WithoutBraces);
        options.createIfMissing = false;
        ErpDb::open(options);
        m_opened.append(options.connectionName);
        return options.connectionName;
    }

    // A database of the server with nothing of the ERP yet but the extensions only
    // the server's administrator may create; dropped with this one.
    QString emptyServerDatabase()
    {
        const QString name = newDatabaseName();
        admin(QStringLiteral("CREATE DATABASE %1 OWNER torvi").arg(name));
        m_serverDatabases.append(name);
        createExtensions(name);
        return name;
    }

    // A database of the server with the schema and no users yet, whose users will be
    // roles of their own (rolePrefix: the cluster's roles are shared by every test), for
    // a test that makes them itself (the demo plant). dropServerDatabase removes both.
    static QString serverDatabaseWithoutUsers(QString *rolePrefix)
    {
        const QString name = newDatabaseName();
        *rolePrefix = QStringLiteral("t") + name.right(12) + u'_';
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER torvi").arg(name, serverTemplate()));
        admin(QStringLiteral("DELETE FROM torvi.usuario_banco"), name);
        admin(QStringLiteral("CREATE OR REPLACE FUNCTION torvi.prefixo_papel() RETURNS text LANGUAGE sql IMMUTABLE "
                             "AS $$ SELECT '%1'::text $$").arg(*rolePrefix),
              name);
        closeAdmin(name);
        return name;
    }

    // A copy of a database of the server that nobody is connected to (a plant made once
    // per run), for one test; its users are the source's. Dropped with dropServerDatabase.
    static QString copyOfServerDatabase(const QString &source)
    {
        const QString name = newDatabaseName();
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER torvi").arg(name, source));
        return name;
    }

    // Drops the database, and the roles of the prefix when one is given.
    static void dropServerDatabase(const QString &name, const QString &rolePrefix)
    {
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        if (rolePrefix.isEmpty())
            return;
        QSqlQuery roles(adminDatabase());
        roles.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE starts_with(rolname, '%1')").arg(rolePrefix));
        QStringList names;
        while (roles.next())
            names.append(roles.value(0).toString());
        for (const QString &role : std::as_const(names))
            admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    }

    // A date as the plant's statements write it on either engine.
    static QString dateLiteral(double dayNumber)
    {
        const QDateTime at = Platform::DayNumber::toDateTime(dayNumber);
        return QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')")
            .arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    static QDateTime day(double dayNumber) { return Platform::DayNumber::toDateTime(dayNumber); }
    // A test's statement with its days written as day numbers (45352.5, from 45000 to
    // 46999: 2023 to 2028) in the form both engines read as dates.
    static QString withDates(const QString &sql)
    {
        static const QRegularExpression day(QStringLiteral("(?<![\\w.'])(4[56]\\d{3}(?:\\.\\d+)?)(?![\\w.'])"));
        QString text;
        qsizetype at = 0;
        for (auto it = day.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            text += sql.mid(at, m.capturedStart() - at) + dateLiteral(m.captured(1).toDouble());
            at = m.capturedEnd();
        }
        return text + sql.mid(at);
    }

    // The addressings' sequence: its next value is last + 1.
    void setAddressingSequence(qlonglong last)
    {
        Platform::Query q(connection->alias());
        q.setSql(onServer() ? QStringLiteral("SELECT setval('torvi_pcp.sq_enderecamento_caixa', %1) FROM dual").arg(last)
                            : QStringLiteral("UPDATE torvi_pcp.ORA_SEQUENCES SET LAST_NUMBER = %1 "
                                             "WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA'")
                                  .arg(last));
        q.exec();
    }

    // The addressings' sequence is gone: NEXTVAL fails with ORA-02289.
    void removeAddressingSequence()
    {
        QSqlQuery remove(database());
        if (!remove.exec(onServer() ? QStringLiteral("DROP SEQUENCE torvi_pcp.sq_enderecamento_caixa")
                                    : QStringLiteral("DELETE FROM torvi_pcp__ORA_SEQUENCES "
                                                     "WHERE SEQUENCE_NAME = 'SQ_ENDERECAMENTO_CAIXA'")))
            qFatal("%s", qPrintable(remove.lastError().text()));
    }

    // A small plant: two companies, chambers 12 and 13 (and 14, inactive), three
    // addresses, two products, boxes 1 and 2 open at address 1000 of chamber 12,
    // box 3 without a place, box 4 shipped with box 1's number.
    void insertPlant()
    {
        const auto d = [](double dayNumber) { return dateLiteral(dayNumber); };
        const QString statements[] = {
            "INSERT INTO torvi_fis.EMPRESA VALUES (1, 'Frigorífico Um')",
            "INSERT INTO torvi_fis.EMPRESA VALUES (2, 'Frigorífico Dois')",
            "INSERT INTO torvi_mat.ALMOXARIFADO VALUES (10, 1, 'Expedição')",
            "INSERT INTO torvi_mat.ALMOXARIFADO VALUES (20, 2, 'Outro')",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (100, 12, 'Câmara 12', 1, 1)",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (200, 13, 'Câmara 13', 2, 1)",
            "INSERT INTO torvi_mat.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO, NUMERO_CAMARA, ATIVO) "
            "VALUES (300, 14, 'Inativa', 3, 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (1000, 100, 10, 101, 'Rua 1', 1, 'L', 0, 'C', 40, 'C', 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (1001, 100, 10, 102, 'Rua 2', 1, 'B', NULL, 'U', 1, NULL, 0)",
            "INSERT INTO torvi_mat.ENDERECO_ALMOXARIFADO VALUES (2000, 200, 10, 101, 'Rua 1 da 13', 1, 'L', 1, 'C', 40, 'C', 0)",
            "INSERT INTO torvi_mat.MOTIVO_BLOQUEIO_ENDERECO VALUES (1, 'Manutenção')",
            QStringLiteral("INSERT INTO torvi_mat.HISTORICO_BLOQUEIO_ENDERECO VALUES (1, 1001, 1, 'B', %1, 'ADM', 'piso')")
                .arg(d(45350.5)),
            "INSERT INTO torvi_ven.PRODUTO VALUES (7, '0007', 'Picanha')",
            "INSERT INTO torvi_ven.PRODUTO VALUES (8, '0008', 'Alcatra')",
            "INSERT INTO torvi_pcp.PARAMETRO_LOTE VALUES (5, 1, '2403', 'Lote de março')",
            "INSERT INTO torvi_pcp.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, ID_PARAMETRO_LOTE, "
            "CODIGO_ALMOXARIFADO, DATA_PRODUCAO, DATA_VALIDADE, QUANTIDADE, PESO, TARA_TOTAL, EXPEDIDO) "
            + QStringLiteral("SELECT 1, '12345678901', 7, 5, 10, %1, %2, 1, 20.5, 0.8, 0 FROM dual UNION ALL "
                             "SELECT 2, '12345678902', 8, 5, 10, %1, %2, 1, 18.0, 0.8, 0 FROM dual UNION ALL "
                             "SELECT 3, '12345678903', 8, 5, 10, %3, %2, 1, 18.0, 0.8, 0 FROM dual UNION ALL "
                             "SELECT 4, '12345678901', 7, 5, 10, %4, %5, 1, 19.0, 0.8, 1 FROM dual")
                  .arg(d(45350), d(45400), d(45351), d(45360), d(45410)),
            QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
                           "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO, IMPORTADO) "
                           "VALUES (1, 1, 100, 1000, 'E', %1, 'ADM', 1)")
                .arg(d(45352)),
            QStringLiteral("INSERT INTO torvi_pcp.ENDERECAMENTO_CAIXA (ID_ENDERECAMENTO_CAIXA, ID_LOTE_ENTRADA, ID_CAMARA, "
                           "ID_ENDERECO_ALMOXARIFADO, OPERACAO, DATA, USUARIO) VALUES (2, 2, 100, 1000, 'E', %1, 'ADM')")
                .arg(d(45352)),
            "INSERT INTO torvi_pcp.PARAMETROS VALUES (1, 0)",
            "INSERT INTO torvi_pcp.PARAMETRO_BALANCA VALUES (1, 1, 'ESTACAO07', 'L')",
            "INSERT INTO torvi_pcp.PARAMETRO_NUMERO_ETIQUETA VALUES (1, 0)",
            "INSERT INTO torvi_pcp.PARAMETRO_CODIGO_BARRAS VALUES (1, 1, 'Etiqueta 44', 44)",
            "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (1, 1, 'NUMERO_CAIXA', 20, 11)",
            "INSERT INTO torvi_pcp.ITEM_PARAMETRO_CODIGO_BARRAS VALUES (2, 1, 'CODIGO_FABRICA', 31, 4)",
            "INSERT INTO torvi_rh.FUNCIONARIO VALUES (1, 'Supervisor', 'SUPERVISOR', 1)",
            "INSERT INTO torvi_ven.LAYOUT_IMP VALUES (1, 'Coletor', 'CO', 1, 'TEXTO')",
            "INSERT INTO torvi_ven.LAYOUT_IMP_REGISTRO VALUES (1, 1, 'TMP_COLETOR', 1, 'UPDATE X SET Y = :CAIXA', NULL)",
            "INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (1, 1, 'CAIXA', 'C', 14, 1, NULL)",
            "INSERT INTO torvi_ven.LAYOUT_IMP_CAMPO VALUES (2, 1, 'QTDE', 'N', 7, 15, '99999V99')",
        };
        Platform::TransactionGuard guard(*connection);
        for (const QString &sql : statements) {
            Platform::Query q(connection->alias());
            q.setSql(sql);
            q.exec();
        }
        guard.commit();
        setAddressingSequence(10);
    }

    // A table as the engine names it, for a statement sent past the library: the
    // embedded file's schema__table, the server's schema.table.
    static QString tableName(const QString &table)
    {
        return onServer() ? table : QString(table).replace(u'.', QStringLiteral("__"));
    }

    // The server fails every new addressing with "ORA-20999: <words>".
    void failAddressings(const QString &words)
    {
        QString text = words;
        text.replace(u'\'', QStringLiteral("''"));
        QSqlQuery trigger(database());
        const bool made =
            onServer()
                ? trigger.exec(QStringLiteral("CREATE FUNCTION torvi_pcp.teste_falha() RETURNS trigger LANGUAGE plpgsql "
                                              "AS $$ BEGIN RAISE EXCEPTION 'ORA-20999: %1'; END $$").arg(text))
                      && trigger.exec(QStringLiteral("CREATE TRIGGER trg_teste_falha BEFORE INSERT ON "
                                                     "torvi_pcp.enderecamento_caixa FOR EACH ROW "
                                                     "EXECUTE FUNCTION torvi_pcp.teste_falha()"))
                : trigger.exec(QStringLiteral("CREATE TRIGGER trg_teste_falha BEFORE INSERT ON torvi_pcp__ENDERECAMENTO_CAIXA "
                                              "BEGIN SELECT RAISE(ABORT, 'ORA-20999: %1'); END").arg(text));
        if (!made)
            qFatal("%s", qPrintable(trigger.lastError().text()));
        // The library's statements learn of it.
        connection->adopt(m_qtName);
    }

    // The server fails every new addressing of that box row with "ORA-20999: falha no servidor".
    void refuseAddressingOf(int idLoteEntrada)
    {
        QSqlQuery trigger(database());
        if (onServer()) {
            const QString function = QStringLiteral("torvi_pcp.teste_falha_%1").arg(idLoteEntrada);
            if (!trigger.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                             "RAISE EXCEPTION 'ORA-20999: falha no servidor'; END $$").arg(function))
                || !trigger.exec(QStringLiteral("CREATE TRIGGER trg_teste_falha_%1 BEFORE INSERT ON "
                                                "torvi_pcp.enderecamento_caixa FOR EACH ROW WHEN (NEW.id_lote_entrada = %1) "
                                                "EXECUTE FUNCTION %2()")
                                     .arg(idLoteEntrada)
                                     .arg(function)))
                qFatal("%s", qPrintable(trigger.lastError().text()));
            return;
        }
        if (!trigger.exec(QStringLiteral("CREATE TRIGGER TRG_TESTE_FALHA_%1 BEFORE INSERT ON "
                                         "torvi_pcp__ENDERECAMENTO_CAIXA WHEN NEW.ID_LOTE_ENTRADA = %1 "
                                         "BEGIN SELECT RAISE(ABORT, 'ORA-20999: falha no servidor'); END")
                              .arg(idLoteEntrada)))
            qFatal("%s", qPrintable(trigger.lastError().text()));
    }

    // Declared before m_dir, it would outlive the folder if left to member destruction, hence the
    // explicit reset in the destructor.
    std::unique_ptr<Platform::Connection> connection;

private:
    // Statements of the server's superuser, over its socket (trusted on this machine).
    static QSqlDatabase adminDatabase(const QString &database = QStringLiteral("postgres"))
    {
        const QString name = QStringLiteral("erp-test-admin-") + database;
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        const TestEngine::Server server = TestEngine::server();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(database);
        if (!db.open())
            qFatal("The tests' PostgreSQL server refused its superuser: %s", qPrintable(db.lastError().text()));
        // Its notices ("already exists, skipping") are no news to a test.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
        return db;
    }

    static void admin(const QString &sql, const QString &database = QStringLiteral("postgres"))
    {
        QSqlQuery q(adminDatabase(database));
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    static void closeAdmin(const QString &database)
    {
        const QString name = QStringLiteral("erp-test-admin-") + database;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }

    static bool adminHas(const QString &sql)
    {
        QSqlQuery q(adminDatabase());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.next();
    }

    static void createExtensions(const QString &database)
    {
        for (const char *extension : {"orafce", "plperl", "pgcrypto"})
            admin(QStringLiteral("CREATE EXTENSION IF NOT EXISTS %1").arg(QLatin1StringView(extension)), database);
        Platform::Postgres::installOracleFunctions(adminDatabase(database));
        closeAdmin(database);
    }

    // The schema's version: its files, as built into the library, and what this
    // fixture puts into the template (count it up when that changes).
    static QString schemaVersion()
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QByteArrayLiteral("users with schemas of their own"));
        QStringList files;
        for (const QString &folder : {QStringLiteral(":/erpdb"), QStringLiteral(":/sql")})
            for (QDirIterator it(folder, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();)
                files.append(it.next());
        files.sort();
        for (const QString &path : std::as_const(files)) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            hash.addData(path.toUtf8());
            hash.addData(file.readAll());
        }
        return QString::fromLatin1(hash.result().toHex().left(12));
    }

    // A test's database, named for the hour it was made: one that a test which died left
    // behind is known by its age (dropLeftovers).
    static QString newDatabaseName()
    {
        return QStringLiteral("erpdb_test_%1_%2")
            .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmm")),
                 QUuid::createUuid().toString(QUuid::Id128).left(24));
    }

    // Databases of tests that died (no test runs for hours, and each holds a connection to
    // its own), with their roles: a throwaway cluster is not to fill up with them.
    static void dropLeftovers()
    {
        const QString before = QDateTime::currentDateTimeUtc().addSecs(-6 * 3600).toString(QStringLiteral("yyyyMMddHHmm"));
        QSqlQuery old(adminDatabase());
        old.exec(QStringLiteral("SELECT d.datname FROM pg_database d WHERE d.datname ~ '^erpdb_test_[0-9]{12}_' "
                                "AND substr(d.datname, 12, 12) < '%1' "
                                "AND NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.datname = d.datname)")
                     .arg(before));
        QStringList names;
        while (old.next())
            names.append(old.value(0).toString());
        for (const QString &database : std::as_const(names))
            dropServerDatabase(database, QStringLiteral("t") + database.right(12) + u'_');
    }

    static QString serverTemplate()
    {
        static const QString name = [] {
            const QString tpl = QStringLiteral("erpdb_template_") + schemaVersion();
            admin(QStringLiteral("SELECT pg_advisory_lock(hashtext('erpdb test template'))"));
            dropLeftovers();
            // The cluster's roles, once per cluster; the owner's password set again each run.
            if (!adminHas(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'torvi'")))
                admin(QStringLiteral("CREATE ROLE torvi"));
            admin(QStringLiteral("ALTER ROLE torvi LOGIN CREATEROLE PASSWORD '%1'").arg(ownerPassword()));
            if (!adminHas(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'torvi_user'")))
                admin(QStringLiteral("CREATE ROLE torvi_user NOLOGIN"));
            if (!adminHas(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(tpl))) {
                // Nobody else builds while the lock is held: any half-built one was left by a
                // process that died.
                QSqlQuery leftovers(adminDatabase());
                leftovers.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'erpdb\\_template\\_%\\_%'"));
                QStringList dead;
                while (leftovers.next())
                    dead.append(leftovers.value(0).toString());
                for (const QString &database : std::as_const(dead))
                    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
                const QString building = tpl + QStringLiteral("_") + QString::number(QCoreApplication::applicationPid());
                admin(QStringLiteral("CREATE DATABASE %1 OWNER torvi").arg(building));
                createExtensions(building);
                qputenv("TORVI_ROLE_PASSWORD", rolePassword().toLatin1());
                try {
                    ErpDb::OpenOptions options;
                    options.server = serverOptions(building);
                    options.connectionName = QStringLiteral("erp-template");
                    QSqlDatabase db = ErpDb::open(options);
                    ErpDb::createUser(db, QStringLiteral("operador"), QStringLiteral("segredo0"));
                    ErpDb::createUser(db, QStringLiteral("supervisor"), QStringLiteral("segredo1"));
                    ErpDb::createUser(db, QStringLiteral("bloqueado"), QStringLiteral("segredo1"));
                    QSqlQuery lock(db);
                    if (!lock.exec(QStringLiteral("UPDATE torvi.usuario_banco SET account_status = 'LOCKED' "
                                                  "WHERE username = 'BLOQUEADO'"))
                        || !lock.exec(QStringLiteral("ALTER ROLE bloqueado NOLOGIN")))
                        qFatal("%s", qPrintable(lock.lastError().text()));
                    lock.finish();
                    db = QSqlDatabase();
                    ErpDb::close(options.connectionName);
                } catch (const Platform::Error &e) {
                    ErpDb::close(QStringLiteral("erp-template"));
                    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
                    qFatal("The tests' template database could not be built: %s", qPrintable(e.message()));
                }
                qunsetenv("TORVI_ROLE_PASSWORD");
                admin(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, tpl));
            }
            admin(QStringLiteral("SELECT pg_advisory_unlock(hashtext('erpdb test template'))"));
            return tpl;
        }();
        return name;
    }

    // Function statics are set up once, in order: the folder first, then the lambda that fills it.
    // Later calls only return the path, and the folder lasts until the program ends.
    static QString templateFolder()
    {
        static QTemporaryDir folder;
        static const bool built = [] {
            qputenv("TORVI_ROLE_PASSWORD", rolePassword().toLatin1());
            ErpDb::OpenOptions options;
            options.folder = folder.path();
            options.connectionName = QStringLiteral("erp-template");
            QSqlDatabase db = ErpDb::open(options);
            ErpDb::createUser(db, QStringLiteral("operador"), QStringLiteral("segredo0"));
            ErpDb::createUser(db, QStringLiteral("supervisor"), QStringLiteral("segredo1"));
            ErpDb::createUser(db, QStringLiteral("bloqueado"), QStringLiteral("segredo1"));
            QSqlQuery lock(db);
            // An UPDATE that matches no row also succeeds, so the upper-case name here has to be
            // the one createUser stores for "bloqueado".
            if (!lock.exec(QStringLiteral("UPDATE torvi__USUARIO_BANCO SET ACCOUNT_STATUS = 'LOCKED' "
                                          "WHERE USERNAME = 'BLOQUEADO'")))
                qFatal("%s", qPrintable(lock.lastError().text()));
            // The statement and the handle are released before the connection is closed, so that
            // nothing still holds the file when fixtures start copying it.
            lock.finish();
            db = QSqlDatabase();
            ErpDb::close(options.connectionName);
            // The variable is removed, not put back to an earlier value, so code that runs after
            // the build finds it unset.
            qunsetenv("TORVI_ROLE_PASSWORD");
            return true;
        }();
        Q_UNUSED(built);
        return folder.path();
    }

    QTemporaryDir m_dir;
    QString m_qtName;
    QStringList m_opened;
    QString m_serverDatabase;
    QStringList m_serverDatabases;
};

inline QString withDates(const QString &sql)
{
    return ErpTestDatabase::withDates(sql);
}

// "chamber/address" of each open addressing of the box (a null address as 0).
inline QStringList openAddressings(int idLoteEntrada)
{
    // After insertPlant, box row 1 gives "100/1000" and box row 3 gives an empty list. Rows with
    // DATA_SAIDA filled are left out, and the rest come in the order of their ids.
    Platform::Query q;
    q.setSql(QStringLiteral("SELECT id_camara, nvl(id_endereco_almoxarifado,0) endereco "
                            "FROM torvi_pcp.enderecamento_caixa "
                            "WHERE id_lote_entrada = :id AND data_saida IS NULL ORDER BY id_enderecamento_caixa"));
    q.setInteger(QStringLiteral("id"), idLoteEntrada);
    q.open();
    QStringList result;
    // Fields are read by position, so the order of the SELECT list matters: chamber first, then
    // address.
    for (; !q.eof(); q.next())
        result << QStringLiteral("%1/%2").arg(q.field(0).asInteger()).arg(q.field(1).asInteger());
    return result;
}
