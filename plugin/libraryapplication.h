#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace Session {
class DataModule;
}

namespace Plugin {

// The library's own application object: owns the process-wide objects from the
// first export to LibExit. The process's QApplication belongs to the host.
class LibraryApplication : public QObject
{
    Q_OBJECT

public:
    // Null before the first export and after LibExit.
    static LibraryApplication *instance();
    static LibraryApplication &ensure();
    // Frees the screens still open, then the data module. Harmless when nothing exists.
    static void release();

    Session::DataModule &dataModule() const { return *m_dataModule; }

    // A modeless screen stays the library's until LibExit, hidden once closed.
    void keepScreen(QWidget *screen);

private:
    LibraryApplication();
    ~LibraryApplication() override;

    Session::DataModule *m_dataModule;
    QList<QPointer<QWidget>> m_screens;
};

} // namespace Plugin
