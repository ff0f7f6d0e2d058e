#pragma once

#include "platform/operatormessages.h"

#include <QStringList>

// What the library told the operator, in order: "label: …", "panel: …", "box: …",
// "confirm: …", "sound". A confirmation is answered with confirmAnswer; a failure
// goes to the event guard, as on a screen.
class RecordedMessages : public Platform::OperatorMessages
{
public:
    void labelMessage(const QString &text) override { said << QStringLiteral("label: ") + text; }
    void panelMessage(const QString &text) override { said << QStringLiteral("panel: ") + text; }
    void messageBox(Platform::StandardDialogs::Icon, const QString &text) override
    {
        said << QStringLiteral("box: ") + text;
    }
    bool confirm(const QString &text) override
    {
        said << QStringLiteral("confirm: ") + text;
        return confirmAnswer;
    }
    void accepted() override { said << QStringLiteral("sound"); }

    QStringList said;
    bool confirmAnswer = true;
};
