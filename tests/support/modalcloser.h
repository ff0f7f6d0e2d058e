#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on each modal window shown while it lives, then closes it: the tests'
// operator for the library's modal loops.
class ModalCloser : public QObject
{
public:
    explicit ModalCloser(std::function<void(QWidget *)> inspect) : m_inspect(std::move(inspect))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            ++m_seen;
            m_inspect(modal);
            modal->close();
        });
        m_timer.start();
    }
    int seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::function<void(QWidget *)> m_inspect;
    int m_seen = 0;
};

// Runs check once, on the next modal window shown (a new timer each call, so a
// check may wait for a window that its own action opens).
inline void whenModalShown(QObject *owner, std::function<void(QWidget *)> check)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, check = std::move(check)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        check(modal);
    });
    timer->start();
}
