#pragma once

#include "platform/eventguard.h"
#include "platform/standarddialogs.h"

#include <QString>

#include <exception>

namespace Platform {

// The one way the library speaks to the operator: the addressing session, the
// transfers and the import alike. A screen answers with its own dialogs, shown while
// the scanner waits (dialogs/screenmessages.h); a test records what was said.
class OperatorMessages
{
public:
    virtual ~OperatorMessages() = default;

    // The operator dialog with the text in its label, only OK (read from a distance).
    virtual void labelMessage(const QString &text) = 0;
    // The operator dialog with the text as its panel caption, only OK.
    virtual void panelMessage(const QString &text) = 0;
    // The standard message box with OK.
    virtual void messageBox(StandardDialogs::Icon icon, const QString &text) = 0;
    // The standard question with Yes and No; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The accepted-label sound.
    virtual void accepted() = 0;
    // The sound of a label that moved its box from another place; where a site has
    // none of its own, the accepted one.
    virtual void moved() { accepted(); }
    // The sound of an address label that chose the chamber and address; where a site
    // has none of its own, the accepted one.
    virtual void addressChosen() { accepted(); }
    // A failure the caller goes on after, told as a failed event is. The event guard's
    // report is this channel's last resort: every failure ends there (the error dialog).
    virtual void failure(const std::exception &failure) { EventGuard::report(failure); }
};

} // namespace Platform
