#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace Platform {

// The standard message box, input box and file-open dialog, behind one service so
// that tests script the answers instead of blocking on a window.
class StandardDialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~StandardDialogs() = default;

    virtual Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) = 0;
    // nullopt when the operator cancels.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                         const QString &value) = 0;
    // Empty when the operator cancels.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter) = 0;

    static StandardDialogs &instance();
    // Replaces the service (nullptr restores the real dialogs).
    static void install(std::unique_ptr<StandardDialogs> dialogs);

    static QString captionFor(Icon icon);
};

// The real dialogs, modal, on the widgets of Qt.
class WidgetDialogs : public StandardDialogs
{
public:
    Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &value) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter) override;
};

// Answers from a script, in order, and remembers what was shown. Without a
// scripted answer a message gets its first button, an input and a file are cancelled.
class ScriptedDialogs : public StandardDialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input, OpenFile } kind;
        Icon icon = Icon::None;
        QString text; // message text, input prompt or file caption
        Buttons buttons = Buttons::Ok;
    };

    void answerMessage(Answer answer) { m_messages.append(answer); }
    void answerInput(std::optional<QString> value) { m_inputs.append(value); }
    void answerFile(const QString &path) { m_files.append(path); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList messages() const;
    void clear();

    Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &value) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter) override;

private:
    QList<Answer> m_messages;
    QList<std::optional<QString>> m_inputs;
    QStringList m_files;
    QList<Shown> m_shown;
};

} // namespace Platform
