#pragma once

// Comparing drawings: two images, and a window's pixels on screen against the window
// drawn whole now.
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// The two images a level apart at most (copying translucent pixels rounds them), but
// for `corners` pixels a few levels apart.
inline bool imagesAlike(const QImage &a, const QImage &b, int corners = 0)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            if (most > 8 || (most > 1 && ++apart > corners)) {
                qDebug("diff at %d,%d: %08x %08x", x, y, p, q);
                return false;
            }
        }
    }
    return true;
}

// What the window shows, as its last drawings left it, against the window drawn whole
// now: a part that a change left undrawn shows the old pixels.
inline bool showsWhatItDraws(QWidget &window)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return imagesAlike(window.grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}
