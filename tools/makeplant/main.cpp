// makeplant: creates the ERP database (embedded, in a folder, or on a PostgreSQL
// server) and fills it with a demo plant of the size asked, then prints what it
// holds and how long it took.
#include "erpdb/collectorsamples.h"
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "sql/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// One stream for report(), schemaAlone() and main(), made at the first call, so their lines share
// a buffer and keep their order. The text may reach the terminal only when the program ends, after
// messages on the error stream.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Works from the summary alone; main() calls it when the connection is already closed.
void report(const ErpDb::PlantSummary &s)
{
    const auto &c = s.counts;
    out() << "empresas " << c.companies << ", almoxarifados " << c.warehouses << ", câmaras " << c.chambers
          << ", endereços " << c.addresses << " (" << c.blockedAddresses << " bloqueados), produtos " << c.products
          << '\n'
          << "caixas " << c.boxes << ", endereçamentos abertos " << c.openAddressings << ", fechados "
          << c.closedAddressings << '\n'
          << "layouts de código de barras " << c.barcodeLayouts << ", de etiqueta de endereço "
          << c.addressLabelLayouts << ", layouts de coletor " << c.collectorLayouts
          << ", funcionários " << c.employees << ", usuários " << s.users.join(QStringLiteral(", ")) << '\n'
          << "câmara " << s.chamber.code << " (" << s.chamber.description << "), estação " << s.stationName << '\n';
    // One line for each loaded chamber, and nothing when the list is empty.
    for (const ErpDb::ChamberRef &loaded : s.loadedChambers)
        out() << "câmara carregada " << loaded.code << " (" << loaded.description << ")\n";
}

// The ERP's database and schema alone, and its users: what a site's database starts with.
int schemaAlone(const QString &url, const QString &rolePrefix, const QString &folder, const QStringList &users)
{
    QTextStream err(stderr);
    ErpDb::OpenOptions options;
    // The URL decides where the database lives. When it is given the folder is not used and may be
    // empty; otherwise the role prefix is not used.
    if (!url.isEmpty()) {
        QString why;
        const std::optional<ErpDb::ServerOptions> server = ErpDb::serverFromUrl(url, &why);
        if (!server) {
            err << why << '\n';
            return 2;
        }
        options.server = *server;
        // Set after the copy above, which replaces the whole server structure and would wipe an
        // earlier prefix.
        options.server.rolePrefix = rolePrefix;
    } else {
        options.folder = QDir(folder).absolutePath();
    }
    const QString password = qEnvironmentVariable("ERPDB_USER_PASSWORD");
    // Tested before the database is opened, so a forgotten password changes nothing. The one
    // password serves for every user named in the call.
    if (!users.isEmpty() && password.isEmpty()) {
        err << "A senha dos usuários novos vai em ERPDB_USER_PASSWORD.\n";
        return 2;
    }
    const QString connection = QStringLiteral("makeplant");
    options.connectionName = connection;
    try {
        QSqlDatabase db = ErpDb::open(options);
        // The first user that fails throws and ends the loop. A user's line is written only after
        // createUser() returns, so the lines show how far the run got.
        for (const QString &user : users) {
            ErpDb::createUser(db, user, password);
            // createUser() receives the name as typed; the trimming and capitals here are for the
            // printed line.
            out() << "usuário " << user.trimmed().toUpper() << '\n';
        }
        // The handle is emptied first, since Qt wants no copy of it in use when its connection is
        // removed.
        db = QSqlDatabase();
        ErpDb::close(connection);
    } catch (const Platform::Error &e) {
        // Leaving the try block has destroyed the handle, so the close comes after it here too.
        ErpDb::close(connection);
        err << e.message() << '\n';
        return 1;
    }
    out() << "banco "
          << (options.server.isSet() ? ErpDb::serverUrl(options.server)
                                     : QDir(options.folder).filePath(QStringLiteral("erp.db")))
          << ": esquema do ERP\n";
    return 0;
}

} // namespace

// Has three modes, tried in this order: --server-functions, --schema-only, then the demo plant.
// Each returns by itself, so options of a later mode have no effect in an earlier one. Returns 2
// for a bad command line and 1 when the work fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("makeplant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ENDERECAMENTO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cria o banco ERP embutido (erp.db) na pasta, ou no servidor PostgreSQL de --db, e o preenche com uma\n"
        "planta de demonstração. Senhas dos usuários: ERPDB_DEMO_PASSWORD_<USUÁRIO>, ERPDB_DEMO_PASSWORD ou o nome\n"
        "em minúsculas. A senha do servidor: PGPASSWORD ou o arquivo de senhas (PGPASSFILE, ~/.pgpass)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("tiny, demo (padrão), small ou large."),
                                        QStringLiteral("tamanho"), QStringLiteral("demo"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Semente (padrão 1)."),
                                        QStringLiteral("n"), QStringLiteral("1"));
    // Has no default: without it the date passed to the generator is a null QDate.
    const QCommandLineOption dateOption(QStringLiteral("date"), QStringLiteral("O dia de hoje da planta (aaaa-mm-dd)."),
                                        QStringLiteral("dia"));
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("O banco num servidor PostgreSQL, postgresql://USUÁRIO@SERVIDOR:PORTA/BANCO (sem a senha): "
                       "criado quando não existe, o esquema carregado quando não o tem."),
        QStringLiteral("endereço"));
    const QCommandLineOption prefixOption(
        QStringLiteral("role-prefix"),
        QStringLiteral("Com --db: o prefixo dos papéis do servidor para os usuários desse banco (docs/database.md)."),
        QStringLiteral("prefixo"));
    const QCommandLineOption schemaOnlyOption(
        QStringLiteral("schema-only"),
        QStringLiteral("Só o banco e o esquema do ERP, sem planta de demonstração (o banco de um site); um banco que já "
                       "tem o esquema fica como está. Com --db, sem pasta."));
    const QCommandLineOption addUserOption(
        QStringLiteral("add-user"),
        QStringLiteral("Com --schema-only: cria o usuário do ERP (no servidor, um papel de login), a senha em "
                       "ERPDB_USER_PASSWORD; pode repetir."),
        QStringLiteral("nome"));
    parser.addOption(dbOption);
    parser.addOption(prefixOption);
    parser.addOption(schemaOnlyOption);
    parser.addOption(addUserOption);
    const QCommandLineOption functionsOption(
        QStringLiteral("server-functions"),
        QStringLiteral("Com --db, como superusuário do servidor: só cria no banco as extensões e as funções do "
                       "dialeto, que o dono do ERP não pode criar (docs/database.md)."));
    parser.addOption(functionsOption);
    parser.addOption(sizeOption);
    parser.addOption(seedOption);
    parser.addOption(dateOption);
    parser.addPositionalArgument(QStringLiteral("pasta"),
                                 QStringLiteral("Pasta do banco; não pode conter erp.db. Com --db: a dos arquivos do coletor."));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // Comes before the arguments are counted, so this mode asks for no folder and ignores one that
    // is given.
    if (parser.isSet(functionsOption)) {
        QString why;
        const auto superuser = ErpDb::serverFromUrl(parser.value(dbOption), &why);
        if (!superuser) {
            err << why << '\n';
            return 2;
        }
        // Needs no connection name or close here, unlike the two other modes:
        // prepareServerDatabase() takes only the server options.
        try {
            ErpDb::prepareServerDatabase(*superuser);
        } catch (const Platform::Error &e) {
            err << e.message() << '\n';
            return 1;
        }
        out() << "extensões e funções do dialeto em " << ErpDb::serverUrl(*superuser) << '\n';
        return 0;
    }
    const bool schemaOnly = parser.isSet(schemaOnlyOption);
    // Refused rather than ignored, as the demo plant's path never reads --add-user.
    if (parser.isSet(addUserOption) && !schemaOnly) {
        err << "--add-user vai com --schema-only.\n";
        return 2;
    }
    // The && binds tighter than the ?:, so the first limit holds only for --schema-only with --db,
    // where the folder may be left out. In the other cases exactly one is needed, even for a demo
    // plant on a server, whose collector files go there.
    if (schemaOnly && parser.isSet(dbOption) ? args.size() > 1 : args.size() != 1)
        parser.showHelp(2);
    // value(0) yields an empty string when no folder was given, where first() would need one.
    // values() collects each repeated --add-user.
    if (schemaOnly)
        return schemaAlone(parser.value(dbOption), parser.value(prefixOption), args.value(0),
                           parser.values(addUserOption));
    const QString sizeName = parser.value(sizeOption);
    const std::optional<ErpDb::PlantSize> size = ErpDb::PlantSize::named(sizeName);
    if (!size) {
        err << "Tamanho desconhecido: " << sizeName << '\n';
        return 2;
    }
    // toUInt() refuses a sign or letters, so a seed of -1 or abc ends in the message below.
    bool seedOk = false;
    const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
    QDate today;
    if (parser.isSet(dateOption))
        today = QDate::fromString(parser.value(dateOption), Qt::ISODate);
    // A null date is an error only if --date was given: 2023-02-30 is refused, while a missing
    // date goes through.
    if (!seedOk || (parser.isSet(dateOption) && !today.isValid())) {
        err << "Semente ou dia inválido.\n";
        return 2;
    }
    const QString folder = QDir(args.first()).absolutePath();
    const QString file = QDir(folder).filePath(QStringLiteral("erp.db"));
    // Stays empty for an embedded database; the steps below choose between server and folder by
    // it.
    std::optional<ErpDb::ServerOptions> server;
    if (parser.isSet(dbOption)) {
        QString why;
        server = ErpDb::serverFromUrl(parser.value(dbOption), &why);
        if (!server) {
            err << why << '\n';
            return 2;
        }
        server->rolePrefix = parser.value(prefixOption);
    } else if (QFileInfo::exists(file)) {
        err << "Já existe um banco em " << file << ".\n";
        return 1;
    }

    const QString connection = QStringLiteral("makeplant");
    try {
        QElapsedTimer timer;
        timer.start();
        ErpDb::OpenOptions options;
        if (server)
            options.server = *server;
        else
            options.folder = folder;
        options.connectionName = connection;
        QSqlDatabase db = ErpDb::open(options);
        // restart() returns the time so far and starts again from zero, so the opening and the
        // generating are measured apart.
        const qint64 schemaMs = timer.restart();
        const ErpDb::PlantSummary summary = ErpDb::generateDemoPlant(db, *size, seed, today);
        // Read before the collector samples are written, so their time is not in the figure.
        const qint64 plantMs = timer.elapsed();
        // Reads from the open database, so it must come before the close. The files go under the
        // folder's "coletor" even when the database is on a server.
        const ErpDb::CollectorSamples samples =
            ErpDb::writeCollectorSamples(db, QDir(folder).filePath(QStringLiteral("coletor")), summary.mainCompany);
        // Emptied before the close for the same reason as in schemaAlone().
        db = QSqlDatabase();
        ErpDb::close(connection);
        report(summary);
        // The name "file" in this loop hides the outer one, which is the database path and is used
        // again after it. A sample with an empty file name is passed over.
        for (const auto &[file, layout] : {std::pair{samples.textFile, samples.textLayout},
                                           std::pair{samples.binaryFile, samples.binaryLayout}})
            if (!file.isEmpty())
                out() << "arquivo do coletor " << file << " (layout " << layout << ")\n";
        // The size is read after the close and divided as an integer, so 5.5 MiB prints as 5 and a
        // file under 1 MiB as 0.
        if (server)
            out() << "banco " << ErpDb::serverUrl(*server) << '\n';
        else
            out() << "banco " << file << ": " << QFileInfo(file).size() / (1024 * 1024) << " MiB\n";
        out() << "tempo: esquema " << schemaMs << " ms, planta " << plantMs << " ms\n";
    } catch (const Platform::Error &e) {
        // Covers a failure at any step from the opening to the samples. What was already written
        // to the folder or the server is not removed here, so an embedded run may find erp.db in
        // its way the next time.
        ErpDb::close(connection);
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}
