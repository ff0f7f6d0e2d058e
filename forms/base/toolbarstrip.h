#pragma once

#include <Qt>

class QFrame;
class QString;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The white strip on top of the screens and of the small OK/Cancel dialogs, with
// the names the forms give its parts.
struct ToolbarStrip
{
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Bevel_Panel = nullptr;
};

ToolbarStrip addToolbarStrip(QWidget *form, QVBoxLayout *layout, int toolBarHeight);

// A flat toolbar button in bold navy, added after the others.
QToolButton *addToolbarButton(QToolBar *bar, const QString &objectName, const QString &caption, int width,
                              Qt::ToolButtonStyle style);

// A borderless white panel of a fixed height.
QFrame *whitePanel(QWidget *parent, const QString &objectName, int height);
