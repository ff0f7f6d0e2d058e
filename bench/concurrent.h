#pragma once

// Workstations side by side: host processes reading labels into one chamber at an
// operator's pace, each at an address of its own.

#include "bench/plants.h"

namespace Bench {

struct ConcurrentRun
{
    int hosts = 16;
    int seconds = 60;
    int labelsPerSecond = 5;
};

// The workstations on a copy of the plant, each a process of its own (the bench again,
// as a concurrent reader): the accepted labels' times pooled, the refusals for a lock
// and for other reasons counted, and the boxes left with two open addressings.
void measureConcurrentReadings(const QString &root, const Plant &plant, const ConcurrentRun &run);

// A concurrent reader's side: says when its screen is ready, waits for the go, reads its
// labels at the pace asked and gives back its times on its standard output.
void readConcurrently(const Plant &plant, int index, const ConcurrentRun &run);

} // namespace Bench
