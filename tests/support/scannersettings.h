#pragma once

#include "platform/serialsettings.h"

#include <QString>

// The scanner's settings in a private work folder, naming a port that cannot open, so
// that no test depends on the machine's serial ports nor writes the user's settings.
inline bool useScannerThatCannotOpen(const QString &folder)
{
    qputenv(Platform::kWorkFolderVariable, folder.toLocal8Bit());
    Platform::SerialSettings settings;
    settings.portName = QStringLiteral("nao-existe");
    return settings.save(Platform::serialSettingsPath());
}
