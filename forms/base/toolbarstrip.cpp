/*
 * Creates the white strip at the top of a form and the buttons on it. addToolbarStrip stacks a
 * thin panel, the toolbar and a sunken line inside one outer panel, adds that to the caller's
 * layout and returns the pointers. The widgets belong to their Qt parents, so the returned struct
 * can be copied or dropped freely. addToolbarButton appends to the toolbar in the order of the
 * calls.
 */
#include "toolbarstrip.h"

#include <QFont>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QFrame *whitePanel(QWidget *parent, const QString &objectName, int height)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::NoFrame);
    // Without this the frame would not paint its Window colour and the parent would show through.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    // Zero or less leaves the height to the layout.
    if (height > 0)
        panel->setFixedHeight(height);
    return panel;
}

ToolbarStrip addToolbarStrip(QWidget *form, QVBoxLayout *layout, int toolBarHeight)
{
    ToolbarStrip strip;
    strip.Panel_ToolBar = whitePanel(form, QStringLiteral("Panel_ToolBar"), 37);
    auto *toolLayout = new QVBoxLayout(strip.Panel_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    strip.Panel_TopToolBar = whitePanel(strip.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), 5);
    strip.ToolBar1 = new QToolBar(strip.Panel_ToolBar);
    strip.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    strip.ToolBar1->setFixedHeight(toolBarHeight);
    strip.ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 1px; }"));
    strip.Bevel_Panel = new QFrame(strip.Panel_ToolBar);
    strip.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    strip.Bevel_Panel->setFrameShape(QFrame::HLine);
    strip.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    strip.Bevel_Panel->setFixedHeight(3);
    toolLayout->addWidget(strip.Panel_TopToolBar);
    toolLayout->addWidget(strip.ToolBar1);
    // Takes up the height that is left, keeping the line at the bottom: a toolbar of 26 leaves 37
    // - 5 - 26 - 3 = 3.
    toolLayout->addStretch();
    toolLayout->addWidget(strip.Bevel_Panel);
    layout->addWidget(strip.Panel_ToolBar);
    return strip;
}

QToolButton *addToolbarButton(QToolBar *bar, const QString &objectName, const QString &caption, int width,
                              Qt::ToolButtonStyle style)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(width, 26);
    button->setToolButtonStyle(style);
    // A click leaves the focus in the field being edited, and Tab does not stop here.
    button->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    bar->addWidget(button);
    return button;
}
