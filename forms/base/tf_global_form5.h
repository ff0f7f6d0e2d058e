#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;
class QWidget;

// The root of every working screen: the white toolbar strip on top. Screens put
// their own widgets into clientArea() and their buttons into ToolBar1.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QWidget *clientArea() const { return m_clientArea; }

    // QDialog::exec(), except that a screen closed while it opens returns at once: its
    // show can raise a message (the scanner's port), and whoever answers it may close the
    // screen in the same go (a host's automation does), before exec's loop has begun;
    // QDialog::exec() would then wait for ever on a screen already hidden.
    int exec() override;

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;

private:
    QWidget *m_clientArea = nullptr;
};

// The fonts the screens name, mapped once onto fonts a Linux desktop has.
void installFontSubstitutions();
