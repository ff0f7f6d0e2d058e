#pragma once

#include <QProcessEnvironment>

namespace Platform {

// The process's environment for a program it starts (the converter's shell, the
// virtual scanner): without the variables that hold secrets (a name with PASSWORD,
// PASSWD or SECRET in it, in any letter case), which a program of its own never
// needs and whose environment other programs of the same user can read.
QProcessEnvironment environmentWithoutSecrets();

} // namespace Platform
