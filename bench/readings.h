#pragma once

// Labels read on the addressing screen, step by step, each beside its engine baseline.

#include "bench/baseline.h"
#include "bench/readingtimes.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Bench {

// A plant reader's side of the turns: it says when it is ready, waits for its turn
// before each label, and says when the label is on the screen and its baseline run.
class Turns
{
public:
    void say(const QByteArray &line);
    void wait();
};

// Box numbers of the company's plain 11-digit labels that the reading takes: in stock,
// free, alone under their number, outside the chamber.
QStringList acceptableLabels(qint64 chamberId, int count);
// The chamber's addresses that take any product and are free of blocks, by the code
// typed on the screen, in its order.
QList<qint64> mixingAddresses(qint64 chamberId);

// Opens the screen as an operator finds it, in the chamber with `load` open
// addressings and at one of its addresses, and reads labels: new boxes, the same boxes
// again, and refused ones (unknown numbers), each in its turn. Each time runs from the
// label's packet until the list and the panel are reloaded, or until the refusal's
// message shows, split into the session's steps. Every statement the connection runs
// goes to the baseline, label by label, which runs it in the turn after the label's; on a
// server there is none, and each label's round trips are counted instead.
QList<KindTimes> readLabels(const QString &plantName, int load, int samples, Baseline *baseline,
                            QList<TraceSegment> &trace, Turns &turns);

// Adds a round's samples to those of the rounds before it, kind by kind.
void pool(QList<KindTimes> &into, const QList<KindTimes> &round);

void printReadings(const QString &plantName, int load, const QList<KindTimes> &times);
// Large against small, accepted labels, for each state of the list.
void printPlantRatios(const QList<KindTimes> &small, const QList<KindTimes> &large);

} // namespace Bench
