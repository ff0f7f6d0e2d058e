#pragma once

// Two plants read in turns, each by a process of its own (the bench again, as a plant
// reader).

#include "bench/plants.h"
#include "bench/readingtimes.h"

#include <QList>
#include <QString>

#include <array>

namespace Bench {

// The plant reader: the readings on a copy of the plant, each label's baseline on a
// second one, then (in the turn after the last label) the baseline alone on a third;
// its times go back on its standard output.
void readPlantInTurns(const QString &root, const Plant &plant, const QString &plantName, int labels);

// The readings of both plants, two rounds on fresh copies pooled, printed with the large
// plant's against the small one's; gives them, the small plant's first.
std::array<QList<KindTimes>, 2> measureReadings(const QString &root, const Plant &small, const Plant &large, int labels);

} // namespace Bench
