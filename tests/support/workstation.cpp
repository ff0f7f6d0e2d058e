// A workstation at the addressing screen, for the tests that run several at once:
// the chamber's whole list is open as the screen leaves it (first batch fetched,
// totals read, last-label panel open), labels are read one by one, and after each
// accepted label the list is reopened as the screen does. Prints "ready", waits for
// a line on its input so that all workstations start together, then prints one line
// per label: "<label> <accepted|inplace|refused|failed> <message>".
#include "addressing/logic/boxlist.h"
#include "addressing/logic/labelreading.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "workstationdatabase.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Platform;
using Addressing::ReadingResult;

namespace {

const char *outcomeName(ReadingResult::Outcome outcome)
{
    switch (outcome) {
    case ReadingResult::Outcome::Accepted: return "accepted";
    case ReadingResult::Outcome::AlreadyInPlace: return "inplace";
    case ReadingResult::Outcome::Refused: return "refused";
    case ReadingResult::Outcome::DatabaseFailure: return "failed";
    case ReadingResult::Outcome::AddressChosen: return "address";
    }
    return "?";
}

void openList(Addressing::BoxList &list, const Addressing::BoxList::Filter &filter)
{
    list.open(filter);
    list.qtdeCaixas();
    list.openUltima(list.idUltima());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: workstation FOLDER CHAMBER_CODE CHAMBER_ID ADDRESS LABEL...\n");
        return 64;
    }
    try {
        const auto connection = openWorkstation(args.at(1), QStringLiteral("workstation"));

        const Addressing::BoxList::Filter filter{args.at(2).toLongLong(), 0, std::nullopt};
        const double chamber = args.at(3).toDouble();
        const double address = args.at(4).toDouble();
        Addressing::BoxList list;
        openList(list, filter);

        std::printf("ready\n");
        std::fflush(stdout);
        char go[16];
        if (!std::fgets(go, sizeof go, stdin))
            return 65;

        Addressing::LabelReading reading;
        for (const QString &label : args.mid(5)) {
            const ReadingResult r = reading.read(label, chamber, address);
            std::printf("%s %s %s\n", label.toUtf8().constData(), outcomeName(r.outcome), r.message.toUtf8().constData());
            std::fflush(stdout);
            if (r.outcome == ReadingResult::Outcome::Accepted)
                openList(list, filter);
        }
        return 0;
    } catch (const Error &e) {
        std::fprintf(stderr, "workstation: %s\n", e.message().toUtf8().constData());
        return 1;
    }
}
