// The lookup dialog: its statement layout, the search, the re-sort, the keys and
// what the search text can never do to the statement.
#include "dialogs/lookupstatement.h"
#include "dialogs/tf_pesquisaglobal5.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "support/camaras.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace Platform;
using LookupStatement::CaseOption;

// Checks the lookup dialog at two levels: the text of the predicate and statement alone, and the
// whole dialog over a test database. The dialog tests go through lookup, which queues the user's
// actions, lets Open run its modal loop and hands back the chosen value. init builds a new
// database with the same chambers for each data row and collects the errors that reach EventGuard
// in m_errors; cleanup undoes both. Assertions made inside the modal loop leave only their lambda,
// so each such test asks currentTestFailed before it goes on.
Q_DECLARE_METATYPE(CaseOption)

namespace {

using Camaras::typeText;

const QString kCamaras = Camaras::kSelect;

void createCamaras()
{
    Camaras::create();
}

// Runs act while the modal dialog is up, then closes it if act left it open.
QVariant lookup(TF_PesquisaGlobal5 &d, const std::function<void()> &act, const QString &sql = kCamaras,
                int resultField = 1, int defaultField = 2, int defaultOperator = 3, pgStyle style = pgWordSearch,
                const QString &orderField = QStringLiteral("Código"))
{
    // Open blocks until the dialog closes, so the actions must be queued first. The defaults used
    // by most callers return field 1 (Código), search field 2 (Descrição) with operator 3
    // (Contendo) and sort by Código; these positions count from 1.
    QTimer::singleShot(0, &d, [&d, act] {
        act();
        // A failed assertion returns from act early and may leave the dialog up. Without this
        // reject Open would not return and the test would hang.
        if (d.isVisible())
            d.reject();
    });
    return d.Open(sql, resultField, defaultField, defaultOperator, style, orderField);
}

// Reads the codes from the model in row order, so the result shows both which rows were found and
// how they are sorted. The column counts from 0, unlike the field arguments of Open.
QList<int> shownCodes(const TF_PesquisaGlobal5 &d, int column = 0)
{
    QList<int> codes;
    for (int r = 0; r < d.DataSource1->rowCount(); ++r)
        codes.append(d.DataSource1->index(r, column).data(Qt::EditRole).toInt());
    return codes;
}

// Uses the display text, in which a null value comes out as an empty string.
QStringList shownTexts(const TF_PesquisaGlobal5 &d, int column)
{
    QStringList texts;
    for (int r = 0; r < d.DataSource1->rowCount(); ++r)
        texts.append(d.DataSource1->index(r, column).data().toString());
    return texts;
}

// Empty when the lines keep the layout: wrapper, WHERE marker, at most one
// condition, ORDER BY marker, at most one ordering as the last line.
QString layoutProblem(const QStringList &lines)
{
    if (lines.size() < 5 || lines.at(0) != QLatin1String("SELECT * FROM (") || lines.at(2) != QLatin1String(")"))
        return QStringLiteral("wrapper lost: ") + lines.join(u'|');
    if (lines.at(3) != LookupStatement::WhereMarker)
        return QStringLiteral("WHERE marker not on line 4: ") + lines.join(u'|');
    // Index where the ORDER BY marker is expected: 4 without a condition, 5 when a WHERE line
    // stands between the markers.
    qsizetype o = 4;
    if (lines.at(4).startsWith(QLatin1String("WHERE ")))
        o = 5;
    // The bound matters when five lines end with a WHERE line: o is then 5, one past the last
    // index.
    if (o >= lines.size() || lines.at(o) != LookupStatement::OrderByMarker)
        return QStringLiteral("ORDER BY marker misplaced: ") + lines.join(u'|');
    // After the marker at o there may be one more line, so the size is o + 1 unsorted or o + 2
    // sorted.
    if (lines.size() > o + 2)
        return QStringLiteral("lines after the ordering: ") + lines.join(u'|');
    if (lines.size() == o + 2 && !lines.last().startsWith(QLatin1String("ORDER BY \"")))
        return QStringLiteral("last line is no ordering: ") + lines.join(u'|');
    return QString();
}

// Sends a real mouse click to the middle of the title, since the re-sort hangs on the user's
// click. The column is the model's index, so hidden columns count too. The event goes to the
// viewport, which is the widget that receives mouse input in an item view.
void clickTitle(TF_PesquisaGlobal5 &d, int column)
{
    QHeaderView *titles = d.DBGrid1->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class tst_LookupDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void predicado_data();
    void predicado();
    void statementLayout_data();
    void statementLayout();

    void openShowsTheRows();
    void search_data();
    void search();
    void searchTriggers_data();
    void searchTriggers();
    void confirmAndCancel_data();
    void confirmAndCancel();
    void rowidHiddenButCounted_data();
    void rowidHiddenButCounted();
    void resortAndSearchKeepEachOther();
    void rejectedStatementLeavesTheDialogUsable_data();
    void rejectedStatementLeavesTheDialogUsable();
    void openFailsBeforeShowing();
    void searchTextStaysData_data();
    void searchTextStaysData();
    void whatSurvivesBetweenLookups();

private:
    std::unique_ptr<TestDatabase> m_db;
    // Messages of the exceptions that reached EventGuard during the current data row, in order of
    // arrival.
    QStringList m_errors;
};

void tst_LookupDialog::init()
{
    m_db = std::make_unique<TestDatabase>();
    createCamaras();
    m_errors.clear();
    // Exceptions thrown in the dialog's event handlers end up here instead of in front of the
    // user, so a test can count them.
    EventGuard::setHandler([this](const std::exception &e) { m_errors.append(EventGuard::messageOf(e)); });
}

void tst_LookupDialog::cleanup()
{
    // The handler holds this object, so it is taken out before anything else is torn down.
    EventGuard::resetHandler();
    // A wait cursor left over from a search or a failed statement would show up here, whichever
    // test caused it.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    m_db.reset();
}

// Each expected text is the operator with its quoted value and one trailing blank; the column name
// is not part of it.
void tst_LookupDialog::predicado_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("expected");

    const QString abc = QStringLiteral("abc");
    QTest::newRow("Contendo") << "Contendo" << abc << "LIKE '%abc%' ";
    QTest::newRow("Iniciado") << "Iniciado" << abc << "LIKE 'abc%' ";
    QTest::newRow("Finalizado") << "Finalizado" << abc << "LIKE '%abc' ";
    for (const char *op : {"=", "<", "<=", ">", ">=", "<>"})
        QTest::newRow(op) << QString::fromLatin1(op) << abc << QString::fromLatin1(op) + QStringLiteral(" 'abc' ");
    // Trimming takes blanks and control characters off both ends, down to the 0x1F between two
    // blanks.
    QTest::newRow("blanks and controls trimmed") << "=" << " \t\r\n abc \x1f " << "= 'abc' ";
    QTest::newRow("inner blanks kept") << "Contendo" << "a  b" << "LIKE '%a  b%' ";
    QTest::newRow("quote doubled") << "Iniciado" << "D'Ávila" << "LIKE 'D''Ávila%' ";
    // Two typed quotes are doubled to four, and the enclosing pair makes six.
    QTest::newRow("only quotes") << "=" << "''" << "= '''''' ";
    QTest::newRow("NUL dropped") << "=" << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << "= 'ab' ";
    // A typed % or _ is passed through unescaped and so still works as a wildcard in the LIKE.
    QTest::newRow("wildcards kept") << "Contendo" << "5%_x" << "LIKE '%5%_x%' ";
    // An empty text is no error; the pattern '%%' matches every value that is not null.
    QTest::newRow("empty") << "Contendo" << "" << "LIKE '%%' ";
}

void tst_LookupDialog::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, expected);
    QCOMPARE(TF_PesquisaGlobal5::Predicado(operador, valor), expected);
}

void tst_LookupDialog::statementLayout_data()
{
    // Steps: "where:<column>|<text>" searches Maiúsculas "Contendo", "order:<column>" re-sorts.
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    const QString s = QStringLiteral("SELECT a \"Descrição\" FROM t");
    // The four lines that stay the same through every step. What follows is an optional condition,
    // the ORDER BY marker and an optional ordering.
    const QStringList head{QStringLiteral("SELECT * FROM ("), s, QStringLiteral(")"),
                           QStringLiteral("/* Clausula WHERE */")};
    const QString order = QStringLiteral("/* Clausula ORDER BY */");
    // The steps type "caixa" in lower case; the Maiúsculas option folds the text as well as
    // wrapping the column in Upper.
    const QString caixa = QStringLiteral("WHERE Upper(\"Descrição\") LIKE '%CAIXA%' ");

    QTest::newRow("open") << QString() << QStringList() << head + QStringList{order};
    QTest::newRow("open ordered, name trimmed")
        << QStringLiteral("  Descrição ") << QStringList() << head + QStringList{order, "ORDER BY \"Descrição\""};
    QTest::newRow("search") << QString() << QStringList{"where:Descrição|caixa"} << head + QStringList{caixa, order};
    // The second condition takes the place of the first. Were it added instead, there would be two
    // WHERE lines and the ORDER BY marker would slip to index 6.
    QTest::newRow("second search replaces the first")
        << QString() << QStringList{"where:Descrição|x", "where:Descrição|caixa"} << head + QStringList{caixa, order};
    QTest::newRow("ordered, then search")
        << QStringLiteral("Descrição") << QStringList{"where:Descrição|caixa"}
        << head + QStringList{caixa, order, "ORDER BY \"Descrição\""};
    QTest::newRow("search, then two re-sorts")
        << QString() << QStringList{"where:Descrição|caixa", "order:Código", "order:Descrição"}
        << head + QStringList{caixa, order, "ORDER BY \"Descrição\""};
    QTest::newRow("re-sort, then search")
        << QString() << QStringList{"order:Código", "where:Descrição|caixa"}
        << head + QStringList{caixa, order, "ORDER BY \"Código\""};
    // A quote inside a quoted identifier is doubled, so a"b becomes "a""b" and remains one name.
    QTest::newRow("quote in a name doubled")
        << QString() << QStringList{"order:a\"b"} << head + QStringList{order, "ORDER BY \"a\"\"b\""};
    // After the first two steps a condition line contains a marker's text. The later steps must
    // still find the real marker lines and replace that condition, leaving nothing of it behind.
    QTest::newRow("typed markers stay in their literal")
        << QString() << QStringList{"where:Descrição|/* Clausula WHERE */", "where:Descrição|/* Clausula ORDER BY */",
                                    "order:Código", "where:Descrição|caixa"}
        << head + QStringList{caixa, order, "ORDER BY \"Código\""};
}

void tst_LookupDialog::statementLayout()
{
    QFETCH(QString, orderField);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    QStringList lines = LookupStatement::build(QStringLiteral("SELECT a \"Descrição\" FROM t"), orderField);
    for (const QString &step : std::as_const(steps)) {
        // Checked before each step as well as at the end, so a broken layout is reported at the
        // step that follows the damage.
        QVERIFY2(layoutProblem(lines).isEmpty(), qPrintable(layoutProblem(lines)));
        if (step.startsWith(QLatin1String("where:"))) {
            // "where:" and "order:" are both six characters long, hence mid(6) in either branch.
            // The bar separates column from text, so a searched text in these rows cannot contain
            // one.
            const QStringList parts = step.mid(6).split(u'|');
            LookupStatement::setCondition(lines, LookupStatement::condition(CaseOption::Maiusculas, parts.at(0),
                                                                            QStringLiteral("Contendo"), parts.at(1)));
        } else {
            LookupStatement::setOrdering(lines, step.mid(6));
        }
    }
    QCOMPARE(lines, expected);
    QVERIFY2(layoutProblem(lines).isEmpty(), qPrintable(layoutProblem(lines)));
}

void tst_LookupDialog::openShowsTheRows()
{
    TF_PesquisaGlobal5 d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
    // The search button stays disabled as long as the search text is empty.
    QVERIFY(!d.B_Localiza->isEnabled());
    QVERIFY(d.RadioMaiuscula->isChecked());
    QStringList operators;
    for (int i = 0; i < d.ComboBox2->count(); ++i)
        operators.append(d.ComboBox2->itemText(i));
    // The order is part of the interface: Open takes the operator as a position counted from 1, so
    // 3 means Contendo and 4 means "=".
    const QStringList expected{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    QCOMPARE(operators, expected);

    const QVariant chosen = lookup(d, [&d] {
        QVERIFY(d.isVisible());
        QVERIFY(d.Query->isOpen());
        QCOMPARE(shownCodes(d), QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(d.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        QCOMPARE(d.ComboBox1->count(), 3);
        QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Descrição"));
        QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
        // In the word search style the focus starts in the search text, so the user can type at
        // once.
        QCOMPARE(d.focusWidget(), d.Word_Search);
        QVERIFY(d.Panel1->isVisible());
        QVERIFY(d.B_Localiza->isVisible());
        QVERIFY(d.Pesquisar1->isEnabled());
        QCOMPARE(d.DBGrid1->currentIndex().row(), 0);
    });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    // Nothing was chosen, so the fallback reject in lookup closed the dialog, and a rejected
    // lookup answers with an invalid variant.
    QVERIFY(!chosen.isValid());
    QVERIFY(!d.Query->isOpen());
    // Closing also closes the query, which leaves the grid's model without rows.
    QCOMPARE(d.DataSource1->rowCount(), 0);
}

// Each row gives the codes expected after one search. A list with exactly one code also means that
// the dialog must close by itself and return that code.
void tst_LookupDialog::search_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("op");
    QTest::addColumn<CaseOption>("option");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");

    const auto M = CaseOption::Maiusculas;
    const auto N = CaseOption::Minusculas;
    const auto I = CaseOption::Identico;
    // Descrição is field 2, Código field 1; operators 1 Iniciado, 2 Finalizado, 3 Contendo, 4 = ... 9 <>.
    QTest::newRow("Maiúsculas: câmara finds no Câmara nor CÂMARA") << 2 << 3 << M << "câmara" << QList<int>{};
    // The column is folded in full, but the typed text only in its unaccented letters. A typed
    // "câmara" would keep its small â and miss CÂMARA, so the accent has to be typed in the case
    // of the chosen option.
    QTest::newRow("Maiúsculas: CÂMARA finds every case") << 2 << 3 << M << "CÂMARA" << QList<int>{1, 2, 4, 6};
    QTest::newRow("Minúsculas: CÂMARA finds nothing") << 2 << 3 << N << "CÂMARA" << QList<int>{};
    QTest::newRow("Minúsculas: câmara finds every case") << 2 << 3 << N << "câmara" << QList<int>{1, 2, 4, 6};
    QTest::newRow("Idêntico: câmara") << 2 << 3 << I << "câmara" << QList<int>{4, 6};
    QTest::newRow("Idêntico: CÂMARA, one row") << 2 << 3 << I << "CÂMARA" << QList<int>{2};
    QTest::newRow("D'Ávila") << 2 << 3 << M << "D'Ávila" << QList<int>{3};
    QTest::newRow("Iniciado") << 2 << 1 << M << "câmara de" << QList<int>{};
    QTest::newRow("Iniciado, upper") << 2 << 1 << M << "CÂMARA DE" << QList<int>{2, 6};
    // There is no accent in the text, so folding it to "FRIA 1" is enough to match.
    QTest::newRow("Finalizado") << 2 << 2 << M << "fria 1" << QList<int>{1};
    // The value is quoted for a number column too: the condition ends in = '4'.
    QTest::newRow("=") << 1 << 4 << I << "4" << QList<int>{4};
    QTest::newRow("<") << 1 << 5 << I << "2" << QList<int>{1};
    QTest::newRow("<=") << 1 << 6 << I << "2" << QList<int>{1, 2};
    QTest::newRow(">") << 1 << 7 << I << "5" << QList<int>{6};
    QTest::newRow(">=") << 1 << 8 << I << "5" << QList<int>{5, 6};
    QTest::newRow("<>") << 1 << 9 << I << "3" << QList<int>{1, 2, 4, 5, 6};
    // Field 3 is null in the row with code 5. The LIKE '%%' does not match a null, so that row
    // drops out even though no text was typed.
    QTest::newRow("empty text matches every non-null") << 3 << 3 << M << "" << QList<int>{1, 2, 3, 4, 6};
    QTest::newRow("empty text, Iniciado") << 3 << 1 << M << "" << QList<int>{1, 2, 3, 4, 6};
    QTest::newRow("empty text, Finalizado") << 3 << 2 << M << "" << QList<int>{1, 2, 3, 4, 6};
}

void tst_LookupDialog::search()
{
    QFETCH(int, field);
    QFETCH(int, op);
    QFETCH(CaseOption, option);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);

    TF_PesquisaGlobal5 d;
    QRadioButton *radio = option == CaseOption::Maiusculas ? d.RadioMaiuscula
        : option == CaseOption::Minusculas                 ? d.RadioMinuscula
                                                           : d.RadioIdentico;
    // Taken inside the loop, because by the time lookup returns the dialog is closed in either
    // case.
    bool stayedOpen = false;
    const QVariant chosen = lookup(
        d,
        [&] {
            radio->setChecked(true);
            // Typed key by key, so the dialog's reaction to text changes is exercised as well.
            typeText(d.Word_Search, text);
            QCOMPARE(d.Word_Search->text(), text);
            QCOMPARE(d.B_Localiza->isEnabled(), !text.isEmpty());
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            stayedOpen = d.isVisible();
            // A single hit has already accepted the dialog and closed its query, so there are no
            // rows left to compare.
            if (!stayedOpen)
                return;
            QCOMPARE(shownCodes(d), found);
            // After a search started with Enter the focus moves to the grid, where the next Enter
            // confirms the first row.
            QCOMPARE(d.focusWidget(), d.DBGrid1);
            if (!found.isEmpty())
                QCOMPARE(d.DBGrid1->currentIndex().row(), 0);
            QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
        },
        kCamaras, 1, field, op);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    // One hit is taken as the answer without a further key. None or several leave the dialog open,
    // and the Escape above then ends it without a value.
    if (found.size() == 1) {
        QVERIFY(!stayedOpen);
        QCOMPARE(chosen.toInt(), found.first());
    } else {
        QVERIFY(stayedOpen);
        QVERIFY(!chosen.isValid());
    }
}

// The triggers share one search but differ in focus: only Enter in the search text moves it to the
// grid, the others leave it where it was.
void tst_LookupDialog::searchTriggers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focusToGrid");

    QTest::newRow("Enter in the search text") << "enter" << "câmara" << true;
    QTest::newRow("F3 in the search text") << "f3" << "câmara" << false;
    QTest::newRow("F3 in the grid") << "f3 grid" << "câmara" << false;
    QTest::newRow("B_Localiza") << "button" << "câmara" << false;
    QTest::newRow("menu item") << "menu" << "câmara" << false;
    // The button is disabled without a text, but F3 and Enter still search. Here that shows all
    // six rows, as no Descrição is null.
    QTest::newRow("F3 with an empty text") << "f3" << "" << false;
    QTest::newRow("Enter with an empty text") << "enter" << "" << true;
}

void tst_LookupDialog::searchTriggers()
{
    QFETCH(QString, trigger);
    QFETCH(QString, text);
    QFETCH(bool, focusToGrid);

    TF_PesquisaGlobal5 d;
    // With the default Maiúsculas the lower-case "câmara" would find nothing, and the searched and
    // the unsearched grid could not be told apart by codes 1, 2, 4 and 6.
    d.RadioMinuscula->setChecked(true);
    lookup(d, [&] {
        d.Word_Search->setText(text);
        QWidget *focusBefore = d.Word_Search;
        if (trigger == QLatin1String("enter")) {
            // The keypad's Enter, which Qt reports as a different key from the Return pressed in
            // search().
            QTest::keyClick(d.Word_Search, Qt::Key_Enter);
        } else if (trigger == QLatin1String("f3")) {
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
        } else if (trigger == QLatin1String("f3 grid")) {
            d.DBGrid1->setFocus();
            focusBefore = d.DBGrid1;
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        } else if (trigger == QLatin1String("menu")) {
            d.Pesquisar1->trigger();
        } else {
            QVERIFY(d.B_Localiza->isEnabled());
            QTest::mouseClick(d.B_Localiza, Qt::LeftButton);
        }
        QVERIFY(d.isVisible());
        QCOMPARE(shownCodes(d), (text.isEmpty() ? QList<int>{1, 2, 3, 4, 5, 6} : QList<int>{1, 2, 4, 6}));
        QCOMPARE(d.focusWidget(), focusToGrid ? d.DBGrid1 : focusBefore);
    });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
}

void tst_LookupDialog::confirmAndCancel_data()
{
    QTest::addColumn<pgStyle>("style");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariant>("expected");

    // Confirming and cancelling must work alike in both styles, with or without the search panel.
    for (pgStyle style : {pgWordSearch, pgSingle}) {
        const char *name = style == pgWordSearch ? "word search" : "single";
        QTest::addRow("%s: Enter in the grid", name) << style << "enter grid" << QVariant(3);
        QTest::addRow("%s: double click", name) << style << "double click" << QVariant(5);
        QTest::addRow("%s: B_OK", name) << style << "ok" << QVariant(3);
        QTest::addRow("%s: OK1", name) << style << "ok1" << QVariant(3);
        QTest::addRow("%s: Esc in the grid", name) << style << "esc grid" << QVariant();
        QTest::addRow("%s: B_Cancela", name) << style << "cancel" << QVariant();
        QTest::addRow("%s: window closed", name) << style << "close" << QVariant();
        // The grid shows a row with a null in the result field; confirming it answers like a
        // cancel.
        QTest::addRow("%s: a null value", name) << style << "null" << QVariant();
    }
    QTest::newRow("word search: Esc in the search text") << pgWordSearch << "esc text" << QVariant();
    // Enter in a combo box confirms the current row; it does not start a search.
    QTest::newRow("word search: Enter in a combo box") << pgWordSearch << "enter combo" << QVariant(3);
    QTest::newRow("word search: OK on an empty result") << pgWordSearch << "empty ok" << QVariant();
    QTest::newRow("single: F3 does not search") << pgSingle << "f3" << QVariant(3);
}

void tst_LookupDialog::confirmAndCancel()
{
    QFETCH(pgStyle, style);
    QFETCH(QString, action);
    QFETCH(QVariant, expected);

    TF_PesquisaGlobal5 d;
    // The third row is current before the action, so that OK is seen to take the current row.
    const int resultField = action == QLatin1String("null") ? 3 : 1;
    const QVariant chosen = lookup(
        d,
        [&] {
            QCOMPARE(d.Panel1->isVisible(), style == pgWordSearch);
            QCOMPARE(d.B_Localiza->isVisible(), style == pgWordSearch);
            QCOMPARE(d.Pesquisar1->isEnabled(), style == pgWordSearch);
            // Without the search panel the focus starts in the grid.
            QCOMPARE(d.focusWidget(), style == pgWordSearch ? static_cast<QWidget *>(d.Word_Search) : d.DBGrid1);
            // Index 2 is code 3, the value most actions expect. Index 4 is code 5, whose third
            // field is null.
            const int row = action == QLatin1String("null") ? 4 : 2;
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(row, 1));
            if (action == QLatin1String("enter grid")) {
                d.DBGrid1->setFocus();
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            } else if (action == QLatin1String("double click")) {
                const QPoint cell = d.DBGrid1->visualRect(d.DataSource1->index(4, 1)).center();
                // A user's double click begins with a single press, so both are sent. They land on
                // code 5 while code 3 is current, which proves that the clicked row is the one
                // returned.
                QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell);
            } else if (action == QLatin1String("ok") || action == QLatin1String("null")) {
                QTest::mouseClick(d.B_OK, Qt::LeftButton);
            } else if (action == QLatin1String("ok1")) {
                d.OK1->trigger();
            } else if (action == QLatin1String("esc grid")) {
                QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
            } else if (action == QLatin1String("esc text")) {
                QTest::keyClick(d.Word_Search, Qt::Key_Escape);
            } else if (action == QLatin1String("cancel")) {
                QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
            } else if (action == QLatin1String("close")) {
                d.close();
            } else if (action == QLatin1String("enter combo")) {
                d.ComboBox2->setFocus();
                QTest::keyClick(d.ComboBox2, Qt::Key_Return);
            } else if (action == QLatin1String("empty ok")) {
                // No description contains this text, so the search empties the grid and moves the
                // focus there. Enter then has no current row to take and must close the dialog
                // without a value.
                d.Word_Search->setText(QStringLiteral("nada assim"));
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
                QCOMPARE(d.DataSource1->rowCount(), 0);
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            } else if (action == QLatin1String("f3")) {
                // A text that a search would narrow to one row.
                d.Word_Search->setText(QStringLiteral("Túnel"));
                QTest::keyClick(d.DBGrid1, Qt::Key_F3);
                QCOMPARE(shownCodes(d), QList<int>({1, 2, 3, 4, 5, 6}));
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            }
            // The action itself has to close the dialog; the reject in lookup comes later and
            // would hide one that did not.
            QVERIFY(!d.isVisible());
        },
        kCamaras, resultField, 2, 3, style);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(chosen, expected);
    // Compared apart from the value, so that a null field has to come back as an invalid variant
    // and not as a valid one holding null.
    QCOMPARE(chosen.isValid(), expected.isValid());
    QVERIFY(!d.Query->isOpen());
}

// The statement selects ROWID, Descrição and Código in this order. The hidden ROWID still counts
// as field 1, while the combo box offers only the other two, so field 2 is its first entry.
void tst_LookupDialog::rowidHiddenButCounted_data()
{
    QTest::addColumn<int>("defaultField");
    QTest::addColumn<QString>("selectedColumn");

    QTest::newRow("DefaultField 2 is the first shown column") << 2 << "Descrição";
    QTest::newRow("DefaultField 3") << 3 << "Código";
    // A position that has no entry in the combo box selects nothing instead of falling back to
    // another column.
    QTest::newRow("DefaultField on the ROWID leaves no choice") << 1 << "";
    QTest::newRow("DefaultField beyond the columns") << 9 << "";
}

void tst_LookupDialog::rowidHiddenButCounted()
{
    QFETCH(int, defaultField);
    QFETCH(QString, selectedColumn);

    const QString sql = QStringLiteral(
        "SELECT ROWID, c.descricao \"Descrição\", c.id_camara \"Código\" FROM torvi_mat.camara c");
    Query expected;
    // Fetches the row's ROWID by a query of its own, to compare with what the dialog returns from
    // a column the user cannot see.
    expected.setSql(QStringLiteral("SELECT ROWID RID FROM torvi_mat.camara WHERE id_camara = 6"));
    expected.open();
    const QVariant rowid = expected.field(QStringLiteral("RID")).value();
    QVERIFY(!rowid.isNull());

    TF_PesquisaGlobal5 d;
    const QVariant chosen = lookup(
        d,
        [&] {
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QVERIFY(!d.DBGrid1->isColumnHidden(1));
            // The current cell starts in the first visible column.
            QCOMPARE(d.DBGrid1->currentIndex().column(), 1);
            QStringList offered;
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                offered.append(d.ComboBox1->itemText(i));
            QCOMPARE(offered, QStringList({"Descrição", "Código"}));
            QCOMPARE(d.ComboBox1->currentText(), selectedColumn);
            // Two of the data rows leave no column selected, so Descrição is chosen here before
            // searching.
            d.ComboBox1->setCurrentIndex(0);
            // Hidden again after every opening.
            typeText(d.Word_Search, QStringLiteral("fri"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            // The text becomes '%FRI%', which matches the chambers 1 and 6.
            QCOMPARE(d.DataSource1->rowCount(), 2);
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            clickTitle(d, 2);
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QCOMPARE(shownCodes(d, 2), QList<int>({1, 6}));
            // The second of the rows 1 and 6 is code 6, the one whose ROWID was fetched above.
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(1, 1));
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        sql, 1, defaultField, 3, pgWordSearch, QString());
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(chosen, rowid);
}

void tst_LookupDialog::resortAndSearchKeepEachOther()
{
    // Titles with a blank and accents only work in an ORDER BY or a condition when they are quoted
    // as identifiers.
    const QString sql = QStringLiteral(
        "SELECT c.id_camara \"Número Câmara\", c.sigla \"Sigla\", c.descricao \"Descrição\" FROM torvi_mat.camara c");
    TF_PesquisaGlobal5 d;
    d.RadioIdentico->setChecked(true);
    lookup(
        d,
        [&] {
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Número Câmara"));
            // Each click below replaces the ordering and each search the condition; neither may
            // lose the other.
            clickTitle(d, 1);
            // The chamber without a sigla last: NULLs sort last ascending, as on the server.
            QCOMPARE(shownTexts(d, 1), QStringList({"ANT", "CC", "CF1", "CR", "TDA", ""}));

            d.Word_Search->setText(QStringLiteral("5"));
            // Position 8 counted from 0 is the ninth operator. The search excludes code 5, the
            // chamber without a sigla.
            d.ComboBox2->setCurrentIndex(8); // <>
            QTest::keyClick(d.Word_Search, Qt::Key_F3);
            // The rows are still sorted by Sigla, now without the empty one, so the search kept
            // the ordering.
            QCOMPARE(shownTexts(d, 1), QStringList({"ANT", "CC", "CF1", "CR", "TDA"}));

            // Binary order, as the server's default.
            clickTitle(d, 2);
            // Upper-case letters come before lower-case ones, which puts code 2 (CÂMARA) ahead of
            // code 1 (Câmara). Code 5 is still missing, so the re-sort kept the condition.
            QCOMPARE(shownCodes(d), QList<int>({4, 2, 1, 3, 6}));
            // A second click on the same title sorts ascending again; it does not reverse the
            // order.
            clickTitle(d, 2);
            QCOMPARE(shownCodes(d), QList<int>({4, 2, 1, 3, 6}));

            clickTitle(d, 0);
            QCOMPARE(shownCodes(d), QList<int>({1, 2, 3, 4, 6}));
        },
        sql, 1, 1, 4, pgWordSearch, QString());
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QVERIFY(m_errors.isEmpty());
}

// Each row makes a statement fail while the dialog is up, then repairs the cause and searches
// again in the same dialog.
void tst_LookupDialog::rejectedStatementLeavesTheDialogUsable_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("search without an operator") << "no operator";
    QTest::newRow("search on a table gone") << "table gone";
    QTest::newRow("re-sort on a table gone") << "table gone, title";
}

void tst_LookupDialog::rejectedStatementLeavesTheDialogUsable()
{
    QFETCH(QString, failure);

    TF_PesquisaGlobal5 d;
    // Position 0 selects no operator, so the search has none to build its condition with.
    const int defaultOperator = failure == QLatin1String("no operator") ? 0 : 3;
    const QVariant chosen = lookup(
        d,
        [&] {
            d.Word_Search->setText(QStringLiteral("ANTE"));
            // Dropped after Open has shown its rows, so the next statement is the first to fail.
            if (failure != QLatin1String("no operator"))
                Camaras::run(QStringLiteral("DROP TABLE torvi_mat.camara"));
            if (failure == QLatin1String("table gone, title"))
                clickTitle(d, 1);
            else
                QTest::keyClick(d.Word_Search, Qt::Key_Return);

            // The exception reaches the handler once and does not break the modal loop.
            QCOMPARE(m_errors.size(), 1);
            QVERIFY(!m_errors.first().isEmpty());
            QVERIFY(d.isVisible());
            QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
            QCOMPARE(d.DataSource1->rowCount(), 0);
            QVERIFY(!d.Query->isOpen());
            // A failed search does not move the focus to the grid as a successful Enter would, so
            // the user can correct the text at once.
            QCOMPARE(d.focusWidget(), failure == QLatin1String("table gone, title") ? static_cast<QWidget *>(d.DBGrid1)
                                                                                    : d.Word_Search);

            // Removes the cause: index 2 is Contendo, and creating the chambers anew brings the
            // dropped table back.
            if (failure == QLatin1String("no operator"))
                d.ComboBox2->setCurrentIndex(2);
            else
                createCamaras();
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        },
        kCamaras, 1, 2, defaultOperator);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    // "ANTE" matches only code 4, so the repeated search closes the dialog with it.
    QCOMPARE(chosen.toInt(), 4);
    // Still the one error from before; the repeated search added none.
    QCOMPARE(m_errors.size(), 1);
}

void tst_LookupDialog::openFailsBeforeShowing()
{
    TF_PesquisaGlobal5 d;
    bool fired = false;
    bool visibleWhenFired = false;
    // Open throws before it starts a modal loop, so this timer stays pending until processEvents
    // runs it. Had the dialog been shown, the timer would have fired inside the loop, seen it
    // visible and closed it.
    QTimer::singleShot(0, &d, [&] {
        fired = true;
        visibleWhenFired = d.isVisible();
        d.reject();
    });
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             d.Open(QStringLiteral("SELECT x FROM torvi_mat.nao_existe"), 1, 1, 1, pgWordSearch,
                                    QString()));
    // The failed Open leaves neither an open query nor rows behind.
    QVERIFY(!d.Query->isOpen());
    QCOMPARE(d.DataSource1->rowCount(), 0);
    QCoreApplication::processEvents();
    QVERIFY(fired);
    QVERIFY(!visibleWhenFired);
    QVERIFY(m_errors.isEmpty()); // the caller's handler reports it, not the dialog
}

void tst_LookupDialog::searchTextStaysData_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // A row name is a C string and would end at the first NUL, so that character is spelled out in
    // the name. The typed text itself keeps it.
    for (const auto &[typed, stored] : Camaras::hostileTexts())
        QTest::newRow(qPrintable(QString(typed).replace(QChar(u'\0'), QStringLiteral("<NUL>")))) << typed << stored;
}

void tst_LookupDialog::searchTextStaysData()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    // The row holding exactly the stored text is the only one an "=" can find.
    Camaras::insert(99, stored.isEmpty() ? QStringLiteral("-") : stored, QStringLiteral("X"));
    // Counted after the insert and compared at the end, so a typed text that added or removed rows
    // would be noticed.
    const int rows = Camaras::count();

    TF_PesquisaGlobal5 d;
    // Idêntico folds neither side, and operator 4 is "=", so only an exact match counts.
    d.RadioIdentico->setChecked(true);
    bool stayedOpen = false;
    const QVariant chosen = lookup(
        d,
        [&] {
            d.Word_Search->setText(typed);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            stayedOpen = d.isVisible();
            // The dialog stays open only where no row matched; a single match has closed it.
            if (stayedOpen)
                QCOMPARE(d.DataSource1->rowCount(), 0);
        },
        kCamaras, 1, 2, 4);
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(Camaras::count(), rows);
    // A text of which nothing is left searches for an empty value. The row was stored as "-" in
    // that case, so nothing matches and lookup has to close the dialog.
    if (stored.isEmpty()) {
        QVERIFY(stayedOpen); // nothing stored is empty
    } else {
        QVERIFY(!stayedOpen);
        QCOMPARE(chosen.toInt(), 99);
    }
}

// Runs two lookups on one dialog. The search text and the case option carry over, whereas the
// condition, the ordering and both combo boxes start afresh from the arguments of Open.
void tst_LookupDialog::whatSurvivesBetweenLookups()
{
    TF_PesquisaGlobal5 d;
    lookup(d, [&] {
        d.RadioMinuscula->setChecked(true);
        typeText(d.Word_Search, QStringLiteral("câm"));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        clickTitle(d, 1);
        QCOMPARE(d.DataSource1->rowCount(), 4);
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda

    const QVariant chosen = lookup(
        d,
        [&] {
            // Neither the earlier search nor its ordering: every row, in the table's order.
            QCOMPARE(shownCodes(d), QList<int>({1, 2, 3, 4, 5, 6}));
            QCOMPARE(d.Word_Search->text(), QStringLiteral("câm"));
            // The kept text is selected in full, so it can be searched again or typed over.
            QCOMPARE(d.Word_Search->selectedText(), QStringLiteral("câm"));
            QCOMPARE(d.focusWidget(), d.Word_Search);
            QVERIFY(d.B_Localiza->isEnabled());
            QVERIFY(d.RadioMinuscula->isChecked());
            // Field 3 and operator 1 from this call, as positions counted from 0. The first lookup
            // had used field 2 and operator 3.
            QCOMPARE(d.ComboBox1->currentIndex(), 2);
            QCOMPARE(d.ComboBox2->currentIndex(), 0);
            // Typing replaces the selected text.
            typeText(d.Word_Search, QStringLiteral("ante"));
            QCOMPARE(d.Word_Search->text(), QStringLiteral("ante"));
            // Back to Descrição. With Iniciado and the kept Minúsculas the pattern is 'ante%',
            // which only code 4 matches, so the dialog closes with it.
            d.ComboBox1->setCurrentIndex(1);
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
        },
        kCamaras, 1, 3, 1, pgWordSearch, QString());
    if (QTest::currentTestFailed())
        return; // an assertion inside the dialog's loop only left the lambda
    QCOMPARE(chosen.toInt(), 4);
}

QTEST_MAIN(tst_LookupDialog)
#include "tst_lookupdialog.moc"
