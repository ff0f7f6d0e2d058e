/*
 * Gives the measurements their common ground: printing, memory read from /proc, timing, the choice
 * of chambers and the setup that lets a screen run unattended. Its state is process-wide:
 * recordFigure files each value under the engine last given to setCurrentEngine, and
 * printComparison later pairs the two engines' values by the figure's name. So the engine is to be
 * set before its figures are recorded, and setPlantReader called before anything is printed.
 */
#include "bench/common.h"

#include "platform/eventguard.h"
#include "platform/serialsettings.h"
#include "platform/sound.h"
#include "platform/standarddialogs.h"
#include "sql/errors.h"
#include "sql/query.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Bench {

namespace {

bool g_plantReader = false;
Engine g_engine = Engine::Sqlite;

struct Figure
{
    QString name;
    QString unit;
    // Indexed by engine, SQLite at 0 and PostgreSQL at 1; -1 means not measured, so a true 0 can
    // still be shown.
    double value[2] = {-1, -1};
};
QList<Figure> g_figures;

// A figure of the process's /proc/self/status in KiB, 0 when unknown.
qint64 statusKiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon keeps a name from matching a longer one that starts with it. A line such as
        // "RssAnon:  5120 kB" is cut after the colon and trimmed, and its first word gives 5120.
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace

void setPlantReader(bool reader)
{
    g_plantReader = reader;
}

QTextStream &out()
{
    // Chosen once, on the first call: a later setPlantReader no longer moves the output.
    static QTextStream stream(g_plantReader ? stderr : stdout);
    return stream;
}

qint64 peakMemoryKiB()
{
    return statusKiB("VmHWM");
}

QString ownMemoryNow()
{
    return QStringLiteral("própria agora %1 MiB").arg(statusKiB("RssAnon") / 1024);
}

void setCurrentEngine(Engine engine)
{
    g_engine = engine;
}

Engine currentEngine()
{
    return g_engine;
}

void recordFigure(const QString &figure, double value, const QString &unit)
{
    auto it = std::find_if(g_figures.begin(), g_figures.end(), [&](const Figure &f) { return f.name == figure; });
    if (it == g_figures.end()) {
        g_figures.append({figure, unit});
        it = g_figures.end() - 1;
    }
    // A second value for the same engine and name replaces the first; the unit stays as first
    // recorded.
    it->value[int(g_engine)] = value;
}

void printComparison()
{
    if (g_figures.isEmpty())
        return;
    const auto shown = [](double v) {
        if (v < 0)
            return QStringLiteral("—");
        // One decimal only below 100 and only for a fraction: 12.34 gives 12.3, 12 gives 12, 250.7
        // gives 251.
        return QString::number(v, 'f', v < 100 && v != std::floor(v) ? 1 : 0);
    };
    out() << "\nSQLite e PostgreSQL lado a lado (PostgreSQL/SQLite):\n";
    for (const Figure &f : std::as_const(g_figures)) {
        const QString unit = f.unit.isEmpty() ? QString() : u' ' + f.unit;
        out() << "  " << f.name << ": SQLite " << shown(f.value[0]) << unit << ", PostgreSQL " << shown(f.value[1])
              << unit;
        // No ratio without both values, nor over a SQLite value of 0. 20 ms against 30 ms prints
        // (1.50).
        if (f.value[0] > 0 && f.value[1] >= 0)
            out() << " (" << QString::number(f.value[1] / f.value[0], 'f', 2) << ')';
        out() << '\n';
    }
    out().flush();
}

Result timed(int runs, const std::function<QString()> &work)
{
    Result result;
    // Above any real time, so the first run replaces it; with runs at 0 it is what comes back.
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
    // Where several chambers have the load, the first row the engine returns is taken: the query
    // sets no order.
    return q.isEmpty() ? 0 : q.field(QStringLiteral("codigo_camara")).asInteger();
}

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

void startScreenSession(QStringList &errors)
{
    Platform::Query session;
    session.setSql(QStringLiteral("BEGIN TORVI.PKG_TORVI.SET_EMPRESA(1); END;"));
    session.exec();
    // The handler keeps a reference to errors, so the list must outlive it or the handler be reset
    // first.
    Platform::EventGuard::setHandler([&errors](const std::exception &e) { errors.append(Platform::EventGuard::messageOf(e)); });
}

void installScreenEnvironment()
{
    Platform::SerialSettings settings;
    settings.portName = QStringLiteral("nao-existe");
    if (!settings.save(Platform::serialSettingsPath()))
        throw Platform::Error(QStringLiteral("não foi possível gravar %1").arg(Platform::serialSettingsPath()));
    Platform::StandardDialogs::install(std::make_unique<Platform::ScriptedDialogs>());
    Platform::Sound::install(std::make_unique<Platform::Sound::RecordingOutput>());
}

} // namespace Bench
