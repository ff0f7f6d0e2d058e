#pragma once

// The engine baseline: the readings' statements run again straight through SQLite.

#include "bench/readingtimes.h"

#include <QList>
#include <QString>

#include <memory>

namespace Bench {

class EngineReplay;

// The readings' work again, straight on the engine, on a second copy of the plant
// opened beside the screen's: each label's statements run there in the turn after the
// label's, so that a slow stretch of the machine or the state of the process's memory
// weighs on a label and on its baseline alike. Each then finds the caches as other work
// left them, as a label does at an operator's pace, seconds apart; run back to back,
// the statements find them as they left them. A label's time goes to its kind's
// baseline, each step's statements to the step's.
class Baseline
{
public:
    explicit Baseline(const QString &folder);
    ~Baseline();
    Baseline(const Baseline &) = delete;
    Baseline &operator=(const Baseline &) = delete;

    // The segment's statements; a label's time goes to its kind, as the baseline or,
    // run alone after the readings, as the isolated one.
    enum class As { Baseline, Isolated };
    void replay(const TraceSegment &segment, QList<KindTimes> &times, As as);

private:
    static constexpr auto kName = "linha-de-base";
    std::unique_ptr<Platform::Connection> m_connection;
    std::unique_ptr<EngineReplay> m_replay;
};

} // namespace Bench
