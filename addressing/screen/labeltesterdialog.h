#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace Addressing {

class AddressingSession;

// The label's tester: a label typed or scanned into its field is read as the screen
// would read it against the chosen chamber and address, writing nothing, and every
// step is listed with its verdict. "Verificar Leiautes" lists the layouts' clashes.
class LabelTesterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LabelTesterDialog(AddressingSession &session, QWidget *parent = nullptr);

    // Tests the label and shows its lines, as "Testar" does with the field's text.
    void test(const QString &label);
    void checkLayouts();
    // A label from the port: into the field, then tested.
    void scanned(const QString &label);

    QLineEdit *labelEdit() const { return m_label; }
    QListWidget *lines() const { return m_lines; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *layoutsButton() const { return m_layouts; }

private:
    AddressingSession &m_session;
    QLineEdit *m_label;
    QListWidget *m_lines;
    QPushButton *m_test;
    QPushButton *m_layouts;
};

} // namespace Addressing
