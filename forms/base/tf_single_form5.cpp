/*
 * Gives a screen its exit button, its Esc shortcut and the use of Enter to walk through fields.
 * The button, the popup menu and Esc all end in B_SairClick(), which closes the screen. Enter is
 * caught by a filter on the whole application before the focused control receives it, and
 * FormKeyPress() decides whether the focus moves or the control keeps the key.
 */
#include "tf_single_form5.h"

#include "toolbarstrip.h"

#include "enterwalk.h"

#include "platform/eventguard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Replaces all the flags, including the fixed-size hint set by the base class, so the size
    // grip enabled next is of use.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), tr("&Sair"), tr("Fechar a tela"));
    B_Sair->setFixedWidth(65);
    connect(B_Sair, &QToolButton::clicked, this, [this] { Platform::EventGuard::run([this] { B_SairClick(); }); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(tr("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // the shortcut works wherever the focus is in the screen
    connect(Sair1, &QAction::triggered, this, [this] { Platform::EventGuard::run([this] { Sair1Click(); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu3->popup(mapToGlobal(at)); });

    // A filter on the screen itself would not see keys sent to its child controls, so it sits on
    // the application and eventFilter() narrows the events down.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    qApp->removeEventFilter(this);
}

QToolButton *TF_Single_Form5::addToolButton(const QString &objectName, const QString &caption, const QString &hint)
{
    QToolButton *button = addToolbarButton(ToolBar1, objectName, caption, 70, Qt::ToolButtonTextUnderIcon);
    button->setToolTip(hint);
    return button;
}

void TF_Single_Form5::markClassicGrid(QWidget *grid)
{
    BaseForms::markClassicGrid(grid);
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

void TF_Single_Form5::Sair1Click()
{
    // The handler itself, not the button: Esc closes even when B_Sair is disabled or hidden.
    B_SairClick();
}

void TF_Single_Form5::FormCreate()
{
    // Handlers of pending events can run here, before an override that calls this first has filled
    // its own fields.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // Qt also sends a show event when a minimized window is restored, so FormShow() may run more
    // than once.
    Platform::EventGuard::run([this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc and default-click on Enter, bypassing the screen's own paths.
    if (event->key() == Qt::Key_Escape) {
        Platform::EventGuard::run([this] { Sair1Click(); });
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    TF_Global_Form5::keyPressEvent(event);
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // A key that a control ignores is offered to its parents in turn; without the focus test each
    // of them would trigger the walk again.
    if (widget->window() != this || QApplication::focusWidget() != widget)
        return false;
    // Stays false if FormKeyPress() fails inside the guard, so the control then gets the key.
    bool swallowed = false;
    Platform::EventGuard::run([&] { swallowed = FormKeyPress(widget, key); });
    return swallowed;
}

bool TF_Single_Form5::FormKeyPress(QWidget *focused, QKeyEvent *)
{
    if (!BaseForms::enterMovesFocus(this, focused))
        return false;
    focusNextChild();
    return true;
}
