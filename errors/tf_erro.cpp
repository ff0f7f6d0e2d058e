/*
 * Turns an escaped exception into something the operator can read, along one of two paths chosen
 * by its text. Text holding CTB_ONLINE makes the server record its inconsistencies, shows them in
 * a list screen and then clears them. Other text goes to the database, which returns the words to
 * show in this dialog. If the dialog is already visible, the new words are added to it instead of
 * opening a second one. sMensagemTecnica gathers the raw text in step with the memo, so that the
 * copy action can give both.
 */
#include "tf_erro.h"

#include "sql/query.h"
#include "tf_processarcontabilizacaoinconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include "platform/eventguard.h"
#include "platform/operatorlog.h"

TF_Erro *F_Erro = nullptr;

namespace {

QPixmap backgroundPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    // The pen is 2 pixels wide and centred on the line, so the rectangle is inset by one: at 479 x
    // 208 it starts at 1,1 and measures 477 x 206, which keeps the whole stroke inside the
    // picture.
    p.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    p.fillRect(QRect(0, 0, 140, size.height()), QColor(0xE8, 0xEE, 0xF7));
    return picture;
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(TF_Erro::tr("Mensagem"));
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // Sibling widgets stack in order of creation, so the picture that fills the dialog must come
    // first or it would cover the controls.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(backgroundPicture(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, QColor(0, 0, 128));
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);
    // Replaces the editor's standard menu with a signal, which opens PopupMenu1 below.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(TF_Erro::tr("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus); // the memo is the only control taking the focus
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(TF_Erro::tr("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(TF_Erro::tr("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Qt tells the main Enter key (Key_Return) from the keypad one (Key_Enter), so both are
    // listed.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // A shortcut held only by a closed popup menu would not fire; adding the action to the dialog
    // lets Enter close it while the memo has the focus.
    addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });

    Memo1->setFocus();
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QString crlf = QStringLiteral("\r\n");
    // toPlainText() separates lines with a bare \n, while the rest of the copied text is joined
    // with \r\n.
    QString memo = Memo1->toPlainText();
    memo.replace(u'\n', crlf);
    const QStringList lines{TF_Erro::tr("****** Mensagem Exibida ******"), memo, QString(),
                            TF_Erro::tr("****** Mensagem Técnica ******"), sMensagemTecnica};
    QApplication::clipboard()->setText(lines.join(crlf) + crlf);
}

// The marker is matched with its case, so "ctb_online" would go to the catalogue. Both branches
// run SQL, and a failure there leaves through this method to its caller.
void TF_Erro::Translate(const std::exception &E)
{
    const QString message = Platform::EventGuard::messageOf(E);
    if (message.contains(QLatin1StringView("CTB_ONLINE"), Qt::CaseSensitive))
        accountingBranch();
    else
        catalogueBranch(message);
}

void TF_Erro::catalogueBranch(const QString &message)
{
    // Before the catalogue is asked: when it fails, the copy must still give this error.
    const bool joining = isVisible();
    // The first failure replaces the text of an earlier showing and later ones add to it: "A",
    // then "B" while the dialog is open, gives "A", a blank line and "B"; a "C" after closing
    // starts afresh.
    if (joining)
        sMensagemTecnica += QStringLiteral("\r\n\r\n") + message;
    else
        sMensagemTecnica = message;
    QString shown;
    {
        // The block ends the life of q before exec() below starts waiting for the operator.
        Platform::Query q;
        q.setSql(QStringLiteral("select torvi.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.setText(QStringLiteral("1"), message);
        q.open();
        shown = q.field(QStringLiteral("mensagem")).asString();
    }
    // The pair has to go first: replacing the lone \r before it would turn "A\r\nB" into "A\n\nB",
    // with an extra blank line.
    shown.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n")).replace(u'\r', u'\n');
    // The raw text is logged already (the event guard); the catalogue's words when they differ.
    if (shown != message)
        Platform::OperatorLog::warning("error dialog", shown);
    if (joining) {
        // One dialog only: a failure raised while it is open joins the open message.
        Memo1->setPlainText(Memo1->toPlainText() + QStringLiteral("\n\n") + shown);
        raise();
        // The exec() begun for the first failure is still running, and closing the dialog once
        // ends it for all the joined messages.
        return;
    }
    Memo1->setPlainText(shown);
    Memo1->setFocus();
    exec();
}

void TF_Erro::accountingBranch()
{
    {
        Platform::Query q;
        q.setSql(QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
        q.exec();
    }
    TF_ProcessarContabilizacaoInconsistencia *viewer = nullptr;
    // Shared by the normal and the failing path. The viewer is captured by reference because it is
    // still null here, and it stays null if its constructor throws.
    auto clear = [&viewer] {
        if (viewer)
            viewer->deleteLater();
        Platform::Query q;
        q.setSql(QStringLiteral("BEGIN  TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                                "DELETE TORVI_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
        q.exec();
    };
    try {
        viewer = new TF_ProcessarContabilizacaoInconsistencia(parentWidget());
        viewer->reopen();
        // Without recorded rows no list opens and only the clean-up follows.
        if (!viewer->isEmpty())
            viewer->exec();
    } catch (...) {
        clear();
        throw;
    }
    clear();
}
