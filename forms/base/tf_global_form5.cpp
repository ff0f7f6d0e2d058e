/*
 * Builds the frame that screens share: a column without margins, holding a toolbar strip and below
 * it a client area that takes the remaining height. It also runs a screen modally with its own
 * event loop, entered only if the screen is still visible after show().
 */
#include "tf_global_form5.h"

#include "toolbarstrip.h"

#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

void installFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}


TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent)
{
    // Comes before setFont() so that the family named there already has its substitutes.
    installFontSubstitutions();
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(tr("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const ToolbarStrip strip = addToolbarStrip(this, layout, 30);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    ToolBar1->setIconSize(QSize(16, 16));
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"), 26);
    Panel_Separator_1->setFixedWidth(1);

    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));
    layout->addWidget(m_clientArea, 1);

    resize(398, 210 + 37);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

int TF_Global_Form5::exec()
{
    // Clears the result of an earlier run, which would otherwise be returned if the screen closes
    // without setting one.
    setResult(0);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    const bool wasShowModal = testAttribute(Qt::WA_ShowModal);
    // Qt applies modality when a window is shown, so this must precede show(); the former value is
    // put back after the loop.
    setAttribute(Qt::WA_ShowModal, true);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    setAttribute(Qt::WA_ShowModal, wasShowModal);
    return result();
}
