#pragma once

// What the readings measure and what the connection ran for them, which the engine
// baseline replays.

#include "addressing/logic/addressingsession.h"
#include "addressing/logic/boxlist.h"
#include "sql/connection.h"

#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cmath>

namespace Bench {

using Step = Addressing::AddressingSession::Step;
using Observed = Platform::Connection::Observed;

// Times of one kind of label, in milliseconds.
struct Samples
{
    QList<double> ms;
    int wrong = 0; // readings that did not end as the kind expects

    double percentile(double p) const
    {
        if (ms.isEmpty())
            return 0;
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype rank = qsizetype(std::ceil(p * double(sorted.size())));
        return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
    }
};

// One kind of label in one state of the list: the whole reading, each of its steps,
// and the same statements run straight on the engine.
struct KindTimes
{
    QString state;
    QString kind;
    Samples reading;
    QMap<Step, Samples> steps;
    Samples drawn; // after the last step, the drawing the event loop does next
    Samples baseline;
    QMap<Step, Samples> baselineSteps; // the baseline of each step's statements
    Samples isolated;                  // the baseline run alone, after every label was read
    // What the baseline ran for a label: every statement, and of them a transaction's
    // or a savepoint's steps (BEGIN, COMMIT, SAVEPOINT, RELEASE, ROLLBACK ...).
    int statements = 0;
    int transactionSteps = 0;
    // On a server: the round trips of each label (libpq's own count, bench/roundtrips.h).
    Samples trips;
};

// What the connection ran, label by label, in order: the baseline replays it.
struct TraceSegment
{
    int kind = -1; // index into the readings' KindTimes; -1: between labels, not timed
    QList<Observed> work;
    QList<qsizetype> stepOf; // for each work, the step it ran in: an index into steps
    QList<Step> steps;       // the label's steps, in their order
    int listRows = Addressing::BoxList::kBatchRows; // the rows the list's grid reads again
};

} // namespace Bench
