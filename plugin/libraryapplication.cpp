#include "libraryapplication.h"

#include "globals.h"

#include "forms/base/tf_single_form5.h"
#include "platform/eventguard.h"
#include "platform/sound.h"

#include <utility>

namespace Plugin {

namespace {
// A plain pointer: nothing of the library runs when the host loads it.
LibraryApplication *s_instance = nullptr;

// Its short date format is dd/MM/yyyy, the one the library's texts use.
QLocale libraryLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

template<typename T>
void clearThenFree(T *&reference)
{
    delete std::exchange(reference, nullptr);
}
} // namespace

LibraryApplication::LibraryApplication()
{
    setObjectName(QStringLiteral("LibraryApplication"));
}

LibraryApplication::~LibraryApplication()
{
    freeEverything();
}

LibraryApplication *LibraryApplication::instance()
{
    return s_instance;
}

LibraryApplication &LibraryApplication::ensure()
{
    if (!s_instance) {
        auto *application = new LibraryApplication;
        try {
            application->createProcessWideObjects();
        } catch (...) {
            delete application; // frees what was created
            throw;
        }
        s_instance = application;
    }
    return *s_instance;
}

void LibraryApplication::createProcessWideObjects()
{
    m_hostLocale = QLocale();
    QLocale::setDefault(libraryLocale());
    // Top-level windows cannot have a QObject parent: this object frees them itself.
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library(this);
}

bool LibraryApplication::release()
{
    LibraryApplication *application = std::exchange(s_instance, nullptr);
    if (!application)
        return false;
    delete application;
    // The handler installed by DBSync refers to the error dialog just freed.
    Platform::EventGuard::resetHandler();
    Platform::Sound::release();
    return true;
}

void LibraryApplication::freeEverything()
{
    // Screens first: they use the lookup dialog and the connection.
    const QList<QPointer<TF_Single_Form5>> screens = std::exchange(m_screens, {});
    for (const QPointer<TF_Single_Form5> &screen : screens)
        delete screen.data();
    F_EnderecamentoCaixa = nullptr;

    clearThenFree(F_PesquisaGlobal);
    clearThenFree(F_PesquisaGlobal2);
    clearThenFree(F_PesquisaGlobal5);
    clearThenFree(F_PesquisaGlobal5Report);
    clearThenFree(F_Erro);
    clearThenFree(DataModule_Library);

    if (QLocale() == libraryLocale())
        QLocale::setDefault(m_hostLocale);
}

void LibraryApplication::adoptScreen(TF_Single_Form5 *screen)
{
    m_screens.append(screen);
    F_EnderecamentoCaixa = screen;
    connect(screen, &QObject::destroyed, this, [this, screen] { forgetScreen(screen); });
}

void LibraryApplication::forgetScreen(QObject *screen)
{
    // By address: while the screen is being destroyed its QPointer may not be cleared yet.
    m_screens.removeIf([screen](const QPointer<TF_Single_Form5> &kept) {
        return kept.isNull() || static_cast<QObject *>(kept.data()) == screen;
    });
    F_EnderecamentoCaixa = m_screens.isEmpty() ? nullptr : m_screens.last().data();
}

} // namespace Plugin
