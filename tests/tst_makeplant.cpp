// makeplant writes the same demo plant into the embedded file and into a PostgreSQL
// server's database for the same size, seed and day: both programs run as a site
// would run them, and the two databases are compared table by table.
#include "support/testengine.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

class tst_MakePlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameRowsOnBothEngines_data();
    void sameRowsOnBothEngines();
    void passwordIsNeverInTheAddress();
    void ownerHasASchemaOfItsOwn();

private:
    QString run(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    QSqlQuery admin(const QString &sql);

    QTemporaryDir m_folder;
    QString m_database; // on the server
    QString m_prefix;   // of its users' roles
    QString m_embedded = QStringLiteral("makeplant-embedded");
    QString m_server = QStringLiteral("makeplant-server");
};

namespace {
const QString kOwnerPassword = QStringLiteral("dono-do-makeplant-9");
const QStringList kPlant{QStringLiteral("--size"), QStringLiteral("small"), QStringLiteral("--seed"), QStringLiteral("3"),
                         QStringLiteral("--date"), QStringLiteral("2026-12-15")};
} // namespace

QSqlQuery tst_MakePlant::admin(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("makeplant-admin")));
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

QString tst_MakePlant::run(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MAKEPLANT_PROGRAM), arguments);
    if (!program.waitForFinished(240000))
        return QStringLiteral("makeplant did not finish");
    const QString output = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    return program.exitCode() == 0 ? QString() : output;
}

void tst_MakePlant::initTestCase()
{
    const TestEngine::Server server = TestEngine::server();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("makeplant-admin"));
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }
    // A login role of its own, owner of a database of its own: as a site's administrator sets them up.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString owner = QStringLiteral("makeplant_") + id;
    m_database = QStringLiteral("erpdb_makeplant_") + id;
    m_prefix = QStringLiteral("mp") + id + u'_';
    admin(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(owner, kOwnerPassword));
    admin(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(m_database, owner));
    // What only the superuser may create, by the site's own command (over the server's socket).
    const QString superuser = QStringLiteral("postgresql:///%2?user=%1&host=%3&port=%4")
                                  .arg(server.user, m_database, QString::fromLatin1(QUrl::toPercentEncoding(server.host)),
                                       QString::number(server.port));
    QCOMPARE(run({QStringLiteral("--db"), superuser, QStringLiteral("--server-functions")}), QString());
    QCOMPARE(run(kPlant + QStringList{m_folder.filePath(QStringLiteral("embutido"))}), QString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), kOwnerPassword);
    const QString url = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(owner).arg(server.port).arg(m_database);
    QCOMPARE(run(kPlant + QStringList{QStringLiteral("--db"), url, QStringLiteral("--role-prefix"), m_prefix,
                                      m_folder.filePath(QStringLiteral("coletor"))},
                 environment),
             QString());

    QSqlDatabase embedded = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_embedded);
    embedded.setDatabaseName(m_folder.filePath(QStringLiteral("embutido/erp.db")));
    QVERIFY(embedded.open());
    QSqlDatabase onServer = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_server);
    onServer.setHostName(server.host);
    onServer.setPort(server.port);
    onServer.setUserName(server.user);
    onServer.setDatabaseName(m_database);
    QVERIFY2(onServer.open(), qPrintable(onServer.lastError().text()));
}

void tst_MakePlant::cleanupTestCase()
{
    for (const QString &name : {m_embedded, m_server}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (m_database.isEmpty())
        return;
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    QSqlQuery roles = admin(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname LIKE '%1%%' "
                                           "OR rolname = 'makeplant_%2'")
                                .arg(m_prefix, m_database.mid(QStringLiteral("erpdb_makeplant_").size())));
    QStringList names;
    while (roles.next())
        names.append(roles.value(0).toString());
    for (const QString &role : std::as_const(names))
        admin(QStringLiteral("DROP ROLE %1").arg(role));
    QSqlDatabase::removeDatabase(QStringLiteral("makeplant-admin"));
}

void tst_MakePlant::sameRowsOnBothEngines_data()
{
    // A table, and what to sum up of it: the same text on both engines, but for the
    // dates (the embedded file's day numbers, the server's timestamps).
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("embedded");
    QTest::addColumn<QString>("server");

    auto same = [](const char *tag, const char *table, const char *expressions) {
        QTest::newRow(tag) << QString::fromLatin1(table) << QString::fromLatin1(expressions)
                           << QString::fromLatin1(expressions);
    };
    same("companies", "torvi_fis.empresa", "count(*), sum(codigo_empresa), max(razao_social)");
    same("warehouses", "torvi_mat.almoxarifado", "count(*), sum(codigo_almoxarifado * codigo_empresa)");
    same("chambers", "torvi_mat.camara", "count(*), sum(id_camara), sum(codigo_camara), sum(ativo), max(descricao)");
    same("addresses", "torvi_mat.endereco_almoxarifado",
         "count(*), sum(id_endereco_almoxarifado), sum(numero_posicoes), count(situacao), "
         "sum(coalesce(permite_misturar_produtos, 7)), max(descricao)");
    same("products", "torvi_ven.produto", "count(*), sum(sequencial_produto), max(descricao)");
    same("lots", "torvi_pcp.parametro_lote", "count(*), sum(id_parametro_lote)");
    same("boxes", "torvi_pcp.lote_entrada",
         "count(*), sum(id_lote_entrada), count(distinct numero_caixa), round(sum(peso), 3), round(sum(tara_total), 3), "
         "sum(expedido), sum(cancelado), count(id_camara), sum(id_endereco_almoxarifado), count(id_pallet)");
    QTest::newRow("box dates") << "torvi_pcp.lote_entrada"
                               << "sum(cast(data_producao as integer)), sum(cast(data_validade as integer))"
                               << "sum(data_producao::date - date '1899-12-30'), sum(data_validade::date - date '1899-12-30')";
    same("addressings", "torvi_pcp.enderecamento_caixa",
         "count(*), sum(id_enderecamento_caixa), sum(id_lote_entrada), sum(id_camara), count(id_endereco_almoxarifado), "
         "count(data_saida), count(importado), max(usuario), sum(case operacao when 'T' then 1 else 0 end)");
    QTest::newRow("addressing days") << "torvi_pcp.enderecamento_caixa" << "sum(cast(data as integer))"
                                     << "sum(data::date - date '1899-12-30')";
    same("block history", "torvi_mat.historico_bloqueio_endereco", "count(*), sum(id_endereco_almoxarifado), max(tipo)");
    same("barcode layouts", "torvi_pcp.item_parametro_codigo_barras", "count(*), sum(posicao), sum(qtd_digitos)");
    same("address labels", "torvi_pcp.parametro_etiqueta_endereco", "count(*), sum(campo_chave)");
    same("collector fields", "torvi_ven.layout_imp_campo", "count(*), sum(tamanho), sum(posicao_inicial)");
    same("employees", "torvi_rh.funcionario", "count(*), sum(codigo_funcionario), count(username)");
    same("users", "torvi.usuario_banco", "count(*), sum(user_id), max(username)");
}

void tst_MakePlant::sameRowsOnBothEngines()
{
    QFETCH(QString, table);
    QFETCH(QString, embedded);
    QFETCH(QString, server);
    auto row = [](const QString &connection, const QString &sql) {
        QSqlQuery q(QSqlDatabase::database(connection));
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("erro: ") + q.lastError().text();
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            bool number = false;
            const double value = q.value(i).toString().toDouble(&number);
            values.append(q.value(i).isNull() ? QStringLiteral("null")
                          : number            ? QString::number(value, 'f', 3)
                                              : q.value(i).toString());
        }
        return values.join(u' ');
    };
    const QString embeddedTable = QString(table).replace(u'.', QStringLiteral("__"));
    const QString expected = row(m_embedded, QStringLiteral("SELECT %1 FROM %2").arg(embedded, embeddedTable));
    QVERIFY2(!expected.startsWith(QLatin1StringView("erro")), qPrintable(expected));
    QCOMPARE(row(m_server, QStringLiteral("SELECT %1 FROM %2").arg(server, table)), expected);
}

void tst_MakePlant::passwordIsNeverInTheAddress()
{
    QProcess program;
    program.start(QStringLiteral(MAKEPLANT_PROGRAM),
                  {QStringLiteral("--db"), QStringLiteral("postgresql://torvi:segredo@127.0.0.1:5432/erp"),
                   m_folder.filePath(QStringLiteral("recusado"))});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(said.contains(QLatin1StringView("PGPASSWORD")), qPrintable(said));
    QVERIFY(!said.contains(QLatin1StringView("segredo")));
}

// What the owner's statements create without a schema (the collector import's staging
// tables) has a place of its own, as the user's schema on Oracle.
void tst_MakePlant::ownerHasASchemaOfItsOwn()
{
    QSqlQuery q(QSqlDatabase::database(m_server));
    QVERIFY(q.exec(QStringLiteral("SELECT nspowner::regrole::text FROM pg_namespace WHERE nspname = 'makeplant_%1'")
                       .arg(m_database.mid(QStringLiteral("erpdb_makeplant_").size()))));
    QVERIFY2(q.next(), "no schema of the owner's");
    QCOMPARE(q.value(0).toString(), QStringLiteral("makeplant_") + m_database.mid(QStringLiteral("erpdb_makeplant_").size()));
}

QTEST_GUILESS_MAIN(tst_MakePlant)
#include "tst_makeplant.moc"
