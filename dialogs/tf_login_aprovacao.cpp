/*
 * Checks a user name and password by opening a database connection with them and leaves the answer
 * in Conectou. Each showing starts with Conectou false, the name filled in and the cursor in the
 * password. Enter runs B_OKClick, which closes any earlier connection, tries a new one and either
 * accepts the dialog or reports the failure and waits for another try. Both fields convert letter
 * case while the operator types, so what reaches the database is an upper-case name and a
 * lower-case password.
 */
#include "tf_login_aprovacao.h"

#include "platform/busycursor.h"
#include "platform/operatorlog.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/standarddialogs.h"
#include "services/utorvi.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QValidator>

namespace {

// Every letter as it is typed or pasted, one for one so that the cursor stays put.
class LetterCase : public QValidator
{
public:
    enum class Case { Upper, Lower };
    LetterCase(Case letterCase, QObject *parent) : QValidator(parent), m_case(letterCase) {}

    // input is a reference, and QLineEdit takes over the changed text; that is how the conversion
    // reaches the field. The answer is Acceptable for any text, so the validator converts but
    // never refuses a key.
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input)
            c = m_case == Case::Upper ? c.toUpper() : c.toLower();
        return Acceptable;
    }

private:
    Case m_case;
};

// A padlock, drawn here so that it looks the same on every desktop.
QPixmap padlock()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(96, 96, 96), 3.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(10, 15);
    shackle.lineTo(10, 10);
    // Starts at the left end of the box, (10, 10), and sweeps 180 degrees clockwise over the top
    // to (22, 10), where the right leg goes down.
    shackle.arcTo(QRectF(10, 3, 12, 14), 180, -180);
    shackle.lineTo(22, 15);
    p.drawPath(shackle);
    QLinearGradient gold(0, 14, 0, 30);
    gold.setColorAt(0, QColor(255, 214, 90));
    gold.setColorAt(1, QColor(204, 146, 20));
    p.setPen(QPen(QColor(140, 96, 10), 1));
    p.setBrush(gold);
    // Drawn after the shackle so that the body covers the ends of its legs. The half-pixel offsets
    // put the one-pixel outline on whole pixels.
    p.drawRoundedRect(QRectF(5.5, 14.5, 21, 15), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 45, 0));
    p.drawEllipse(QPointF(16, 20.5), 2.2, 2.2);
    p.drawRect(QRectF(15.2, 21, 1.6, 5));
    return pixmap;
}

} // namespace

TF_Login_Aprovacao::TF_Login_Aprovacao(QWidget *parent)
    : TFilter(parent), Database_Login(QStringLiteral("Data_Base"))
{
    setObjectName(QStringLiteral("F_Login_Aprovacao"));
    setWindowTitle(tr("Login"));
    // The full set of flags is given, so the title bar has a close button but no minimise or
    // maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(356, 137);
    setFormKeyPressEnabled(false);

    Image1 = new QLabel(clientArea());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(padlock());
    Image1->setFixedSize(32, 32);

    Label1 = new QLabel(tr("Digite o nome do usuário e a senha"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(tr("Usuário"), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(tr("Senha"), clientArea());
    Label3->setObjectName(QStringLiteral("Label3"));

    Usuario = new QLineEdit(clientArea());
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setValidator(new LetterCase(LetterCase::Case::Upper, Usuario));
    Senha = new QLineEdit(clientArea());
    Senha->setObjectName(tr("Senha"));
    // A password typed as "Abc1" is sent as "abc1", so one that needs capital letters cannot be
    // entered here.
    Senha->setValidator(new LetterCase(LetterCase::Case::Lower, Senha));
    Senha->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk. A delay of 0 masks each character at once, also on styles that
    // would show the last one typed for a moment.
    Senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42; lineedit-password-mask-delay: 0;"));
    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);
    setTabOrder(Usuario, Senha);

    auto *grid = new QGridLayout(clientArea());
    grid->setContentsMargins(12, 8, 16, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Usuario, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Senha, 2, 2);
    grid->setColumnStretch(2, 1);
}

// Conectou is cleared so that a success from an earlier showing cannot be taken for this one when
// the operator cancels.
void TF_Login_Aprovacao::FormShow()
{
    Conectou = false;
    Usuario->setText(U_TORVI::F_UsuarioBanco());
    Senha->setFocus();
}

void TF_Login_Aprovacao::UsuarioExit()
{
    Usuario->setText(Usuario->text().toUpper());
}

// True means the key has been dealt with here. The focused widget is ignored, so Enter submits
// from the name field as well as from the password; Return and the keypad's Enter are separate key
// codes.
bool TF_Login_Aprovacao::FormKeyDown(QWidget *, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        B_OKClick();
        return true;
    case Qt::Key_Escape:
        B_CancelaClick();
        return true;
    default:
        return false;
    }
}

void TF_Login_Aprovacao::B_OKClick()
{
    // Closing first means that isOpen() below can only speak for this attempt, not for a
    // connection left by an earlier one.
    Database_Login.close();
    {
        // This inner block ends the busy cursor before the error message opens.
        Platform::BusyCursor busy;
        try {
            Database_Login.open(Usuario->text(), Senha->text());
        } catch (const Platform::Error &e) {
            // Wrong password, unknown user, locked account, unreachable server: the operator reads
            // only the outcome, the log why (the failure never quotes the password).
            Platform::OperatorLog::warning("approval logon refused",
                                           Usuario->text() + QStringLiteral(": ") + e.message());
        }
    }
    // The state of the connection decides, not the absence of an exception, so a caught failure
    // and an open that left nothing open are treated alike.
    Conectou = Database_Login.isOpen();
    if (Conectou) {
        accept();
        return;
    }
    Platform::StandardDialogs::instance().message(this, Platform::StandardDialogs::Icon::Error,
                                                  tr("Senha e usuário não combinam !"),
                                                  Platform::StandardDialogs::Buttons::Ok);
    // The dialog stays open with Conectou false, ready for another password.
    Senha->setFocus();
}

bool TF_Login_Aprovacao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Usuario && event->type() == QEvent::FocusOut) {
        // Leaving the field, not the window (a message box over it).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tabbing to the password runs UsuarioExit; opening the field's context menu or switching
        // to another window does not. The event goes on to the base class in both cases.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Platform::EventGuard::run([this] { UsuarioExit(); });
    }
    return TFilter::eventFilter(watched, event);
}
