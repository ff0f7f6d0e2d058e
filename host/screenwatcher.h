#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace Host {

// Notices the windows the plug-in shows while one of its exports runs (modal
// loops included): reports them, saves the screenshot, and closes what nobody
// could close on an offscreen platform. Messages are the library's message boxes
// and its operator message dialog; any other new window is a screen.
class ScreenWatcher : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        bool closeScreen = false;   // close the screen once seen (and shot)
        bool closeMessages = false; // close the library's message boxes once reported
        bool holdScreen = false;    // a session works in the screen first: see release()
        QString screenshot;         // PNG path, empty for none
    };
    using Reporter = std::function<void(const QString &)>;
    using Claimant = std::function<void(const QString &text)>;
    // Given every new window first; true when it dealt with it.
    using Answerer = std::function<bool(QWidget *window)>;
    // How a claimed message is answered: OK, or Sim where the message asks.
    enum class Reply { Ok, Yes };

    ScreenWatcher(Settings settings, Reporter report, QObject *parent = nullptr);

    // Remembers the windows already there; only new ones count.
    void start();
    void stop();
    // Looks for new windows now (also done every few milliseconds while started).
    void check();

    bool screenSeen() const { return m_screenSeen; }
    bool screenOpen() const;
    int messagesSeen() const { return m_messages; }
    // The library's error dialog, shown and answered or closed (a session's or not).
    int errorDialogsSeen() const { return m_errorDialogs; }
    bool screenshotFailed() const { return m_screenshotFailed; }

    // While claimed, each message goes to the claimant and is answered as an
    // operator would (OK), whatever the settings: it is the session's, not the
    // library reporting.
    void claimMessages(Claimant claimant, Reply reply = Reply::Ok)
    {
        m_claimant = std::move(claimant);
        m_reply = reply;
    }
    void releaseMessages() { m_claimant = nullptr; }
    // While set, new windows go to the answerer before anything else (a session's
    // file dialog, lookup, confirmation, the transfer screen and its input box).
    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    // A message box or the operator's message, as opposed to a screen.
    static bool isMessage(const QWidget *window);
    // With holdScreen: takes the screenshot and closes the screen as set, once the
    // session is done with it.
    void release();

signals:
    void screenShown(QWidget *screen);
    void screenClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void know(QWidget *window);
    void forget(QObject *window);
    void onScreen(QWidget *screen);
    void onMessage(QWidget *window);
    void shoot(QWidget *screen);

    Settings m_settings;
    Reporter m_report;
    QTimer m_timer;
    QSet<const QObject *> m_known; // compared only, never dereferenced; shown and not yet hidden or gone
    QPointer<QWidget> m_screen;
    bool m_screenSeen = false;
    bool m_screenshotTaken = false;
    bool m_screenshotFailed = false;
    int m_messages = 0;
    int m_errorDialogs = 0;
    Claimant m_claimant;
    Answerer m_answerer;
    Reply m_reply = Reply::Ok;
};

} // namespace Host
