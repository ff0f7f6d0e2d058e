#pragma once

#include "plugin/exports.h"

#include <QString>

namespace Host {

// The plug-in as the ERP client holds it: dlopen'ed, its three exports resolved,
// dlclose'd when released.
class PluginLibrary
{
public:
    enum class Status { Loaded, MissingLibrary, MissingExport };

    PluginLibrary() = default;
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    // On failure error() says why; nothing stays loaded.
    Status load(const QString &path);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }
    QString error() const { return m_error; }

    Plugin::DBSyncFunction dbSync = nullptr;
    Plugin::ExFEnderecamentoCaixaFunction exF = nullptr;
    Plugin::LibExitFunction libExit = nullptr;

private:
    void *m_handle = nullptr;
    QString m_error;
};

} // namespace Host
