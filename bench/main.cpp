// bench: builds (or reuses) the large demo plant and measures what an operator waits
// for. Each measurement is a named entry of one table; add an entry to measure more.
#include "addressing/boxlist.h"
#include "erpdb/demoplant.h"
#include "erpdb/embeddeddatabase.h"
#include "platform/connection.h"
#include "platform/errors.h"
#include "platform/gridview.h"
#include "platform/query.h"
#include "platform/querymodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The process's peak resident memory in KiB (VmHWM), 0 when unknown.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

struct Result
{
    double firstMs = 0;   // the first run, cold
    double bestMs = 0;    // the best of the runs
    QString detail;
};

struct Measurement
{
    QString name;
    std::function<Result()> run;
};

// Runs work `runs` times, each timed.
Result timed(int runs, const std::function<QString()> &work)
{
    Result result;
    result.bestMs = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        result.detail = work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0)
            result.firstMs = ms;
        result.bestMs = std::min(result.bestMs, ms);
    }
    return result;
}

// The chamber code whose open addressings number exactly `count`, 0 when none.
qint64 chamberWithLoad(int count)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT c.codigo_camara, COUNT(*) qtde"),
        QStringLiteral("  FROM torvi_mat.camara c, torvi_pcp.enderecamento_caixa e"),
        QStringLiteral(" WHERE e.id_camara = c.id_camara AND e.data_saida IS NULL"),
        QStringLiteral(" GROUP BY c.codigo_camara"),
        QStringLiteral("HAVING COUNT(*) = :qtde"),
    });
    q.setInteger(QStringLiteral("qtde"), count);
    q.open();
    return q.isEmpty() ? 0 : q.field(QStringLiteral("codigo_camara")).asInteger();
}

// The day of the chamber's newest open addressing: "today" for the plant as generated.
QDate newestDay(qint64 code)
{
    Platform::Query q;
    q.setSql(QStringList{
        QStringLiteral("SELECT MAX(e.data) dia"),
        QStringLiteral("  FROM torvi_mat.camara c, torvi_pcp.enderecamento_caixa e"),
        QStringLiteral(" WHERE e.id_camara = c.id_camara AND e.data_saida IS NULL AND c.codigo_camara = :c"),
    });
    q.setInteger(QStringLiteral("c"), code);
    q.open();
    return q.field(QStringLiteral("dia")).asDateTime().date();
}

// Opening the addressing list of a chamber until its first rows are painted in a
// grid: every open addressing, or (the screen's starting state) one day's.
Measurement openList(int load, bool oneDay, int runs)
{
    const QString name = oneDay ? QStringLiteral("lista do dia, câmara com %L1 endereçamentos abertos")
                                : QStringLiteral("lista completa, câmara com %L1 endereçamentos abertos");
    return {name.arg(load), [load, oneDay, runs] {
                const qint64 code = chamberWithLoad(load);
                if (code == 0)
                    throw Platform::Error(QStringLiteral("nenhuma câmara com %1 endereçamentos abertos").arg(load));
                Addressing::BoxList list;
                list.setDateFilter(oneDay);
                Addressing::BoxList::Filter filter{code, 0, std::nullopt};
                if (oneDay)
                    filter.data = newestDay(code);
                Platform::GridView grid;
                grid.setModel(list.model());
                grid.resize(1000, 600);
                grid.show();
                QCoreApplication::processEvents();
                // Timed until the first rows are drawn; the totals, which the screen
                // reads after drawing them, are timed apart.
                Result result = timed(runs, [&] {
                    list.open(filter);
                    const QImage painted = grid.grab().toImage();
                    Q_UNUSED(painted);
                    return QStringLiteral("%L1 linhas lidas").arg(list.model()->rowCount());
                });
                QElapsedTimer totals;
                totals.start();
                const qint64 boxes = list.qtdeCaixas().toLongLong();
                const qint64 totalsMs = totals.elapsed();
                result.detail += QStringLiteral(" de %L1; depois os totais em %2 ms").arg(boxes).arg(totalsMs);
                return result;
            }};
}

int generate(const QString &folder)
{
    const QString name = QStringLiteral("bench-generate");
    ErpDb::OpenOptions options;
    options.folder = folder;
    options.connectionName = name;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = ErpDb::open(options);
        ErpDb::generateDemoPlant(db, ErpDb::PlantSize::large(), 1);
    }
    ErpDb::close(name);
    out() << "planta grande gerada em " << timer.elapsed() / 1000 << " s\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Mede a abertura da lista de endereçamentos na planta grande."));
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("Pasta do banco da planta grande (criada se faltar)."),
                                          QStringLiteral("pasta"),
                                          QDir(QDir::tempPath()).filePath(QStringLiteral("enderecamento-bench")));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Execuções por medida (padrão 3)."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption generateOption(QStringLiteral("generate-only"),
                                            QStringLiteral("Só gera a planta (usado internamente)."));
    parser.addOption(folderOption);
    parser.addOption(runsOption);
    parser.addOption(generateOption);
    parser.process(app);

    const QString folder = QDir(parser.value(folderOption)).absolutePath();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    try {
        if (parser.isSet(generateOption))
            return generate(folder);
        if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("erp.db")))) {
            // In a process of its own, so that the generator's memory is not this one's peak.
            out() << "gerando a planta grande em " << folder << " ...\n";
            out().flush();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--generate-only"), QStringLiteral("--folder"), folder});
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                throw Platform::Error(QStringLiteral("a geração da planta falhou"));
        }

        const QString name = QStringLiteral("bench");
        ErpDb::OpenOptions options;
        options.folder = folder;
        options.connectionName = name;
        options.createIfMissing = false;
        ErpDb::open(options);
        {
            Platform::Connection connection(QStringLiteral("Data_Base"));
            connection.adopt(name);

            const QList<Measurement> measurements = {
                openList(1000, false, runs),
                openList(20000, false, runs),
                openList(100000, false, runs),
                openList(100000, true, runs),
            };
            out() << "banco " << folder << ", " << runs << " execuções por medida\n";
            out() << "memória de pico no início: " << peakMemoryKiB() / 1024 << " MiB\n";
            for (const Measurement &m : measurements) {
                const Result r = m.run();
                out() << m.name << ": primeira " << QString::number(r.firstMs, 'f', 1) << " ms, melhor "
                      << QString::number(r.bestMs, 'f', 1) << " ms (" << r.detail << "); memória de pico "
                      << peakMemoryKiB() / 1024 << " MiB\n";
                out().flush();
            }
        }
        ErpDb::close(name);
    } catch (const Platform::Error &e) {
        QTextStream(stderr) << "bench: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
