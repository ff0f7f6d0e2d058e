#pragma once

#include "addressing/logic/addressingsession.h"

#include <QStringList>

// What the addressing session told the operator, in order: "label: …", "panel: …",
// "box: …", "sound".
class RecordedMessages : public Addressing::OperatorMessages
{
public:
    void labelMessage(const QString &text) override { said << QStringLiteral("label: ") + text; }
    void panelMessage(const QString &text) override { said << QStringLiteral("panel: ") + text; }
    void messageBox(Platform::StandardDialogs::Icon, const QString &text) override
    {
        said << QStringLiteral("box: ") + text;
    }
    void accepted() override { said << QStringLiteral("sound"); }

    QStringList said;
};
