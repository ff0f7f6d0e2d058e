// Base screens: Esc closes through the menu item, Enter moves between fields.
#include "forms/base/tf_single_form5.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// A small screen built on the form under test, with three edits, a memo and a grid, that counts
// how often it is asked to close. The widgets belong to their Qt parent, so the pointers here own
// nothing.
class Screen : public TF_Single_Form5
{
public:
    Screen()
    {
        auto *layout = new QVBoxLayout(clientArea());
        // Creation order sets the tab order, which Enter follows: EditCamara, EditEndereco,
        // EditCodBar.
        for (const char *name : {"EditCamara", "EditEndereco", "EditCodBar"}) {
            auto *edit = new QLineEdit(clientArea());
            edit->setObjectName(QString::fromLatin1(name));
            layout->addWidget(edit);
        }
        memo = new QPlainTextEdit(clientArea());
        memo->setFocusPolicy(Qt::ClickFocus); // out of the tab order: Enter in the last edit wraps
        layout->addWidget(memo);
        grid = new QTableView(clientArea());
        // Also out of the tab order, for the same reason as the memo.
        grid->setFocusPolicy(Qt::ClickFocus);
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        // Marks this grid for the Enter handling that moves between columns.
        markClassicGrid(grid);
        layout->addWidget(grid);
    }
    QLineEdit *edit(const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Counts first, then lets the base do the real closing, so a test can check both the number of
    // calls and the effect.
    void B_SairClick() override
    {
        ++closes;
        TF_Single_Form5::B_SairClick();
    }
    int closes = 0;
    QPlainTextEdit *memo = nullptr;
    QTableView *grid = nullptr;
    QStandardItemModel model;
};

class tst_BaseForms : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndCaptions();
    void enterMovesToTheNextFieldAndWraps();
    void enterInAMemoMakesANewLine();
    void enterInAClassicGridMovesTheColumn();
    void escCloses_data();
    void escCloses();
};

void tst_BaseForms::layoutAndCaptions()
{
    Screen s;
    QCOMPARE(s.windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(s.B_Sair->text(), QStringLiteral("&Sair"));
    QCOMPARE(s.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    QCOMPARE(s.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(s.Panel_ToolBar->height(), 37);
}

void tst_BaseForms::enterMovesToTheNextFieldAndWraps()
{
    Screen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.edit("EditCamara")->setFocus();
    QTest::keyClick(s.edit("EditCamara"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.edit("EditEndereco"));
    QVERIFY(s.edit("EditCamara")->text().isEmpty());
    // Key_Enter is the keypad key and must behave like Key_Return.
    QTest::keyClick(s.edit("EditEndereco"), Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), s.edit("EditCodBar"));
    QTest::keyClick(s.edit("EditCodBar"), Qt::Key_Return);
    // The wrap from the last edit to the first works because the memo and the grid take focus only
    // by click.
    QCOMPARE(QApplication::focusWidget(), s.edit("EditCamara"));
    QVERIFY(s.isVisible());
}

void tst_BaseForms::enterInAMemoMakesANewLine()
{
    Screen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.memo->setFocus();
    QTest::keyClicks(s.memo, QStringLiteral("a"));
    QTest::keyClick(s.memo, Qt::Key_Return);
    QTest::keyClicks(s.memo, QStringLiteral("b"));
    QCOMPARE(s.memo->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(QApplication::focusWidget(), s.memo);
}

void tst_BaseForms::enterInAClassicGridMovesTheColumn()
{
    Screen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.grid->setFocus();
    // Column 2 is the last of three, so Enter has to wrap to column 0 while the focus stays in the
    // grid.
    s.grid->setCurrentIndex(s.model.index(0, 2));
    QTest::keyClick(s.grid, Qt::Key_Return);
    QCOMPARE(s.grid->currentIndex().column(), 0);
    QCOMPARE(QApplication::focusWidget(), s.grid);
}

void tst_BaseForms::escCloses_data()
{
    QTest::addColumn<int>("buttonState");
    // The test reads 0 as leaving B_Sair alone, 1 as disabling it and 2 as hiding it.
    QTest::newRow("enabled") << 0;
    QTest::newRow("disabled") << 1;
    QTest::newRow("hidden") << 2;
}

void tst_BaseForms::escCloses()
{
    QFETCH(int, buttonState);
    Screen s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    // Esc is the shortcut of the menu item Sair1, so it must close the screen whatever the state
    // of the button.
    s.B_Sair->setEnabled(buttonState != 1);
    s.B_Sair->setVisible(buttonState != 2);
    s.edit("EditEndereco")->setFocus();
    QTest::keyClick(s.edit("EditEndereco"), Qt::Key_Escape);
    // Exactly one call: the key must not trigger the closing twice.
    QCOMPARE(s.closes, 1);
    QVERIFY(!s.isVisible());
}

QTEST_MAIN(tst_BaseForms)
#include "tst_baseforms.moc"
