/*
 * Plays both roles that an import needs from its surroundings, so one object receives questions,
 * messages and progress calls. Questions are answered from public fields that a test sets
 * beforehand, and messages and progress are recorded in other public fields for it to examine
 * afterwards.
 */
#pragma once

// The collector import's dialogue and progress with scripted answers; what the
// operator was told, in order.

#include "import/collectorimport.h"
#include "import/progress.h"

#include <QStringList>
#include <QVariant>

class ScriptedDialogue : public Import::ImportDialogue, public Import::Progress
{
public:
    void labelMessage(const QString &text) override { said << QStringLiteral("label: ") + text; }
    void errorBox(const QString &text) override { said << QStringLiteral("error: ") + text; }
    void informationBox(const QString &text) override { said << QStringLiteral("info: ") + text; }
    bool confirm(const QString &text) override
    {
        said << QStringLiteral("confirm: ") + text;
        return confirmAnswer;
    }
    QVariant chooseLayout(const QString &) override
    {
        said << QStringLiteral("lookup");
        return layoutAnswer;
    }
    QString chooseFile() override { return fileAnswer; }
    Import::Progress &progress() override { return *this; }

    void show() override { visible = true; }
    void setRange(int maximum) override
    {
        // A new range restarts the count: position holds the steps since the latest range, while
        // ranges keeps each maximum in order.
        ranges << maximum;
        position = 0;
    }
    void step() override { ++position; }
    void hide() override { visible = false; }

    QStringList said;
    bool confirmAnswer = true;
    QVariant layoutAnswer;
    QString fileAnswer;
    bool visible = false;
    QList<int> ranges;
    int position = 0;
};
