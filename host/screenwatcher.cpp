#include "screenwatcher.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPixmap>

namespace Host {

namespace {

void closeWindow(QWidget *window)
{
    // A dialog's loop ends with reject; a plain window just closes.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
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
    const QWidgetList windows = QApplication::topLevelWidgets();
    m_known = QSet<QWidget *>(windows.cbegin(), windows.cend());
    m_timer.start();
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
        if (!window->isVisible() || m_known.contains(window))
            continue;
        m_known.insert(window);
        if (qobject_cast<QMessageBox *>(window))
            onMessage(window);
        else
            onScreen(window);
    }
}

void ScreenWatcher::onMessage(QWidget *window)
{
    auto *box = static_cast<QMessageBox *>(window);
    ++m_messages;
    m_report(QStringLiteral("library message: \"%1\" %2").arg(box->windowTitle(), box->text()));
    if (m_settings.closeMessages) {
        closeWindow(box);
        m_report(QStringLiteral("library message closed"));
    }
}

void ScreenWatcher::onScreen(QWidget *screen)
{
    const bool first = !m_screenSeen;
    m_screenSeen = true;
    m_screen = screen;
    m_report(QStringLiteral("screen shown: \"%1\"%2")
                 .arg(screen->windowTitle(), screen->isModal() ? QStringLiteral(" (modal)") : QString()));
    if (first && !m_settings.screenshot.isEmpty() && !m_screenshotTaken) {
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
    screen->installEventFilter(this);
    if (m_settings.closeScreen)
        closeWindow(screen);
}

bool ScreenWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_screen.data()) {
        m_screen->removeEventFilter(this);
        m_report(QStringLiteral("screen closed"));
        emit screenClosed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Host
