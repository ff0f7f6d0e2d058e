#include "exports.h"

#include "libraryapplication.h"
#include "placeholderscreen.h"
#include "sessionsummary.h"

#include "session/datamodule.h"
#include "session/handover.h"

#include "platform/connection.h"
#include "platform/errors.h"
#include "platform/eventguard.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <type_traits>

// Off unless asked for (QT_LOGGING_RULES="enderecamentocaixa.info=true"): what each
// export did, for the host's and the tests' eyes. Secrets never appear in it.
Q_LOGGING_CATEGORY(lcExports, "enderecamentocaixa", QtWarningMsg)

namespace {

bool hasGuiApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// No exception may leave an export. Without the host's QApplication, on another
// thread, no window can report a failure: it goes to stderr instead.
void guarded(const char *exportName, const std::function<void()> &work) noexcept
{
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
        Session::DataModule &dataModule = Plugin::LibraryApplication::ensure().dataModule();
        // The error dialog's handler is installed here once the error dialog exists.
        const QString name = hostConnectionName ? QString::fromUtf8(hostConnectionName) : QString();
        dataModule.synchronise(name);
        qCInfo(lcExports).noquote() << "DBSync: adopted" << name << "language" << dataModule.language();
        for (const QString &line : Session::displayableLines(dataModule.database1().params()))
            qCInfo(lcExports).noquote() << "DBSync: parameter" << line;
    });
}

extern "C" Q_DECL_EXPORT void Ex_F_EnderecamentoCaixa(void *, unsigned char modal)
{
    guarded(Plugin::kExFEnderecamentoCaixa, [modal] {
        requireGuiThread();
        Plugin::LibraryApplication &application = Plugin::LibraryApplication::ensure();
        auto screen = std::make_unique<Plugin::PlaceholderScreen>(Plugin::summarise(application.dataModule()));
        if (modal) {
            qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modal screen shown";
            screen->exec(); // the screen has no result: closing it is its only outcome
            qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modal screen closed and freed";
            return;
        }
        screen->show();
        application.keepScreen(screen.release());
        qCInfo(lcExports) << "Ex_F_EnderecamentoCaixa: modeless screen shown";
    });
}

extern "C" Q_DECL_EXPORT void LibExit()
{
    guarded(Plugin::kLibExit, [] {
        const bool existed = Plugin::LibraryApplication::instance() != nullptr;
        Plugin::LibraryApplication::release();
        qCInfo(lcExports) << (existed ? "LibExit: freed" : "LibExit: nothing to free");
    });
}

static_assert(std::is_same_v<decltype(&DBSync), Plugin::DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_EnderecamentoCaixa), Plugin::ExFEnderecamentoCaixaFunction>);
static_assert(std::is_same_v<decltype(&LibExit), Plugin::LibExitFunction>);
