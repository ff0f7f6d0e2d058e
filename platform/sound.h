#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The system's sounds ("Erro.wav", "Ok.wav", "Movida.wav") from the sound folder, a setting of
// the library (docs/sounds.md). Playing never waits and never fails the caller: a
// missing file gives the default beep, any other failure is swallowed.
namespace Platform::Sound {

// What actually makes the noise; tests install one that records instead.
class Output
{
public:
    virtual ~Output() = default;
    // Starts the file and returns at once.
    virtual void playFile(const QString &path) = 0;
    virtual void beep() = 0;
};

// Remembers what would have been heard: a file's path, or "beep".
class RecordingOutput : public Output
{
public:
    static QString beepEntry() { return QStringLiteral("beep"); }

    void playFile(const QString &path) override;
    void beep() override;

    QStringList played;
    // Makes every call throw, as a broken audio device might.
    bool failing = false;
};

inline constexpr char kFolderVariable[] = "ENDERECAMENTO_SOUNDS";

// The folder: the one set with setFolder, else $ENDERECAMENTO_SOUNDS, else the first
// enderecamento/sons that exists in the user's data folder (~/.local/share), then in
// the system's (XDG_DATA_DIRS: /usr/local/share, /usr/share), else the user's.
QString folder();
QString defaultFolder();
// An empty folder goes back to the variable or the default.
void setFolder(const QString &folder);

QString filePath(const QString &name);
// True when the file is there; a link counts when its target exists.
bool exists(const QString &name);

// The file when it exists, otherwise the default beep. Each is logged in the category
// "enderecamentocaixa.sound" (info): the file's name, or "beep, NAME not in FOLDER".
void play(const QString &name) noexcept;
// The file when it exists, otherwise play(standIn): a sound a site may lack.
void play(const QString &name, const QString &standIn) noexcept;
void beep() noexcept;

// Replaces the output (nullptr restores the real one).
void install(std::unique_ptr<Output> output);
// Stops and frees what is still playing; the plug-in calls it before it is unloaded.
void release() noexcept;

} // namespace Platform::Sound
