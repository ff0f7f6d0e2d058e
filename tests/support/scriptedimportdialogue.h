/*
 * Stands in for the operator during a collector import: one object takes the messages, answers the
 * questions and receives the progress calls. A test sets the answer fields before the import runs,
 * then checks the recorded texts and progress values afterwards. Answers are not used up, so a
 * repeated question gets the same reply until the test changes the field.
 */
#pragma once

// The collector import's messages, dialogue and progress with scripted answers;
// what the operator was told, in order.

#include "import/collectorimport.h"
#include "import/progress.h"
#include "platform/operatormessages.h"

#include <QStringList>
#include <QVariant>

class ScriptedDialogue : public Platform::OperatorMessages, public Import::ImportDialogue, public Import::Progress
{
public:
    void labelMessage(const QString &text) override { said << QStringLiteral("label: ") + text; }
    void panelMessage(const QString &text) override { said << QStringLiteral("panel: ") + text; }
    void messageBox(Platform::StandardDialogs::Icon icon, const QString &text) override
    {
        using Icon = Platform::StandardDialogs::Icon;
        // Only errors and information have a prefix of their own; a warning, for one, is recorded
        // as "box: ".
        said << (icon == Icon::Error         ? QStringLiteral("error: ")
                 : icon == Icon::Information ? QStringLiteral("info: ")
                                             : QStringLiteral("box: "))
                    + text;
    }
    void accepted() override { said << QStringLiteral("sound"); }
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
    // Leaves no entry in said, unlike the layout choice.
    QString chooseFile() override { return fileAnswer; }
    // Returns this same object, so the import's progress calls land in visible, ranges and
    // position below.
    Import::Progress &progress() override { return *this; }
    bool reviewTrial(const Import::TrialReport &report) override
    {
        said << QStringLiteral("trial: ") + report.summary();
        reviewed = report;
        return importAfterTrial;
    }

    void show() override { visible = true; }
    void setRange(int maximum) override
    {
        // Keeps every maximum but restarts the count: setRange(3), three steps, setRange(5) and
        // one step leave ranges at 3, 5 and position at 1.
        ranges << maximum;
        position = 0;
    }
    void step() override { ++position; }
    void hide() override { visible = false; }

    QStringList said;
    bool confirmAnswer = true;
    // Starts false, unlike confirmAnswer, so a test that wants the import to follow its trial must
    // set it.
    bool importAfterTrial = false;
    Import::TrialReport reviewed;
    QVariant layoutAnswer;
    QString fileAnswer;
    bool visible = false;
    QList<int> ranges;
    int position = 0;
};
