/*
 * Loads a shared library with dlopen and resolves three functions from it, all or none: one
 * missing export unloads the library again. The function pointers are valid only between a
 * successful load and the next unload, which load itself and the destructor also run.
 */
#include "pluginlibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace Host {

namespace {

QString lastDlError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

} // namespace

PluginLibrary::~PluginLibrary()
{
    unload();
}

PluginLibrary::Status PluginLibrary::load(const QString &path)
{
    unload();
    // RTLD_LOCAL: the plug-in's symbols stay its own, as with the ERP client.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = lastDlError();
        return Status::MissingLibrary;
    }
    auto resolve = [this](const char *name) -> void * {
        // Clears an older error, so that lastDlError reports this lookup.
        dlerror();
        void *symbol = dlsym(m_handle, name);
        if (!symbol)
            m_error = QStringLiteral("no export %1 (%2)").arg(QString::fromLatin1(name), lastDlError());
        return symbol;
    };
    dbSync = reinterpret_cast<Plugin::DBSyncFunction>(resolve(Plugin::kDBSync));
    // Each lookup waits for the one before, so m_error keeps the first missing name and testing
    // libExit covers all three.
    exF = dbSync ? reinterpret_cast<Plugin::ExFEnderecamentoCaixaFunction>(resolve(Plugin::kExFEnderecamentoCaixa))
                 : nullptr;
    libExit = exF ? reinterpret_cast<Plugin::LibExitFunction>(resolve(Plugin::kLibExit)) : nullptr;
    if (!libExit) {
        // Kept aside because unload overwrites m_error when dlclose fails.
        const QString why = m_error;
        unload();
        m_error = why;
        return Status::MissingExport;
    }
    m_error.clear();
    return Status::Loaded;
}

void PluginLibrary::unload()
{
    dbSync = nullptr;
    exF = nullptr;
    libExit = nullptr;
    if (m_handle) {
        if (dlclose(m_handle) != 0)
            m_error = lastDlError();
        m_handle = nullptr;
    }
}

} // namespace Host
