#include "bench/turns.h"

#include "bench/baseline.h"
#include "bench/common.h"
#include "bench/plants.h"
#include "bench/readings.h"
#include "sql/errors.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <array>

// Each plant is read by a process of its own (the bench again, as a plant reader), and
// the two take turns, one label or one label's baseline a turn: a change of the
// machine's pace, which on a virtual machine comes and goes within seconds, weighs on
// both plants alike, large against small compares labels read milliseconds apart, and
// every label and every baseline finds the processor's caches as other work left them,
// as at an operator's pace. Only one of them works at a time; the other waits.

namespace Bench {

namespace {

QJsonObject toJson(const Samples &samples)
{
    QJsonArray ms;
    for (const double value : samples.ms)
        ms.append(value);
    return {{QStringLiteral("ms"), ms}, {QStringLiteral("wrong"), samples.wrong}};
}

Samples samplesFromJson(const QJsonValue &value)
{
    Samples samples;
    for (const QJsonValue ms : value[QStringLiteral("ms")].toArray())
        samples.ms.append(ms.toDouble());
    samples.wrong = value[QStringLiteral("wrong")].toInt();
    return samples;
}

QJsonObject toJson(const QMap<Step, Samples> &steps)
{
    QJsonObject json;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
        json.insert(QString::number(int(it.key())), toJson(it.value()));
    return json;
}

QMap<Step, Samples> stepsFromJson(const QJsonValue &value)
{
    QMap<Step, Samples> steps;
    const QJsonObject json = value.toObject();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it)
        steps.insert(Step(it.key().toInt()), samplesFromJson(it.value()));
    return steps;
}

QByteArray toJson(const QList<KindTimes> &times)
{
    QJsonArray kinds;
    for (const KindTimes &t : times) {
        kinds.append(QJsonObject{
            {QStringLiteral("state"), t.state},
            {QStringLiteral("kind"), t.kind},
            {QStringLiteral("reading"), toJson(t.reading)},
            {QStringLiteral("steps"), toJson(t.steps)},
            {QStringLiteral("drawn"), toJson(t.drawn)},
            {QStringLiteral("baseline"), toJson(t.baseline)},
            {QStringLiteral("baselineSteps"), toJson(t.baselineSteps)},
            {QStringLiteral("isolated"), toJson(t.isolated)},
            {QStringLiteral("statements"), t.statements},
            {QStringLiteral("transactionSteps"), t.transactionSteps},
            {QStringLiteral("trips"), toJson(t.trips)},
        });
    }
    return QJsonDocument(kinds).toJson(QJsonDocument::Compact);
}

QList<KindTimes> timesFromJson(const QByteArray &json)
{
    QList<KindTimes> times;
    for (const QJsonValue kind : QJsonDocument::fromJson(json).array()) {
        KindTimes t;
        t.state = kind[QStringLiteral("state")].toString();
        t.kind = kind[QStringLiteral("kind")].toString();
        t.reading = samplesFromJson(kind[QStringLiteral("reading")]);
        t.steps = stepsFromJson(kind[QStringLiteral("steps")]);
        t.drawn = samplesFromJson(kind[QStringLiteral("drawn")]);
        t.baseline = samplesFromJson(kind[QStringLiteral("baseline")]);
        t.baselineSteps = stepsFromJson(kind[QStringLiteral("baselineSteps")]);
        t.isolated = samplesFromJson(kind[QStringLiteral("isolated")]);
        t.statements = kind[QStringLiteral("statements")].toInt();
        t.transactionSteps = kind[QStringLiteral("transactionSteps")].toInt();
        t.trips = samplesFromJson(kind[QStringLiteral("trips")]);
        times.append(t);
    }
    return times;
}

// The bench's side of a plant reader.
class PlantReader
{
public:
    PlantReader(const QString &root, const Plant &plant, const QString &plantName, int labels)
        : m_plantName(plantName)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        QStringList{QStringLiteral("--read-plant"), plant.location, QStringLiteral("--plant-name"),
                                    plantName, QStringLiteral("--folder"), root, QStringLiteral("--labels"),
                                    QString::number(labels), QStringLiteral("--engine"), engineOption(plant.engine)}
                            + serverArguments());
        if (line() != "pronto")
            fail();
    }
    ~PlantReader()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    PlantReader(const PlantReader &) = delete;
    PlantReader &operator=(const PlantReader &) = delete;

    bool reading() const { return !m_done; }

    // One turn: a label read, or after the last one the reader's times.
    void turn()
    {
        m_process.write("\n");
        const QByteArray said = line();
        if (said == "ok")
            return;
        static const QByteArray result = "resultado ";
        if (!said.startsWith(result))
            fail();
        m_times = timesFromJson(said.mid(result.size()));
        m_done = true;
        if (!m_process.waitForFinished(-1) || m_process.exitStatus() != QProcess::NormalExit
            || m_process.exitCode() != 0)
            fail();
    }

    const QList<KindTimes> &times() const { return m_times; }

private:
    QByteArray line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(-1))
                fail();
        }
        return m_process.readLine().trimmed();
    }
    [[noreturn]] void fail() const
    {
        throw Platform::Error(QStringLiteral("a leitura da planta %1 falhou").arg(m_plantName));
    }

    QProcess m_process;
    QString m_plantName;
    QList<KindTimes> m_times;
    bool m_done = false;
};

// One round: both plants read on fresh copies, one label or one label's baseline each in turn.
std::array<QList<KindTimes>, 2> readPlantsInTurns(const QString &root,
                                                  const std::array<std::pair<Plant, QString>, 2> &plants,
                                                  int labels)
{
    PlantReader small(root, plants[0].first, plants[0].second, labels);
    PlantReader large(root, plants[1].first, plants[1].second, labels);
    while (small.reading() || large.reading()) {
        for (PlantReader *reader : {&small, &large}) {
            if (reader->reading())
                reader->turn();
        }
    }
    return {small.times(), large.times()};
}

} // namespace

void readPlantInTurns(const QString &root, const Plant &plant, const QString &plantName, int labels)
{
    Turns turns;
    QList<KindTimes> times;
    QList<TraceSegment> trace;
    if (plant.onServer()) {
        // No baseline on a server: the round trips are counted instead.
        const PlantCopy copy(root, plant, plantName);
        onPlant(copy.plant(), [&] { times = readLabels(plantName, 2000, labels, nullptr, trace, turns); });
        out().flush();
        turns.say("resultado " + toJson(times));
        return;
    }
    {
        const PlantCopy copy(root, plant, plantName);
        const PlantCopy baselineCopy(root, plant, plantName);
        Baseline baseline(baselineCopy.path());
        onPlant(copy.plant(), [&] { times = readLabels(plantName, 2000, labels, &baseline, trace, turns); });
    }
    {
        // The same again, alone: the engine's pace with nothing else in the process.
        const PlantCopy isolatedCopy(root, plant, plantName);
        Baseline isolated(isolatedCopy.path());
        for (const TraceSegment &segment : std::as_const(trace))
            isolated.replay(segment, times, Baseline::As::Isolated);
    }
    out().flush();
    turns.say("resultado " + toJson(times));
}

std::array<QList<KindTimes>, 2> measureReadings(const QString &root, const Plant &small, const Plant &large, int labels)
{
    // The readings write: they run on a copy, so that every run finds the plants as
    // generated, and the baseline on another.
    const QString engine = small.onServer() ? QStringLiteral(", ") + engineName(small.engine) : QString();
    const std::array<std::pair<Plant, QString>, 2> readPlants = {
        std::pair{small, QStringLiteral("pequena (10.000 caixas)") + engine},
        std::pair{large, QStringLiteral("grande (1.000.000 caixas)") + engine},
    };
    // Two rounds, each on fresh copies (the readings fill the chamber), pooled.
    std::array<QList<KindTimes>, 2> pooled;
    for (int round = 0; round < 2; ++round) {
        const std::array<QList<KindTimes>, 2> times = readPlantsInTurns(root, readPlants, labels);
        for (int plant : {0, 1})
            pool(pooled.at(plant), times.at(plant));
    }
    for (int plant : {0, 1})
        printReadings(readPlants.at(plant).second, 2000, pooled.at(plant));
    printPlantRatios(pooled.at(0), pooled.at(1));
    return pooled;
}

} // namespace Bench
