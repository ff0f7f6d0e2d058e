// The host program on a PostgreSQL server, run as a workstation would: the same
// plant made by makeplant into an embedded file and into a server's database, the
// same scripted sessions run by real host processes on both, the same operator lines;
// and the approval login's own connection, whose password the server proves.
#include "erpdb/collectorsamples.h"
#include "support/erpfile.h"
#include "support/hostenvironment.h"
#include "support/testengine.h"

#include "sql/postgres/postgresdialect.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

#include <algorithm>

// Sets up a role and a database with random names on the test server, lets makeplant build the
// same plant there and in an embedded file, and then judges real host processes by their lines and
// exit codes. The boxes and addresses the sessions use are looked up once, in the file, and hold
// for the server too because both plants come from the same arguments. initTestCase opens two
// administrator connections that later methods fetch by name: one to run cluster commands, one to
// query the plant's database. cleanupTestCase drops both databases, the site's included, and then
// the roles.
class tst_HostServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameOperatorLinesOnBothEngines_data();
    void sameOperatorLinesOnBothEngines();
    void approvalPasswordIsProvedByTheServer_data();
    void approvalPasswordIsProvedByTheServer();
    void addressFormsReachTheServer_data();
    void addressFormsReachTheServer();
    void siteDatabaseFromTheSchemaAlone_data();
    void siteDatabaseFromTheSchemaAlone();

private:
    using Run = HostOutcome;
    // Returns as soon as the process is launched and hands its ownership to the caller, who passes
    // it to finishHost for the outcome. That split is what lets two hosts run at the same time.
    std::unique_ptr<QProcess> startHost(const QString &folder, const QStringList &arguments,
                                        const QStringList &environment = {});
    QString writeFile(const QString &name, const QString &text);
    // The first column of each row as text. A failed statement gives a single entry that begins
    // with "error: ", so a comparison that fails on it shows the server's message.
    QStringList onServer(const QString &sql);

    QTemporaryDir m_folder;
    QString m_embedded; // the file's folder
    QString m_url;      // the server's database, logged in as its owner
    // Stays empty until the administrator's connection is open, which cleanupTestCase takes as the
    // sign that there is nothing to drop.
    QString m_database;
    QString m_owner;
    QString m_prefix;   // of its users' roles
    QString m_passFile;
    // What the sessions use, found in the file (the same plant on the server).
    QStringList m_stock;
    // The number of a box marked as cancelled, whose reading has to be refused.
    QString m_cancelled;
    QStringList m_addresses;    // chamber 1's, that take any product: "id code"
    QString m_transferTo;       // chamber 2's
    ErpDb::CollectorSamples m_samples;
};

namespace {

// Reaches the server in CREATE ROLE and the programs through the password file. It must stay out
// of m_url, because the host turns down an address with a password in it.
const QString kOwnerPassword = QStringLiteral("dono-da-estacao-7");

// Keeps the order of the lines, on which the comparison between the engines depends.
QStringList hostLines(const QStringList &out)
{
    QStringList lines;
    for (const QString &line : out)
        if (line.startsWith(QLatin1StringView("host: ")))
            lines.append(line);
    return lines;
}

// The session's lines, without those that name the database or the run's private folder.
QStringList sessionLines(const QStringList &out)
{
    QStringList lines;
    for (const QString &line : hostLines(out))
        if (!line.startsWith(QLatin1StringView("host: database opened: "))
            && !line.startsWith(QLatin1StringView("host: virtual scanner: ")))
            lines.append(line);
    return lines;
}

// Matching by the start lets a caller leave out an ending that varies, such as the counts in
// parentheses after a database's address.
QStringList linesStartingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(start))
            found.append(line);
    return found;
}

} // namespace

QStringList tst_HostServer::onServer(const QString &sql)
{
    // Asks over the administrator's connection to m_database, so a check does not depend on the
    // rights of the role the host logged in with.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("hostserver-check")));
    QStringList rows;
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next())
        rows.append(q.value(0).toString());
    return rows;
}

QString tst_HostServer::writeFile(const QString &name, const QString &text)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    // Truncating matters because the data rows reuse the same file names: a shorter script would
    // otherwise keep the tail of the one before. An empty path tells the caller that the file
    // could not be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

std::unique_ptr<QProcess> tst_HostServer::startHost(const QString &folder, const QStringList &arguments,
                                                    const QStringList &environment)
{
    auto host = std::make_unique<QProcess>();
    host->setProcessEnvironment(hostEnvironment(folder, QStringList{"PGPASSFILE=" + m_passFile} + environment));
    // The option is passed to every host, yet where ERP_PASSWORD is set too, the log-on line is
    // expected to name that variable as the source.
    host->start(QStringLiteral(HOST_PROGRAM), QStringList{QStringLiteral("--demo-password")} + arguments);
    return host;
}

void tst_HostServer::initTestCase()
{
    const TestEngine::Server server = TestEngine::server();
    {
        // The handle is local to its block, but the connection stays registered under its name for
        // the other methods.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("hostserver-admin"));
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setUserName(server.user);
        // A database can be neither created nor dropped from inside itself, so these commands run
        // from the server's standard one.
        admin.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        // The site's owner of the ERP database, as docs/administration.md sets it up.
        const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
        m_owner = QStringLiteral("hostserver_") + id;
        m_database = QStringLiteral("erpdb_hostserver_") + id;
        // Goes in front of each user's name to form a role: with the digits 0123456789ab, the user
        // pesador becomes hs0123456789ab_pesador. cleanupTestCase finds the roles again by this
        // prefix.
        m_prefix = QStringLiteral("hs") + id + u'_';
        QSqlQuery q(admin);
        // CREATEROLE is needed because makeplant logs in as this owner and makes the users' roles.
        QVERIFY2(q.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(m_owner, kOwnerPassword)),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(m_database, m_owner)),
                 qPrintable(q.lastError().text()));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("hostserver-check"));
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(m_database);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // The extensions and the Oracle functions go in over the administrator's connection,
        // before makeplant loads the schema as the plain owner.
        for (const char *extension : {"orafce", "plperl", "pgcrypto"})
            QVERIFY2(q.exec(QStringLiteral("CREATE EXTENSION %1").arg(QLatin1StringView(extension))),
                     qPrintable(q.lastError().text()));
        Platform::Postgres::installOracleFunctions(db);
    }

    // The owner's password in a password file only its user reads, as libpq wants it.
    m_passFile = m_folder.filePath(QStringLiteral("pgpass"));
    {
        QFile pass(m_passFile);
        QVERIFY(pass.open(QIODevice::WriteOnly));
        // Any database of the cluster: the owner's and the site's below.
        pass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(server.port).arg(m_owner, kOwnerPassword).toUtf8());
        pass.close();
        // libpq ignores a password file that the group or others can read, and the owner's log-in
        // would then have no password to offer.
        QVERIFY(pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    m_url = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(m_owner).arg(server.port).arg(m_database);

    // Built once for both targets, so that the date is the same even when midnight passes between
    // the two runs. A different size, seed or date would give plants whose sessions cannot be
    // compared.
    const QStringList plant{QStringLiteral("--size"), QStringLiteral("demo"), QStringLiteral("--seed"),
                            QStringLiteral("20240601"), QStringLiteral("--date"),
                            QDate::currentDate().toString(Qt::ISODate)};
    m_embedded = m_folder.filePath(QStringLiteral("embutido"));
    // The embedded plant needs just its folder; the server's needs the address, the role prefix
    // and a folder for the collector, kept apart from the file's.
    for (const QStringList &target : {QStringList{m_embedded},
                                      QStringList{QStringLiteral("--db"), m_url, QStringLiteral("--role-prefix"), m_prefix,
                                                  m_folder.filePath(QStringLiteral("coletor-servidor"))}}) {
        QProcess makeplant;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), m_passFile);
        makeplant.setProcessEnvironment(environment);
        makeplant.start(QStringLiteral(MAKEPLANT_PROGRAM), plant + target);
        QVERIFY(makeplant.waitForFinished(240000));
        QVERIFY2(makeplant.exitCode() == 0, makeplant.readAllStandardError().constData());
    }

    const ErpFile erp(m_embedded);
    QVERIFY(erp.isOpen());
    // Shared out by index so that no two rows work on the same box: 0 and 1 go to the readings, 2
    // and 3 to the transfer, 4 to the undo, and 5 to 7 to the approval passwords.
    m_stock = readableStock(erp, 8);
    // The other conditions hold the remaining marks at 0 or null, so that the cancellation is what
    // the host has to complain of. With no such box, value(0) gives an empty string, which the
    // checks below catch.
    m_cancelled = erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.CANCELADO = 1 "
                             "AND l.EXPEDIDO = 0 AND l.ESTORNO = 0 AND l.ID_ITEM_PEDIDO_LOTE IS NULL "
                             "AND l.CODIGO_ALMOXARIFADO IN (101, 102) "
                             + kReadableBox + "LIMIT 1")
                      .value(0);
    // Asks for at least 20 places beyond the boxes already there: 30 positions with 10 boxes pass,
    // with 11 they do not. A null counts as the permissive case, so an address without a number of
    // positions is taken to have 99 and passes with up to 79 boxes. The chamber's code is the
    // parameter.
    const QString roomy = "SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, "
                          "torvi_mat__CAMARA c WHERE c.CODIGO_CAMARA = ? AND a.ID_CAMARA = c.ID_CAMARA AND a.ATIVO = 1 "
                          "AND IFNULL(a.SITUACAO, 'L') <> 'B' AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 "
                          "AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' AND a.TIPO_ENDERECO = 'C' "
                          "AND IFNULL(a.NUMERO_POSICOES, 99) >= 20 + (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l "
                          "WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 4";
    // Shared out by index too: 0 and 1 to the readings, 2 to the transfer, and 3 to the undo and
    // the approval rows.
    m_addresses = erp.column(roomy, {1});
    m_transferTo = erp.column(roomy, {2}).value(0);
    m_samples = ErpDb::writeCollectorSamples(erp.database(), m_folder.filePath(QStringLiteral("coletor")), 1, 5, m_stock);
    // A plant that yields too little stops the run here; otherwise value() would quietly hand
    // empty codes to the scripts.
    QCOMPARE(m_stock.size(), 8);
    QVERIFY(!m_cancelled.isEmpty());
    QCOMPARE(m_addresses.size(), 4);
    QVERIFY(!m_transferTo.isEmpty());
    QVERIFY(!m_samples.textFile.isEmpty() && !m_samples.binaryFile.isEmpty());
}

void tst_HostServer::cleanupTestCase()
{
    // The false keeps Qt from opening the connection again just to close it.
    QSqlDatabase::database(QStringLiteral("hostserver-check"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("hostserver-check"));
    if (m_database.isEmpty())
        return;
    {
        // The block ends the query and its handle before removeDatabase, which warns about a
        // connection still in use.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("hostserver-admin")));
        // The databases go before the roles, since PostgreSQL refuses to drop a role that still
        // owns something. FORCE ends sessions still connected, such as those of a host that
        // outlived a failed test.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1_site WITH (FORCE)").arg(m_database));
        // The prefix ends in an underscore, which LIKE would take for any character; starts_with
        // compares it literally.
        q.exec(QStringLiteral("SELECT rolname FROM pg_roles WHERE starts_with(rolname, '%1') OR rolname = '%2'")
                   .arg(m_prefix, m_owner));
        // The names are collected first because the same query object then runs the DROP
        // statements, which discards its result.
        QStringList roles;
        while (q.next())
            roles.append(q.value(0).toString());
        // The owner last: the users' roles were granted to it.
        std::stable_partition(roles.begin(), roles.end(), [this](const QString &role) { return role != m_owner; });
        for (const QString &role : std::as_const(roles))
            QVERIFY2(q.exec(QStringLiteral("DROP ROLE %1").arg(role)), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::database(QStringLiteral("hostserver-admin"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("hostserver-admin"));
}

void tst_HostServer::sameOperatorLinesOnBothEngines_data()
{
    // Each session works on boxes and addresses of its own, so that the rows leave the two
    // databases as alike as they found them.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("said"); // a line the session must have said, on both

    // The section from field 1 runs to the end of the text, so an entry "17 A 03" gives "A 03" and
    // a code with blanks stays whole.
    const auto code = [this](int i) { return m_addresses.value(i).section(u' ', 1); };
    // The first box is read twice at one address and once more at a second, which moves it.
    // Between these come a cancelled box and one whose number is typed.
    QTest::newRow("readings: read twice, refused, typed, moved")
        << QStringList{"camara 1", "endereco " + code(0), "etiqueta " + m_stock.value(0), "etiqueta " + m_stock.value(0),
                       "etiqueta " + m_cancelled, "digita " + m_stock.value(1), "endereco " + code(1),
                       "etiqueta " + m_stock.value(0)}
        << "host: etiqueta " + m_cancelled + ": recusada: Caixa está cancelada!";
    // The expected text stops after the colon, as it is matched by its start; what follows is
    // covered by the comparison of the two engines.
    QTest::newRow("transfer of an address's boxes into another chamber")
        << QStringList{"camara 1", "endereco " + code(2), "etiqueta " + m_stock.value(2), "etiqueta " + m_stock.value(3),
                       "transferir 1 " + code(2) + " 2 " + m_transferTo.section(u' ', 1)}
        << "host: transferir 1 " + code(2) + " 2 " + m_transferTo.section(u' ', 1) + ": ";
    QTest::newRow("import of the collector's text and binary files")
        << QStringList{"camara 2", QStringLiteral("importa %1 %2").arg(m_samples.textLayout).arg(m_samples.textFile),
                       QStringLiteral("importa %1 %2").arg(m_samples.binaryLayout).arg(m_samples.binaryFile)}
        << QStringLiteral("host: importa %1 %2: Importação de arquivo Concluída!").arg(m_samples.textLayout).arg(m_samples.textFile);
    // The 7 asked for has to come back as the total shown, with 0 left in the table after closing.
    QTest::newRow("the online accounting's failure")
        << QStringList{"contabilizacao 7", "camara 1"}
        << "host: contabilizacao 7: Inconsistências Contábeis mostradas (Total:7); na tabela depois de fechar: 0";
    // No approver is named in this script, unlike in the approval test, which adds SUPERVISOR and
    // supplies a password.
    QTest::newRow("an undo the supervisor approves")
        << QStringList{"camara 1", "endereco " + code(3), "etiqueta " + m_stock.value(4), "desfaz 1"}
        << "host: desfaz 1: Leitura desfeita: a caixa " + m_stock.value(4) + " voltou para onde estava antes da leitura.";
}

void tst_HostServer::sameOperatorLinesOnBothEngines()
{
    QFETCH(QStringList, script);
    QFETCH(QString, said);
    const QString file = writeFile(QStringLiteral("session.txt"), script.join(u'\n') + u'\n');

    // Side by side, each on its own database.
    QTemporaryDir embeddedHome, serverHome;
    // Both are started before either is waited for, and each has a home folder of its own, so they
    // share no files there.
    const auto embedded = startHost(embeddedHome.path(), {"--db", m_embedded, "--script", file});
    const auto server = startHost(serverHome.path(), {"--db", m_url, "--script", file});
    const Run onFile = finishHost(*embedded);
    const Run onServer = finishHost(*server);

    QVERIFY2(onFile.exitCode == 0, qPrintable(onFile.err + onFile.out.join(u'\n')));
    QVERIFY2(onServer.exitCode == 0, qPrintable(onServer.err + onServer.out.join(u'\n')));
    // Each names its own database, and only there do they differ.
    QVERIFY2(!linesStartingWith(onFile.out, "host: database opened: " + m_embedded + "/erp.db (").isEmpty(),
             qPrintable(onFile.out.join(u'\n')));
    QVERIFY2(!linesStartingWith(onServer.out, "host: database opened: " + m_url + " (").isEmpty(),
             qPrintable(onServer.out.join(u'\n')));
    const QStringList lines = sessionLines(onFile.out);
    // The sound lines name the run's own (empty) sound folder.
    const auto sameFolders = [&](QStringList l, const QString &from, const QString &to) {
        // The list comes in by value, so replacing inside it leaves the caller's lines alone.
        return l.replaceInStrings(from, to);
    };
    // Compares whole lists in order, so a line that is extra, absent or moved on one engine fails.
    // The server run's folder is first rewritten to the embedded run's, because the two differ by
    // construction.
    QCOMPARE(sameFolders(sessionLines(onServer.out), serverHome.path(), embeddedHome.path()), lines);
    // Two empty lists would be equal as well, so a line that each session has to say is asked for
    // separately.
    QVERIFY2(lines.contains(QStringLiteral("host: logged on as OPERADOR (password from demo default), company 1")),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(said); }),
             qPrintable(said + '\n' + lines.join(u'\n')));
}

void tst_HostServer::approvalPasswordIsProvedByTheServer_data()
{
    QTest::addColumn<QString>("box"); // a box of its own, read then to be undone
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("said");
    // By how many rows the table of undone readings has to grow, 1 or 0.
    QTest::addColumn<int>("undone");

    const QString refused = QStringLiteral("host: desfaz 1 SUPERVISOR: Senha e usuário não combinam !");
    QTest::newRow("the supervisor's password")
        << m_stock.value(5) << QStringLiteral("supervisor")
        << "host: desfaz 1 SUPERVISOR: Leitura desfeita: a caixa " + m_stock.value(5) + " voltou" << 1;
    QTest::newRow("a wrong password") << m_stock.value(6) << QStringLiteral("nao-e-a-senha") << refused << 0;
    // A real password, but another user's: it has to be refused with the same words as an invented
    // one.
    QTest::newRow("the operator's password") << m_stock.value(7) << QStringLiteral("operador") << refused << 0;
}

void tst_HostServer::approvalPasswordIsProvedByTheServer()
{
    QFETCH(QString, box);
    QFETCH(QString, password);
    QFETCH(QString, said);
    QFETCH(int, undone);

    // The workstation set up as a site's: its alias Data_Base names the server, over TCP
    // where every password is proved; the host logs in as the operator, with the
    // operator's password, and the approval login as the supervisor.
    QTemporaryDir home;
    const QString aliases = QDir(home.path()).filePath(QStringLiteral("aliases.ini"));
    {
        QFile file(aliases);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Data_Base]\nDriver=QPSQL\nHost=127.0.0.1\nPort=%1\nDatabase=%2\nRolePrefix=%3\n")
                       .arg(TestEngine::server().port)
                       .arg(m_database, m_prefix)
                       .toUtf8());
    }
    // Earlier rows and the undo session may have left entries in this table, so the test compares
    // the growth and not the total.
    const QString before = onServer("SELECT count(*) FROM torvi_pcp.desfaz_enderecamento").value(0);
    // The box has to be read into the address first, so that the last command has a reading to
    // undo.
    const QString file = writeFile(QStringLiteral("approval.txt"),
                                   QStringList{"camara 1", "endereco " + m_addresses.value(3).section(u' ', 1),
                                               "etiqueta " + box, "desfaz 1 SUPERVISOR"}
                                       .join(u'\n'));
    // No --db is given, so the database has to come from the alias file named in the environment.
    const auto host = startHost(home.path(), {"--script", file},
                                {"ENDERECAMENTO_ALIASES=" + aliases, "ERP_APPROVAL_PASSWORD=" + password});
    const Run run = finishHost(*host);

    // A refused approval is an answer within the session, not its failure, so the exit code is 0
    // in these rows too.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QString url = QStringLiteral("postgresql://%1operador@127.0.0.1:%2/%3")
                            .arg(m_prefix)
                            .arg(TestEngine::server().port)
                            .arg(m_database);
    QVERIFY2(!linesStartingWith(run.out, "host: database opened: " + url + " (").isEmpty(), qPrintable(run.out.join(u'\n')));
    QVERIFY2(!linesStartingWith(run.out, said).isEmpty(),
             qPrintable(said + '\n' + linesStartingWith(run.out, "host: desfaz ").join(u'\n')));
    // Checked for the refusals as well, where an unchanged count shows that nothing was recorded.
    QCOMPARE(onServer("SELECT count(*) FROM torvi_pcp.desfaz_enderecamento").value(0).toInt(), before.toInt() + undone);
    // The entry with the highest id is the one this row has just made; it has to name the box, the
    // operator who asked and the supervisor who approved.
    if (undone)
        QCOMPARE(onServer("SELECT l.numero_caixa || ' ' || d.usuario || ' ' || d.usuario_aprovacao "
                          "FROM torvi_pcp.desfaz_enderecamento d, torvi_pcp.lote_entrada l "
                          "WHERE l.id_lote_entrada = d.id_lote_entrada ORDER BY d.id_enderecamento_caixa DESC LIMIT 1"),
                 QStringList{box + QStringLiteral(" OPERADOR SUPERVISOR")});
}

void tst_HostServer::addressFormsReachTheServer_data()
{
    QTest::addColumn<QString>("address"); // @ARGS: the owner, the port, the database, the socket folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");    // on stdout when 0, else on stderr

    QTest::newRow("name and port") << "postgresql://@OWNER@127.0.0.1:@PORT/@DB" << 0 << "host: database opened: ";
    // A slash would end the host part of the address, so the folder is encoded: /tmp/pg becomes
    // %2Ftmp%2Fpg. As an item after the question mark, in the next row, it can stand as it is.
    QTest::newRow("socket folder, percent-encoded") << "postgresql://@OWNER@@SOCKET:@PORT/@DB" << 0
                                                    << "host: database opened: ";
    QTest::newRow("socket folder as the host item") << "postgres://@OWNER@/@DB?host=@FOLDER&port=@PORT" << 0
                                                    << "host: database opened: ";
    // This row and the next expect 64, for an address turned down as written. The last row's
    // address is well formed and its database exists, so the failure comes after connecting, with
    // 4.
    QTest::newRow("a password in the address") << "postgresql://@OWNER:segredo@127.0.0.1:@PORT/@DB" << 64
                                               << "host: --db: A senha não vai no endereço do banco";
    QTest::newRow("no database") << "postgresql://@OWNER@127.0.0.1:@PORT/" << 64 << "host: --db: Falta o nome do banco";
    QTest::newRow("a database without the ERP's schema") << "postgresql://@OWNER@127.0.0.1:@PORT/postgres" << 4
                                                         << "não tem o esquema do ERP";
}

void tst_HostServer::addressFormsReachTheServer()
{
    QFETCH(QString, address);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const TestEngine::Server server = TestEngine::server();
    address.replace(QStringLiteral("@OWNER"), m_owner)
        .replace(QStringLiteral("@PORT"), QString::number(server.port))
        .replace(QStringLiteral("@DB"), m_database)
        .replace(QStringLiteral("@SOCKET"), QString::fromLatin1(QUrl::toPercentEncoding(server.host)))
        .replace(QStringLiteral("@FOLDER"), server.host);

    QTemporaryDir home;
    const auto host = startHost(home.path(), {"--db", address, "--script", writeFile("camara.txt", "camara 1\n")});
    const Run run = finishHost(*host);

    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err + run.out.join(u'\n')));
    if (exitCode == 0) {
        const QStringList opened = linesStartingWith(run.out, said);
        // The counts show that the address led to the demo plant and not merely to some database
        // that opened.
        QVERIFY2(opened.size() == 1 && opened.first().contains(QStringLiteral(" (2 companies, 9 chambers, ")),
                 qPrintable(run.out.join(u'\n')));
        QVERIFY2(run.out.contains(QStringLiteral("host: camara 1: Câmara 01 - Resfriados")), qPrintable(run.out.join(u'\n')));
    } else {
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // Runs for each failing row, though it bites in the one whose address carries this
        // password: the message must not repeat it.
        QVERIFY(!run.err.contains(QStringLiteral("segredo")) && !run.out.join(u'\n').contains(QStringLiteral("segredo")));
    }
}

void tst_HostServer::siteDatabaseFromTheSchemaAlone_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("the user's password") << QStringLiteral("balanca-certa-3") << 0
                                         << QStringLiteral("host: logged on as PESADOR (password from ERP_PASSWORD), company 1");
    QTest::newRow("a wrong password") << QStringLiteral("balanca-errada") << 4
                                      << QStringLiteral("ORA-01017: invalid username/password; logon denied");
}

void tst_HostServer::siteDatabaseFromTheSchemaAlone()
{
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    const TestEngine::Server server = TestEngine::server();

    // Made once: the administrator's database, its extensions, then the owner's schema load.
    const QString site = m_database + QStringLiteral("_site");
    // pg_database lists the whole cluster, so the connection to the plant's database can see the
    // site's. Whichever row runs first makes it, and a row can also run alone.
    if (onServer("SELECT 1 FROM pg_database WHERE datname = '" + site + "'").isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("hostserver-admin")));
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(site, m_owner)), qPrintable(q.lastError().text()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("hostserver-site"));
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setDatabaseName(site);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery e(db);
            for (const char *extension : {"orafce", "plperl", "pgcrypto"})
                QVERIFY2(e.exec(QStringLiteral("CREATE EXTENSION %1").arg(QLatin1StringView(extension))),
                         qPrintable(e.lastError().text()));
            Platform::Postgres::installOracleFunctions(db);
            // Closed here and removed after the block, once the query and the handle are gone.
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("hostserver-site"));
        QProcess makeplant;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSFILE"), m_passFile);
        // Has to equal the password of the row that succeeds, as it is the one the new user gets.
        environment.insert(QStringLiteral("ERPDB_USER_PASSWORD"), QStringLiteral("balanca-certa-3"));
        makeplant.setProcessEnvironment(environment);
        // The role prefix is the plant's, so cleanupTestCase finds this user's role along with the
        // others.
        makeplant.start(QStringLiteral(MAKEPLANT_PROGRAM),
                        {"--db", QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(m_owner).arg(server.port).arg(site),
                         "--role-prefix", m_prefix, "--schema-only", "--add-user", "pesador"});
        QVERIFY(makeplant.waitForFinished(240000));
        QVERIFY2(makeplant.exitCode() == 0, makeplant.readAllStandardError().constData());
        // The user is given in small letters and reported in capitals, the form the log-on line
        // uses later.
        QVERIFY(QString::fromUtf8(makeplant.readAllStandardOutput()).contains(QStringLiteral("usuário PESADOR\n")));
    }

    // A workstation whose alias names the site's database: the host logs in as the user.
    QTemporaryDir home;
    const QString aliases = QDir(home.path()).filePath(QStringLiteral("aliases.ini"));
    {
        QFile file(aliases);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Data_Base]\nDriver=QPSQL\nHost=127.0.0.1\nPort=%1\nDatabase=%2\nRolePrefix=%3\n")
                       .arg(server.port)
                       .arg(site, m_prefix)
                       .toUtf8());
    }
    // The script holds nothing but a comment, so the run tests the log-on and the opening alone.
    const auto host = startHost(home.path(), {"--user", "pesador", "--script", writeFile("nada.txt", "# nada\n")},
                                {"ENDERECAMENTO_ALIASES=" + aliases, "ERP_PASSWORD=" + password});
    const Run run = finishHost(*host);

    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err + run.out.join(u'\n')));
    if (exitCode == 0) {
        // The schema and its one user, no plant.
        QVERIFY2(!linesStartingWith(run.out, QStringLiteral("host: database opened: postgresql://%1pesador@127.0.0.1:%2/%3 "
                                                            "(0 companies, 0 chambers, 0 addresses, 0 boxes, "
                                                            "0 open addressings, 1 users)")
                                                 .arg(m_prefix)
                                                 .arg(server.port)
                                                 .arg(site))
                      .isEmpty(),
                 qPrintable(run.err + run.out.join(u'\n')));
        QVERIFY2(run.out.contains(said), qPrintable(run.err + run.out.join(u'\n')));
    } else {
        // The error output is one text and is searched for the phrase, whereas the standard output
        // is a list of lines, in which contains() wants a whole line.
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
    }
}

QTEST_GUILESS_MAIN(tst_HostServer)
#include "tst_hostserver.moc"
