#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>

// What the three exports do, callable from C++: the exports add only the guard
// that keeps every failure inside the library. Tests link this directly.
namespace Plugin {

// Installs F_Erro's Translate as the failure handler, adopts the host's
// connection registered with Qt SQL under that name, takes the hand-over rows as
// its parameter list and their LANGUAGE. A failure leaves the steps done in place.
void DBSync(const QString &hostConnectionName);

// A new addressing screen. Modal: refused with a warning when the server's and
// the local clock are more than three hours apart, else shown until closed; freed
// in both cases. Modeless: shown at once, kept until LibExit.
void Ex_F_EnderecamentoCaixa(bool modal);

// Frees what the library created; the host's connection stays open. Harmless twice.
void LibExit();

// The local computer's clock, replaceable so that tests need not wait three hours.
using LocalClock = std::function<QDateTime()>;
// An empty clock restores the computer's.
void setLocalClock(LocalClock clock);

// The addressing screen's warning when the clocks are too far apart.
inline constexpr char kClockWarning[] =
    QT_TRANSLATE_NOOP("Plugin", "Data/hora do servidor é muito diferente do computador local.");

} // namespace Plugin
