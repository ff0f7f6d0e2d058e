#pragma once

#include <QString>

// The password of the database role TORVI_USER, which a connection the library
// opens by itself enables. A setting, never a constant; never logged or shown.
// docs/plugin.md says where it lives.
namespace Session::RolePassword {

inline constexpr char kVariable[] = "TORVI_ROLE_PASSWORD";

// The library's settings file: the one set with setFilePath, else
// enderecamento/enderecamentocaixa.ini of the user's configuration folder
// ($XDG_CONFIG_HOME, ~/.config), else of the system's ($XDG_CONFIG_DIRS, /etc/xdg).
QString filePath();
// An empty path goes back to the configuration folders.
void setFilePath(const QString &path);

// $TORVI_ROLE_PASSWORD when set, else RolePassword of the file's [Database]
// section. Throws Platform::DatabaseError, never quoting a value, when neither
// holds one or it is not a plain word (it is written into the statement).
QString configured();

} // namespace Session::RolePassword
