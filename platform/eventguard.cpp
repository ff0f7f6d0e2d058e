/*
 * Runs a piece of work and turns what it throws into a report and a false result. A failure is
 * logged, then given to the one installed handler, which is a message box until another is set. If
 * the handler throws in turn, the text goes to stderr and a plain box instead.
 */
#include "eventguard.h"

#include "operatorlog.h"
#include "sql/errors.h"
#include "standarddialogs.h"

#include <QGlobalStatic>

#include <cstdio>

namespace Platform::EventGuard {

namespace {

void defaultHandler(const std::exception &failure)
{
    StandardDialogs::instance().message(nullptr, StandardDialogs::Icon::Error, messageOf(failure),
                                        StandardDialogs::Buttons::Ok);
}

Q_GLOBAL_STATIC(Handler, installed, Handler(defaultHandler))

// Last resort when the handler itself fails: the failure must still reach someone.
void reportPlainly(const QString &text) noexcept
{
    try {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        StandardDialogs::instance().message(nullptr, StandardDialogs::Icon::Error, text,
                                            StandardDialogs::Buttons::Ok);
    } catch (...) {
        // stderr already has it
    }
}

// Gives a thrown value that is no std::exception a form that report can take.
class UnknownFailure : public std::exception
{
public:
    const char *what() const noexcept override { return "Erro desconhecido."; }
};

} // namespace

// An empty handler puts the default back, so the stored function can be called without a test.
void setHandler(Handler handler)
{
    *installed() = handler ? std::move(handler) : Handler(defaultHandler);
}

void resetHandler()
{
    *installed() = Handler(defaultHandler);
}

QString messageOf(const std::exception &failure)
{
    // An Error carries its text as a QString; other exceptions give bytes, read in the local 8-bit
    // encoding.
    if (const auto *error = dynamic_cast<const Error *>(&failure))
        return error->message();
    return QString::fromLocal8Bit(failure.what());
}

void report(const std::exception &failure) noexcept
{
    // Tested here too, since report is also called without run, as OperatorMessages::failure does.
    if (dynamic_cast<const SilentAbort *>(&failure))
        return;
    try {
        // The raw text, before the error dialog words it from the catalogue.
        OperatorLog::warning("error", messageOf(failure));
        const Handler handler = *installed(); // a copy: the handler may install another
        handler(failure);
    } catch (const std::exception &second) {
        reportPlainly(messageOf(failure) + QStringLiteral("\n\n") + messageOf(second));
    } catch (...) {
        reportPlainly(messageOf(failure));
    }
}

bool run(const std::function<void()> &work) noexcept
{
    try {
        work();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &failure) {
        report(failure);
    } catch (...) {
        report(UnknownFailure());
    }
    return false;
}

} // namespace Platform::EventGuard
