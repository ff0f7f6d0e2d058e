#include "libraryapplication.h"

#include "session/datamodule.h"

#include "platform/eventguard.h"

#include <QWidget>

#include <utility>

namespace Plugin {

namespace {
// A plain pointer: the library creates nothing before the host's first call.
LibraryApplication *s_instance = nullptr;
} // namespace

LibraryApplication::LibraryApplication() : m_dataModule(new Session::DataModule(this))
{
    setObjectName(QStringLiteral("LibraryApplication"));
}

LibraryApplication::~LibraryApplication()
{
    for (const QPointer<QWidget> &screen : std::as_const(m_screens))
        delete screen.data();
    m_screens.clear();
    delete m_dataModule;
}

LibraryApplication *LibraryApplication::instance()
{
    return s_instance;
}

LibraryApplication &LibraryApplication::ensure()
{
    if (!s_instance)
        s_instance = new LibraryApplication;
    return *s_instance;
}

void LibraryApplication::release()
{
    LibraryApplication *application = std::exchange(s_instance, nullptr);
    delete application;
    // The handler installed by DBSync may refer to what was just freed.
    Platform::EventGuard::resetHandler();
}

void LibraryApplication::keepScreen(QWidget *screen)
{
    m_screens.removeAll(nullptr);
    m_screens.append(screen);
}

} // namespace Plugin
