#pragma once

#include "import/collectorimport.h"
#include "import/progress.h"

#include <functional>

class QProgressBar;
class QWidget;
class TF_PesquisaGlobal5;

namespace Addressing {

// The addressing screen's side of the collector import besides its messages: its
// lookup dialog, the file dialog and ProgressBar1. Every dialog is shown through the
// screen's modal runner, so labels read meanwhile wait their turn.
class ScreenImportDialogue : public Import::ImportDialogue, private Import::Progress
{
public:
    using ModalRunner = std::function<void(const std::function<void()> &)>;

    ScreenImportDialogue(QWidget *screen, std::function<TF_PesquisaGlobal5 *()> lookup, ModalRunner modal);
    // The screen's ProgressBar1, once built.
    void setProgressBar(QProgressBar *bar) { m_bar = bar; }

    QVariant chooseLayout(const QString &sql) override;
    QString chooseFile() override;
    Import::Progress &progress() override { return *this; }
    bool reviewTrial(const Import::TrialReport &report) override;

private:
    void show() override;
    void setRange(int maximum) override;
    void step() override;
    void hide() override;

    QWidget *m_screen;
    QProgressBar *m_bar = nullptr;
    std::function<TF_PesquisaGlobal5 *()> m_lookup;
    ModalRunner m_modal;
    QString m_fileName; // the file chosen last: the verdicts' title
};

} // namespace Addressing
