#include "tfilter.h"

#include "forms/base/enterwalk.h"
#include "forms/base/tf_global_form5.h"
#include "platform/eventguard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *whitePanel(QWidget *parent, const QString &name, int height)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    panel->setFixedHeight(height);
    return panel;
}

QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    bar->addWidget(button);
    return button;
}

} // namespace

TFilter::TFilter(QWidget *parent) : QDialog(parent)
{
    installFontSubstitutions();
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(356, 148);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"), 37);
    auto *toolLayout = new QVBoxLayout(Panel_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"), 5);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(29);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 1px; }"));
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    toolLayout->addWidget(Panel_TopToolBar);
    toolLayout->addWidget(ToolBar1);
    toolLayout->addStretch();
    toolLayout->addWidget(Bevel_Panel);
    layout->addWidget(Panel_ToolBar);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));
    layout->addWidget(m_clientArea, 1);

    connect(B_OK, &QToolButton::clicked, this, [this] { Platform::EventGuard::run([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { B_CancelaClick(); }); });

    qApp->installEventFilter(this);
}

TFilter::~TFilter()
{
    qApp->removeEventFilter(this);
}

void TFilter::B_OKClick()
{
    accept();
}

void TFilter::B_CancelaClick()
{
    reject();
}

bool TFilter::FormKeyDown(QWidget *, QKeyEvent *)
{
    return false;
}

bool TFilter::FormKeyPress(QWidget *focused, QKeyEvent *)
{
    if (!BaseForms::enterMovesFocus(this, focused))
        return false;
    focusNextChild();
    return true;
}

void TFilter::FormShow() {}

void TFilter::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Platform::EventGuard::run([this] { FormShow(); });
}

bool TFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // Once per key: where it is first delivered, not again as it travels up to the parents.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget != target || widget->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    bool swallowed = false;
    Platform::EventGuard::run([&] {
        swallowed = FormKeyDown(widget, key);
        if (!swallowed && m_formKeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            swallowed = FormKeyPress(widget, key);
    });
    return swallowed;
}
