#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace Host {

// SIGTERM and SIGINT, turned into a call from the event loop (a self-pipe), so that
// what the host set up can be taken down before it ends. Only one may exist.
class SignalEnd : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(int signal)>;

    explicit SignalEnd(Handler handler, QObject *parent = nullptr);
    ~SignalEnd() override;

    // Whether the handlers are in place (false when the pipe could not be made).
    bool isActive() const { return m_notifier != nullptr; }

private:
    void onSignal();

    Handler m_handler;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Host
