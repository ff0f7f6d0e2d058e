#pragma once

#include "platform/serialsettings.h"

#include <QCoreApplication>
#include <QString>

// A port that does not exist, named for this process: opening a port takes its lock
// file first, and two suites opening one name at the same moment would see "Permission
// error while locking" instead of the missing port.
inline QString portThatCannotOpen()
{
    return QStringLiteral("nao-existe-%1").arg(QCoreApplication::applicationPid());
}

// The scanner's settings in a private work folder, naming a port that cannot open, so
// that no test depends on the machine's serial ports nor writes the user's settings.
inline bool useScannerThatCannotOpen(const QString &folder)
{
    qputenv(Platform::kWorkFolderVariable, folder.toLocal8Bit());
    Platform::SerialSettings settings;
    settings.portName = portThatCannotOpen();
    return settings.save(Platform::serialSettingsPath());
}
