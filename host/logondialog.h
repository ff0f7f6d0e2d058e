#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace Host {

// Asks the operator for the database user and password, as the ERP client's log-on
// does, when nothing configured gives a password. OK tries the log-on; a refusal is
// shown in the dialog, which stays open for another try or Cancel.
class LogOnDialog : public QDialog
{
    Q_OBJECT

public:
    // Tries the log-on: empty when it went through, else what refused it.
    using Attempt = std::function<QString(const QString &user, const QString &password)>;

    LogOnDialog(const QString &user, Attempt attempt, QWidget *parent = nullptr);

    // The user who logged on, once accepted.
    QString user() const;

    void accept() override;

private:
    Attempt m_attempt;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_message;
};

} // namespace Host
