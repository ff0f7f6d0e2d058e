/*
 * Builds, reuses and copies the databases the measurements run on, and opens them for the
 * scenarios. A hash of the schema decides whether an existing plant still serves: with SQLite it
 * is kept in a marker file beside erp.db, on the server it is part of the database name, and a
 * comment on the database tells that the plant is whole. A plant that is absent or outdated is
 * built by a second run of this executable, which ends up in generate. Scenarios then work through
 * onPlant, or through onCopyOfPlant when they write, and the plant has to exist by then, since
 * neither creates it.
 */
#include "bench/plants.h"

#include "bench/common.h"
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/schemaloader.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/postgres/postgresdialect.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QUuid>

namespace Bench {

namespace {

// The schema as built in (and on a server its own scripts and the dialect's
// functions): a plant made with another one is made again, so that the bench
// measures the indexes it ships.
QByteArray schemaFingerprint(Engine engine)
{
    // Only contents are hashed, in the order the lists give them, so reordering the files also
    // makes a new fingerprint.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files = ErpDb::Internal::schemaFiles();
    if (engine == Engine::Postgresql)
        files += ErpDb::Internal::serverScripts();
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        // Skipping a file would give a valid-looking hash of less than the schema, so an
        // unreadable one stops the run.
        if (!file.open(QIODevice::ReadOnly))
            throw Platform::Error(QStringLiteral("não foi possível ler %1").arg(path));
        hash.addData(file.readAll());
    }
    if (engine == Engine::Postgresql)
        hash.addData(Platform::Postgres::oracleFunctionsScript());
    return hash.result().toHex();
}

// What a plant's database on the server says once it is whole.
const QString kWholePlant = QStringLiteral("planta da bancada completa");

} // namespace

Plant plantOf(Engine engine, const QString &root, const QString &sizeName)
{
    if (engine == Engine::Sqlite)
        return {engine, QDir(root).filePath(sizeName)};
    // Twelve of the 64 hex digits go into the name, as in bench_small_0123456789ab. A changed
    // schema therefore leads to another name, and the old database is no longer taken for this
    // plant.
    return {engine, QStringLiteral("bench_%1_%2").arg(sizeName, QString::fromLatin1(schemaFingerprint(engine).left(12)))};
}

ErpDb::OpenOptions openOptions(const Plant &plant, const QString &connectionName)
{
    ErpDb::OpenOptions options;
    if (plant.onServer())
        options.server = workOn(plant.location);
    else
        options.folder = plant.location;
    options.connectionName = connectionName;
    // Measuring must not bring an empty plant into being; generate alone turns this on.
    options.createIfMissing = false;
    return options;
}

int generate(const Plant &plant, const QString &sizeName)
{
    const std::optional<ErpDb::PlantSize> size = ErpDb::PlantSize::named(sizeName);
    if (!size)
        throw Platform::Error(QStringLiteral("tamanho de planta desconhecido: %1").arg(sizeName));
    const QString name = QStringLiteral("bench-generate");
    ErpDb::OpenOptions options = openOptions(plant, name);
    options.createIfMissing = true;
    QElapsedTimer timer;
    timer.start();
    {
        // The handle has to be gone before the connection is closed by name, because Qt expects no
        // QSqlDatabase copies in use when a connection is removed; hence the inner block.
        QSqlDatabase db = ErpDb::open(options);
        ErpDb::generateDemoPlant(db, *size, 1);
    }
    ErpDb::close(name);
    out() << "planta " << sizeName << " (" << engineName(plant.engine) << ") gerada em " << timer.elapsed() / 1000
          << " s\n";
    return 0;
}

void ensurePlant(const Plant &plant, const QString &sizeName)
{
    const auto generateInChild = [&] {
        out() << "gerando a planta " << sizeName << " (" << engineName(plant.engine) << ") em " << plant.location
              << " ...\n";
        // The child writes to the same output, so this line is pushed out first to keep the order.
        out().flush();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--generate-only"), sizeName, QStringLiteral("--plant"), plant.location,
                                QStringLiteral("--engine"), engineOption(plant.engine)}
                        + serverArguments());
        // Generation may take long, so there is no time limit. A child that did not start, crashed
        // or returned anything but 0 counts as failed.
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            throw Platform::Error(QStringLiteral("a geração da planta %1 falhou").arg(sizeName));
    };
    if (plant.onServer()) {
        if (adminHas(QStringLiteral("SELECT 1 FROM pg_database d WHERE datname = ? "
                                    "AND shobj_description(d.oid, 'pg_database') = ?"),
                     {plant.location, kWholePlant}))
            return;
        // The bench's plants of this size built with another schema, or this one left half-built.
        const QStringList stale = adminColumn(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"),
                                              {QStringLiteral("bench\\_%1\\_%").arg(sizeName)});
        // For small the pattern is bench\_small\_%, where the escaped underscores match only
        // themselves, so the large plants and the bench_copia_ copies are spared. A half-built
        // database under the present name does match, which frees the name for the creation below.
        for (const QString &database : std::as_const(stale)) {
            out() << "a planta " << sizeName << " em " << database << " tem outro esquema ou está incompleta\n";
            dropDatabase(database);
        }
        createPlantDatabase(plant.location);
        generateInChild();
        // Written last: if the generation is interrupted the comment is absent, and the next run
        // drops the database and starts over. The text is put into the statement because COMMENT
        // takes no bound values.
        adminExec(QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(plant.location, kWholePlant));
        return;
    }
    const QDir dir(plant.location);
    const QString marker = dir.filePath(QStringLiteral("esquema.sha256"));
    const QByteArray schema = schemaFingerprint(plant.engine);
    if (QFileInfo::exists(dir.filePath(QStringLiteral("erp.db")))) {
        QFile made(marker);
        // A marker that is absent or unreadable counts as another schema. The trim takes off the
        // newline written with the hash.
        if (made.open(QIODevice::ReadOnly) && made.readAll().trimmed() == schema)
            return;
        out() << "a planta " << sizeName << " em " << plant.location << " tem outro esquema\n";
        // The -wal and -shm files belong to the old database and must not be left beside a new
        // erp.db.
        for (const char *file : {"erp.db", "erp.db-wal", "erp.db-shm"})
            QFile::remove(dir.filePath(QString::fromLatin1(file)));
    }
    generateInChild();
    // Written only once the child has succeeded, so the hash vouches for a finished plant.
    QFile made(marker);
    if (!made.open(QIODevice::WriteOnly | QIODevice::Truncate) || made.write(schema + '\n') < 0)
        throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(marker));
}

PlantCopy::PlantCopy(const QString &root, const Plant &plant, const QString &plantName)
    : m_dir(QDir(root).filePath(QStringLiteral("copia-XXXXXX"))), m_plant(plant)
{
    if (plant.onServer()) {
        // The Id128 form is 32 hex digits without braces or hyphens, so the name needs no quoting,
        // and its 44 characters stay under PostgreSQL's limit of 63.
        m_plant.location = QStringLiteral("bench_copia_") + QUuid::createUuid().toString(QUuid::Id128);
        // A template's copy needs it without sessions: none of the bench's stays on it.
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                      .arg(m_plant.location, plant.location, server().work.user));
        return;
    }
    m_plant.location = m_dir.path();
    // If this throws, the destructor does not run, but m_dir is already built and still removes
    // its folder.
    if (!QFile::copy(QDir(plant.location).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db"))))
        throw Platform::Error(QStringLiteral("não foi possível copiar a planta %1").arg(plantName));
}

PlantCopy::~PlantCopy()
{
    // With SQLite the copy goes away with m_dir, which deletes its folder when destroyed.
    if (!m_plant.onServer())
        return;
    // An exception leaving a destructor would end the program, so a failed drop is only reported,
    // with the name needed to remove the database by hand.
    try {
        dropDatabase(m_plant.location);
    } catch (const Platform::Error &e) {
        out() << "a cópia " << m_plant.location << " ficou no servidor: " << e.message() << '\n';
    }
}

void onPlant(const Plant &plant, const std::function<void()> &work)
{
    // The name is fixed, so one plant is open at a time and calls must not be nested.
    const QString name = QStringLiteral("bench");
    ErpDb::open(openOptions(plant, name));
    try {
        {
            // This block ends the Connection before the Qt connection under it is closed, whether
            // work returns or throws.
            Platform::Connection connection(QStringLiteral("Data_Base"));
            connection.adopt(name);
            work();
        }
    } catch (...) {
        ErpDb::close(name);
        throw;
    }
    ErpDb::close(name);
}

void onCopyOfPlant(const QString &root, const Plant &plant, const std::function<void()> &work)
{
    // The copy outlives onPlant, so its connection is closed before the destructor drops the
    // database, which PostgreSQL refuses while sessions remain.
    const PlantCopy copy(root, plant, plant.location);
    onPlant(copy.plant(), work);
}

} // namespace Bench
