#include "bench/plants.h"

#include "bench/common.h"
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "erpdb/schemaloader.h"
#include "sql/connection.h"
#include "sql/errors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>

namespace Bench {

namespace {

// The schema of db/ as built in: a plant made with another one is made again, so that
// the bench measures the indexes it ships.
QByteArray schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &path : ErpDb::Internal::schemaFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Platform::Error(QStringLiteral("não foi possível ler %1").arg(path));
        hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

} // namespace

QString plantFolder(const QString &root, const QString &sizeName)
{
    return QDir(root).filePath(sizeName);
}

int generate(const QString &folder, const QString &sizeName)
{
    const std::optional<ErpDb::PlantSize> size = ErpDb::PlantSize::named(sizeName);
    if (!size)
        throw Platform::Error(QStringLiteral("tamanho de planta desconhecido: %1").arg(sizeName));
    const QString name = QStringLiteral("bench-generate");
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = name;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = ErpDb::open(options);
        ErpDb::generateDemoPlant(db, *size, 1);
    }
    ErpDb::close(name);
    out() << "planta " << sizeName << " gerada em " << timer.elapsed() / 1000 << " s\n";
    return 0;
}

void ensurePlant(const QString &folder, const QString &sizeName)
{
    const QDir dir(folder);
    const QString marker = dir.filePath(QStringLiteral("esquema.sha256"));
    const QByteArray schema = schemaFingerprint();
    if (QFileInfo::exists(dir.filePath(QStringLiteral("erp.db")))) {
        QFile made(marker);
        if (made.open(QIODevice::ReadOnly) && made.readAll().trimmed() == schema)
            return;
        out() << "a planta " << sizeName << " em " << folder << " tem outro esquema\n";
        for (const char *file : {"erp.db", "erp.db-wal", "erp.db-shm"})
            QFile::remove(dir.filePath(QString::fromLatin1(file)));
    }
    out() << "gerando a planta " << sizeName << " em " << folder << " ...\n";
    out().flush();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--generate-only"), sizeName, QStringLiteral("--folder"), folder});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw Platform::Error(QStringLiteral("a geração da planta %1 falhou").arg(sizeName));
    QFile made(marker);
    if (!made.open(QIODevice::WriteOnly | QIODevice::Truncate) || made.write(schema + '\n') < 0)
        throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(marker));
}

PlantCopy::PlantCopy(const QString &root, const QString &folder, const QString &plantName)
    : m_dir(QDir(root).filePath(QStringLiteral("copia-XXXXXX")))
{
    if (!QFile::copy(QDir(folder).filePath(QStringLiteral("erp.db")), m_dir.filePath(QStringLiteral("erp.db"))))
        throw Platform::Error(QStringLiteral("não foi possível copiar a planta %1").arg(plantName));
}

void onPlant(const QString &folder, const std::function<void()> &work)
{
    const QString name = QStringLiteral("bench");
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = name;
    options.createIfMissing = false;
    ErpDb::open(options);
    {
        Platform::Connection connection(QStringLiteral("Data_Base"));
        connection.adopt(name);
        work();
    }
    ErpDb::close(name);
}

void onCopyOfPlant(const QString &root, const QString &folder, const std::function<void()> &work)
{
    const PlantCopy copy(root, folder, folder);
    onPlant(copy.path(), work);
}

} // namespace Bench
