#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>

class TF_Single_Form5;

namespace Plugin {

// The library's own application object: from the first export that needs it to
// LibExit it owns the process-wide objects and the addressing screens. The
// process's QApplication belongs to the host.
class LibraryApplication : public QObject
{
    Q_OBJECT

public:
    // Null before the first export and after LibExit.
    static LibraryApplication *instance();
    // Creates F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
    // F_PesquisaGlobal5Report, F_Erro and DataModule_Library in that order and
    // makes dd/MM/yyyy the short date format. A failure leaves nothing created.
    static LibraryApplication &ensure();
    // Frees the screens, then the process-wide objects in their order of creation,
    // each reference cleared first. False when there was nothing to free.
    static bool release();

    // The screen is the library's until it is freed or LibExit; F_EnderecamentoCaixa
    // designates the newest screen still alive.
    void adoptScreen(TF_Single_Form5 *screen);

private:
    LibraryApplication();
    ~LibraryApplication() override;

    void createProcessWideObjects();
    void freeEverything();
    void forgetScreen(QObject *screen);

    QList<QPointer<TF_Single_Form5>> m_screens;
    QLocale m_hostLocale;
};

} // namespace Plugin
