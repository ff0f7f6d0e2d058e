/*
 * Serves a collector import with the screen's dialogs and its progress bar. Each dialog opens
 * inside the modal runner given to the constructor, and its answer comes out through a captured
 * local. chooseFile() keeps the path that reviewTrial() later hands to its dialog, and
 * setProgressBar() must come before the first progress call.
 */
#include "importdialogue.h"

#include "addressing/screen/trialdialog.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "platform/standarddialogs.h"

#include <QProgressBar>

using Platform::StandardDialogs;

namespace Addressing {

ScreenImportDialogue::ScreenImportDialogue(QWidget *screen, std::function<TF_PesquisaGlobal5 *()> lookup,
                                           ModalRunner modal)
    : m_screen(screen), m_lookup(std::move(lookup)), m_modal(std::move(modal))
{
}

QVariant ScreenImportDialogue::chooseLayout(const QString &sql)
{
    QVariant chosen;
    m_modal([&] { chosen = m_lookup()->Open(sql, 1, 1, 1, pgWordSearch, QString()); });
    return chosen;
}

QString ScreenImportDialogue::chooseFile()
{
    QString path;
    m_modal([&] { path = StandardDialogs::instance().openFile(m_screen, QString(), QString(), QString()); });
    m_fileName = path;
    return path;
}

bool ScreenImportDialogue::reviewTrial(const Import::TrialReport &report)
{
    bool import = false;
    m_modal([&] {
        TrialDialog dialog(report, m_fileName, m_screen);
        import = dialog.exec() == QDialog::Accepted;
    });
    return import;
}

void ScreenImportDialogue::show()
{
    // A range of 0 to 0 makes QProgressBar show a busy state until setRange() brings the real
    // maximum. repaint() draws at once, without waiting for the event loop.
    m_bar->setRange(0, 0);
    m_bar->setValue(0);
    m_bar->setVisible(true);
    m_bar->repaint();
}

void ScreenImportDialogue::setRange(int maximum)
{
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    m_bar->repaint();
}

void ScreenImportDialogue::step()
{
    // QProgressBar repaints itself only when the shown percentage changes.
    m_bar->setValue(m_bar->value() + 1);
}

void ScreenImportDialogue::hide()
{
    m_bar->setVisible(false);
}

} // namespace Addressing
