#pragma once

#include <QString>

#include <exception>
#include <functional>

// No exception may cross Qt's event loop or leave an exported function. Every slot
// bound to a user or device event, and every export, runs its work through
// EventGuard::run: the silent abort ends the event quietly, any other failure goes
// to the installed handler (the error dialog once the host has synchronised,
// before that a plain message box with the raw text).
namespace Platform::EventGuard {

using Handler = std::function<void(const std::exception &)>;

void setHandler(Handler handler);
void resetHandler();

// Reports a failure as the guard would (used by the guard; exposed for tests).
void report(const std::exception &failure) noexcept;

// The text of a failure as the operator should read it.
QString messageOf(const std::exception &failure);

// Runs work; returns false when it failed (the failure was reported).
bool run(const std::function<void()> &work) noexcept;

} // namespace Platform::EventGuard
