#include "tfilter.h"

#include "forms/base/enterwalk.h"
#include "forms/base/tf_global_form5.h"
#include "forms/base/toolbarstrip.h"
#include "platform/eventguard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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

    const ToolbarStrip strip = addToolbarStrip(this, layout, 29);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    B_OK = addToolbarButton(ToolBar1, QStringLiteral("B_OK"), tr("&OK"), 65, Qt::ToolButtonTextOnly);
    B_Cancela = addToolbarButton(ToolBar1, QStringLiteral("B_Cancela"), tr("&Cancela"), 65, Qt::ToolButtonTextOnly);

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
        // Shifts the window by the distance between the two centres: a screen centre of (960, 520)
        // and a frame centre of (300, 200) move pos() by (660, 320).
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore after minimising, neither centres the dialog again nor
    // repeats FormShow.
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
