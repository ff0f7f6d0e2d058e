/*
 * Carries a signal from its handler to the event loop: noteSignal() writes the signal's number
 * into a pipe as one byte, the notifier on the read end wakes onSignal(), and that hands the
 * number to the host's callback.
 */
#include "signalend.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Host {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT};
int g_pipe[2] = {-1, -1};

extern "C" void noteSignal(int signal)
{
    // Only what is safe in a handler: one byte into the pipe.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

SignalEnd::SignalEnd(Handler handler, QObject *parent) : QObject(parent), m_handler(std::move(handler))
{
    // Non-blocking, so a full pipe cannot stall the handler. On failure m_notifier stays null and
    // the destructor leaves the signals alone.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalEnd::onSignal);
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

SignalEnd::~SignalEnd()
{
    if (!m_notifier)
        return;
    // Default actions return before the pipe closes, so noteSignal() never writes to a closed
    // descriptor.
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalEnd::onSignal()
{
    unsigned char byte = 0;
    if (::read(g_pipe[0], &byte, 1) == 1)
        m_handler(byte);
}

} // namespace Host
