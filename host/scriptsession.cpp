#include "scriptsession.h"

#include "screenwatcher.h"
#include "virtualscanner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace Host {

namespace {

// Long enough for a slow machine, short enough that a lost label never hangs the host.
constexpr int kAnswerMs = 10000;

// Settles what a command set off (a reload, a message) before its outcome is read.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void pressEnter(QWidget *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(field, &release);
}

} // namespace

ScriptSession::ScriptSession(QString name, QList<SessionCommand> commands, VirtualScanner &scanner,
                             ScreenWatcher &watcher, Reporter say)
    : m_name(std::move(name)), m_commands(std::move(commands)), m_scanner(scanner), m_watcher(watcher),
      m_say(std::move(say))
{
}

ScriptSession::Result ScriptSession::run(QWidget *screen)
{
    m_screen = screen;
    Result result;
    for (const SessionCommand &command : std::as_const(m_commands)) {
        if (m_screen.isNull()) {
            result.error = failure(command, QStringLiteral("the screen was closed before this line"));
            break;
        }
        m_messages.clear();
        m_watcher.claimMessages([this](const QString &text) { m_messages.append(text); });
        const QString counterBefore = textOf(QStringLiteral("txtContador"));
        QString error;
        bool done = false;
        switch (command.kind) {
        case SessionCommand::Kind::Camara:
            done = typeAndLeave(command, QStringLiteral("EditCamara"), &error);
            break;
        case SessionCommand::Kind::Endereco:
            done = typeAndLeave(command, QStringLiteral("EdtEndereco"), &error);
            break;
        case SessionCommand::Kind::Digita:
            done = typeAndLeave(command, QStringLiteral("EditCodBar"), &error);
            break;
        case SessionCommand::Kind::Etiqueta:
            done = readLabel(command, &error);
            break;
        case SessionCommand::Kind::Rajada:
            done = sendBurst(command, &error);
            break;
        case SessionCommand::Kind::Pausa:
            pause(command.argument.toInt());
            done = true;
            break;
        }
        settle();
        m_watcher.releaseMessages();
        if (!done) {
            result.error = failure(command, error);
            break;
        }

        if (command.kind == SessionCommand::Kind::Pausa)
            continue;
        if (command.kind == SessionCommand::Kind::Rajada) {
            // Read while the session goes on, or when the screen closes; accounted for then.
            m_say(QStringLiteral("rajada: %1 etiquetas enviadas de uma vez").arg(command.labels().size()));
            continue;
        }
        const QString head = command.word() + u' ' + command.argument + QStringLiteral(": ");
        if (!m_messages.isEmpty()) {
            m_say(head + QStringLiteral("recusada: ") + m_messages.join(QStringLiteral(" / ")));
            if (command.isLabel())
                ++result.refused;
            continue;
        }
        switch (command.kind) {
        case SessionCommand::Kind::Camara:
            m_say(head + textOf(QStringLiteral("Label2")));
            break;
        case SessionCommand::Kind::Endereco:
            m_say(head + (command.argument.toLongLong() == 0 ? QStringLiteral("só a câmara")
                                                               : textOf(QStringLiteral("LblEndereco"))));
            break;
        case SessionCommand::Kind::Rajada:
        case SessionCommand::Kind::Pausa:
            break;
        case SessionCommand::Kind::Etiqueta:
        case SessionCommand::Kind::Digita: {
            // A box already at this place is accepted without being counted again.
            const QString counter = textOf(QStringLiteral("txtContador"));
            ++result.accepted;
            m_say(head + (counter != counterBefore ? QStringLiteral("aceita (contador %1)")
                                                   : QStringLiteral("aceita, já estava no endereço (contador %1)"))
                             .arg(counter));
            break;
        }
        }
    }
    m_say(QStringLiteral("sessão %1: aceitas %2, recusadas %3").arg(m_name).arg(result.accepted).arg(result.refused));
    return result;
}

bool ScriptSession::typeAndLeave(const SessionCommand &command, const QString &name, QString *error)
{
    auto *field = m_screen->findChild<QLineEdit *>(name);
    if (!field) {
        *error = QStringLiteral("the screen has no field %1").arg(name);
        return false;
    }
    if (!field->isVisible() || !field->isEnabled()) {
        *error = QStringLiteral("the field %1 is not open to typing here").arg(name);
        if (command.kind == SessionCommand::Kind::Digita)
            *error += QStringLiteral(" (this workstation reads labels with the serial scanner: use etiqueta)");
        return false;
    }
    if (!field->hasFocus()) {
        m_screen->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        settle();
    }
    if (!field->hasFocus()) {
        *error = QStringLiteral("%1 does not take the focus (the screen is not the active window)").arg(name);
        return false;
    }
    // Typing replaces what the field held, as the field selects it on entry.
    field->selectAll();
    field->insert(command.argument);
    // Enter leaves the field for the next one; the screen's exit handler runs then.
    pressEnter(field);
    if (!m_messages.isEmpty())
        return true;
    const bool left = command.kind == SessionCommand::Kind::Digita ? field->text().isEmpty() : !field->hasFocus();
    if (!left) {
        *error = QStringLiteral("Enter did not leave %1").arg(name);
        return false;
    }
    return true;
}

bool ScriptSession::watchReader(QString *error)
{
    if (!m_reader.isNull())
        return true;
    m_reader = m_screen->findChild<QObject *>(QStringLiteral("ComPortLeitor"));
    // Connected after the screen's own handler, so it runs once the screen has dealt with the label.
    if (m_reader.isNull() || !connect(m_reader, SIGNAL(packet(QString)), this, SLOT(onPacket(QString)))) {
        *error = QStringLiteral("the screen has no serial reader");
        return false;
    }
    return true;
}

bool ScriptSession::readLabel(const SessionCommand &command, QString *error)
{
    if (!watchReader(error))
        return false;
    const qsizetype delivered = m_delivered.count(command.argument);
    if (!m_scanner.send(command.argument)) {
        *error = QStringLiteral("the virtual scanner did not take the label");
        return false;
    }
    m_sent.append(command.argument);
    if (!waitUntil([this, &command, delivered] { return m_delivered.count(command.argument) > delivered; })) {
        if (!m_stuckWindow.isEmpty()) {
            *error = QStringLiteral("the window \"%1\" stayed open for %2 s; closed").arg(m_stuckWindow).arg(kAnswerMs / 1000);
            return false;
        }
        *error = m_screen.isNull() ? QStringLiteral("the screen was closed while the label was read")
                                   : QStringLiteral("the screen did not take the label within %1 s (is the library "
                                                    "reading %2?)")
                                         .arg(kAnswerMs / 1000)
                                         .arg(m_scanner.readerPath());
        return false;
    }
    return true;
}

bool ScriptSession::sendBurst(const SessionCommand &command, QString *error)
{
    if (!watchReader(error))
        return false;
    const QStringList labels = command.labels();
    if (!m_scanner.sendBurst(labels)) {
        *error = QStringLiteral("the virtual scanner did not take the labels");
        return false;
    }
    m_sent += labels;
    return true;
}

void ScriptSession::pause(int ms)
{
    // The screen keeps reading what the scanner sent meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    connect(m_screen.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScriptSession::onPacket(const QString &text)
{
    m_delivered.append(text);
}

QStringList ScriptSession::unread() const
{
    QStringList delivered = m_delivered;
    QStringList missing;
    for (const QString &label : m_sent) {
        const qsizetype at = delivered.indexOf(label);
        if (at < 0)
            missing.append(label);
        else
            delivered.removeAt(at);
    }
    return missing;
}

bool ScriptSession::waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(kAnswerMs);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    // A window the watcher does not know would hold the screen in its loop, below this
    // one, where the deadline is never looked at: it is closed when the time is up.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, this, [this] {
        QWidget *window = QApplication::activeModalWidget();
        if (window && window != m_screen) {
            m_stuckWindow = window->windowTitle().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                            : window->windowTitle();
            window->close();
        }
    });
    stuck.start(kAnswerMs);
    while (!done() && !m_screen.isNull() && !deadline.hasExpired() && m_stuckWindow.isEmpty())
        loop.exec();
    return done() && m_stuckWindow.isEmpty();
}

QString ScriptSession::textOf(const QString &label) const
{
    const auto *widget = m_screen ? m_screen->findChild<QLabel *>(label) : nullptr;
    return widget ? widget->text() : QString();
}

QString ScriptSession::failure(const SessionCommand &command, const QString &text) const
{
    return QStringLiteral("%1, line %2 (%3 %4): %5").arg(m_name).arg(command.line).arg(command.word(), command.argument, text);
}

} // namespace Host
