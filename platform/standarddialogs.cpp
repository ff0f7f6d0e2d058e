/*
 * Shows the program's message, input, file and print dialogs, either as real Qt windows or as
 * answers taken from a script. Callers reach the current implementation through instance(), and
 * install swaps it for the whole process. The widget version runs modal dialogs and turns their
 * results into the service's own answers. The scripted version records each request, then takes
 * the next queued answer of that kind or a default. Both send messages to the operator log in the
 * same way.
 */
#include "standarddialogs.h"

#include "operatorlog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGlobalStatic>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include <exception>

namespace Platform {

namespace {
struct Holder
{
    // Never null: it starts with the real dialogs, and install puts new ones in place of a null
    // pointer.
    std::unique_ptr<StandardDialogs> dialogs = std::make_unique<WidgetDialogs>();
};
Q_GLOBAL_STATIC(Holder, holder)

void logShown(StandardDialogs::Icon icon, const QString &text)
{
    using Icon = StandardDialogs::Icon;
    // Errors and warnings are logged as warnings, the rest as information; a box without an icon
    // is logged as "message".
    if (icon == Icon::Error || icon == Icon::Warning)
        OperatorLog::warning(icon == Icon::Error ? "error message" : "warning message", text);
    else
        OperatorLog::info(icon == Icon::Question ? "question" : "message", text);
}
} // namespace

// The reference holds until the next install, which destroys the object behind it.
StandardDialogs &StandardDialogs::instance()
{
    return *holder()->dialogs;
}

void StandardDialogs::install(std::unique_ptr<StandardDialogs> dialogs)
{
    holder()->dialogs = dialogs ? std::move(dialogs) : std::make_unique<WidgetDialogs>();
}

QString StandardDialogs::captionFor(Icon icon)
{
    // There is no default label, so a compiler can warn when a new icon is not handled. None ends
    // with an empty caption.
    switch (icon) {
    case Icon::Information:
        return QCoreApplication::translate("Platform", "Informação");
    case Icon::Warning:
        return QCoreApplication::translate("Platform", "Aviso");
    case Icon::Error:
        return QCoreApplication::translate("Platform", "Erro");
    case Icon::Question:
        return QCoreApplication::translate("Platform", "Confirmação");
    case Icon::None:
        break;
    }
    return QString();
}

StandardDialogs::Answer WidgetDialogs::message(QWidget *parent, Icon icon, const QString &text, Buttons buttons)
{
    // Logged before the box opens, so the entry exists while the operator is still reading.
    logShown(icon, text);
    QMessageBox box(parent);
    box.setWindowTitle(captionFor(icon));
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    // The standard button brings its role and result code; only its caption is replaced, so the
    // switch on exec() below still works in any language.
    auto add = [&box](QMessageBox::StandardButton b, const QString &caption) {
        box.addButton(b)->setText(caption);
    };
    switch (buttons) {
    case Buttons::Ok:
        add(QMessageBox::Ok, QCoreApplication::translate("Platform", "OK"));
        break;
    case Buttons::OkCancel:
        add(QMessageBox::Ok, QCoreApplication::translate("Platform", "OK"));
        add(QMessageBox::Cancel, QCoreApplication::translate("Platform", "Cancelar"));
        break;
    case Buttons::YesNo:
        add(QMessageBox::Yes, QCoreApplication::translate("Platform", "&Sim"));
        add(QMessageBox::No, QCoreApplication::translate("Platform", "&Não"));
        break;
    case Buttons::YesNoCancel:
        add(QMessageBox::Yes, QCoreApplication::translate("Platform", "&Sim"));
        add(QMessageBox::No, QCoreApplication::translate("Platform", "&Não"));
        add(QMessageBox::Cancel, QCoreApplication::translate("Platform", "Cancelar"));
        break;
    }
    // Closing the box with Escape counts as Cancel where there is such a button, as No in a Yes/No
    // box, and as Ok when that is the only button.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Ok;
    }
}

std::optional<QString> WidgetDialogs::input(QWidget *parent, const QString &caption, const QString &prompt,
                                            const QString &value)
{
    // ok tells an empty text that was confirmed from a cancelled box; the returned text alone
    // cannot.
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetDialogs::openFile(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter)
{
    // Any name is taken, the name of no file too: the caller answers that with its own message.
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile would make the dialog itself turn down a name that has no file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty text, the same as a cancel, if the list is empty.
    return dialog.selectedFiles().value(0);
}

bool WidgetDialogs::print(QWidget *parent, QPrinter &printer, const Painter &paint)
{
    // The preview leaves the dialog with a result of its own.
    constexpr int kPreview = QDialog::Accepted + 1;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("Platform", "Imprimir"));
    // The button is added to the dialog's own button box. If none is found, the dialog still
    // prints, only without a preview.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        QPushButton *preview =
            buttons->addButton(QCoreApplication::translate("Platform", "&Visualizar..."), QDialogButtonBox::ActionRole);
        preview->setObjectName(QStringLiteral("preview"));
        // A button with ActionRole does not close the dialog by itself. done() ends exec() with
        // kPreview, which is 2 and so differs from Rejected (0) and Accepted (1).
        QObject::connect(preview, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kPreview); });
    }
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // Here paint runs outside any Qt signal, so an exception goes straight to the caller.
        paint(printer);
        return true;
    }
    if (result != kPreview)
        return false;

    // paintRequested is emitted inside Qt's code: a failure waits until the preview is closed.
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QCoreApplication::translate("Platform", "Visualizar impressão"));
    std::exception_ptr failure;
    // The preview asks again whenever it regenerates its pages, so paint must be able to draw the
    // whole document more than once.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        // After a failure paint is not called again, and the first exception is the one kept.
        if (failure)
            return;
        try {
            paint(*target);
        } catch (...) {
            failure = std::current_exception();
            preview.reject();
        }
    });
    const bool printed = preview.exec() == QDialog::Accepted;
    // Checked before the result, so a failed paint reaches the caller as its exception and not as
    // a cancel.
    if (failure)
        std::rethrow_exception(failure);
    return printed;
}

// Lists message boxes only, in the order shown; inputs, files and prints are left out.
QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        if (s.kind == Shown::Kind::Message)
            texts.append(s.text);
    return texts;
}

// Drops unused answers along with the record, so one test's script does not leak into the next.
void ScriptedDialogs::clear()
{
    m_messages.clear();
    m_inputs.clear();
    m_files.clear();
    m_prints.clear();
    m_shown.clear();
}

StandardDialogs::Answer ScriptedDialogs::message(QWidget *, Icon icon, const QString &text, Buttons buttons)
{
    logShown(icon, text);
    m_shown.append(Shown{Shown::Kind::Message, icon, text, buttons});
    // The queued answer is returned whatever buttons were asked for, so the script must match the
    // box.
    if (!m_messages.isEmpty())
        return m_messages.takeFirst();
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &, const QString &prompt, const QString &)
{
    m_shown.append(Shown{Shown::Kind::Input, Icon::None, prompt, Buttons::OkCancel});
    // A queued nullopt is a cancel that uses up its turn, which lets a script cancel one input and
    // answer the next.
    if (!m_inputs.isEmpty())
        return m_inputs.takeFirst();
    return std::nullopt;
}

QString ScriptedDialogs::openFile(QWidget *, const QString &caption, const QString &, const QString &)
{
    m_shown.append(Shown{Shown::Kind::OpenFile, Icon::None, caption, Buttons::OkCancel});
    if (!m_files.isEmpty())
        return m_files.takeFirst();
    return QString();
}

bool ScriptedDialogs::print(QWidget *, QPrinter &printer, const Painter &paint)
{
    // Recorded before the answer is looked at, so a cancelled print is listed too.
    m_shown.append(Shown{Shown::Kind::Print, Icon::None, printer.docName(), Buttons::OkCancel});
    if (m_prints.isEmpty())
        return false;
    const std::optional<QString> pdfFile = m_prints.takeFirst();
    if (!pdfFile)
        return false;
    // These settings stay on the caller's printer: a later print scripted with an empty path still
    // goes to this PDF unless the caller changes the output.
    if (!pdfFile->isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pdfFile);
    }
    // An exception from paint passes to the caller, with the answer already used up.
    paint(printer);
    return true;
}

} // namespace Platform
