/*
 * Forwards each exported C call to its namesake in Plugin, wrapped in guarded so that failures end
 * here. The application and thread checks run inside the guarded work, so their own errors take
 * the same reporting path as any other failure.
 */
#include "exports.h"

#include "frame.h"

#include "sql/errors.h"
#include "platform/eventguard.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <functional>
#include <type_traits>

namespace {

bool hasGuiApplication()
{
    // The cast also yields null for a plain QCoreApplication, which cannot show widgets.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// No exception may leave an export. Without the host's QApplication, on another
// thread, no window can report a failure: it goes to stderr instead.
void guarded(const char *exportName, const std::function<void()> &work) noexcept
{
    // The order matters: qApp is dereferenced only once an application is known to exist.
    const bool canShow = hasGuiApplication() && QThread::currentThread() == qApp->thread();
    if (canShow) {
        Platform::EventGuard::run(work);
        return;
    }
    try {
        work();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "enderecamentocaixa: %s: %s\n", exportName,
                     Platform::EventGuard::messageOf(failure).toLocal8Bit().constData());
    } catch (...) {
        std::fprintf(stderr, "enderecamentocaixa: %s: unknown failure\n", exportName);
    }
}

void requireGuiThread()
{
    // Must precede the thread test, which dereferences qApp.
    if (!hasGuiApplication())
        throw Platform::Error(QStringLiteral("O programa hospedeiro não criou a QApplication."));
    if (QThread::currentThread() != qApp->thread())
        throw Platform::Error(QStringLiteral("A biblioteca só pode ser chamada na thread da interface."));
}

} // namespace

extern "C" Q_DECL_EXPORT void DBSync(void *, const char *hostConnectionName, void *)
{
    guarded(Plugin::kDBSync, [hostConnectionName] {
        requireGuiThread();
        // A null name becomes an empty QString, as fromUtf8 is skipped.
        Plugin::DBSync(hostConnectionName ? QString::fromUtf8(hostConnectionName) : QString());
    });
}

extern "C" Q_DECL_EXPORT void Ex_F_EnderecamentoCaixa(void *, unsigned char modal)
{
    guarded(Plugin::kExFEnderecamentoCaixa, [modal] {
        requireGuiThread();
        // Any non-zero byte counts as modal, 1 and 255 alike.
        Plugin::Ex_F_EnderecamentoCaixa(modal != 0);
    });
}

extern "C" Q_DECL_EXPORT void LibExit()
{
    guarded(Plugin::kLibExit, [] { Plugin::LibExit(); });
}

// The build stops if an export's signature drifts from the pointer types a host casts its dlsym
// results to.
static_assert(std::is_same_v<decltype(&DBSync), Plugin::DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_EnderecamentoCaixa), Plugin::ExFEnderecamentoCaixaFunction>);
static_assert(std::is_same_v<decltype(&LibExit), Plugin::LibExitFunction>);
