/*
 * Shows a wide borderless message box with an error sound each time it appears, and records in
 * resultado which button or key closed it. The constructor builds everything at fixed pixel
 * positions on a CaptionPanel; a text goes either into that panel's drawn caption or into the
 * label on top of it. On each new showing, showEvent centres the box, picks the control to focus
 * and then plays the sound. Button clicks and Esc end in one of three handlers that set resultado
 * before done(). The dialog is reusable: button visibility, texts and the remembered focus carry
 * over, which is why the two free functions at the end reset all of the buttons and both texts.
 */
#include "tf_impressaoetiquetasmensagem.h"

#include "forms/base/tf_global_form5.h"
#include "platform/eventguard.h"
#include "platform/sound.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

namespace {

const QColor kDarkRed(191, 0, 0);

// Sized in pixels, so the text keeps its proportion to a dialog laid out in pixels whatever the
// screen's resolution.
QFont timesNewRoman(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

enum class Glyph { Check, Cross };

// Drawn here rather than taken from the style: the same clear marks on every desktop.
QIcon glyphIcon(Glyph glyph)
{
    // The same 18 by 18 as the icon size set in bigButton, so the strokes are not rescaled.
    QPixmap pixmap(18, 18);
    // A new pixmap has undefined contents; without this fill, noise would show around the strokes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (glyph == Glyph::Check) {
        p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 9.5), QPointF(7.5, 14), QPointF(15, 4)}));
    } else {
        p.setPen(QPen(kDarkRed, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    return QIcon(pixmap);
}

QPushButton *bigButton(QWidget *parent, const char *name, const QString &caption, Glyph glyph, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(18, 18));
    // The one button font given is Sim's; all three share it so that they read alike.
    button->setFont(timesNewRoman(19, false));
    button->setGeometry(geometry);
    return button;
}

// An empty menu also counts as having nothing to show, since any_of over no elements is false.
bool hasVisibleItem(const QMenu *menu)
{
    const auto actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(), [](const QAction *a) { return a->isVisible(); });
}

} // namespace

// paintEvent draws only bevels and text, so the background has to come from Qt's automatic fill
// with the palette's Window colour.
CaptionPanel::CaptionPanel(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(true);
}

void CaptionPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption); // what is drawn is also what assistive tools and the host read
    update();
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const QRect outer = rect();
    // The fourth argument is "sunken": false raises this outer line, true lowers the inner one.
    // QFrame's own painting is not called, so a frame shape or shadow set on the panel has no
    // effect.
    qDrawShadeRect(&p, outer, pal, false, 1);
    // With kEdge 6 the inner line lies 5 pixels in and the text area starts at 6. On the 896 by
    // 130 panel that leaves 884 by 118 for the caption.
    const QRect inner = outer.adjusted(kEdge - 1, kEdge - 1, -(kEdge - 1), -(kEdge - 1));
    qDrawShadeRect(&p, inner, pal, true, 1);
    if (m_caption.isEmpty())
        return;
    p.setFont(font());
    p.setPen(pal.color(QPalette::WindowText));
    // The caption stays on one line, with line breaks drawn as spaces; a text that needs wrapping
    // belongs in Label1.
    p.drawText(outer.adjusted(kEdge, kEdge, -kEdge, -kEdge), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    installFontSubstitutions();
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setFixedSize(896, 130);

    Panel1 = new CaptionPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(rect());
    Panel1->setFont(timesNewRoman(21, true));
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    panelPalette.setColor(QPalette::WindowText, kDarkRed);
    Panel1->setPalette(panelPalette);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setFont(timesNewRoman(24, true));
    Label1->setTextFormat(Qt::PlainText); // a message is never markup
    auto *labelLayout = new QVBoxLayout(Panel1);
    // 6 + 10 = 16 pixels on the left, top and right. The stretch below the label keeps a short
    // text at the top.
    const int margin = CaptionPanel::kEdge + 10;
    labelLayout->setContentsMargins(margin, margin, margin, 0);
    labelLayout->addWidget(Label1);
    labelLayout->addStretch();

    // Created after the label so that a long text never covers them.
    SpeedButton2 = bigButton(Panel1, "SpeedButton2", tr("&Sim"), Glyph::Check, QRect(247, 94, 137, 28));
    SpeedButton1 = bigButton(Panel1, "SpeedButton1", tr("&OK"), Glyph::Check, QRect(385, 94, 137, 28));
    SpeedButton3 = bigButton(Panel1, "SpeedButton3", tr("&Não"), Glyph::Cross, QRect(522, 94, 137, 28));
    // Follows the buttons from left to right for a question, Sim then Não, with OK last; creation
    // order would put OK in between.
    setTabOrder(SpeedButton2, SpeedButton3);
    setTabOrder(SpeedButton3, SpeedButton1);
    connect(SpeedButton2, &QPushButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { BitBtn1Click(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this,
            [this] { Platform::EventGuard::run([this] { SpeedButton3Click(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    No2 = PopupMenu1->addAction(tr("&Não"));
    No2->setObjectName(QStringLiteral("No2"));
    No2->setShortcut(QKeySequence(Qt::Key_Escape));
    No2->setVisible(false); // Qt disables a hidden action's shortcut: keyPressEvent honours it
    connect(No2, &QAction::triggered, this, [this] { Platform::EventGuard::run([this] { SpeedButton3Click(); }); });
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Panel1),
                       static_cast<QWidget *>(SpeedButton2), static_cast<QWidget *>(SpeedButton3)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives relative to the widget that was clicked, so each connection keeps
        // its own w for mapping it to the screen. While No2 is the menu's only item and hidden, a
        // right click opens nothing.
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &at) {
            if (hasVisibleItem(PopupMenu1))
                PopupMenu1->popup(w->mapToGlobal(at));
        });
    }

    // The signal covers the whole application, and now is null when focus is lost altogether.
    // Keeping only widgets of this window leaves the last control used here as the one to focus
    // next time.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this)
            m_activeControl = now;
    });
}

// The pointer is reset first; the focus change that clearFocus() causes reports a null widget,
// which the focusChanged handler ignores, so the pointer stays null.
void TF_ImpressaoEtiquetasMensagem::clearActiveControl()
{
    m_activeControl = nullptr;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

// Sim and OK both return Accepted from exec(), so a caller offering both must read resultado to
// tell them apart. Forgetting the active control makes the next showing start at the first visible
// button.
void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click()
{
    clearActiveControl();
    resultado = 6;
    done(QDialog::Accepted);
}

// Also reached through No2, so Esc gives 7 and Rejected even when the Não button is hidden.
void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click()
{
    clearActiveControl();
    resultado = 7;
    done(QDialog::Rejected);
}

// Unlike the other two handlers this keeps the remembered control, so the next showing returns to
// it if it is still visible and enabled.
void TF_ImpressaoEtiquetasMensagem::BitBtn1Click()
{
    resultado = 1;
    done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasMensagem::SomErro()
{
    Platform::Sound::play(PlayerErro);
}

void TF_ImpressaoEtiquetasMensagem::FormShow()
{
    SomErro();
}

void TF_ImpressaoEtiquetasMensagem::focusOnShow()
{
    QWidget *target = m_activeControl;
    // isVisibleTo(this) asks about the control's own visibility within the dialog, so a button
    // hidden by the caller since the last showing is passed over. After setLabelMessage, for
    // example, a remembered Sim is dropped and the search ends at OK.
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) {
        target = nullptr;
        for (QWidget *candidate : {SpeedButton2, SpeedButton3, SpeedButton1}) {
            if (candidate->isVisibleTo(this) && candidate->isEnabled()) {
                target = candidate;
                break;
            }
        }
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window system restoring it is not a new showing
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        // The available area leaves out taskbars and docks. If it is a full 1920 by 1080 screen at
        // the origin, the box lands at (512, 475).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    focusOnShow();
    Platform::EventGuard::run([this] { FormShow(); });
}

void TF_ImpressaoEtiquetasMensagem::keyPressEvent(QKeyEvent *event)
{
    // The hidden Não item keeps its shortcut, as the operator knows it.
    if (QKeySequence(event->keyCombination()) == No2->shortcut()) {
        // Handled before QDialog sees the key, because its own Esc handling would reject the
        // dialog without setting resultado, leaving the value of an earlier showing. Modifiers are
        // part of the comparison, so Shift+Esc does not match.
        No2->trigger();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every button is set because an earlier caller may have left Sim and Não showing. The caption is
// cleared because the label lies over the panel and both texts would appear together.
void setLabelMessage(TF_ImpressaoEtiquetasMensagem &dialog, const QString &message, int pointSize)
{
    dialog.SpeedButton2->setVisible(false);
    dialog.SpeedButton3->setVisible(false);
    dialog.SpeedButton1->setVisible(true);
    dialog.Panel1->setCaption(QString());
    QFont font = dialog.Label1->font();
    // Replaces the pixel size given in the constructor, so from here on the label's text scales
    // with the screen's resolution. Must be greater than zero.
    font.setPointSize(pointSize);
    dialog.Label1->setFont(font);
    dialog.Label1->setText(message);
}

// The caption uses the panel's own font, so there is no size to pass; the label keeps the size of
// its last use.
void setPanelMessage(TF_ImpressaoEtiquetasMensagem &dialog, const QString &message)
{
    dialog.SpeedButton2->setVisible(false);
    dialog.SpeedButton3->setVisible(false);
    dialog.SpeedButton1->setVisible(true);
    dialog.Panel1->setCaption(message);
    dialog.Label1->clear();
}
