#pragma once

#include <QStringList>

namespace Host {

// The sounds the library played, as its log category "enderecamentocaixa.sound" tells
// them (docs/sounds.md): a file's name, or the beep that stood in for a missing file.
// The host turns the category on and keeps its lines instead of printing them, so that
// a scripted session says on each line which sound the operator heard.
namespace SoundLog {

// Once, before the library is loaded.
void install();
// What played since the last call, in order.
QStringList take();

} // namespace SoundLog

} // namespace Host
