// The printable sheet of the demo plant's address labels, made by addresssheet on a plant
// of makeplant's as a user would, read back by an independent barcode reader (zbarimg) and as text (pdftotext).
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Checks the label sheet end to end: each test runs makeplant to build a small plant in its own
// temporary folder, then runs addresssheet on it as a child process. The first test works out the
// expected labels from the plant's database and compares them with the barcodes on the rendered
// pages and with the text of the PDF. The lists are sorted before comparing, so the order on the
// sheet is free, but a missing, extra or repeated label fails. The second test covers a path that
// can't be written.
class tst_AddressLabelSheet : public QObject
{
    Q_OBJECT

private slots:
    void everyAddressScansAsItsLabel();
    void unwritableSheetIsReported();
};

namespace {

struct Ran
{
    // Stays -1 when the program did not start, ran out of time or crashed, so no check for 0 or 1
    // can pass by accident.
    int exitCode = -1;
    QString out;
    QString err; // apart: the readers' libraries write notices there
};

Ran run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Also false when the program could not be started. The limit is two minutes, in milliseconds;
    // leaving here destroys the QProcess, which kills a program still running.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qWarning("%s is missing: scripts/setup installs it", name);
    return path;
}

} // namespace

void tst_AddressLabelSheet::everyAddressScansAsItsLabel()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
    const Ran plant = run(QStringLiteral(MAKEPLANT_PROGRAM), {"--size", "tiny", dir.filePath(QStringLiteral("db"))});
    QVERIFY2(plant.exitCode == 0, qPrintable(plant.out + plant.err));
    const Ran made = run(QStringLiteral(ADDRESSSHEET_PROGRAM), {dir.filePath(QStringLiteral("db")), pdf});
    QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));

    // What a label must say: "END", the chamber's code in 3 digits, the address's in 6,
    // for every active address of an active chamber of company 1.
    QStringList expected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plant"));
        db.setDatabaseName(dir.filePath(QStringLiteral("db/erp.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // DISTINCT matters because the warehouse is joined by its code alone, and several matching
        // rows would repeat an address.
        QVERIFY(q.exec(QStringLiteral(
            "SELECT DISTINCT c.CODIGO_CAMARA, a.BUSCA FROM torvi_mat__CAMARA c, torvi_mat__ENDERECO_ALMOXARIFADO a, "
            "torvi_mat__ALMOXARIFADO w WHERE a.ID_CAMARA = c.ID_CAMARA AND w.CODIGO_ALMOXARIFADO = "
            "a.CODIGO_ALMOXARIFADO AND w.CODIGO_EMPRESA = 1 AND c.ATIVO = 1 AND a.ATIVO = 1")));
        // Chamber 5 with address 101 gives END005000101. The widths are minimums: a longer number
        // is not cut.
        while (q.next())
            expected << QStringLiteral("END%1%2")
                            .arg(q.value(0).toLongLong(), 3, 10, QLatin1Char('0'))
                            .arg(q.value(1).toLongLong(), 6, 10, QLatin1Char('0'));
        // The query and the handle must let go of the connection first; removeDatabase warns about
        // one still in use.
        q = QSqlQuery();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("plant"));
    }
    QVERIFY(expected.size() > 24); // more than one page
    expected.sort();
    QVERIFY2(made.out.contains(QStringLiteral("etiquetas de endereço %1 em %2").arg(expected.size()).arg(pdf)),
             qPrintable(made.out));

    const QString pdftoppm = tool("pdftoppm"), zbarimg = tool("zbarimg"), pdftotext = tool("pdftotext");
    QVERIFY(!pdftoppm.isEmpty() && !zbarimg.isEmpty() && !pdftotext.isEmpty());
    QCOMPARE(run(pdftoppm, {"-r", "200", "-png", pdf, dir.filePath(QStringLiteral("page"))}).exitCode, 0);
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    // Rounds up: 25 labels give 48 / 24 = 2 pages, and 48 give 71 / 24 = 2.
    QCOMPARE(pages.size(), int((expected.size() + 23) / 24)); // 24 labels a page

    QStringList scanned;
    for (const QString &page : pages) {
        // With --raw the output holds just the decoded data, without the barcode type in front, so
        // it compares directly with the expected labels.
        const Ran read = run(zbarimg, {"-q", "--raw", "-Scode39.enable", dir.filePath(page)});
        QCOMPARE(read.exitCode, 0);
        scanned += read.out.split(u'\n', Qt::SkipEmptyParts);
    }
    scanned.sort();
    QCOMPARE(scanned, expected);

    // Written beneath the bars too, for the eye and for typing.
    const Ran text = run(pdftotext, {pdf, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    QStringList written;
    // Nine digits are the 3 of the chamber plus the 6 of the address; the word boundaries keep out
    // longer runs.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("\\bEND\\d{9}\\b")).globalMatch(text.out))
        written << m.captured();
    written.sort();
    QCOMPARE(written, expected);
}

void tst_AddressLabelSheet::unwritableSheetIsReported()
{
    QTemporaryDir dir;
    // The parent folders don't exist, so the file can't be created; addresssheet must fail, not
    // make them.
    const QString pdf = dir.filePath(QStringLiteral("no/such/folder/etiquetas.pdf"));
    const Ran plant = run(QStringLiteral(MAKEPLANT_PROGRAM), {"--size", "tiny", dir.filePath(QStringLiteral("db"))});
    QVERIFY2(plant.exitCode == 0, qPrintable(plant.out + plant.err));
    const Ran made = run(QStringLiteral(ADDRESSSHEET_PROGRAM), {dir.filePath(QStringLiteral("db")), pdf});
    QCOMPARE(made.exitCode, 1);
    QVERIFY2(made.err.contains(QStringLiteral("Não foi possível gravar ") + pdf), qPrintable(made.err));
    QVERIFY(!QFileInfo::exists(pdf));
}

QTEST_GUILESS_MAIN(tst_AddressLabelSheet)
#include "tst_addresslabelsheet.moc"
