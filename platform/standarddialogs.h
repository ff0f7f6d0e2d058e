#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace Platform {

// The standard message box, input box, file-open and print dialogs, behind one
// service so that tests script the answers instead of blocking on a window.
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
    // Empty when the operator cancels. Any name is taken, also one of no file.
    virtual QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                             const QString &filter) = 0;
    // The print dialog on printer, which keeps the operator's choice (a printer or a
    // PDF file) for the next time; a preview is one click away from it. paint draws
    // the document on the printer it is given. False when the operator cancels.
    using Painter = std::function<void(QPrinter &)>;
    virtual bool print(QWidget *parent, QPrinter &printer, const Painter &paint) = 0;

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
    bool print(QWidget *parent, QPrinter &printer, const Painter &paint) override;
};

// Answers from a script, in order, and remembers what was shown. Without a
// scripted answer a message gets its first button, an input, a file and a print are cancelled.
class ScriptedDialogs : public StandardDialogs
{
public:
    struct Shown
    {
        enum class Kind { Message, Input, OpenFile, Print } kind;
        Icon icon = Icon::None;
        QString text; // message text, input prompt, file caption or document name
        Buttons buttons = Buttons::Ok;
    };

    void answerMessage(Answer answer) { m_messages.append(answer); }
    void answerInput(std::optional<QString> value) { m_inputs.append(value); }
    void answerFile(const QString &path) { m_files.append(path); }
    // Prints to this PDF file; an empty path keeps the printer's own output, nullopt cancels.
    void answerPrint(std::optional<QString> pdfFile) { m_prints.append(pdfFile); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList messages() const;
    void clear();

    Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 const QString &value) override;
    QString openFile(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter) override;
    bool print(QWidget *parent, QPrinter &printer, const Painter &paint) override;

private:
    QList<Answer> m_messages;
    QList<std::optional<QString>> m_inputs;
    QStringList m_files;
    QList<std::optional<QString>> m_prints;
    QList<Shown> m_shown;
};

} // namespace Platform
