// The multi-select lookup and the two older lookups: what each hands back, the
// active filter, the column limit, the old dialog's re-sort, and search texts that
// stay data in all three.
#include "dialogs/selectionrowsmodel.h"
#include "dialogs/tf_pesquisaglobal.h"
#include "dialogs/tf_pesquisaglobal2.h"
#include "dialogs/tf_pesquisaglobal5report.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "support/camaras.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Platform;

// Lets a QTest column and QFETCH carry an optional list, so a data row can tell a cancelled lookup
// (no value) from a confirmed one that chose nothing (an empty list).
Q_DECLARE_METATYPE(std::optional<QStringList>)

namespace {

// The chambers with a code for every row and the active flag.
const QString kAtivas = QStringLiteral(
    "SELECT c.id_camara \"Código\", c.descricao \"Descrição\", CASE WHEN c.id_camara IN (2, 5) THEN 0 ELSE 1 END "
    "ATIVO FROM torvi_mat.camara c");
// SEL stands first here, so the code sits in model column 1, not 0 as in the single-selection
// statement. The tests pick the column to read accordingly.
const QString kMarcaveis = QStringLiteral(
    "SELECT 0 SEL, c.id_camara \"Código\", c.descricao \"Descrição\" FROM torvi_mat.camara c");

// Runs act once the modal dialog is up and closes it if act left it open; shown
// tells whether the dialog appeared at all. The timer dies with the call, so a
// dialog that never appears leaves nothing pending.
template<typename Result>
Result whileShown(QDialog &d, const std::function<void()> &act, const std::function<Result()> &open,
                  bool *shown = nullptr)
{
    // The timer has to be running before open() is called, because a modal open() blocks until the
    // dialog closes. The zero timeout is then delivered by the dialog's own event loop, which is
    // where act runs.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &d, [&d, act, shown] {
        // Written only when the timer fires. If open() returns without running an event loop, the
        // variable keeps the caller's starting value, so callers start it at false.
        if (shown)
            *shown = d.isVisible();
        if (!d.isVisible())
            return;
        // A failing QCOMPARE inside act returns from act alone. The reject() below then still ends
        // the modal loop, so a failed check does not leave the run hanging in the dialog; callers
        // ask QTest::currentTestFailed() afterwards.
        act();
        if (d.isVisible())
            d.reject();
    });
    timer.start(0);
    return open();
}

std::optional<QStringList> report(TF_PesquisaGlobal5Report &d, const std::function<void()> &act,
                                  bool *shown = nullptr)
{
    return whileShown<std::optional<QStringList>>(d, act, [&d] { return d.Open(); }, shown);
}

// Reads one column from top to bottom and keeps the row order, so comparing the result checks the
// sorting as well as the set of rows. A value that is not a number comes out as 0.
QList<int> codes(const QAbstractItemModel *model, int column)
{
    QList<int> found;
    for (int r = 0; r < model->rowCount(); ++r)
        found.append(model->index(r, column).data(Qt::EditRole).toInt());
    return found;
}

void clickTitle(QTableView *grid, int column)
{
    // The click is aimed at the middle of the title, away from the edges where a header starts
    // resizing a section. It goes to the header's viewport because that is the widget that
    // receives mouse events, and sectionViewportPosition already allows for horizontal scrolling.
    QHeaderView *titles = grid->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
}

// Space on a check box ticks or unticks it, as a click on it does.
void toggleCheck(QTableView *grid, int row, int column)
{
    // The key acts on the current cell, so the box must be made current first. As a side effect
    // the current row moves to the toggled one.
    grid->setCurrentIndex(grid->model()->index(row, column));
    QTest::keyClick(grid, Qt::Key_Space);
}

// Serves two checks: that a new dialog starts with these values, and that Open() has put them back
// once it returns, even when it refused to show the dialog. A caller therefore has to fill in the
// parameters again before each Open().
bool isDefault(const TParametrosPesquisa &p)
{
    return p.Sql.isEmpty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3
        && p.nomeCampoAtivo.isEmpty() && p.Style == pgWordSearch && !p.utilizaMultiplasSelecao
        && !p.EscondeCheckAtivoInativo;
}

} // namespace

// Each test builds a lookup dialog, sets its statement and parameters, and opens it through
// whileShown, which plays the user's part from inside the modal loop. What Open() returned is
// checked once the loop has ended. Errors that reach the event guard and message boxes are
// collected by init(), so a test can demand that there were none or an exact number.
class tst_LookupVariants : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportReturns_data();
    void reportReturns();
    void reportActiveFilter_data();
    void reportActiveFilter();
    void reportColumnLimit_data();
    void reportColumnLimit();
    void reportSurvivesAFailingFirstSearch();

    void pesquisaGlobal2_data();
    void pesquisaGlobal2();

    void pesquisaGlobalSearch_data();
    void pesquisaGlobalSearch();
    void pesquisaGlobalTitleClicks();
    void pesquisaGlobalFilterError();

    void searchTextStaysData_data();
    void searchTextStaysData();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Does not own the object: ownership passes to StandardDialogs in init(), and cleanup()
    // replaces the installed dialogs. Use it only between those two.
    ScriptedDialogs *m_dialogs = nullptr;
    QStringList m_errors;
};

void tst_LookupVariants::init()
{
    // QTest runs init() and cleanup() around each data row, so every row gets a new database and
    // freshly created chambers. The database has to exist before the table can be created in it.
    m_db = std::make_unique<TestDatabase>();
    Camaras::create();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The pointer is taken before the move, since the unique_ptr is empty afterwards.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
    m_errors.clear();
    // Exceptions that the guard catches in event handlers end up in this list instead of ending
    // the test. A test that expects a failed search counts the entries; the others require the
    // list to be empty.
    EventGuard::setHandler([this](const std::exception &e) { m_errors.append(EventGuard::messageOf(e)); });
}

void tst_LookupVariants::cleanup()
{
    // The handler captures this test object, so it is taken out before the rest is torn down.
    EventGuard::resetHandler();
    StandardDialogs::install(nullptr);
    // A lookup that set a busy cursor must have restored it on every path, failures included. The
    // override cursor belongs to the whole application and would otherwise carry over into the
    // next test.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    m_db.reset();
}

// ---- The multi-select lookup

void tst_LookupVariants::reportReturns_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("presetText"); // searched at show, Descrição "Contendo", Maiúsculas
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<std::optional<QStringList>>("expected");

    using List = std::optional<QStringList>;
    // The search at show finds only row 3, so Open() returns that row without the dialog ever
    // being visible. The scripted steps do not run in this case, which is why shown is false and
    // the action is empty.
    QTest::newRow("single: one row at show closes with every column")
        << false << "TÚNEL" << "" << false << List(QStringList{"3", "Túnel D'Ávila", "TDA"});
    QTest::newRow("single: OK takes the current row")
        << false << "" << "third row, OK" << true << List(QStringList{"3", "Túnel D'Ávila", "TDA"});
    QTest::newRow("single: a null gives an empty text")
        << false << "" << "fifth row, OK" << true << List(QStringList{"5", "Expedição", ""});
    // A single hit returns the whole row, beginning with the SEL value 0. This differs from the
    // confirmed multi-selection below, which returns one value for each ticked row.
    QTest::newRow("multi: one row at show returns every column, SEL included")
        << true << "TÚNEL" << "" << false << List(QStringList{"0", "3", "Túnel D'Ávila"});
    // Row 3 is ticked before the search, yet the returned SEL value is 0: the search fetches the
    // row anew and the earlier tick is gone.
    QTest::newRow("multi: one row found by a search, its tick read again")
        << true << "" << "tick 3, search TDA" << true << List(QStringList{"0", "3", "Túnel D'Ávila"});
    // Confirming with nothing ticked gives a list that exists but is empty, while cancel and Esc
    // give no list at all. Callers can tell the two apart.
    QTest::newRow("multi: several rows, none ticked") << true << "" << "OK" << true << List(QStringList{});
    // With ResultField 1 the ticked rows yield their Código, although SEL is the first column of
    // the statement. Ticking 4 before 2 still gives 2, 4, because the rows are read in grid order.
    QTest::newRow("multi: ticked rows in result order")
        << true << "" << "tick 4 then 2, OK" << true << List(QStringList{"2", "4"});
    QTest::newRow("multi: Selecionar Todos") << true << "" << "all, OK" << true
                                             << List(QStringList{"1", "2", "3", "4", "5", "6"});
    QTest::newRow("multi: Desmarcar Todos") << true << "" << "all, none, OK" << true << List(QStringList{});
    QTest::newRow("multi: Inverter Seleção") << true << "" << "tick 2, invert" << true
                                             << List(QStringList{"1", "3", "4", "5", "6"});
    // Row 1 is ticked by hand and row 4 only by the double click, so the result 1, 4 shows that
    // the double click adds its row to the existing ticks before it confirms.
    QTest::newRow("multi: double click ticks and confirms")
        << true << "" << "tick 1, double click 4" << true << List(QStringList{"1", "4"});
    QTest::newRow("multi: Enter in the grid confirms") << true << "" << "tick 6, Enter" << true
                                                       << List(QStringList{"6"});
    QTest::newRow("cancel") << true << "" << "tick 1, cancel" << true << List();
    QTest::newRow("Esc") << false << "" << "Esc" << true << List();
}

void tst_LookupVariants::reportReturns()
{
    QFETCH(bool, multi);
    QFETCH(QString, presetText);
    QFETCH(QString, action);
    QFETCH(bool, shown);
    QFETCH(std::optional<QStringList>, expected);

    TF_PesquisaGlobal5Report d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    QVERIFY(isDefault(d.parametrosPesquisa));
    // Set before Open() so that it is the text of the search made at show. An empty text lists all
    // six chambers and keeps the dialog open for the scripted steps.
    d.Word_Search->setText(presetText);
    d.parametrosPesquisa.Sql = multi ? kMarcaveis : Camaras::kSelect;
    d.parametrosPesquisa.utilizaMultiplasSelecao = multi;
    d.parametrosPesquisa.ResultField = 1;

    bool wasShown = false;
    const std::optional<QStringList> chosen = report(
        d,
        [&] {
            SelectionRowsModel *rows = d.rows;
            QCOMPARE(d.pnlMultiplasSelecao->isVisible(), multi);
            QVERIFY(!d.pnlAtivo->isVisible());
            QCOMPARE(d.focusWidget(), d.Word_Search);
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Descrição"));
            QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
            QCOMPARE(codes(rows, multi ? 1 : 0), QList<int>({1, 2, 3, 4, 5, 6}));
            const int sel = multi ? 0 : -1;
            // Without multi-selection the model has no tick column and reports -1.
            QCOMPARE(rows->selColumn(), sel);
            if (multi)
                QCOMPARE(rows->headerData(0, Qt::Horizontal).toString(), QString());
            // The action column is a small script: steps separated by a comma and a space, carried
            // out in order. An empty action gives no steps.
            for (const QString &step : action.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                if (step.startsWith(QLatin1String("tick "))) {
                    // The chambers are listed with codes 1 to 6 in row order, so a code less one
                    // is its row. For "tick 4 then 2", mid(5) leaves "4 then 2", and rows 3 and 1
                    // are toggled in that order.
                    for (const QString &n : step.mid(5).split(QStringLiteral(" then ")))
                        toggleCheck(d.cxGrid1, n.toInt() - 1, sel);
                } else if (step == QLatin1String("search TDA")) {
                    d.ComboBox1->setCurrentIndex(0); // Código
                    d.ComboBox2->setCurrentIndex(3); // =
                    d.Word_Search->setText(QStringLiteral("3"));
                    // Código = 3 matches exactly one row, so this key press closes the dialog by
                    // itself and no OK step follows.
                    QTest::keyClick(d.Word_Search, Qt::Key_Return);
                } else if (step == QLatin1String("third row") || step == QLatin1String("fifth row")) {
                    d.cxGrid1->setCurrentIndex(rows->index(step == QLatin1String("third row") ? 2 : 4, 1));
                } else if (step == QLatin1String("OK")) {
                    QTest::mouseClick(d.B_OK, Qt::LeftButton);
                } else if (step == QLatin1String("all")) {
                    QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
                } else if (step == QLatin1String("none")) {
                    QTest::mouseClick(d.b_DesmarcarTodos, Qt::LeftButton);
                } else if (step == QLatin1String("invert")) {
                    // Row 3 is made current first because ticking chamber 2 left row 1 current.
                    // The check after the click can then notice if inverting moves the current
                    // row.
                    d.cxGrid1->setCurrentIndex(rows->index(3, 1));
                    QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton);
                    QCOMPARE(d.cxGrid1->currentIndex().row(), 3); // the current row is kept
                    QTest::mouseClick(d.B_OK, Qt::LeftButton);
                } else if (step.startsWith(QLatin1String("double click "))) {
                    // The thirteen characters of "double click " are cut off, leaving the code.
                    // Column 2 is the description, not the tick box, so a tick on this row can
                    // only come from the double click handling and not from hitting the box.
                    const QPoint cell =
                        d.cxGrid1->visualRect(rows->index(step.mid(13).toInt() - 1, 2)).center();
                    QTest::mouseClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell);
                    QTest::mouseDClick(d.cxGrid1->viewport(), Qt::LeftButton, {}, cell);
                } else if (step == QLatin1String("Enter")) {
                    d.cxGrid1->setFocus();
                    QTest::keyClick(d.cxGrid1, Qt::Key_Return);
                } else if (step == QLatin1String("cancel")) {
                    QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
                } else if (step == QLatin1String("Esc")) {
                    QTest::keyClick(d.Word_Search, Qt::Key_Escape);
                }
            }
        },
        &wasShown);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(wasShown, shown);
    // Compared before the contents: once both sides agree, a value in expected guarantees one in
    // chosen, and dereferencing both below is valid.
    QCOMPARE(chosen.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*chosen, *expected);
    // Open() has returned by now, so the statement and the multi-selection flag set above must be
    // gone again and the query closed, whichever way the dialog ended.
    QVERIFY(isDefault(d.parametrosPesquisa));
    QVERIFY(!d.Query->isOpen());
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(Camaras::count(), Camaras::kRows.size()); // the ticks never reach the database
}

void tst_LookupVariants::reportActiveFilter_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("nomeCampoAtivo");
    QTest::addColumn<bool>("hideBoxes");
    QTest::addColumn<QString>("boxes"); // after show: "a" Ativos only, "i" Inativos only, "ai" both, "" none
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("red");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("errors");

    const QStringList none;
    const QStringList informe{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")};
    QTest::newRow("at show: active rows only") << kAtivas << "" << false << "a" << true << QList<int>{1, 3, 4, 6}
                                               << QList<int>{} << none << 0;
    // The statement gives chambers 2 and 5 the flag 0. With only Inativos ticked they are the rows
    // left, and both are drawn red.
    QTest::newRow("Inativos only") << kAtivas << "" << false << "i" << true << QList<int>{2, 5} << QList<int>{2, 5}
                                   << none << 0;
    QTest::newRow("both boxes: every row, inactive ones red")
        << kAtivas << "" << false << "ai" << true << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{2, 5} << none << 0;
    // Clearing the last ticked box brings up the message and runs no new search, so the grid still
    // holds the active rows 1, 3, 4 and 6 from before.
    QTest::newRow("both unchecked: only the message")
        << kAtivas << "" << false << "" << true << QList<int>{1, 3, 4, 6} << QList<int>{} << informe << 0;
    // Hiding the boxes takes away the choice, not the filter: Ativos remains ticked behind the
    // scenes and only active rows are listed.
    QTest::newRow("boxes hidden still filter") << kAtivas << "" << true << "a" << true << QList<int>{1, 3, 4, 6}
                                               << QList<int>{} << none << 0;
    // The statement holds no ATIVO, so only the name given in nomeCampoAtivo turns the filter on.
    // The flag is 0 where the sigla is null, which is chamber 5 alone, so that is the one red row.
    QTest::newRow("flag column named by the caller")
        << QStringLiteral("SELECT c.id_camara \"Código\", c.descricao \"Descrição\", "
                          "CASE WHEN c.sigla IS NULL THEN 0 ELSE 1 END SITUACAO FROM torvi_mat.camara c")
        << "SITUACAO" << false << "ai" << true << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{5} << none << 0;
    QTest::newRow("no flag: no panel, all black")
        << Camaras::kSelect << "" << false << "a" << false << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{} << none
        << 0;
    // The word switches the filter on although no column holds the flag: every search fails.
    QTest::newRow("ATIVO inside another word")
        << QStringLiteral("SELECT c.id_camara \"Código\", c.descricao \"Descrição\", c.sigla \"Inativos\" "
                          "FROM torvi_mat.camara c")
        << "" << false << "i" << true << QList<int>{} << QList<int>{} << none << 2;
}

void tst_LookupVariants::reportActiveFilter()
{
    QFETCH(QString, sql);
    QFETCH(QString, nomeCampoAtivo);
    QFETCH(bool, hideBoxes);
    QFETCH(QString, boxes);
    QFETCH(bool, panel);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, red);
    QFETCH(QStringList, messages);
    QFETCH(int, errors);

    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.nomeCampoAtivo = nomeCampoAtivo;
    d.parametrosPesquisa.EscondeCheckAtivoInativo = hideBoxes;
    d.parametrosPesquisa.DefaultField = 2;
    // With no search text the active filter alone decides which rows are listed.
    d.Word_Search->clear();
    const std::optional<QStringList> chosen = report(d, [&] {
        QCOMPARE(d.pnlAtivo->isVisible(), panel);
        QCOMPARE(d.chkAtivos->isVisible(), panel && !hideBoxes);
        QVERIFY(d.chkAtivos->isChecked());
        QVERIFY(!d.chkInativos->isChecked());
        // The flag column is never shown nor offered.
        QStringList offered;
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered.append(d.ComboBox1->itemText(i));
        QVERIFY(!offered.contains(QStringLiteral("ATIVO")) && !offered.contains(QStringLiteral("SITUACAO")));
        // Inativos is ticked before Ativos is cleared, so going from "a" to "i" passes through
        // both boxes ticked. The other order would pass through none ticked and bring up the
        // message that only the "both unchecked" case expects.
        if (boxes.contains(u'i'))
            d.chkInativos->click();
        if (!boxes.contains(u'a'))
            d.chkAtivos->click();
        QCOMPARE(codes(d.rows, 0), shown);
        QList<int> drawnRed;
        for (int r = 0; r < d.rows->rowCount(); ++r) {
            if (d.rows->index(r, 1).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                drawnRed.append(d.rows->index(r, 0).data(Qt::EditRole).toInt());
        }
        // After a failed search there is no flag column to hide, so the column counts as hidden
        // only in the cases without errors.
        QCOMPARE(d.cxGrid1->isColumnHidden(2), panel && errors == 0); // the flag column
        QCOMPARE(drawnRed, red);
        // The whole list is compared, so the cases that expect no message also prove that none
        // appeared.
        QCOMPARE(m_dialogs->messages(), messages);
        if (!messages.isEmpty())
            QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Information);
    });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    // The script leaves the dialog open, whileShown rejects it, and a rejected lookup must return
    // no value.
    QVERIFY(!chosen);
    QCOMPARE(m_errors.size(), errors);
}

void tst_LookupVariants::reportColumnLimit_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("opens");

    QTest::newRow("single, ten columns") << false << 10 << true;
    QTest::newRow("single, eleven columns") << false << 11 << false;
    // SEL does not count towards the limit of ten: eleven columns with SEL are ten data columns
    // and open, twelve are eleven data columns and are refused.
    QTest::newRow("multi, eleven columns with SEL") << true << 11 << true;
    QTest::newRow("multi, twelve columns with SEL") << true << 12 << false;
}

void tst_LookupVariants::reportColumnLimit()
{
    QFETCH(bool, multi);
    QFETCH(int, columns);
    QFETCH(bool, opens);

    QStringList list;
    if (multi)
        list.append(QStringLiteral("0 SEL"));
    // The list size serves both as the counter and as the alias number, which keeps the aliases
    // distinct. Ten single columns become C0 to C9; eleven multi columns become SEL and C1 to C10.
    while (list.size() < columns)
        list.append(QStringLiteral("c.id_camara C%1").arg(list.size()));
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT %1 FROM torvi_mat.camara c").arg(list.join(u','));
    d.parametrosPesquisa.utilizaMultiplasSelecao = multi;
    d.Word_Search->clear();
    bool shown = false;
    // When the dialog opens, OK yields a value in both modes: the current row, or an empty list
    // because nothing is ticked. A refused statement yields no value, so having a value must match
    // opens.
    const std::optional<QStringList> chosen =
        report(d, [&] { QTest::mouseClick(d.B_OK, Qt::LeftButton); }, &shown);
    QCOMPARE(shown, opens);
    QCOMPARE(chosen.has_value(), opens);
    QVERIFY(isDefault(d.parametrosPesquisa));
    QVERIFY(m_errors.isEmpty());          // quietly
    QVERIFY(m_dialogs->shown().isEmpty());
}

void tst_LookupVariants::reportSurvivesAFailingFirstSearch()
{
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = Camaras::kSelect;
    d.parametrosPesquisa.DefaultOperator = 0; // no operator: the condition is refused
    d.Word_Search->setText(QStringLiteral("x"));
    bool shown = false;
    const std::optional<QStringList> chosen = report(
        d,
        [&] {
            // The search at show failed and was reported once through the event guard, yet the
            // dialog came up with an empty grid and can still be used.
            QCOMPARE(m_errors.size(), 1);
            QCOMPARE(d.rows->rowCount(), 0);
            // Index 2 is Contendo, which replaces the refused operator. The new search matches
            // only Antecâmara, so the dialog closes with that row as its result.
            d.ComboBox2->setCurrentIndex(2);
            d.Word_Search->setText(QStringLiteral("antec"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        },
        &shown);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QVERIFY(shown);
    QCOMPARE(chosen, std::optional<QStringList>(QStringList{"4", "Antecâmara", "ANT"}));
}

// ---- The older lookup

void tst_LookupVariants::pesquisaGlobal2_data()
{
    QTest::addColumn<int>("defaultOperator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");

    // Operators are numbered from 1 in this dialog's own list, where Contendo comes first. In the
    // multi-select lookup Contendo is number 3, so the numbers do not carry over from one dialog
    // to the other.
    QTest::newRow("operator 1 is Contendo") << 1 << "CÂMARA" << QList<int>{1, 2, 4, 6};
    // The accented letter typed in lower case matches nothing, while the same word in capitals in
    // the next row finds chamber 3.
    QTest::newRow("one row found stays open") << 1 << "túnel" << QList<int>{};
    QTest::newRow("one row found stays open, upper") << 1 << "TÚNEL" << QList<int>{3};
    // Chamber 4, Antecâmara, contains the word but does not begin with it, so it drops out
    // compared with operator 1.
    QTest::newRow("operator 2 is Iniciado") << 2 << "CÂMARA" << QList<int>{1, 2, 6};
    QTest::newRow("empty text searches too") << 1 << "" << QList<int>{1, 2, 3, 4, 5, 6};
}

void tst_LookupVariants::pesquisaGlobal2()
{
    QFETCH(int, defaultOperator);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);

    TF_PesquisaGlobal2 d;
    QStringList operators;
    for (int i = 0; i < d.ComboBox2->count(); ++i)
        operators.append(d.ComboBox2->itemText(i));
    QCOMPARE(operators, (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    QCOMPARE(d.Pesquisar1->text(), QStringLiteral("&Pesquisar"));

    const QString sql = QStringLiteral("SELECT ROWID, c.id_camara \"Código\", c.descricao \"Descrição\" "
                                       "FROM torvi_mat.camara c");
    const QVariant chosen = whileShown<QVariant>(
        d,
        [&] {
            QVERIFY(!d.B_Localiza->isVisible());
            QVERIFY(d.B_Pesquisa->isVisible());
            QVERIFY(d.B_Pesquisa->isEnabled());
            QVERIFY(!d.DBGrid1->isColumnHidden(0)); // ROWID shown
            QCOMPARE(d.ComboBox1->itemText(0), QStringLiteral("ROWID"));
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Descrição"));
            // The parameter counts from 1 and the combo box from 0, hence the difference of one.
            QCOMPARE(d.ComboBox2->currentIndex(), defaultOperator - 1);
            QCOMPARE(d.focusWidget(), d.Word_Search);
            Camaras::typeText(d.Word_Search, text);
            QTest::mouseClick(d.B_Pesquisa, Qt::LeftButton);
            QVERIFY(d.isVisible());
            // ROWID takes column 0 in this statement, so the codes are read from column 1.
            QCOMPARE(codes(d.DataSource1, 1), found);
            QTest::keyClick(d.Word_Search, Qt::Key_Return); // Enter searches and moves to the grid
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), d.DBGrid1);
            // Enter in the grid confirms the current row, which after a search is the first one
            // found. With an empty grid there is nothing to return and the result stays invalid.
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        [&] { return d.Open(sql, 2, 3, defaultOperator, pgWordSearch); });
    // Field numbers count from 1 and include ROWID: 2 returns the Código, and 3 preselects
    // Descrição as the field to search.
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(chosen.isValid(), !found.isEmpty());
    if (!found.isEmpty())
        QCOMPARE(chosen.toInt(), found.first());
    QVERIFY(m_errors.isEmpty());
}

// ---- The oldest lookup

namespace {
// The caller supplies the whole statement, and the dialog only fills the WordSearch parameter with
// a pattern that depends on the chosen radio button. The column is compared in upper case, so the
// typed text has to reach the pattern in upper case too.
const QString kPorDescricao = QStringLiteral(
    "SELECT c.id_camara \"Código\", c.descricao \"Descrição\", c.sigla \"Sigla\" FROM torvi_mat.camara c\n"
    "WHERE Upper(c.descricao) LIKE :WordSearch");
}

void tst_LookupVariants::pesquisaGlobalSearch_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");

    QTest::newRow("at show, Conteúdo: every row") << 1 << QString() << QList<int>{1, 2, 3, 4, 5, 6};
    // Only the letters a to z are raised, so "câmara" becomes "CâMARA" and does not match the
    // upper-cased descriptions. The case with "CÂMARA" finds four rows.
    QTest::newRow("Conteúdo, text upper-cased a-z only") << 1 << "câmara" << QList<int>{};
    QTest::newRow("Conteúdo, text trimmed") << 1 << "  mara  " << QList<int>{1, 2, 4, 6};
    QTest::newRow("Conteúdo, accents typed upper") << 1 << "CÂMARA" << QList<int>{1, 2, 4, 6};
    QTest::newRow("Iniciado por") << 2 << "CÂMARA" << QList<int>{1, 2, 6};
    // Only Antecâmara ends in this text; the other chambers with the word have more text after it.
    QTest::newRow("Finalizado por") << 3 << "ÂMARA" << QList<int>{4};
    QTest::newRow("Finalizado por, one row stays open") << 3 << "ÁVILA" << QList<int>{3};
}

void tst_LookupVariants::pesquisaGlobalSearch()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);

    TF_PesquisaGlobal d;
    d.Query->setSql(kPorDescricao);
    d.ResultField = 3;
    d.WordSearch = true;
    // Leftover text must be cleared when the dialog opens. Otherwise the first search would be
    // narrowed by it instead of listing all six chambers.
    d.Word_Search->setText(QStringLiteral("left from before"));
    const QVariant chosen = whileShown<QVariant>(
        d,
        [&] {
            QVERIFY(d.Panel1->isVisible());
            QVERIFY(d.Pesquisar1->isEnabled());
            QCOMPARE(d.Word_Search->text(), QString());
            QCOMPARE(d.focusWidget(), d.Word_Search);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({1, 2, 3, 4, 5, 6}));
            QRadioButton *radio = mode == 1 ? d.RadioButton1 : mode == 2 ? d.RadioButton2 : d.RadioButton3;
            radio->setChecked(true);
            Camaras::typeText(d.Word_Search, text);
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            QCOMPARE(codes(d.DataSource1, 0), found);
            QVERIFY(d.isVisible());
            if (!found.isEmpty()) {
                // The last row found is chosen rather than the first, so the result proves that
                // Enter takes the current row and not simply the top one.
                d.DBGrid1->setCurrentIndex(d.DataSource1->index(found.size() - 1, 1));
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            }
        },
        [&] { return d.Open(); });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QVERIFY(m_errors.isEmpty());
    if (found.isEmpty()) {
        QVERIFY(!chosen.isValid());
        QVERIFY(d.Results.isEmpty());
        return;
    }
    const int id = found.last();
    // Relies on kRows being in code order from 1 without gaps, so that code n is at index n - 1.
    const Camaras::Row &row = Camaras::kRows.at(id - 1);
    QCOMPARE(chosen, row.sigla.isNull() ? QVariant() : QVariant(row.sigla));
    // GetResults counts columns from 1 and gives the chosen row's other values after the dialog
    // has closed. Asking for column 4 of a three-column statement gives an invalid value.
    QCOMPARE(d.GetResults(1).toInt(), id);
    QCOMPARE(d.GetResults(2).toString(), row.descricao);
    QVERIFY(!d.GetResults(4).isValid());
}

void tst_LookupVariants::pesquisaGlobalTitleClicks()
{
    TF_PesquisaGlobal d;
    d.Query->setSql(kPorDescricao);
    d.WordSearch = true;
    whileShown<QVariant>(
        d,
        [&] {
            Camaras::typeText(d.Word_Search, QStringLiteral("CÂMARA"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), d.DBGrid1);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({1, 2, 4, 6}));
            // Sigla: CC, CF1, ANT, CR; the search's parameter stays.
            clickTitle(d.DBGrid1, 2);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({4, 2, 1, 6}));
            clickTitle(d.DBGrid1, 2);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({6, 1, 2, 4}));
            clickTitle(d.DBGrid1, 2);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({4, 2, 1, 6}));
            clickTitle(d.DBGrid1, 0);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({1, 2, 4, 6}));
            clickTitle(d.DBGrid1, 0);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({6, 4, 2, 1}));
            // A new search keeps the ordering.
            d.RadioButton2->setChecked(true);
            // Iniciado por drops chamber 4. The remaining rows come as 6, 2, 1, still descending
            // by code as the last title click left them.
            QTest::mouseClick(d.B_Pesquisa, Qt::LeftButton);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({6, 2, 1}));
        },
        [&] { return d.Open(); });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QVERIFY(m_errors.isEmpty());
    QVERIFY(m_dialogs->shown().isEmpty());
}

void tst_LookupVariants::pesquisaGlobalFilterError()
{
    // The text cut at the first "where", here inside a literal, no longer parses.
    TF_PesquisaGlobal d;
    d.Query->setSql(QStringLiteral("SELECT c.id_camara \"Código\", 'somewhere' \"Onde\" FROM torvi_mat.camara c\n"
                                   "WHERE Upper(c.descricao) LIKE :WordSearch"));
    d.WordSearch = true;
    d.ResultField = 1;
    const QVariant chosen = whileShown<QVariant>(
        d,
        [&] {
            Camaras::typeText(d.Word_Search, QStringLiteral("CÂMARA"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({1, 2, 4, 6}));
            // The plain search above does not cut the statement and works; it is the re-sort on a
            // title click that fails. The dialog must then report it in its own message box and
            // leave the grid as it was.
            clickTitle(d.DBGrid1, 0);
            QCOMPARE(m_dialogs->messages(), QStringList{"Erro no filtro!"});
            QCOMPARE(m_dialogs->shown().first().icon, StandardDialogs::Icon::Error);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({1, 2, 4, 6}));
            // The former statement still searches.
            d.RadioButton3->setChecked(true);
            d.Word_Search->setText(QStringLiteral("RESFRIAMENTO"));
            QTest::mouseClick(d.B_Pesquisa, Qt::LeftButton);
            QCOMPARE(codes(d.DataSource1, 0), QList<int>({6}));
            // The only row left is chamber 6, so a valid result here shows that the dialog can
            // still be confirmed after the failed re-sort.
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        [&] { return d.Open(); });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(chosen.toInt(), 6);
    QVERIFY(m_errors.isEmpty()); // the message was the dialog's own
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Search texts stay data in every lookup

void tst_LookupVariants::searchTextStaysData_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Every text is run through all three dialogs, so a text added to the shared list is covered
    // for each of them without further changes here.
    for (const char *dialog : {"TF_PesquisaGlobal5Report", "TF_PesquisaGlobal2", "TF_PesquisaGlobal"})
        for (const auto &[typed, stored] : Camaras::hostileTexts())
            QTest::addRow("%s: %s", dialog, qPrintable(QString(typed).replace(QChar(u'\0'), QStringLiteral("<NUL>"))))
                << QString::fromLatin1(dialog) << typed << stored;
}

void tst_LookupVariants::searchTextStaysData()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    // The one row that holds exactly the stored text; "-" when nothing can be stored.
    Camaras::insert(99, stored.isEmpty() ? QStringLiteral("-") : stored, QStringLiteral("X"));
    // Counted after the insert and compared at the end: a search text that took effect as SQL and
    // removed or added chambers would change the number.
    const int rows = Camaras::count();
    QList<int> found;
    QList<int> expected = stored.isEmpty() ? QList<int>{} : QList<int>{99};

    if (dialog == QLatin1String("TF_PesquisaGlobal5Report")) {
        TF_PesquisaGlobal5Report d;
        // This choice together with the = operator compares the text as typed, so only the
        // inserted row can match and any change to the text on its way to the database shows up as
        // a miss.
        d.RadioIdentico->setChecked(true);
        d.parametrosPesquisa.Sql = Camaras::kSelect;
        d.parametrosPesquisa.DefaultOperator = 4; // =
        d.Word_Search->setText(typed);            // searched at show
        bool shown = false;
        const std::optional<QStringList> chosen =
            report(d, [&] { found = codes(d.rows, 0); }, &shown);
        // A match closes the dialog before it is visible, so the script never runs and the code
        // has to come from the returned row. When nothing matches, the dialog appears and the
        // script reads the empty grid instead.
        if (chosen)
            found = {chosen->first().toInt()};
        QCOMPARE(shown, stored.isEmpty());
    } else if (dialog == QLatin1String("TF_PesquisaGlobal2")) {
        TF_PesquisaGlobal2 d;
        d.RadioIdentico->setChecked(true);
        whileShown<QVariant>(
            d,
            [&] {
                d.Word_Search->setText(typed);
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
                // This dialog stays open with a single hit, so the grid can be read directly after
                // the search.
                found = codes(d.DataSource1, 0);
            },
            [&] { return d.Open(Camaras::kSelect, 1, 2, 4, pgWordSearch); });
    } else {
        TF_PesquisaGlobal d;
        d.Query->setSql(QStringLiteral("SELECT c.id_camara \"Código\" FROM torvi_mat.camara c "
                                       "WHERE Upper(c.descricao) LIKE :WordSearch"));
        d.WordSearch = true;
        whileShown<QVariant>(
            d,
            [&] {
                // This dialog has no operator for equality. Iniciado por is the closest choice, a
                // pattern made of the text followed by "%", and chamber 99 must be the only row it
                // matches.
                d.RadioButton2->setChecked(true); // Iniciado por
                d.Word_Search->setText(typed);
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
                found = codes(d.DataSource1, 0);
            },
            [&] { return d.Open(); });
        // Nothing typed but a NUL: the empty pattern "%" lists every row.
        if (stored.isEmpty())
            expected = {1, 2, 3, 4, 5, 6, 99};
    }
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    // The collected messages are printed on failure, so that a statement broken by one of the
    // texts shows its database error.
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
    QCOMPARE(Camaras::count(), rows);
    QCOMPARE(found, expected);
}

// Supplies main() with an application object, which the dialogs need. The moc output is included
// after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_LookupVariants)
#include "tst_lookupvariants.moc"
