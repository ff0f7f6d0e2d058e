#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace Addressing {

class AddressingSession;

// "Desfazer": the screen's last readings, newest first; the operator ticks some (a
// touch anywhere on a row ticks it, with gloves too) and "Desfazer Marcadas" undoes
// them once a supervisor approves. A reading whose box was moved since cannot be
// ticked. The work is the session's; the dialog closes once something was undone.
class UndoReadingsDialog : public QDialog
{
    Q_OBJECT

public:
    // approve: the supervisor's login; the approving user's name, nullopt when not made.
    UndoReadingsDialog(AddressingSession &session, std::function<std::optional<QString>()> approve,
                       QWidget *parent = nullptr);

    QTableWidget *readings() const { return m_readings; }
    QPushButton *undoButton() const { return m_undo; }
    // Rows as listed: ticked or not.
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;

private:
    void fill();
    void toggle(int row);
    void undoTicked();
    void showTicked();

    AddressingSession &m_session;
    std::function<std::optional<QString>()> m_approve;
    QTableWidget *m_readings;
    QLabel *m_ticked;
    QPushButton *m_undo;
    QPushButton *m_close;
};

} // namespace Addressing
