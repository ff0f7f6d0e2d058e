#include "standarddialogs.h"

#include <QFileDialog>
#include <QGlobalStatic>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace Platform {

namespace {
struct Holder
{
    std::unique_ptr<StandardDialogs> dialogs = std::make_unique<WidgetDialogs>();
};
Q_GLOBAL_STATIC(Holder, holder)
} // namespace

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
    switch (icon) {
    case Icon::Information:
        return QStringLiteral("Informação");
    case Icon::Warning:
        return QStringLiteral("Aviso");
    case Icon::Error:
        return QStringLiteral("Erro");
    case Icon::Question:
        return QStringLiteral("Confirmação");
    case Icon::None:
        break;
    }
    return QString();
}

StandardDialogs::Answer WidgetDialogs::message(QWidget *parent, Icon icon, const QString &text, Buttons buttons)
{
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
    auto add = [&box](QMessageBox::StandardButton b, const QString &caption) {
        box.addButton(b)->setText(caption);
    };
    switch (buttons) {
    case Buttons::Ok:
        add(QMessageBox::Ok, QStringLiteral("OK"));
        break;
    case Buttons::OkCancel:
        add(QMessageBox::Ok, QStringLiteral("OK"));
        add(QMessageBox::Cancel, QStringLiteral("Cancelar"));
        break;
    case Buttons::YesNo:
        add(QMessageBox::Yes, QStringLiteral("&Sim"));
        add(QMessageBox::No, QStringLiteral("&Não"));
        break;
    case Buttons::YesNoCancel:
        add(QMessageBox::Yes, QStringLiteral("&Sim"));
        add(QMessageBox::No, QStringLiteral("&Não"));
        add(QMessageBox::Cancel, QStringLiteral("Cancelar"));
        break;
    }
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
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetDialogs::openFile(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown &s : m_shown)
        if (s.kind == Shown::Kind::Message)
            texts.append(s.text);
    return texts;
}

void ScriptedDialogs::clear()
{
    m_messages.clear();
    m_inputs.clear();
    m_files.clear();
    m_shown.clear();
}

StandardDialogs::Answer ScriptedDialogs::message(QWidget *, Icon icon, const QString &text, Buttons buttons)
{
    m_shown.append(Shown{Shown::Kind::Message, icon, text, buttons});
    if (!m_messages.isEmpty())
        return m_messages.takeFirst();
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &, const QString &prompt, const QString &)
{
    m_shown.append(Shown{Shown::Kind::Input, Icon::None, prompt, Buttons::OkCancel});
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

} // namespace Platform
