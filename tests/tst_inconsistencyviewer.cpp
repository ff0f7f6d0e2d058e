// The accounting-inconsistency viewer on the embedded ERP database: its list and
// count, its report printed to PDF and read back with poppler, and the error
// dialog's accounting branch from the server's error to the emptied table.
#include "errors/tf_erro.h"
#include "errors/tf_processarcontabilizacaoinconsistencia.h"
#include "sql/errors.h"
#include "platform/eventguard.h"
#include "platform/gridview.h"
#include "sql/query.h"
#include "sql/querymodel.h"
#include "platform/standarddialogs.h"
#include "support/erptestdatabase.h"
#include "support/modalcloser.h"

#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace Platform;

namespace {

// Mirrors one record of torvi_fis.inconsistencia_contabilizacao. The tests fill it by position in
// braces, so the field order is part of its contract: swapping two of the QString fields would
// still compile and put texts into the wrong columns.
struct Inconsistency
{
    int empresa;
    QDate data;
    int chave;
    QString especie;
    QString documento;
    QString descricao;
};

// Runs a poppler tool; its standard output.
QByteArray poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished also returns false when the tool could not be started, so a missing program,
    // a run over 60 seconds, a crash and a non-zero exit all end here. qFatal aborts the whole
    // test program, since a function that returns a value cannot use QVERIFY.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed (scripts/setup installs poppler-utils): %s", qPrintable(tool),
               qPrintable(process.errorString() + QString::fromUtf8(process.readAllStandardError())));
    return process.readAllStandardOutput();
}

// The words of a description of n characters, each one numbered so its order shows.
QString numberedWords(int length)
{
    QString text;
    // Each word with its space takes 11 characters, so the loop overshoots and left() cuts back.
    // For 20 it builds "palavra001 palavra002 " (22 characters) and keeps "palavra001 palavra00":
    // the last word can be partial. When the cut falls just after a space, trimmed() makes the
    // result one character shorter than asked.
    for (int i = 1; text.size() < length; ++i)
        text += QStringLiteral("palavra%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return text.left(length).trimmed();
}

} // namespace

// Drives the viewer as an operator would, by clicking its print button, and judges the result from
// the grid, from PDFs read back with poppler and from the modal windows that appear. Around each
// test or data row, init builds a new database, session company and scripted dialogs, and cleanup
// takes them down. Modal windows block the click that opens them, so their checks are armed
// beforehand with whenShown and their findings compared after the click returns. Only the output
// folder lives through the whole run.
class tst_InconsistencyViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listShowsRowsInDateThenKindOrder();
    void footerCountsWithThousandsSeparator();
    void headerNamesCompanyOrAll_data();
    void headerNamesCompanyOrAll();
    void reportToPdf_data();
    void reportToPdf();
    void reportLinesStayInsideTheMargins();
    void pageNumbersPrintWhole();
    void chosenOutputStaysForTheNextPrint();
    void printDialogPrintsToPdfWithoutAPrinter();
    void previewIsOneClickAway();
    void printingFailureReachesTheErrorDialogOverTheScreen();
    void accountingBranchEndToEnd();

private:
    void insert(const QList<Inconsistency> &rows);
    static void bind(Query &q, const Inconsistency &r);
    void setCompany(int company);
    QString printToPdf(TF_ProcessarContabilizacaoInconsistencia &viewer);
    // Runs check on the next modal window shown, once.
    void whenShown(std::function<void(QWidget *)> check);
    int scalar(const QString &sql);

    // Replaced by init for each test, so the row counts and the emptied table can be compared with
    // exact numbers.
    std::unique_ptr<ErpTestDatabase> m_db;
    // Borrowed: init moves the owning pointer into StandardDialogs. The tests that install nullptr
    // themselves make no use of it, or of printToPdf, afterwards.
    ScriptedDialogs *m_dialogs = nullptr;
    // Shared by the tests of one run, so file names must not collide: printToPdf takes a new UUID
    // each time, and each fixed name belongs to a single test.
    QTemporaryDir m_out;
};

void tst_InconsistencyViewer::initTestCase()
{
    // The process format the library sets at load.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A failed check in initTestCase stops Qt Test before the first test function runs.
    QVERIFY(m_out.isValid());
}

void tst_InconsistencyViewer::init()
{
    // The database comes first because insertPlant and setCompany work on it. Company 1 is the
    // starting point of each test; headerNamesCompanyOrAll replaces it.
    m_db = std::make_unique<ErpTestDatabase>();
    m_db->insertPlant();
    setCompany(1);
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move, as the unique_ptr is empty after it.
    m_dialogs = dialogs.get();
    StandardDialogs::install(std::move(dialogs));
}

void tst_InconsistencyViewer::cleanup()
{
    // The handler goes first because the ones set in these tests dereference F_Erro, which is
    // deleted below.
    EventGuard::resetHandler();
    StandardDialogs::install(nullptr);
    m_dialogs = nullptr;
    // exchange clears the global before the delete runs, so nothing can reach a half-destroyed
    // dialog through F_Erro. In tests that created none, this deletes a null pointer, which does
    // nothing.
    delete std::exchange(F_Erro, nullptr);
    // Last, once the dialogs and the error window are gone.
    m_db.reset();
}

void tst_InconsistencyViewer::setCompany(int company)
{
    // The company is state of the database session, not an argument to the viewer. It has to be
    // set before the viewer is built, since the viewer already holds the company's name before
    // reopen is called.
    Query q;
    q.setSql(QStringLiteral("BEGIN torvi.pkg_torvi.set_empresa(:empresa); END;"));
    q.setInteger(QStringLiteral("empresa"), company);
    q.exec();
}

void tst_InconsistencyViewer::insert(const QList<Inconsistency> &rows)
{
    // One transaction spans the whole list, so the rows become permanent together at commit() and
    // not one by one. This matters most for the tests that insert hundreds of rows.
    TransactionGuard guard(*m_db->connection);
    Query q;
    q.setSql(QStringLiteral("INSERT INTO torvi_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
                            "documento, descricao_erro) VALUES (:empresa, :data, :chave, :especie, :documento, :descricao)"));
    // The statement is prepared once and its parameters are replaced on each turn, so bind must
    // set all six or a value of the preceding row would be sent again.
    for (const Inconsistency &r : rows) {
        bind(q, r);
        q.exec();
    }
    guard.commit();
}

void tst_InconsistencyViewer::bind(Query &q, const Inconsistency &r)
{
    // The names here must match the placeholders of both statements that use this function: the
    // INSERT in insert() and the procedure call in accountingBranchEndToEnd.
    q.setInteger(QStringLiteral("empresa"), r.empresa);
    // The date goes in as the first moment of its day, so rows of one day compare equal on date
    // and the kind decides their order.
    q.setDateTime(QStringLiteral("data"), r.data.startOfDay());
    q.setInteger(QStringLiteral("chave"), r.chave);
    q.setText(QStringLiteral("especie"), r.especie);
    q.setText(QStringLiteral("documento"), r.documento);
    q.setText(QStringLiteral("descricao"), r.descricao);
}

int tst_InconsistencyViewer::scalar(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    // Reads the first column of the first row and narrows it to int, so it suits statements that
    // return a row whatever the data, such as count(*).
    return int(q.field(0).asInteger());
}

void tst_InconsistencyViewer::whenShown(std::function<void(QWidget *)> check)
{
    // Call it before the action that opens the window, since that action does not return until the
    // window closes. For the same reason the callbacks may capture the caller's locals by
    // reference: they run while the caller is still blocked.
    whenModalShown(this, std::move(check));
}

QString tst_InconsistencyViewer::printToPdf(TF_ProcessarContabilizacaoInconsistencia &viewer)
{
    const QString pdf = m_out.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    // The answer must be in place before the click, which asks for it on the way. The click runs
    // the print to its end, so callers can read the file as soon as they have its path.
    m_dialogs->answerPrint(pdf);
    viewer.B_Imprime->click();
    return pdf;
}

void tst_InconsistencyViewer::listShowsRowsInDateThenKindOrder()
{
    const QString longText = numberedWords(600);
    // Inserted in the reverse of the expected order, so insertion order cannot pass for sorting.
    // Two rows share 2 March, where "Boleto" precedes "Recibo"; the row of 5 March comes last.
    // Company 2's row is expected too, although the session is set to company 1.
    insert({{1, QDate(2026, 3, 5), 3, QStringLiteral("NF-e"), QStringLiteral("C"), QStringLiteral("terceira")},
            {1, QDate(2026, 3, 2), 1, QStringLiteral("Recibo"), QStringLiteral("B"), longText},
            {2, QDate(2026, 3, 2), 2, QStringLiteral("Boleto"), QStringLiteral("A"), QStringLiteral("primeira")}});
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    QCOMPARE(viewer.B_Imprime->text(), QStringLiteral("&Imprime"));
    QCOMPARE(viewer.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    // Attached before the model is read; it checks that the model's indexes, counts and parents
    // agree, and reports a breach as a failure of this test.
    QAbstractItemModelTester tester(viewer.DS_Inconsistencia, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QueryModel *model = viewer.DS_Inconsistencia;
    QCOMPARE(model->rowCount(), 3);
    QStringList documents;
    for (int r = 0; r < model->rowCount(); ++r)
        documents.append(model->value(r, QStringLiteral("DOCUMENTO")).toString());
    QCOMPARE(documents, (QStringList{"A", "B", "C"}));

    // The six columns with their titles, centred; the whole text stays out of the grid.
    QTableView *table = viewer.cxGrid1->table();
    QStringList shown;
    // The titles come from the model in its column order, with the table asked only which columns
    // are hidden. An additional column left visible would therefore fail the comparison below.
    for (int c = 0; c < model->columnCount(); ++c)
        if (!table->isColumnHidden(c))
            shown.append(model->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(shown, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    QCOMPARE(table->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QCOMPARE(table->columnWidth(model->columnOf(QStringLiteral("ESPECIE"))), 126);
    // Row 1 is document B, the one with the 600-character text, of which the grid shows the first
    // 250 characters.
    const QModelIndex description = model->index(1, model->columnOf(QStringLiteral("DESCRICAO")));
    QCOMPARE(description.data().toString(), longText.left(250));
    // data() without a role returns the displayed text, so this checks the day/month/year format
    // and not the stored date.
    QCOMPARE(model->index(0, model->columnOf(QStringLiteral("DATA"))).data().toString(), QStringLiteral("02/03/2026"));
}

void tst_InconsistencyViewer::footerCountsWithThousandsSeparator()
{
    QList<Inconsistency> rows;
    // A separator needs at least four digits, hence 1234 rows; the remainder spreads them over 30
    // days from 1 January.
    for (int i = 0; i < 1234; ++i)
        rows.append({1, QDate(2026, 1, 1).addDays(i % 30), i, QStringLiteral("NF"), QString::number(i), QStringLiteral("x")});
    insert(rows);
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    QCOMPARE(viewer.cxGrid1DBTableView1Footer->text(), QStringLiteral("Total:1.234"));
}

void tst_InconsistencyViewer::headerNamesCompanyOrAll_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<QString>("name");
    QTest::newRow("a company: its name in capitals") << 1 << "FRIGORÍFICO UM";
    QTest::newRow("company 0: every company") << 0 << "<Todas>";
}

void tst_InconsistencyViewer::headerNamesCompanyOrAll()
{
    QFETCH(int, company);
    QFETCH(QString, name);
    // Replaces the company chosen by init, before the viewer is constructed.
    setCompany(company);
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")}});
    TF_ProcessarContabilizacaoInconsistencia viewer;
    QCOMPARE(viewer.sEmpresaContabil, name);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The period starts and ends today when nobody has set another, so both halves are the same
    // date.
    QCOMPARE(viewer.sPeriodoContabil, today + QStringLiteral(" a ") + today);

    // The "-" sends pdftotext's result to standard output, where poppler() collects it. Name and
    // period are thus checked twice: in the viewer's fields and in the printed header.
    const QString text = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {printToPdf(viewer), QStringLiteral("-")}));
    QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY2(text.contains(viewer.sPeriodoContabil), qPrintable(text));
}

void tst_InconsistencyViewer::reportToPdf_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("descriptionLength");
    QTest::addColumn<bool>("severalPages");
    // The lengths reach reportToPdf's loop, which subtracts 20 from them for each row but the
    // first, so the multi-row case needs well over 20 characters.
    QTest::newRow("one row") << 1 << 20 << false;
    QTest::newRow("60 rows over several pages") << 60 << 120 << true;
    QTest::newRow("a 600-character description") << 1 << 600 << false;
}

void tst_InconsistencyViewer::reportToPdf()
{
    QFETCH(int, rowCount);
    QFETCH(int, descriptionLength);
    QFETCH(bool, severalPages);

    // Inserted out of order: dates from the last back, kinds from Z to A within a date.
    QList<Inconsistency> rows;
    // With 60 rows, i = 0 to 3 fall on day 14 with kinds Z, Y, X, W, and i = 4 starts day 13 at Z
    // again. Each date and kind pair occurs once, so neither the database nor the sort below meets
    // a tie. The sorted order is the exact reverse: DOC0059 first, DOC0000 last.
    for (int i = 0; i < rowCount; ++i) {
        const int day = (rowCount - 1 - i) / 4;
        const QChar kind = QChar(u'Z' - (i % 4));
        // Row 0 gets key 1000 and nothing but numbered words; the search for the whole description
        // finds it again by that key. The others begin with "Conta 12 sem saldo. ", 20 characters
        // for a two-digit i, which the subtraction makes up for.
        rows.append({1, QDate(2026, 3, 1).addDays(day), 1000 + i, QStringLiteral("Espécie %1").arg(kind),
                     QStringLiteral("DOC%1").arg(i, 4, 10, QLatin1Char('0')),
                     i == 0 ? numberedWords(descriptionLength)
                            : QStringLiteral("Conta %1 sem saldo. ").arg(i) + numberedWords(descriptionLength - 20)});
    }
    insert(rows);
    std::sort(rows.begin(), rows.end(), [](const Inconsistency &a, const Inconsistency &b) {
        return std::tie(a.data, a.especie) < std::tie(b.data, b.especie);
    });

    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    const QString pdf = printToPdf(viewer);
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    // Shows that the print went through the dialog and not straight to a printer or file.
    QCOMPARE(m_dialogs->shown().constLast().kind, ScriptedDialogs::Shown::Kind::Print);

    // -layout keeps text that shares a printed line on one output line, which the check of the
    // headings below relies on.
    const QString text = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf,
                                                                                 QStringLiteral("-")}));
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page. It has to go, or a one-page report would count as two.
    QStringList pages = text.split(u'\f');
    if (pages.constLast().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY2(severalPages ? pages.size() > 1 : pages.size() == 1, qPrintable(QString::number(pages.size())));

    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString &page = pages.at(p);
        // What must repeat on each page and not just on the first: title, company, period, footer
        // text and issue label.
        for (const char *expected : {"Relação Inconsistências Contabilização", "Empresa:", "Período:",
                                     "Torvi - Sistemas Corporativos - RB", "Emissão:"}) {
            // expected and page go in through one arg() call, so a percent sign in the page's text
            // is not taken for another place marker.
            QVERIFY2(page.contains(QString::fromUtf8(expected)),
                     qPrintable(QStringLiteral("page %1 lacks %2:\n%3").arg(p + 1).arg(expected, page)));
        }
        // The column headings stand alone on their own line, each of them, in order.
        const QStringList headings{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
        const QStringList lines = page.split(u'\n');
        // The gaps between headings vary with the layout, so the line is compared word by word
        // with empty parts dropped. Any extra word on the line makes it unequal.
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&](const QString &line) { return line.split(u' ', Qt::SkipEmptyParts) == headings; }),
                 qPrintable(QStringLiteral("page %1 lacks the headings line:\n%2").arg(p + 1).arg(page)));
        QVERIFY2(page.contains(today), qPrintable(page));
        // The end-of-line anchor makes the number match whole: on page 1, "Pag.: 1" passes and
        // "Pag.: 12" does not.
        const QRegularExpression number(QStringLiteral("Pag\\.:\\s*%1\\s*$").arg(p + 1),
                                        QRegularExpression::MultilineOption);
        QVERIFY2(number.match(page).hasMatch(), qPrintable(page));
    }

    // Every row, in date-then-kind order.
    qsizetype at = 0;
    // Each search starts where the preceding match ended, so a document that is printed, but too
    // early, counts as missing.
    for (const Inconsistency &r : std::as_const(rows)) {
        const qsizetype found = text.indexOf(r.documento, at);
        QVERIFY2(found >= 0, qPrintable(r.documento + QStringLiteral(" missing or out of order")));
        at = found + r.documento.size();
    }

    // The whole description, word after word, none broken.
    at = 0;
    const Inconsistency &described =
        *std::find_if(rows.cbegin(), rows.cend(), [](const Inconsistency &r) { return r.chave == 1000; });
    // A word split across two lines would not be found as a whole, so this also checks that
    // wrapping happens between words.
    for (const QString &word : described.descricao.split(u' ')) {
        const qsizetype found = text.indexOf(word, at);
        QVERIFY2(found >= 0, qPrintable(word + QStringLiteral(" missing or out of order")));
        at = found + word.size();
    }
}

void tst_InconsistencyViewer::reportLinesStayInsideTheMargins()
{
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")}});
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    const QString pdf = printToPdf(viewer);
    const int dpi = 72;
    const QString prefix = m_out.filePath(QStringLiteral("page"));
    // -singlefile makes pdftoppm write exactly prefix.png, without a page number in the name; the
    // load below depends on that.
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    const QImage image(prefix + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const double perMm = dpi / 25.4;
    // At 72 dpi an A4 page is about 595 by 842 pixels, or 2.83 pixels per millimetre. Checking the
    // size first makes the pixel positions below meaningful.
    QCOMPARE(qRound(image.width() / perMm), 210);
    QCOMPARE(qRound(image.height() / perMm), 297);

    // Every mark inside the margins (a pixel of tolerance for antialiasing), and
    // the header's three lines and the footer's one, each nearly the width between them.
    const int left = int(6.35 * perMm) - 1;
    const int right = image.width() - int(6.35 * perMm) + 1;
    const int top = int(6.35 * perMm) - 1;
    const int bottom = image.height() - int(19.05 * perMm) + 1;
    QList<int> lineRows;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Greys lighter than 160 count as paper, so the faint edge of an antialiased stroke is
            // not a mark.
            if (qGray(image.pixel(x, y)) > 160)
                continue;
            ++dark;
            QVERIFY2(x >= left && x <= right && y >= top && y <= bottom,
                     qPrintable(QStringLiteral("mark at %1,%2 outside the margins").arg(x).arg(y)));
        }
        // 190 mm is about 539 dark pixels in one row, more than a row of text reaches. The second
        // condition counts a line that covers two neighbouring pixel rows, say 100 and 101, once.
        if (dark > 190 * perMm && (lineRows.isEmpty() || y - lineRows.constLast() > 1))
            lineRows.append(y);
    }
    QCOMPARE(lineRows.size(), 4);
    QVERIFY(lineRows.constLast() > bottom - 6 * perMm); // the footer's line at the foot of the page
}

void tst_InconsistencyViewer::pageNumbersPrintWhole()
{
    // 61 one-line rows fill a page: eleven pages, the last two numbered with two digits.
    QList<Inconsistency> rows;
    // Ten full pages take 610 rows and the last 10 rows make the eleventh. Should the row height
    // or the margins change, 620 has to be worked out again.
    for (int i = 0; i < 620; ++i)
        rows.append({1, QDate(2026, 3, 1).addDays(i / 50), i, QStringLiteral("NF"), QString::number(i), QStringLiteral("x")});
    insert(rows);
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    const QString pdf = printToPdf(viewer);
    const QString text = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    // One form feed per page, so the count is the number of pages.
    QCOMPARE(text.count(u'\f'), 11);

    // Read from the page image: a number clipped to its box still reads whole as text.
    const int dpi = 300;
    const double perMm = dpi / 25.4;
    // Font metrics depend on the resolution of their device. A one-pixel image declared as 300 dpi
    // gives the width of 9-point text, 37.5 pixels high, in the same pixels as the rendered page.
    QImage metricsDevice(1, 1, QImage::Format_RGB32);
    metricsDevice.setDotsPerMeterX(qRound(dpi / 0.0254));
    metricsDevice.setDotsPerMeterY(qRound(dpi / 0.0254));
    QFont footer(QStringLiteral("Arial"));
    footer.setPointSizeF(9);
    const QFontMetricsF metrics(footer, &metricsDevice);
    // Below the footer line: the number's box ends 196.9 mm right of the left margin, "Pag.:" before 194 mm.
    const double boxRight = 6.35 + 196.9;
    // Both sides of the step from one digit to two, plus the first and last pages.
    for (int page : {1, 9, 10, 11}) {
        const QString prefix = m_out.filePath(QStringLiteral("pagina%1").arg(page));
        poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page),
                                             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
        const QImage image(prefix + QStringLiteral(".png"));
        QVERIFY(!image.isNull());
        // Starting values that the first dark pixel replaces; inkRight is still -1 when the area
        // is blank, which the first check after the scan reports.
        int inkLeft = image.width();
        int inkRight = -1;
        // The scan is confined to the strip that holds the page number, so no other text on the
        // page can widen the measured ink.
        for (int y = int(273.4 * perMm); y < int(278.5 * perMm); ++y) {
            for (int x = int(194.0 * perMm); x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        // Both end pixels count, hence the + 1: ink from 2390 to 2400 is 11 pixels, or 0.93 mm.
        const double inkMm = (inkRight - inkLeft + 1) / perMm;
        // tightBoundingRect measures the drawn shape without the blank space around it, which is
        // what the pixel scan sees. The 0.4 mm allowed below is about 5 pixels.
        const double expectedMm = metrics.tightBoundingRect(QString::number(page)).width() / perMm;
        QVERIFY2(inkRight >= 0, qPrintable(QStringLiteral("page %1: no number").arg(page)));
        QVERIFY2(std::abs(inkMm - expectedMm) < 0.4,
                 qPrintable(QStringLiteral("page %1: number %2 mm wide, \"%1\" is %3 mm").arg(page).arg(inkMm).arg(expectedMm)));
        // Right-aligned, it grows to the left of its box.
        QVERIFY2(std::abs(inkRight / perMm - boxRight) < 0.6,
                 qPrintable(QStringLiteral("page %1: number ends at %2 mm").arg(page).arg(inkRight / perMm)));
    }
}

void tst_InconsistencyViewer::chosenOutputStaysForTheNextPrint()
{
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")}});
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    const QString pdf = printToPdf(viewer);
    // Deleting the file is what gives the next check its meaning: if it exists again at the same
    // path, the viewer has kept the chosen output.
    QVERIFY(QFile::remove(pdf));
    m_dialogs->answerPrint(QString()); // the operator confirms what the dialog offers
    viewer.B_Imprime->click();
    QVERIFY(QFileInfo::exists(pdf));
    m_dialogs->answerPrint(std::nullopt); // cancelled: nothing printed
    // Also asserts that the second print left a file; after this, a cancelled print must not bring
    // it back.
    QVERIFY(QFile::remove(pdf));
    viewer.B_Imprime->click();
    QVERIFY(!QFileInfo::exists(pdf));
    // The cancelled dialog counts as well: each of the three clicks asked the operator.
    QCOMPARE(m_dialogs->shown().size(), 3);
}

void tst_InconsistencyViewer::printDialogPrintsToPdfWithoutAPrinter()
{
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("DOC-REAL"), QStringLiteral("x")}});
    StandardDialogs::install(nullptr); // Qt's own print dialog
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    const QString pdf = m_out.filePath(QStringLiteral("dialogo.pdf"));
    bool offeredFile = false;
    whenShown([&](QWidget *w) {
        auto *dialog = qobject_cast<QPrintDialog *>(w);
        QVERIFY(dialog);
        // Without a printer the dialog offers a PDF file: the operator names it and prints.
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        // Recorded here and checked after the click has returned, because a failed QVERIFY inside
        // the lambda leaves only the lambda and not the test.
        offeredFile = file && file->isEnabled();
        if (file)
            file->setText(pdf);
        dialog->accept();
    });
    viewer.B_Imprime->click();
    QVERIFY(offeredFile);
    const QString text = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("DOC-REAL")), qPrintable(text));
}

void tst_InconsistencyViewer::previewIsOneClickAway()
{
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")}});
    StandardDialogs::install(nullptr);
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    // Stays -1 if no preview window with pages appears, so the final comparison fails in that case
    // too.
    int previewPages = -1;
    // Two windows in a row: the first callback receives the print dialog and arms the second
    // before clicking "preview", as that click blocks until the preview is closed.
    whenShown([&](QWidget *w) {
        auto *preview = w->findChild<QPushButton *>(QStringLiteral("preview"));
        QVERIFY(preview);
        whenShown([&](QWidget *shown) {
            if (auto *pages = shown->findChild<QPrintPreviewWidget *>())
                previewPages = pages->pageCount();
            shown->close();
        });
        preview->click();
    });
    viewer.B_Imprime->click();
    QCOMPARE(previewPages, 1);
}

void tst_InconsistencyViewer::printingFailureReachesTheErrorDialogOverTheScreen()
{
    insert({{1, QDate(2026, 3, 2), 1, QStringLiteral("NF"), QStringLiteral("1"), QStringLiteral("x")}});
    F_Erro = new TF_Erro;
    // The handler uses the global F_Erro, so the dialog must exist before anything can fail;
    // cleanup undoes both in the opposite order.
    EventGuard::setHandler([](const std::exception &e) { F_Erro->Translate(e); });
    TF_ProcessarContabilizacaoInconsistencia viewer;
    viewer.reopen();
    // The folder does not exist, so the file cannot be created whatever rights the user running
    // the test has.
    const QString unwritable = m_out.filePath(QStringLiteral("no-such-folder/relatorio.pdf"));
    QString shown;
    bool screenBehind = false;
    // Runs inside viewer.exec(), with the screen open. The inner callback is armed before the
    // click because the failed print opens the error dialog within it. Once that dialog is
    // dismissed, control returns here and close() ends exec().
    whenShown([&](QWidget *) {
        whenShown([&](QWidget *error) {
            shown = F_Erro->Memo1->toPlainText();
            // Evaluated while the error is on display: the modal window must be F_Erro itself,
            // with the viewer still visible.
            screenBehind = error == F_Erro && viewer.isVisible();
            F_Erro->SpeedButton1->click();
        });
        m_dialogs->answerPrint(unwritable);
        viewer.B_Imprime->click();
        viewer.close();
    });
    viewer.exec();
    QVERIFY(screenBehind);
    QVERIFY2(shown.contains(QStringLiteral("Não foi possível imprimir o relatório")), qPrintable(shown));
    QVERIFY2(shown.contains(unwritable), qPrintable(shown));
}

void tst_InconsistencyViewer::accountingBranchEndToEnd()
{
    F_Erro = new TF_Erro;
    EventGuard::setHandler([](const std::exception &e) { F_Erro->Translate(e); });
    {
        // The accounting that fails: the server notes its inconsistencies, then refuses.
        Query pending;
        pending.setSql(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(:empresa, "
                                      ":data, :chave, :especie, :documento, :descricao); END;"));
        // Registered latest first, so the expected 100, 200, 300 again comes from sorting by date
        // and then kind.
        const QList<Inconsistency> rows{
            {1, QDate(2026, 3, 3), 3, QStringLiteral("NF-e"), QStringLiteral("300"), QStringLiteral("Sem contrapartida")},
            {1, QDate(2026, 3, 2), 2, QStringLiteral("NF-e"), QStringLiteral("200"), QStringLiteral("Conta inativa")},
            {1, QDate(2026, 3, 2), 1, QStringLiteral("Boleto"), QStringLiteral("100"), QStringLiteral("Sem saldo")}};
        for (const Inconsistency &r : rows) {
            bind(pending, r);
            pending.exec();
        }
    }
    QStringList documents;
    QString total;
    QString report;
    // Nobody opens the viewer explicitly here: the failing procedure throws, EventGuard passes the
    // exception to F_Erro->Translate, and the viewer appears from there. Everything is read while
    // it is open, because the rows are gone afterwards.
    whenShown([&](QWidget *w) {
        auto *viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        // If another window came up, it is still closed below so the run cannot hang; the lists
        // stay empty and the comparisons fail.
        if (viewer) {
            for (int r = 0; r < viewer->DS_Inconsistencia->rowCount(); ++r)
                documents.append(viewer->DS_Inconsistencia->value(r, QStringLiteral("DOCUMENTO")).toString());
            total = viewer->cxGrid1DBTableView1Footer->text();
            report = QString::fromUtf8(poppler(QStringLiteral("pdftotext"), {printToPdf(*viewer), QStringLiteral("-")}));
        }
        w->close();
    });
    const bool ran = EventGuard::run([] {
        Query accounting;
        accounting.setSql(QStringLiteral("BEGIN TORVI_FIS.PKG_INCONSISTENCIA_CONTABIL.verifica_inconsistencia; END;"));
        accounting.exec();
    });
    // run() reports false because exec() threw. The exception has been handled by then and does
    // not reach the test.
    QVERIFY(!ran);
    QCOMPARE(documents, (QStringList{"100", "200", "300"}));
    QCOMPARE(total, QStringLiteral("Total:3"));
    QVERIFY2(report.contains(QStringLiteral("FRIGORÍFICO UM")), qPrintable(report));
    // The error dialog is neither on the screen nor holding a technical message: the inconsistency
    // list took its place.
    QVERIFY(!F_Erro->isVisible());
    QVERIFY(F_Erro->sMensagemTecnica.isEmpty());
    // Closing the viewer must leave neither stored rows nor a pending count in the session.
    QCOMPARE(scalar(QStringLiteral("select count(*) from torvi_fis.inconsistencia_contabilizacao")), 0);
    QCOMPARE(ErpDb::sessionInfo(m_db->database()).pendingInconsistencies, 0);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(tst_InconsistencyViewer)
#include "tst_inconsistencyviewer.moc"
