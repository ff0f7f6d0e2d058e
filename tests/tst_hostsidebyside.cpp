// A plant's workstations at work side by side: host processes on one demo database,
// eight reading labels into chamber 1 (two of them into one address that forbids
// mixing, each with boxes of its own product), one moving the boxes of an address to
// chamber 2 and back on the transfer screen, one importing a collector file into
// chamber 2 and moving one of its boxes on with the selected-boxes transfer, all again
// and again for a while. What each operator was told, and what
// the database holds afterwards. On the embedded database the first host creates the
// demo plant; on the server the test builds it (as makeplant --db does), its users'
// roles named apart from every other database of the server, and the hosts open it
// by its address.
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/connection.h"
#include "sql/query.h"
#include "support/erptestdatabase.h"
#include "support/hostenvironment.h"
#include "support/testengine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

using Platform::Query;

namespace {

// How long each session repeats its work: long enough for every kind of writer to
// meet the others many times.
constexpr int kSeconds = 12;

struct Place
{
    QString id;
    QString code; // BUSCA
};

class Plant
{
public:
    // A folder, or a server's database (the address's password in PGPASSWORD).
    explicit Plant(const QString &location)
    {
        ErpDb::OpenOptions options;
        if (const auto server = ErpDb::serverFromUrl(location)) {
            options.server = *server;
            options.server.password = qEnvironmentVariable("PGPASSWORD");
        } else {
            options.folder = location;
        }
        options.connectionName = QUuid::createUuid().toString(QUuid::WithoutBraces);
        options.createIfMissing = false;
        ErpDb::open(options);
        m_name = options.connectionName;
        m_connection = std::make_unique<Platform::Connection>(QStringLiteral("Planta"));
        m_connection->adopt(m_name);
    }
    ~Plant()
    {
        m_connection.reset();
        ErpDb::close(m_name);
    }

    // Each row's columns joined by blanks.
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        Query q(QStringLiteral("Planta"));
        q.setSql(sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.setParam(QString::number(i + 1), values.at(i));
        q.open();
        QStringList found;
        for (; !q.eof(); q.next()) {
            QStringList columns;
            for (int c = 0; c < q.fieldCount(); ++c)
                columns << q.field(c).asString();
            found << columns.join(u' ');
        }
        return found;
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        Query q(QStringLiteral("Planta"));
        q.setSql(sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.setParam(QString::number(i + 1), values.at(i));
        q.exec();
    }

private:
    QString m_name;
    std::unique_ptr<Platform::Connection> m_connection;
};

// Addresses of a chamber that take boxes (active, not blocked, collective, for boxes).
const QString kAddresses = QStringLiteral(
    "SELECT a.id_endereco_almoxarifado, a.busca FROM torvi_mat.endereco_almoxarifado a, torvi_mat.camara c "
    "WHERE c.id_camara = a.id_camara AND c.codigo_camara = :1 AND a.ativo = 1 AND NVL(a.situacao, 'L') <> 'B' "
    "AND a.tipo_endereco = 'C' AND NVL(a.modo_armazenagem, 'C') = 'C' AND NVL(a.permite_misturar_produtos, 1) = 1 "
    "ORDER BY a.busca");

// Boxes in stock never placed, whose 11-digit label the demo's layout reads: number and product.
const QString kStock = QStringLiteral(
    "SELECT l.numero_caixa, l.sequencial_produto FROM torvi_pcp.lote_entrada l WHERE l.id_camara IS NULL "
    "AND l.expedido = 0 AND l.cancelado = 0 AND l.estorno = 0 AND l.id_item_pedido_lote IS NULL "
    "AND l.codigo_almoxarifado IN (101, 102) AND LENGTH(l.numero_caixa) = 11 AND l.id_pallet IS NULL "
    "AND NOT EXISTS (SELECT 1 FROM torvi_pcp.enderecamento_caixa e WHERE e.id_lote_entrada = l.id_lote_entrada) "
    "AND (SELECT COUNT(*) FROM torvi_pcp.lote_entrada x WHERE x.numero_caixa = l.numero_caixa) = 1 "
    "ORDER BY l.id_lote_entrada");

QString mixingRefusal()
{
    return QStringLiteral("^host: etiqueta \\d+: recusada: Já existem \\d+ Caixas/Peças do Produto .+ endereçadas neste "
                          "endereço, e não é permitido misturar Produtos! Por favor, verifique!; som: .*$");
}

struct Session
{
    QString name;
    QString script;
    QStringList lines = {}; // what the host printed
    QString errors = {};
    int exitCode = -1;
};

} // namespace

class tst_HostSideBySide : public QObject
{
    Q_OBJECT

private slots:
    void readingsTransfersAndImportsSideBySide();
};

// The server's database with the demo plant, its users' roles under a prefix of its own;
// the roles go when it goes.
class ServerPlant
{
public:
    ServerPlant()
        : m_prefix(QStringLiteral("lado%1_").arg(QUuid::createUuid().toString(QUuid::Id128).left(8)))
    {
        ErpDb::OpenOptions options;
        options.server = ErpTestDatabase::serverOptions(m_fixture->emptyServerDatabase());
        options.server.rolePrefix = m_prefix;
        options.connectionName = QStringLiteral("planta-demo");
        options.rolePassword = ErpTestDatabase::rolePassword();
        ErpDb::generateDemoPlant(ErpDb::open(options), ErpDb::PlantSize::demo(), 20240601);
        ErpDb::close(options.connectionName);
        m_url = ErpDb::serverUrl(options.server);
    }
    ~ServerPlant()
    {
        const TestEngine::Server server = TestEngine::server();
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("lado-admin"));
            admin.setHostName(server.host);
            admin.setPort(server.port);
            admin.setUserName(server.user);
            admin.setDatabaseName(QStringLiteral("postgres"));
            if (admin.open()) {
                QSqlQuery roles(admin);
                roles.exec(QStringLiteral("SELECT quote_ident(rolname) FROM pg_roles WHERE starts_with(rolname, '%1')")
                               .arg(m_prefix));
                QStringList names;
                while (roles.next())
                    names << roles.value(0).toString();
                m_fixture.reset();
                for (const QString &name : std::as_const(names))
                    QSqlQuery(admin).exec(QStringLiteral("DROP ROLE IF EXISTS ") + name);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("lado-admin"));
    }
    QString url() const { return m_url; }

private:
    std::optional<ErpTestDatabase> m_fixture{std::in_place};
    QString m_prefix;
    QString m_url;
};

void tst_HostSideBySide::readingsTransfersAndImportsSideBySide()
{
    QTemporaryDir dir;
    std::optional<ServerPlant> server;
    if (TestEngine::isPostgresql())
        server.emplace();
    const QString db = server ? server->url() : dir.filePath(QStringLiteral("db"));
    const auto start = [&](const QString &name, const QString &script) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/tmp"));
        QFile file(folder + QStringLiteral("/session.txt"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(script.toUtf8());
        file.close();
        auto host = std::make_unique<QProcess>();
        host->setProcessEnvironment(hostEnvironment(folder, {QStringLiteral("TMPDIR=") + folder + QStringLiteral("/tmp")}));
        host->start(QStringLiteral(HOST_PROGRAM),
                    {QStringLiteral("--demo-password"), QStringLiteral("--db"), db, QStringLiteral("--script"),
                     file.fileName()});
        return host;
    };
    const auto finish = [](QProcess &host, Session &session) {
        if (!host.waitForFinished(600000)) {
            host.kill();
            host.waitForFinished();
        }
        session.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
        session.lines = QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        session.errors = QString::fromUtf8(host.readAllStandardError());
    };
    {
        Session created;
        const auto host = start(QStringLiteral("criacao"), QStringLiteral("# nothing yet\n"));
        finish(*host, created);
        QVERIFY2(created.exitCode == 0, qPrintable(created.errors));
    }

    QList<Session> sessions;
    QString noMixId;
    QString textLayout;
    QStringList importedBoxes;
    {
        const Plant plant(db);
        const QStringList chamber1 = plant.rows(kAddresses, {1});
        const QStringList chamber2 = plant.rows(kAddresses, {2});
        QVERIFY(chamber1.size() >= 6 && chamber2.size() >= 1);
        const auto place = [](const QString &row) { return Place{row.section(u' ', 0, 0), row.section(u' ', 1, 1)}; };
        // The address that forbids mixing starts empty: the first box to come decides its product.
        const Place noMix = place(chamber1.at(0));
        noMixId = noMix.id;
        plant.exec(QStringLiteral("UPDATE torvi_pcp.enderecamento_caixa SET data_saida = SYSDATE "
                                  "WHERE data_saida IS NULL AND id_endereco_almoxarifado = :1"),
                   {noMix.id});
        plant.exec(QStringLiteral("UPDATE torvi_mat.endereco_almoxarifado SET permite_misturar_produtos = 0 "
                                  "WHERE id_endereco_almoxarifado = :1"),
                   {noMix.id});
        const Place mixed[] = {place(chamber1.at(1)), place(chamber1.at(2)), place(chamber1.at(3)), place(chamber1.at(5))};
        // The transfer's boxes go from this address to one of chamber 2 and back; the
        // demo's boxes already there keep either end from being empty.
        const Place from = place(chamber1.at(4));
        const Place to = place(chamber2.at(0));
        QVERIFY(!plant.rows(QStringLiteral("SELECT id_lote_entrada FROM torvi_pcp.enderecamento_caixa "
                                           "WHERE data_saida IS NULL AND id_endereco_almoxarifado = :1"),
                            {from.id})
                     .isEmpty());

        QHash<QString, QStringList> byProduct;
        QStringList stock;
        for (const QString &row : plant.rows(kStock)) {
            byProduct[row.section(u' ', 1, 1)] << row.section(u' ', 0, 0);
            stock << row.section(u' ', 0, 0);
        }
        // Two products for the address that forbids mixing, six boxes each.
        QStringList products;
        for (auto it = byProduct.cbegin(); it != byProduct.cend(); ++it)
            if (it.value().size() >= 6)
                products << it.key();
        products.sort();
        QVERIFY2(products.size() >= 2, "the demo plant has no two products with six boxes in stock");
        const QStringList first = byProduct.value(products.at(0)).mid(0, 6);
        const QStringList second = byProduct.value(products.at(1)).mid(0, 6);
        for (const QString &box : first + second)
            stock.removeOne(box);
        QVERIFY(stock.size() >= 45);

        // Each reader's boxes are shared with another reader's, and those of two of them
        // with the import's file too: every box meets two writers or more.
        const QStringList shared[] = {stock.mid(0, 8), stock.mid(8, 8), stock.mid(16, 8)};
        importedBoxes = stock.mid(24, 8) + shared[2].mid(0, 4);
        const auto readerScript = [](const Place &a, const Place &b, const QStringList &boxes) {
            QStringList lines{QStringLiteral("camara 1"), QStringLiteral("repete %1").arg(kSeconds),
                              QStringLiteral("endereco ") + a.code};
            for (const QString &box : boxes)
                lines << QStringLiteral("etiqueta ") + box;
            lines << QStringLiteral("endereco ") + b.code;
            for (const QString &box : boxes)
                lines << QStringLiteral("etiqueta ") + box;
            lines << QStringLiteral("fim");
            return lines.join(u'\n') + u'\n';
        };
        sessions = {
            {QStringLiteral("leitor1"), readerScript(mixed[0], noMix, first)},
            {QStringLiteral("leitor2"), readerScript(mixed[1], noMix, second)},
            {QStringLiteral("leitor3"), readerScript(mixed[0], from, shared[0])},
            {QStringLiteral("leitor4"), readerScript(mixed[1], mixed[3], shared[0])},
            {QStringLiteral("leitor5"), readerScript(from, mixed[2], shared[1])},
            {QStringLiteral("leitor6"), readerScript(mixed[2], mixed[0], shared[1])},
            {QStringLiteral("leitor7"), readerScript(mixed[3], mixed[1], shared[2])},
            {QStringLiteral("leitor8"), readerScript(from, mixed[3], shared[2])},
            {QStringLiteral("transferencia"),
             QStringList{QStringLiteral("repete %1").arg(kSeconds),
                         QStringLiteral("transferir 1 %1 2 %2").arg(from.code, to.code),
                         QStringLiteral("transferir 2 %1 1 %2").arg(to.code, from.code), QStringLiteral("fim")}
                     .join(u'\n')
                 + u'\n'},
        };

        // The collector's file: box, reading time, weight with two implied decimals.
        textLayout = plant.rows(QStringLiteral("SELECT l.id_layout_imp FROM torvi_ven.layout_imp l, "
                                               "torvi_ven.layout_imp_registro r WHERE r.id_layout_imp = l.id_layout_imp "
                                               "AND l.origem = 'CO' AND l.codigo_empresa = 1 AND l.formato = 'TEXTO' "
                                               "AND r.nome = 'TMP_COLETOR_ENDERECAMENTO'"))
                         .value(0);
        QVERIFY(!textLayout.isEmpty());
        const QString file = dir.filePath(QStringLiteral("CAIXAS.TXT"));
        QFile collector(file);
        QVERIFY(collector.open(QIODevice::WriteOnly));
        const QString when = QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("ddMMyyyyHHmmss"));
        for (const QString &box : std::as_const(importedBoxes))
            collector.write((box + when + QStringLiteral("0002050") + QStringLiteral("\r\n")).toLatin1());
        collector.close();
        sessions << Session{QStringLiteral("importacao"),
                            QStringList{QStringLiteral("camara 2"), QStringLiteral("repete %1").arg(kSeconds),
                                        QStringLiteral("importa %1 %2").arg(textLayout, file),
                                        // One of the file's boxes, listed as imported, on to chamber 3.
                                        QStringLiteral("transferir-selecionadas 3 ") + importedBoxes.first(),
                                        QStringLiteral("fim")}
                                    .join(u'\n')
                                + u'\n'};
        QCOMPARE(plant.rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_lote_entrada FROM torvi_pcp.enderecamento_caixa "
                                           "WHERE data_saida IS NULL GROUP BY id_lote_entrada HAVING COUNT(*) > 1) x")),
                 QStringList{QStringLiteral("0")});
    }

    std::vector<std::unique_ptr<QProcess>> hosts;
    for (const Session &session : std::as_const(sessions))
        hosts.push_back(start(session.name, session.script));
    for (qsizetype i = 0; i < sessions.size(); ++i)
        finish(*hosts[i], sessions[i]);

    const QRegularExpression accepted(QStringLiteral("^host: etiqueta \\d+: aceita[ ,]"));
    const QRegularExpression refusedForMixing(mixingRefusal());
    const QRegularExpression transferred(QStringLiteral("^host: transferir \\d+ \\d+ \\d+ \\d+: (\\d+) caixas listadas, "
                                                        "(\\d+) transferidas$"));
    // How many left chamber 2's list meanwhile counts the others' work too.
    const QRegularExpression selectedMoved(QStringLiteral("^host: transferir-selecionadas 3 %1: 1 caixas selecionadas, "
                                                          "-?\\d+ saíram da lista$")
                                               .arg(importedBoxes.first()));
    int labels = 0, refusals = 0, transfers = 0, imports = 0, selected = 0;
    for (const Session &session : std::as_const(sessions)) {
        // The end of what it said: a failure shows there (the test's message is cut short).
        const QString said = session.name + u'\n' + session.lines.mid(session.lines.size() - 12).join(u'\n') + u'\n'
                             + session.errors.right(1500);
        QVERIFY2(session.exitCode == 0, qPrintable(said));
        QVERIFY2(session.lines.filter(QStringLiteral("voltas em")).size() == 1, qPrintable(said));
        for (const QString &line : session.lines) {
            QVERIFY2(!line.contains(QStringLiteral("Registro em uso")), qPrintable(session.name + u' ' + line));
            if (line.startsWith(QStringLiteral("host: etiqueta "))) {
                ++labels;
                const bool refused = refusedForMixing.match(line).hasMatch();
                refusals += refused;
                QVERIFY2(refused || accepted.match(line).hasMatch(), qPrintable(session.name + u' ' + line));
            } else if (line.startsWith(QStringLiteral("host: transferir "))) {
                ++transfers;
                const QRegularExpressionMatch m = transferred.match(line);
                // A reading may put a box back into the origin's list after the transfer.
                QVERIFY2(m.hasMatch() && m.captured(2).toInt() > 0, qPrintable(line));
            } else if (line.startsWith(QStringLiteral("host: transferir-selecionadas "))) {
                ++selected;
                QVERIFY2(selectedMoved.match(line).hasMatch(), qPrintable(line));
            } else if (line.startsWith(QStringLiteral("host: importa "))) {
                ++imports;
                QVERIFY2(line.endsWith(QStringLiteral(": Importação de arquivo Concluída!")), qPrintable(line));
            }
        }
    }
    QVERIFY(labels > 0 && transfers > 0 && imports > 0);
    QCOMPARE(selected, imports);

    const Plant plant(db);
    QCOMPARE(plant.rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT id_lote_entrada FROM torvi_pcp.enderecamento_caixa "
                                       "WHERE data_saida IS NULL GROUP BY id_lote_entrada HAVING COUNT(*) > 1) x")),
             QStringList{QStringLiteral("0")});
    QCOMPARE(plant.rows(QStringLiteral("SELECT COUNT(DISTINCT l.sequencial_produto) FROM torvi_pcp.enderecamento_caixa e, "
                                       "torvi_pcp.lote_entrada l WHERE l.id_lote_entrada = e.id_lote_entrada "
                                       "AND e.data_saida IS NULL AND e.id_endereco_almoxarifado = :1"),
                        {noMixId}),
             QStringList{QStringLiteral("1")});
    // Every box of the file has its place, the import's or a reading's since.
    for (const QString &box : std::as_const(importedBoxes))
        QCOMPARE(plant.rows(QStringLiteral("SELECT COUNT(*) FROM torvi_pcp.enderecamento_caixa e, torvi_pcp.lote_entrada l "
                                           "WHERE l.id_lote_entrada = e.id_lote_entrada AND e.data_saida IS NULL "
                                           "AND l.numero_caixa = :1"),
                            {box}),
                 QStringList{QStringLiteral("1")});
    qInfo("%d labels read (%d refused by the mixing rule), %d transfers, %d imports, each with a selected box moved",
          labels, refusals, transfers, imports);
}

QTEST_GUILESS_MAIN(tst_HostSideBySide)
#include "tst_hostsidebyside.moc"
