/*
 * Pushes a wait cursor onto Qt's override stack and pops it on destruction, so nested uses are
 * fine.
 */
#include "busycursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace Platform {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace Platform
