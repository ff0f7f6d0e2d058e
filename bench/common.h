#pragma once

// What the bench's measurements share: where they print, the process's memory, timing,
// the plant's chambers they pick, and the screen's environment.

#include "bench/server.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace Bench {

// A plant's reader process (readings, in turns) keeps its standard output for the turns
// and prints on its standard error, which the bench's run forwards.
void setPlantReader(bool reader);
QTextStream &out();

// The process's peak resident memory in KiB (VmHWM). It counts the database file's
// pages read through its mapping, which are the system's file cache, not the process's.
qint64 peakMemoryKiB();
// What the process holds of its own now (RssAnon), without the file's mapped pages.
QString ownMemoryNow();

struct Result
{
    double firstMs = 0;   // the first run, cold
    double bestMs = 0;    // the best of the runs
    double totalsMs = 0;  // the list's totals after its rows, where measured
    QString detail;
};

struct Measurement
{
    QString name;
    std::function<Result()> run;
};

// The figures of both engines, printed side by side at the end of the run.
void setCurrentEngine(Engine engine);
Engine currentEngine();
void recordFigure(const QString &figure, double value, const QString &unit);
void printComparison();

// Runs work `runs` times, each timed.
Result timed(int runs, const std::function<QString()> &work);

// The chamber code whose open addressings number exactly `count`, 0 when none.
qint64 chamberWithLoad(int count);
// The day of the chamber's newest open addressing: "today" for the plant as generated.
QDate newestDay(qint64 code);

// The plant's company for the session, and what the screen's event handlers raise
// collected in errors instead of shown.
void startScreenSession(QStringList &errors);
// What the screen meets in the bench: a scanner port that does not open (in the work
// folder TMPDIR names), dialogs answered as scripted, sounds recorded rather than played.
void installScreenEnvironment();

} // namespace Bench
