/*
 * Shows a log-on form and leaves the check itself to a callback. The OK button leads to accept,
 * which closes the dialog only when the callback returns an empty text; otherwise that text is
 * shown and the form stays.
 */
#include "logondialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Host {

// The widgets start without a parent; the layout set on the dialog adopts them, and the dialog
// then deletes them.
LogOnDialog::LogOnDialog(const QString &user, Attempt attempt, QWidget *parent)
    : QDialog(parent), m_attempt(std::move(attempt)), m_user(new QLineEdit(user)), m_password(new QLineEdit),
      m_message(new QLabel)
{
    setWindowTitle(QStringLiteral("Log on to the ERP database"));
    m_user->setObjectName(QStringLiteral("user"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->hide();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&User:"), m_user);
    form->addRow(QStringLiteral("&Password:"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &LogOnDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LogOnDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

QString LogOnDialog::user() const
{
    // Spaces around the name are dropped here, so the attempt and the caller see the same user.
    // The password is passed exactly as typed.
    return m_user->text().trimmed();
}

void LogOnDialog::accept()
{
    const QString refused = m_attempt(user(), m_password->text());
    if (refused.isEmpty()) {
        // Calls the base class, as only that ends exec() with Accepted.
        QDialog::accept();
        return;
    }
    // The password is typed again; the user stays as it was.
    m_message->setText(QStringLiteral("The log-on was refused: %1\nCheck the user and the password and try again, "
                                      "or Cancel.")
                           .arg(refused));
    m_message->show();
    m_password->clear();
    m_password->setFocus();
}

} // namespace Host
