#pragma once

// Two plants read in turns, each by a process of its own (the bench again, as a plant
// reader).

#include <QString>

namespace Bench {

// The plant reader: the readings on a copy of the plant, each label's baseline on a
// second one, then (in the turn after the last label) the baseline alone on a third;
// its times go back on its standard output.
void readPlantInTurns(const QString &root, const QString &folder, const QString &plantName, int labels);

// The readings of both plants, two rounds on fresh copies pooled, printed with the large
// plant's against the small one's.
void measureReadings(const QString &root, const QString &small, const QString &large, int labels);

} // namespace Bench
