#include "screenwatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace Host {

namespace {

// The library's own class, known by name: the host shares no meta-object with it.
bool isOperatorMessage(const QWidget *window)
{
    return window->inherits("TF_ImpressaoEtiquetasMensagem");
}

// On one line, as the operator reads it: the label message, else the panel's caption.
QString messageText(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window))
        return box->text().simplified();
    if (const auto *label = window->findChild<QLabel *>(QStringLiteral("Label1")); label && !label->text().isEmpty())
        return label->text().simplified();
    if (auto *panel = window->findChild<QWidget *>(QStringLiteral("Panel1")))
        return panel->accessibleName().simplified();
    return {};
}

void closeWindow(QWidget *window)
{
    // A dialog's loop ends with reject; a plain window just closes.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

// The operator message's OK when it shows one, as the operator presses it; Sim
// where a message box asks and the session confirms.
void answer(QWidget *window, ScreenWatcher::Reply reply = ScreenWatcher::Reply::Ok)
{
    if (auto *box = qobject_cast<QMessageBox *>(window); box && reply == ScreenWatcher::Reply::Yes) {
        if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
            yes->click();
            return;
        }
    }
    if (isOperatorMessage(window)) {
        if (auto *ok = window->findChild<QPushButton *>(QStringLiteral("SpeedButton1")); ok && ok->isVisible()) {
            ok->click();
            return;
        }
    }
    closeWindow(window);
}

} // namespace

ScreenWatcher::ScreenWatcher(Settings settings, Reporter report, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_report(std::move(report))
{
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ScreenWatcher::check);
}

void ScreenWatcher::start()
{
    m_known.clear();
    for (QWidget *window : QApplication::topLevelWidgets())
        know(window);
    m_timer.start();
}

void ScreenWatcher::know(QWidget *window)
{
    // Gone, it is forgotten: the next window may be built at the same address.
    m_known.insert(window);
    connect(window, &QObject::destroyed, this, &ScreenWatcher::forget, Qt::UniqueConnection);
}

void ScreenWatcher::forget(QObject *window)
{
    m_known.remove(window);
}

void ScreenWatcher::stop()
{
    m_timer.stop();
}

bool ScreenWatcher::screenOpen() const
{
    return !m_screen.isNull() && m_screen->isVisible();
}

void ScreenWatcher::check()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // A dialog the library keeps and shows again is new each time it shows.
        if (!window->isVisible()) {
            m_known.remove(window);
            continue;
        }
        if (m_known.contains(window))
            continue;
        know(window);
        // Watched before anyone answers it: an answer may hide it at once.
        window->installEventFilter(this);
        // The error dialog is the library reporting, whoever answers it.
        if (window->inherits("TF_Erro"))
            ++m_errorDialogs;
        if (m_answerer && m_answerer(window))
            continue;
        if (isMessage(window))
            onMessage(window);
        else
            onScreen(window);
    }
}

bool ScreenWatcher::isMessage(const QWidget *window)
{
    return qobject_cast<const QMessageBox *>(window) || isOperatorMessage(window);
}

void ScreenWatcher::onMessage(QWidget *window)
{
    const QString text = messageText(window);
    if (m_claimant) {
        m_claimant(text);
        answer(window, m_reply);
        return;
    }
    if (isOperatorMessage(window)) {
        // The operator's message (a port that would not open, say) is no error of the library.
        m_report(QStringLiteral("operator message: %1").arg(text));
        if (m_settings.closeMessages) {
            answer(window);
            m_report(QStringLiteral("operator message closed"));
        }
        return;
    }
    ++m_messages;
    m_report(QStringLiteral("library message: \"%1\" %2").arg(window->windowTitle(), text));
    if (m_settings.closeMessages) {
        answer(window);
        m_report(QStringLiteral("library message closed"));
    }
}

void ScreenWatcher::onScreen(QWidget *screen)
{
    m_report(QStringLiteral("screen shown: \"%1\"%2")
                 .arg(screen->windowTitle(), screen->isModal() ? QStringLiteral(" (modal)") : QString()));
    if (m_screenSeen) {
        // A window the screen opened: never held, or nobody could close it offscreen.
        if (m_settings.closeScreen)
            closeWindow(screen);
        return;
    }
    m_screenSeen = true;
    m_screen = screen;
    emit screenShown(screen);
    if (!m_settings.holdScreen)
        release();
}

void ScreenWatcher::release()
{
    if (m_screen.isNull())
        return;
    shoot(m_screen);
    if (m_settings.closeScreen)
        closeWindow(m_screen);
}

void ScreenWatcher::shoot(QWidget *screen)
{
    if (m_settings.screenshot.isEmpty() || m_screenshotTaken)
        return;
    m_screenshotTaken = true;
    const QPixmap picture = screen->grab();
    if (!picture.isNull() && picture.save(m_settings.screenshot, "PNG")) {
        m_report(QStringLiteral("screenshot saved: %1 (%2x%3)")
                     .arg(m_settings.screenshot)
                     .arg(picture.width())
                     .arg(picture.height()));
    } else {
        m_screenshotFailed = true;
        m_report(QStringLiteral("screenshot failed: %1").arg(m_settings.screenshot));
    }
}

bool ScreenWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched != m_screen.data() && watched->isWidgetType()) {
        watched->removeEventFilter(this);
        m_known.remove(watched);
    }
    if (event->type() == QEvent::Hide && watched == m_screen.data()) {
        m_screen->removeEventFilter(this);
        // The count the operator sees last, once the screen has read what was waiting.
        const auto *counter = m_screen->findChild<QLabel *>(QStringLiteral("txtContador"));
        m_report(counter ? QStringLiteral("screen closed (contador %1)").arg(counter->text())
                         : QStringLiteral("screen closed"));
        emit screenClosed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Host
