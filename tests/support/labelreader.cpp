// A second workstation for the label-reading test: reads one label COUNT times,
// alternating between an address and none in one chamber, and prints how many
// readings ended each way.
#include "addressing/logic/labelreading.h"
#include "sql/connection.h"
#include "sql/errors.h"
#include "sql/query.h"
#include "workstationdatabase.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Platform;
using Addressing::ReadingResult;

// Exits with 64 on too few arguments, 1 when an Error escapes, and 0 otherwise, even if some
// readings ended in a database failure; a caller has to look at the printed counts as well.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 7) {
        std::fprintf(stderr, "usage: labelreader FOLDER LABEL CHAMBER ADDRESS FIRST(0|1) COUNT\n");
        return 64;
    }
    try {
        // Not used by name again, but kept in a local so that what openWorkstation returned lives
        // until the readings are over.
        const auto connection = openWorkstation(args.at(1), QStringLiteral("reader"));

        const QString label = args.at(2);
        const double chamber = args.at(3).toDouble();
        const double address = args.at(4).toDouble();
        const int first = args.at(5).toInt();
        const int count = args.at(6).toInt();
        // One object serves all the readings, because the counter printed at the end is read from
        // it.
        Addressing::LabelReading reading;
        int accepted = 0, inPlace = 0, refused = 0, failed = 0;
        for (int i = 0; i < count; ++i) {
            // FIRST shifts the alternation: with 0 the readings go none, address, none; with 1
            // they go address, none, address.
            const ReadingResult r = reading.read(label, chamber, (i + first) % 2 ? address : 0);
            switch (r.outcome) {
            case ReadingResult::Outcome::Accepted: ++accepted; break;
            case ReadingResult::Outcome::AlreadyInPlace: ++inPlace; break;
            case ReadingResult::Outcome::Refused:
            case ReadingResult::Outcome::AddressChosen: ++refused; break; // no box read
            // A failure reported as an outcome is counted and the loop goes on, whereas a thrown
            // Error ends the run before the totals are printed.
            case ReadingResult::Outcome::DatabaseFailure:
                ++failed;
                std::fprintf(stderr, "labelreader: %s\n", r.message.toLocal8Bit().constData());
                break;
            }
        }
        std::printf("accepted %d inplace %d refused %d failed %d counter %d\n", accepted, inPlace, refused, failed,
                    reading.v_contador_caixas);
        return 0;
    } catch (const Error &e) {
        std::fprintf(stderr, "labelreader: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
}
