#pragma once

#include "sessionscript.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace Host {

class ScreenWatcher;
class VirtualScanner;

// Works through the commands in the open addressing screen as an operator would:
// types codes and leaves the fields, reads labels with the virtual scanner or types
// them, and after each label says whether it was accepted or refused (the message
// the screen showed, answered with OK). Runs inside the screen's event loop.
class ScriptSession : public QObject
{
    Q_OBJECT

public:
    using Reporter = std::function<void(const QString &)>;

    struct Result
    {
        int accepted = 0;
        int refused = 0;
        QString error; // names the line; empty when the session ran to its end
    };

    ScriptSession(QString name, QList<SessionCommand> commands, VirtualScanner &scanner, ScreenWatcher &watcher,
                  Reporter say);

    Result run(QWidget *screen);
    // The labels this session sent that the screen never read, in order; asked once
    // the screen is gone, since a screen reads what is waiting before it closes.
    QStringList unread() const;

private slots:
    void onPacket(const QString &text);

private:
    bool typeAndLeave(const SessionCommand &command, const QString &field, QString *error);
    // digita: the label typed key by key into EditCodBar at a person's pace, then Enter.
    bool typeLabel(const SessionCommand &command, QString *error);
    // escaneia: a keyboard scanner's label and Enter at its pace, into whatever has the focus.
    bool scanLabel(const SessionCommand &command, QString *error);
    // The keys of text and an Enter, each event timed gapMs after the one before.
    void typeKeys(QWidget *field, const QString &text, int gapMs);
    // What the date filter shows: its day, or that it is off.
    QString dateFilter() const;
    // Types text into a field of window and leaves it with Enter.
    bool typeInto(QWidget *window, const QString &field, const QString &text, QString *error);
    bool transferChamber(const SessionCommand &command, QString *outcome, QString *error);
    bool transferSelected(const SessionCommand &command, QString *outcome, QString *error);
    bool readLabel(const SessionCommand &command, QString *error);
    bool sendBurst(const SessionCommand &command, QString *error);
    bool importFile(const SessionCommand &command, QString *error);
    bool testLabel(const SessionCommand &command, QString *error);
    // desfaz: the newest readings ticked on "Desfazer", the supervisor's login answered.
    bool undoReadings(const SessionCommand &command, QString *error);
    void answerUndo(QWidget *dialog, const SessionCommand &command);
    void answerApproval(QWidget *login, const SessionCommand &command);
    bool answerImport(QWidget *window, const SessionCommand &command);
    void answerTrial(QWidget *window, const SessionCommand &command);
    bool raiseAccounting(const SessionCommand &command, QString *error);
    void pause(int ms);
    bool watchReader(QString *error);
    bool waitUntil(const std::function<bool()> &done);
    QString textOf(const QString &label) const;
    QString failure(const SessionCommand &command, const QString &text) const;

    QString m_name;
    QList<SessionCommand> m_commands;
    VirtualScanner &m_scanner;
    ScreenWatcher &m_watcher;
    Reporter m_say;
    QPointer<QWidget> m_screen;
    QPointer<QObject> m_reader;
    QStringList m_messages; // shown while the current command ran
    QStringList m_sent;      // labels written into the virtual scanner, in order
    QStringList m_delivered; // labels the reader handed to the screen, in order
    QString m_stuckWindow;  // a window that held the screen past the wait
    QString m_accounting;   // what the last contabilizacao came to
    quint64 m_keyTime = 1000000000; // the time the next key event carries, in ms
    QString m_refusedFile;  // the file name the import's file dialog did not take
    QString m_trial;        // what a trial's verdicts said; empty when none were shown
    bool m_trialImported = false; // Importar was the answer to them
    QStringList m_tested;   // the label tester's lines
    bool m_undoListed = false; // the undo's list was shown
    QStringList m_notTicked;   // of the readings asked for: boxes moved since, which cannot be ticked
};

} // namespace Host
