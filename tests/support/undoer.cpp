// A workstation at the addressing screen that reads its labels round after round at a
// scanner's pace and, with MODE "desfaz", undoes them after each round, for the test
// that runs one beside another reading the same boxes ("le"): the session of the screen
// without its widgets, the chamber and address chosen by their codes, the supervisor's
// approval granted. Prints "ready", waits for a line on its input, then one line a
// round: "round <n> read <accepted> undone <n> moved <n>".
#include "addressing/logic/addressingsession.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "workstationdatabase.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace Platform;

namespace {

// Nothing is shown: the lines printed say what happened.
class Silent : public OperatorMessages
{
public:
    void labelMessage(const QString &) override {}
    void panelMessage(const QString &) override {}
    void messageBox(StandardDialogs::Icon, const QString &) override {}
    bool confirm(const QString &) override { return true; }
    void accepted() override {}
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7) {
        std::fprintf(stderr, "usage: undoer FOLDER CHAMBER_CODE ADDRESS_CODE ROUNDS desfaz|le LABEL...\n");
        return 64;
    }
    try {
        const auto connection = openWorkstation(args.at(1), QStringLiteral("undoer"));
        Silent messages;
        Addressing::AddressingSession session(messages);
        session.start(1, QStringLiteral("DESFAZ01"));
        if (!session.selectChamber(args.at(2).toLongLong()) || session.selectAddress(args.at(3).toLongLong()) == 0) {
            std::fprintf(stderr, "undoer: chamber %s or address %s refused\n", qPrintable(args.at(2)),
                         qPrintable(args.at(3)));
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        char go[16];
        if (!std::fgets(go, sizeof go, stdin))
            return 65;

        const int rounds = args.at(4).toInt();
        const bool undoing = args.at(5) == QLatin1String("desfaz");
        for (int round = 1; round <= rounds; ++round) {
            int accepted = 0;
            for (const QString &label : args.mid(6)) {
                if (session.readLabel(label).outcome == Addressing::ReadingResult::Outcome::Accepted)
                    ++accepted;
                // A scanner's pace: the other workstation gets the write lock between labels
                // (SQLite's busy wait would let the one that just had it take it again first).
                QThread::msleep(10);
            }
            Addressing::AddressingSession::UndoResult result;
            if (undoing) {
                QList<double> all;
                for (const Addressing::RecentReading &reading : session.recentReadings())
                    all.append(reading.idEnderecamentoCaixa);
                result = session.undoReadings(all, [] { return std::optional<QString>(QStringLiteral("SUPERVISOR")); });
            }
            std::printf("round %d read %d undone %d moved %d\n", round, accepted, int(result.undone.size()),
                        int(result.movedSince.size()));
            std::fflush(stdout);
        }
        return 0;
    } catch (const Error &e) {
        std::fprintf(stderr, "undoer: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
