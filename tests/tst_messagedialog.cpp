// The operator message dialog: buttons and Esc, focus across showings, one sound per
// showing, and everything a caller set carrying over; a screen's operator messages on it.
#include "dialogs/screenmessages.h"
#include "dialogs/tf_impressaoetiquetasmensagem.h"
#include "platform/sound.h"
#include "sql/errors.h"
#include "support/modalcloser.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Platform;

namespace {

// OK is offered in all four sets, because offer() shows SpeedButton1 unconditionally; the sets
// differ in whether Sim and Não stand beside it.
enum class Buttons { All, OkOnly, NaoAndOk, SimAndOk };
// The Click values name a button and press it directly. Esc, Enter and Space go to whichever
// widget holds the focus, so what Enter or Space answers depends on the buttons offered: in
// closes_data() Enter gives 6 with all buttons and 1 with OK alone.
enum class Close { ClickSim, ClickNao, ClickOk, Esc, Enter, Space };

// Sets the visibility of all three buttons on each call, so a second call on the same dialog fully
// replaces the first set; activeControlAcrossShowings() relies on that between its two showings.
void offer(TF_ImpressaoEtiquetasMensagem &d, Buttons buttons)
{
    d.SpeedButton2->setVisible(buttons == Buttons::All || buttons == Buttons::SimAndOk);
    d.SpeedButton3->setVisible(buttons == Buttons::All || buttons == Buttons::NaoAndOk);
    d.SpeedButton1->setVisible(true);
}

// Needs d to be the active window with a focused widget, since the key cases pass
// QApplication::focusWidget() straight to keyClick(). show() guarantees the active window by
// waiting for it before calling this.
void closeBy(TF_ImpressaoEtiquetasMensagem &d, Close how)
{
    QWidget *focused = QApplication::focusWidget();
    switch (how) {
    case Close::ClickSim:
        QTest::mouseClick(d.SpeedButton2, Qt::LeftButton);
        break;
    case Close::ClickNao:
        QTest::mouseClick(d.SpeedButton3, Qt::LeftButton);
        break;
    case Close::ClickOk:
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        break;
    case Close::Esc:
        QTest::keyClick(focused, Qt::Key_Escape);
        break;
    case Close::Enter:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case Close::Space:
        QTest::keyClick(focused, Qt::Key_Space);
        break;
    }
}

// What one call of show() recorded. The defaults stay in place when the dialog never became
// active, so a null focusedOnShow tells a test that the other values are not observations.
struct Showing
{
    // The value exec() returned: Accepted or Rejected from the dialog itself, -1 when it never
    // became active, -2 when it was still visible after the closing input.
    int result = -1;
    QWidget *focusedOnShow = nullptr;
    // Read before the dialog is answered, so on a reused dialog it is the answer left by the
    // showing before.
    int resultadoOnShow = -1;
    qsizetype soundsOnShow = -1;
};

} // namespace

class tst_MessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createdState();
    void centredOnTheScreen();
    void longLabelMessageWrapsAtTheTop();
    void closes_data();
    void closes();
    void firstVisibleButtonTakesTheFocus_data();
    void firstVisibleButtonTakesTheFocus();
    void activeControlAcrossShowings_data();
    void activeControlAcrossShowings();
    void onceSoundPerShowing_data();
    void onceSoundPerShowing();
    void soundFailureStillShows();
    void settingsCarryOver();
    void screenMessages_data();
    void screenMessages();

private:
    // Shows d modally, records what the operator meets, then closes it as asked.
    Showing show(TF_ImpressaoEtiquetasMensagem &d, Close how);

    // Not owned: init() hands the object to Sound::install() and keeps this pointer to read played
    // and to set failing. cleanup() installs nullptr, so use it only between the two.
    Sound::RecordingOutput *m_sounds = nullptr;
    // One folder serves all the tests of the class, so a sound file written by one row is still
    // there for the next unless it is removed.
    QTemporaryDir m_folder;
};

// exec() blocks until the dialog closes, so the observing and closing are queued first and run
// inside the event loop that exec() starts. The dialog is left alive, which lets a test show it
// again and inspect what stayed set.
Showing tst_MessageDialog::show(TF_ImpressaoEtiquetasMensagem &d, Close how)
{
    Showing s;
    // The lambda holds references to s and how, which stay valid because this function cannot
    // return before exec() does.
    QTimer::singleShot(0, &d, [&] {
        // Key events need a focused widget, and the focus is settled only once the window is
        // active. If that never happens, done(-1) ends exec() and the caller's comparison fails
        // instead of the test hanging.
        if (!QTest::qWaitForWindowActive(&d)) {
            d.done(-1);
            return;
        }
        // These three are read before closeBy(), because the answer changes resultado and closing
        // moves the focus away.
        s.focusedOnShow = QApplication::focusWidget();
        s.resultadoOnShow = d.resultado;
        s.soundsOnShow = m_sounds->played.size();
        closeBy(d, how);
        // QTest delivers the click or key synchronously, so a dialog that accepted it is already
        // hidden at this point.
        if (d.isVisible())
            d.done(-2); // never leave the test waiting on a dialog that did not close
    });
    s.result = d.exec();
    return s;
}

// Test mode points QStandardPaths at separate locations, away from the user's own settings. The
// folder is checked here because the sound tests write their files into it.
void tst_MessageDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
}

// Runs before each data row, so a row starts with an empty list of played sounds and with failing
// at its default.
void tst_MessageDialog::init()
{
    auto sounds = std::make_unique<Sound::RecordingOutput>();
    // The raw pointer has to be taken before std::move() empties the unique_ptr.
    m_sounds = sounds.get();
    Sound::install(std::move(sounds));
    Sound::setFolder(m_folder.path());
    // The file may be left from an earlier row. In onceSoundPerShowing() the row with the file
    // runs before the row without it, which would otherwise find the file and expect a beep in
    // vain.
    QFile::remove(m_folder.filePath(QStringLiteral("Erro.wav")));
}

// Qt Test calls this after a failed row too, so neither the recorder nor the folder setting
// carries over to the next row.
void tst_MessageDialog::cleanup()
{
    Sound::install(nullptr);
    Sound::setFolder(QString());
}

// Checks the dialog as constructed, without showing it: what holds here comes from the constructor
// alone, not from a message setter or the show event.
void tst_MessageDialog::createdState()
{
    TF_ImpressaoEtiquetasMensagem d;
    QCOMPARE(d.size(), QSize(896, 130));
    QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d.resultado, 0);
    QVERIFY(d.Label1->text().isEmpty());
    QVERIFY(d.Panel1->caption().isEmpty());
    QCOMPARE(d.Label1->textFormat(), Qt::PlainText);
    // pixelSize() is -1 for a font set in points, so this pins the unit as well as the size.
    // setLabelMessage() switches the label to points, which is why settingsCarryOver() reads
    // pointSize().
    QCOMPARE(d.Label1->font().pixelSize(), 24);
    QVERIFY(d.Label1->font().bold());
    QCOMPARE(d.Label1->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    QCOMPARE(d.Panel1->font().pixelSize(), 21);
    QCOMPARE(d.Panel1->palette().color(QPalette::WindowText), QColor(191, 0, 0));
    // Times New Roman is drawn with its metric-compatible stand-in.
    QCOMPARE(QFontInfo(d.Label1->font()).family(), QStringLiteral("Liberation Serif"));

    // Listed from left to right. Sim covers 247 to 383, one pixel stays free, OK starts at 385,
    // and 385 + 137 = 522 is where Não starts.
    const QList<std::tuple<QPushButton *, QString, QRect>> buttons{
        {d.SpeedButton2, QStringLiteral("&Sim"), QRect(247, 94, 137, 28)},
        {d.SpeedButton1, QStringLiteral("&OK"), QRect(385, 94, 137, 28)},
        {d.SpeedButton3, QStringLiteral("&Não"), QRect(522, 94, 137, 28)},
    };
    for (const auto &[button, caption, geometry] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->geometry(), geometry);
        // isVisible() would be false here, as the dialog has not been shown; isVisibleTo() tells
        // whether the button will appear together with it.
        QVERIFY(button->isVisibleTo(&d));
    }
    QCOMPARE(d.SpeedButton2->font().pixelSize(), 19);
    // Tab goes Sim, Não, OK, which differs from the order on screen, where OK is in the middle.
    // The initial focus follows the same sequence: with Não and OK visible, Não gets it.
    QCOMPARE(d.SpeedButton2->nextInFocusChain(), d.SpeedButton3);
    QCOMPARE(d.SpeedButton3->nextInFocusChain(), d.SpeedButton1);

    // No2 is an unseen entry of PopupMenu1 that carries the Esc key. The Esc rows of closes_data()
    // pin the answer of that key as 7, also where the Não button is hidden.
    QCOMPARE(d.No2->text(), QStringLiteral("&Não"));
    QCOMPARE(d.No2->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(!d.No2->isVisible());
    QVERIFY(d.PopupMenu1->actions().contains(d.No2));
}

void tst_MessageDialog::centredOnTheScreen()
{
    TF_ImpressaoEtiquetasMensagem d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The available geometry leaves out panels and task bars, so this centre can differ from that
    // of the full screen.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Integer halving can shift either centre by a pixel. The two offsets are added: one pixel
    // each way passes, two by one does not.
    QVERIFY2((d.frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(d.frameGeometry().center().x()).arg(d.frameGeometry().center().y())));
}

void tst_MessageDialog::longLabelMessageWrapsAtTheTop()
{
    TF_ImpressaoEtiquetasMensagem d;
    setLabelMessage(d, QStringLiteral("Operação não permitida! Endereço já alocado para outro produto e não "
                                      "permite misturar produtos! Escolha outro endereço."));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.Label1->geometry().topLeft(), QPoint(16, 16)); // panel edge plus 10
    // The label keeps the same 16 pixels on the right as on the left: 896 - 32 = 864.
    QCOMPARE(d.Label1->width(), 896 - 2 * 16);
    const int lineHeight = d.Label1->fontMetrics().height();
    QVERIFY(d.Label1->height() >= d.Label1->heightForWidth(d.Label1->width()));
    // The check above would also pass for a text that fits on one line; this one makes sure that
    // the sample really wraps.
    QVERIFY2(d.Label1->height() >= 2 * lineHeight, "wrapped onto a second line, not cut");
    // With the label at 16 and the buttons at 94, it may be at most 78 pixels high: its last row
    // is then 16 + 78 - 1 = 93.
    QVERIFY(d.Label1->geometry().bottom() < d.SpeedButton1->geometry().top());
}

// resultado tells apart what the dialog result cannot: Sim (6) and OK (1) both end as Accepted,
// while Não and Esc share 7 and Rejected.
void tst_MessageDialog::closes_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Close>("how");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<int>("result");
    const int ok = QDialog::Accepted;
    const int cancel = QDialog::Rejected;
    QTest::newRow("Sim clicked") << Buttons::All << Close::ClickSim << 6 << ok;
    QTest::newRow("Não clicked") << Buttons::All << Close::ClickNao << 7 << cancel;
    QTest::newRow("OK clicked") << Buttons::All << Close::ClickOk << 1 << ok;
    QTest::newRow("Esc") << Buttons::All << Close::Esc << 7 << cancel;
    QTest::newRow("Esc with only OK") << Buttons::OkOnly << Close::Esc << 7 << cancel;
    QTest::newRow("Esc with Sim and OK") << Buttons::SimAndOk << Close::Esc << 7 << cancel;
    QTest::newRow("Enter on Sim") << Buttons::All << Close::Enter << 6 << ok;
    QTest::newRow("Enter with only OK") << Buttons::OkOnly << Close::Enter << 1 << ok;
    // Não comes before OK in the focus order, so hiding Sim is enough to make Space press Não.
    QTest::newRow("Space on Não") << Buttons::NaoAndOk << Close::Space << 7 << cancel;
    QTest::newRow("Space with only OK") << Buttons::OkOnly << Close::Space << 1 << ok;
}

void tst_MessageDialog::closes()
{
    QFETCH(Buttons, buttons);
    QFETCH(Close, how);
    QFETCH(int, resultado);
    QFETCH(int, result);
    TF_ImpressaoEtiquetasMensagem d;
    // The buttons must be chosen before the showing, since the initial focus depends on which of
    // them are visible.
    offer(d, buttons);
    const Showing s = show(d, how);
    // Compared first, because a -1 or -2 here says that show() had to end the dialog, which makes
    // the other values meaningless.
    QCOMPARE(s.result, result);
    QCOMPARE(d.resultado, resultado);
    QVERIFY(!d.isVisible());
}

void tst_MessageDialog::firstVisibleButtonTakesTheFocus_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("focused");
    QTest::newRow("all") << Buttons::All << "SpeedButton2";
    QTest::newRow("Não and OK") << Buttons::NaoAndOk << "SpeedButton3";
    QTest::newRow("Sim and OK") << Buttons::SimAndOk << "SpeedButton2";
    QTest::newRow("OK only") << Buttons::OkOnly << "SpeedButton1";
}

void tst_MessageDialog::firstVisibleButtonTakesTheFocus()
{
    QFETCH(Buttons, buttons);
    QFETCH(QString, focused);
    TF_ImpressaoEtiquetasMensagem d;
    offer(d, buttons);
    // The focus is recorded before the closing key is sent, so the way of closing has no influence
    // here; Esc closes the dialog whatever buttons are offered.
    const Showing s = show(d, Close::Esc);
    QVERIFY(s.focusedOnShow);
    QCOMPARE(s.focusedOnShow->objectName(), focused);
}

// activeKept says whether ActiveControl() is still the OK button after the first showing. If it
// is, the second showing focuses it even with Sim visible; if it was cleared, the first visible
// button gets the focus.
void tst_MessageDialog::activeControlAcrossShowings_data()
{
    QTest::addColumn<Close>("firstClose");
    QTest::addColumn<Buttons>("secondButtons");
    QTest::addColumn<QString>("secondFocus");
    QTest::addColumn<bool>("activeKept");
    QTest::newRow("OK keeps it") << Close::ClickOk << Buttons::All << "SpeedButton1" << true;
    QTest::newRow("OK kept, only OK next") << Close::ClickOk << Buttons::OkOnly << "SpeedButton1" << true;
    QTest::newRow("Sim clears it") << Close::ClickSim << Buttons::All << "SpeedButton2" << false;
    QTest::newRow("Não clears it") << Close::ClickNao << Buttons::All << "SpeedButton2" << false;
    QTest::newRow("Esc clears it") << Close::Esc << Buttons::All << "SpeedButton2" << false;
    // Sim is hidden the second time, so the focus falls to Não and shows that the choice is made
    // afresh from the visible buttons.
    QTest::newRow("Enter on Sim clears it") << Close::Enter << Buttons::NaoAndOk << "SpeedButton3" << false;
}

void tst_MessageDialog::activeControlAcrossShowings()
{
    QFETCH(Close, firstClose);
    QFETCH(Buttons, secondButtons);
    QFETCH(QString, secondFocus);
    QFETCH(bool, activeKept);
    TF_ImpressaoEtiquetasMensagem d;
    offer(d, Buttons::All);
    show(d, firstClose);
    QCOMPARE(d.ActiveControl() == d.SpeedButton1, activeKept);
    // Together the two lines allow just SpeedButton1 or null. If SpeedButton2 had stayed active,
    // the first would pass with activeKept false and this one would fail.
    QCOMPARE(d.ActiveControl() == nullptr, !activeKept);

    offer(d, secondButtons);
    const Showing second = show(d, Close::Esc);
    QVERIFY(second.focusedOnShow);
    QCOMPARE(second.focusedOnShow->objectName(), secondFocus);
}

void tst_MessageDialog::onceSoundPerShowing_data()
{
    QTest::addColumn<bool>("filePresent");
    QTest::newRow("file present") << true;
    QTest::newRow("file missing") << false;
}

void tst_MessageDialog::onceSoundPerShowing()
{
    QFETCH(bool, filePresent);
    const QString path = m_folder.filePath(QStringLiteral("Erro.wav"));
    // An empty file will do, as only its path is compared with what the recorder noted.
    if (filePresent) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString heard = filePresent ? path : Sound::RecordingOutput::beepEntry();

    TF_ImpressaoEtiquetasMensagem d;
    setLabelMessage(d, QStringLiteral("Caixa está cancelada!"));
    QVERIFY(m_sounds->played.isEmpty()); // not on creation
    // The second showing ends by Esc and the others by OK, so the count is seen to be independent
    // of the previous answer. Comparing the whole list after the close also shows that closing
    // adds no sound.
    for (int i = 1; i <= 3; ++i) {
        const Showing s = show(d, i == 2 ? Close::Esc : Close::ClickOk);
        QCOMPARE(s.soundsOnShow, qsizetype(i)); // started as it appeared, not after the answer
        QCOMPARE(m_sounds->played, QStringList(qsizetype(i), heard));
    }
    d.SomErro(); // public: a caller may sound it without showing
    QCOMPARE(m_sounds->played.size(), 4);
}

void tst_MessageDialog::soundFailureStillShows()
{
    m_sounds->failing = true;
    // The file has to exist, so that the failure under test is that of playing it and not the case
    // of a missing file.
    QFile f(m_folder.filePath(QStringLiteral("Erro.wav")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    TF_ImpressaoEtiquetasMensagem d;
    setPanelMessage(d, QStringLiteral("Operação não permitida! Endereço já alocado!"));
    const Showing s = show(d, Close::Enter);
    QVERIFY(s.focusedOnShow); // it appeared and took the operator's answer
    QCOMPARE(s.result, int(QDialog::Accepted));
    // Enter gives 1 because setPanelMessage() leaves OK as the focused button; had Sim been
    // visible, the answer would be 6.
    QCOMPARE(d.resultado, 1);
}

void tst_MessageDialog::settingsCarryOver()
{
    TF_ImpressaoEtiquetasMensagem d;
    // A leftover caption, so that the check below proves that setLabelMessage() empties the panel.
    d.Panel1->setCaption(QStringLiteral("antiga"));
    setLabelMessage(d, QStringLiteral("Caixa está cancelada!"), 18);
    QVERIFY(d.Panel1->caption().isEmpty());
    show(d, Close::ClickOk);

    const Showing again = show(d, Close::Esc);
    QCOMPARE(again.resultadoOnShow, 1); // not reset by showing
    QCOMPARE(d.Label1->text(), QStringLiteral("Caixa está cancelada!"));
    QCOMPARE(d.Label1->font().pointSize(), 18);
    QVERIFY(!d.SpeedButton2->isVisibleTo(&d));
    QVERIFY(!d.SpeedButton3->isVisibleTo(&d));
    QVERIFY(d.SpeedButton1->isVisibleTo(&d));
    QCOMPARE(d.resultado, 7);

    setPanelMessage(d, QStringLiteral("Operação não permitida!"));
    QVERIFY(d.Label1->text().isEmpty());
    // setPanelMessage() clears the label's text but leaves its font, so the 18 points from the
    // earlier call persist.
    QCOMPARE(d.Label1->font().pointSize(), 18);
    // Set directly after the message setter: showing the dialog must clear neither text, so both
    // are expected afterwards.
    d.Label1->setText(QStringLiteral("só o rótulo"));
    show(d, Close::ClickOk);
    QCOMPARE(d.Panel1->caption(), QStringLiteral("Operação não permitida!"));
    QCOMPARE(d.Label1->text(), QStringLiteral("só o rótulo"));
}

namespace {

// The standard dialogs, noting whether the screen held its scanner when each showed.
class HeldDialogs : public ScriptedDialogs
{
public:
    // Keeps a reference to the caller's counter, so message() sees its current value; the counter
    // has to outlive this object.
    explicit HeldDialogs(const int &holds) : m_holds(holds) {}
    Answer message(QWidget *parent, Icon icon, const QString &text, Buttons buttons) override
    {
        // Noted before the call is passed on. One entry is added per message, so held and shown()
        // can be read with the same index.
        held.append(m_holds > 0);
        return ScriptedDialogs::message(parent, icon, text, buttons);
    }
    QList<bool> held;

private:
    const int &m_holds;
};

} // namespace

// met lists the dialog or box first, then the answer to a question, then the sounds. The beep in
// the operator dialog rows follows from init() having removed Erro.wav, and the boxes add no
// sound.
void tst_MessageDialog::screenMessages_data()
{
    QTest::addColumn<QString>("say");
    QTest::addColumn<QStringList>("met");
    const QString text = QStringLiteral("Caixa está cancelada!");
    QTest::newRow("label") << "label" << QStringList{"held operator dialog, label in 18 points: " + text, "beep"};
    QTest::newRow("label in 14 points")
        << "label 14" << QStringList{"held operator dialog, label in 14 points: " + text, "beep"};
    QTest::newRow("panel") << "panel" << QStringList{"held operator dialog, panel: " + text, "beep"};
    QTest::newRow("error box") << "error" << QStringList{"held box Erro, OK: " + text};
    QTest::newRow("question answered Yes") << "yes" << QStringList{"held box Confirmação, Sim Não: " + text, "Yes"};
    QTest::newRow("question answered No") << "no" << QStringList{"held box Confirmação, Sim Não: " + text, "No"};
    QTest::newRow("failure") << "failure" << QStringList{"held error handler: " + text};
    QTest::newRow("accepted") << "accepted" << QStringList{"Ok.wav"};
}

void tst_MessageDialog::screenMessages()
{
    QFETCH(QString, say);
    QFETCH(QStringList, met);
    const QString text = QStringLiteral("Caixa está cancelada!");
    QFile ok(m_folder.filePath(QStringLiteral("Ok.wav")));
    QVERIFY(ok.open(QIODevice::WriteOnly));
    ok.close();

    int holds = 0;
    QStringList seen;
    auto dialogs = std::make_unique<HeldDialogs>(holds);
    HeldDialogs *boxes = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    // The answer must be set beforehand, because the scripted box returns it without waiting for
    // anyone.
    boxes->answerMessage(say == QLatin1String("no") ? StandardDialogs::Answer::No : StandardDialogs::Answer::Yes);
    // The handler refers to locals of this function, so it has to be reset before they go out of
    // scope.
    EventGuard::setHandler([&](const std::exception &e) {
        seen << QStringLiteral("%1error handler: %2").arg(holds > 0 ? "held " : "", EventGuard::messageOf(e));
    });
    QWidget screen;
    screen.show();
    // Stands in for a screen that holds its scanner: the count is above zero exactly while the
    // show function runs, and that is what puts "held " into the texts.
    ScreenMessages messages(&screen, [&holds](const std::function<void()> &show) {
        ++holds;
        show();
        --holds;
    });
    ModalCloser closer([&](QWidget *modal) {
        auto *d = qobject_cast<TF_ImpressaoEtiquetasMensagem *>(modal);
        // Inside the lambda a failed QVERIFY leaves just the lambda; the failure is still recorded
        // for the row.
        QVERIFY(d);
        // In the panel case the label's text is appended as well, so a label that was not emptied
        // would show up in the comparison.
        seen << QStringLiteral("%1operator dialog, %2")
                    .arg(holds > 0 ? "held " : "",
                         d->Panel1->caption().isEmpty()
                             ? QStringLiteral("label in %1 points: %2").arg(d->Label1->font().pointSize()).arg(d->Label1->text())
                             : QStringLiteral("panel: ") + d->Panel1->caption() + d->Label1->text());
    });

    if (say == QLatin1String("label"))
        messages.labelMessage(text);
    else if (say == QLatin1String("label 14"))
        messages.labelMessage(text, 14);
    else if (say == QLatin1String("panel"))
        messages.panelMessage(text);
    else if (say == QLatin1String("error"))
        messages.messageBox(StandardDialogs::Icon::Error, text);
    else if (say == QLatin1String("yes") || say == QLatin1String("no"))
        seen << (messages.confirm(text) ? QStringLiteral("Yes") : QStringLiteral("No"));
    else if (say == QLatin1String("failure"))
        messages.failure(Platform::Error(text));
    else
        messages.accepted();
    EventGuard::resetHandler();

    const auto buttons = [](StandardDialogs::Buttons b) {
        return b == StandardDialogs::Buttons::YesNo ? QStringLiteral("Sim Não") : QStringLiteral("OK");
    };
    // The boxes are collected after the call, when an answer may already be in seen; prepending
    // puts the box ahead of its "Yes" or "No". This suits one box per row, as several would come
    // out reversed.
    for (int i = 0; i < boxes->shown().size(); ++i) {
        const ScriptedDialogs::Shown &box = boxes->shown().at(i);
        seen.prepend(QStringLiteral("%1box %2, %3: %4")
                         .arg(boxes->held.at(i) ? "held " : "", StandardDialogs::captionFor(box.icon),
                              buttons(box.buttons), box.text));
    }
    // boxes points into the installed object, so its last use has to come before this.
    StandardDialogs::install(nullptr);
    for (const QString &sound : m_sounds->played)
        seen << QFileInfo(sound).fileName();
    QCOMPARE(seen, met);
}

QTEST_MAIN(tst_MessageDialog)
#include "tst_messagedialog.moc"
