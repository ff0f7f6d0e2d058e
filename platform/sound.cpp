#include "sound.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGlobalStatic>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

#include <map>
#include <stdexcept>

namespace Platform::Sound {

// Off unless asked for: the host of a scripted session reads it to say which sound each label made.
Q_LOGGING_CATEGORY(lcSound, "enderecamentocaixa.sound", QtWarningMsg)

namespace {

class QtOutput : public Output
{
public:
    QtOutput()
    {
        // Effects must not outlive the application they were made in.
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, &m_context, [this] { m_effects.clear(); });
    }

    void playFile(const QString &path) override
    {
        if (!QCoreApplication::instance())
            return;
        // One effect is kept per path, so that a repeated sound reuses the loaded file and the
        // object is still alive after play() has returned. A new path starts as a null pointer
        // here.
        auto &effect = m_effects[path];
        // An effect that failed (no device, a bad file) is given a new chance each time.
        if (!effect || effect->status() == QSoundEffect::Error) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl::fromLocalFile(path));
        }
        effect->play();
    }

    void beep() override
    {
        // QApplication::beep() needs the widgets application. Under a plain QCoreApplication, or
        // with no application, the cast gives null and nothing sounds.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
    }

private:
    QObject m_context;
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
};

struct State
{
    std::unique_ptr<Output> output;
    QString folder;

    Output &current()
    {
        // Made lazily, which is also how a real output comes back after install(nullptr) or
        // release().
        if (!output)
            output = std::make_unique<QtOutput>();
        return *output;
    }
};
Q_GLOBAL_STATIC(State, state)

} // namespace

void RecordingOutput::playFile(const QString &path)
{
    if (failing)
        throw std::runtime_error("audio device failed");
    played.append(path);
}

void RecordingOutput::beep()
{
    if (failing)
        throw std::runtime_error("audio device failed");
    played.append(beepEntry());
}

QString defaultFolder()
{
    // The user's own folder wins; without one, the system's the package installed
    // (XDG_DATA_DIRS), so that one copy serves every user of the workstation.
    const QString relative = QStringLiteral("enderecamento/sons");
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative,
                                                 QStandardPaths::LocateDirectory);
    return found.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + relative
                           : found;
}

QString folder()
{
    // Looked up on each call, so a change of the setting or the variable takes effect with the
    // next sound.
    if (!state()->folder.isEmpty())
        return state()->folder;
    const QString fromEnvironment = qEnvironmentVariable(kFolderVariable);
    return fromEnvironment.isEmpty() ? defaultFolder() : fromEnvironment;
}

void setFolder(const QString &folder)
{
    state()->folder = folder;
}

QString filePath(const QString &name)
{
    return QDir(folder()).filePath(name);
}

bool exists(const QString &name)
{
    return QFileInfo(filePath(name)).isFile();
}

void play(const QString &name) noexcept
{
    if (state.isDestroyed())
        return; // the process is ending
    // The function is noexcept: an exception from the output or from building the path would end
    // the process if it got past this block.
    try {
        const QString path = filePath(name);
        if (QFileInfo(path).isFile()) {
            qCInfo(lcSound).noquote() << name;
            state()->current().playFile(path);
        } else {
            qCInfo(lcSound).noquote() << "beep," << name << "not in" << folder();
            state()->current().beep();
        }
    } catch (...) {
        // A sound is never worth a failure.
    }
}

void play(const QString &name, const QString &standIn) noexcept
{
    bool there = false;
    try {
        there = !state.isDestroyed() && exists(name);
    } catch (...) {
    }
    play(there ? name : standIn);
}

void beep() noexcept
{
    if (state.isDestroyed())
        return;
    try {
        state()->current().beep();
    } catch (...) {
    }
}

void install(std::unique_ptr<Output> output)
{
    state()->output = std::move(output);
}

void release() noexcept
{
    try {
        // Destroying the output frees its effects and with them what still plays. The folder
        // setting stays.
        if (!state.isDestroyed())
            state()->output.reset();
    } catch (...) {
    }
}

} // namespace Platform::Sound
