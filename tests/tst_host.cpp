// The host program run as a user would, offscreen, against a database folder of
// the test's own: what it reports, what it leaves, and how it fails.
#include "erpdb/collectorsamples.h"
#include "erpdb/embeddeddatabase.h"
#include "import/stagingtablelock.h"
#include "support/erpfile.h"
#include "support/hostenvironment.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class tst_Host : public QObject
{
    Q_OBJECT

private slots:
    void offscreenRunReportsEachStep();
    void secondRunOpensTheSameDatabase();
    void failuresHaveTheirOwnExitCodes_data();
    void failuresHaveTheirOwnExitCodes();
    void scriptReadsLabelsThroughTheVirtualScanner();
    void burstWaitingWhenTheScreenClosesIsRead();
    void typedAndKeyboardScannedLabelsReadOnce();
    void addressLabelChoosesWhereTheBoxesGo();
    void databaseWithoutAddressLabelsReadsBoxes();
    void scriptTransfersBoxes();
    void scriptTestsLabelsWritingNothing();
    void scriptUndoesTheLastReadings();
    void databaseWithoutTheUndoTableSaysSo();
    void undoBesideAnotherWorkstationReadingTheBoxes();
    void badScriptsNameTheLine_data();
    void badScriptsNameTheLine();
    void offscreenRunWithoutScriptShowsTheDemoSession();
    void collectorFilesImportedBesideAnotherWorkstationsReading();
    void importRefusedWhileAnotherProcessHoldsTheStagingTable();
    void collectorFilesTriedBesideAnotherWorkstationsReading();
    void accountingFailureOpensTheInconsistencyViewer();
    void endedBySignalLeavesNoPrivateFolder_data();
    void endedBySignalLeavesNoPrivateFolder();

private:
    using Run = HostOutcome;
    // The demo plant's users log on with their demo passwords unless told otherwise.
    Run runHost(const QTemporaryDir &dir, const QStringList &arguments, const QStringList &environment = {},
                bool demoPassword = true);
    // Started without waiting; finishHost waits for it and reads what it said.
    std::unique_ptr<QProcess> startHost(const QTemporaryDir &dir, const QStringList &arguments,
                                        const QStringList &environment = {}, bool demoPassword = true);
    static QString writeScript(const QTemporaryDir &dir, const QString &text);
};

namespace {

// Keeps the order of the input and gives an empty list when nothing matches. Callers that take
// value(0) then get an empty string instead of an out-of-range access, and their next check fails
// with a message.
QStringList linesStartingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(start))
            found.append(line);
    return found;
}

// Addresses of chamber 1 that take any product and have room for many boxes: "id code".
QStringList roomyAddresses(const ErpFile &erp, int count)
{
    return erp.column("SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, "
                      "torvi_mat__CAMARA c WHERE c.CODIGO_CAMARA = 1 AND a.ID_CAMARA = c.ID_CAMARA AND a.ATIVO = 1 "
                      "AND IFNULL(a.SITUACAO, 'L') <> 'B' AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 "
                      "AND a.TIPO_ENDERECO = 'C' AND IFNULL(a.NUMERO_POSICOES, 99) >= 20 + (SELECT COUNT(*) FROM "
                      "torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) "
                      "ORDER BY a.BUSCA LIMIT " + QString::number(count));
}

// Each addressing of the box: "id chamber address operation open|closed".
const QString kAddressingsOfBox = QStringLiteral(
    "SELECT e.ID_ENDERECAMENTO_CAIXA || ' ' || e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') || ' ' || "
    "e.OPERACAO || ' ' || CASE WHEN e.DATA_SAIDA IS NULL THEN 'aberto' ELSE 'fechado' END "
    "FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA "
    "AND l.NUMERO_CAIXA = ? ORDER BY e.ID_ENDERECAMENTO_CAIXA");

} // namespace

// The name is fixed, so a second call with the same folder replaces the first script; a session
// that runs beside another needs a folder of its own. The file object goes out of scope on return,
// which closes and flushes it before the host can be started with the path.
QString tst_Host::writeScript(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("session.txt"));
    QFile file(path);
    // An empty path is the sign of failure here; no test check fails at this point, so the trouble
    // appears in what the caller does with the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

tst_Host::Run tst_Host::runHost(const QTemporaryDir &dir, const QStringList &arguments,
                                const QStringList &environment, bool demoPassword)
{
    const std::unique_ptr<QProcess> host = startHost(dir, arguments, environment, demoPassword);
    return finishHost(*host);
}

std::unique_ptr<QProcess> tst_Host::startHost(const QTemporaryDir &dir, const QStringList &arguments,
                                              const QStringList &environment, bool demoPassword)
{
    auto host = std::make_unique<QProcess>();
    host->setProcessEnvironment(hostEnvironment(dir.path(), environment));
    host->start(QStringLiteral(HOST_PROGRAM),
                demoPassword ? QStringList{QStringLiteral("--demo-password")} + arguments : arguments);
    return host;
}

void tst_Host::offscreenRunReportsEachStep()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    const QString shot = dir.filePath(QStringLiteral("screen.png"));

    const Run run = runHost(dir, {"--db", db, "--language", "3", "--company", "12", "--screenshot", shot});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Each step once, in the host's order.
    const QStringList steps{
        "host: library loaded: ",
        "host: database created with the demo plant: " + db + "/erp.db (",
        "host: logged on as OPERADOR (password from demo default), company 12",
        "host: rows handed over: 6 (SERVER NAME, USER NAME, LANGUAGE, DEFAULT COMPANY, OPEN MODE, SQLPASSTHRU MODE)",
        "host: DBSync called (connection ",
        "host: Ex_F_EnderecamentoCaixa called (modal)",
        "host: screen shown: \"Box Put-Away\" (modal)", // the language handed over, 3
        "host: screenshot saved: " + shot,
        "host: screen closed",
        "host: Ex_F_EnderecamentoCaixa returned",
        "host: LibExit called",
        "host: library unloaded",
        "host: host connection still open",
    };
    qsizetype at = 0;
    for (const QString &step : steps) {
        while (at < run.out.size() && !run.out.at(at).startsWith(step))
            ++at;
        QVERIFY2(at < run.out.size(), qPrintable("missing or out of order: " + step + "\n" + run.out.join(u'\n')));
    }
    QVERIFY2(!run.out.join(u'\n').contains(QStringLiteral("library message")), qPrintable(run.out.join(u'\n')));

    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100 && image.height() > 100);

    // The library took the hand-over rows.
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        check.setDatabaseName(db + QStringLiteral("/erp.db"));
        QVERIFY(check.open());
        QSqlQuery q(check);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM torvi__TORVI_SESSION WHERE NAME LIKE '*BDE*%'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void tst_Host::secondRunOpensTheSameDatabase()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    // Creates the database that the next run has to find; its exit code is checked so that a
    // failure here is not blamed on the second run.
    QCOMPARE(runHost(dir, {"--db", db}).exitCode, 0);

    const Run run = runHost(dir, {"--db", db, "--modeless", "--script", writeScript(dir, "camara 1\n")});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString out = run.out.join(u'\n');
    // The word "opened" is what tells this run from a first one, which prints "database created
    // with the demo plant" instead.
    QVERIFY2(out.contains("host: database opened: " + db + "/erp.db (2 companies"), qPrintable(out));
    QVERIFY2(out.contains("host: Ex_F_EnderecamentoCaixa called (modeless)"), qPrintable(out));
    // The newline straight after the closing quote rules out the " (modal)" that a modal run
    // prints there. It also needs another line to follow, since the joined text has no newline at
    // its end.
    QVERIFY2(out.contains("host: screen shown: \"Endereçamento\"\n"), qPrintable(out));
    // The modeless screen takes the script too.
    QVERIFY2(out.contains("host: camara 1: Câmara 01"), qPrintable(out));
}

void tst_Host::failuresHaveTheirOwnExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("settings"); // the settings file's text, when any
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("demoPassword"); // --demo-password given

    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{} << QString() << 64
                                    << "Unknown option 'bogus'" << true;
    QTest::newRow("language out of range") << QStringList{"--language", "4"} << QStringList{} << QString() << 64
                                           << "--language takes 1, 2 or 3" << true;
    QTest::newRow("company not a number") << QStringList{"--company", "x"} << QStringList{} << QString() << 64
                                          << "--company takes a positive whole number" << true;
    QTest::newRow("modal and modeless") << QStringList{"--modal", "--modeless"} << QStringList{} << QString() << 64
                                        << "exclude each other" << true;
    QTest::newRow("missing library") << QStringList{"--library", "@/none.so"} << QStringList{} << QString() << 2
                                     << "cannot load the library" << true;
    QTest::newRow("library without the exports")
        << QStringList{"--library", QStringLiteral(PARTIAL_PLUGIN)} << QStringList{} << QString() << 3
        << "no export Ex_F_EnderecamentoCaixa" << true;
    QTest::newRow("database folder is a file") << QStringList{"--db", "@/file"} << QStringList{} << QString() << 4
                                               << "cannot open the database" << true;
    QTest::newRow("server address with its password")
        << QStringList{"--db", "postgresql://torvi:s3nha-errada@127.0.0.1:5432/erp"} << QStringList{} << QString() << 64
        << "use PGPASSWORD ou um arquivo de senhas (PGPASSFILE)" << true;
    QTest::newRow("server address without its database")
        << QStringList{"--db", "postgresql://torvi@127.0.0.1:5432/"} << QStringList{} << QString() << 64
        << "--db: Falta o nome do banco" << true;
    QTest::newRow("wrong password") << QStringList{} << QStringList{"ERP_PASSWORD=s3nha-errada"} << QString() << 4
                                    << "ORA-01017" << true;
    QTest::newRow("wrong password in the settings file")
        << QStringList{} << QStringList{} << "[logon]\nuser=SUPERVISOR\npassword=s3nha-errada\n" << 4
        << "cannot log on as SUPERVISOR (password from settings file)" << true;
    // Offscreen nobody could type a password: the demo default is taken only when asked for.
    QTest::newRow("no password, offscreen") << QStringList{} << QStringList{} << QString() << 4
                                            << "no password for OPERADOR: set ERP_PASSWORD" << false;
    QTest::newRow("no password for the settings file's user")
        << QStringList{} << QStringList{} << "[logon]\nuser=SUPERVISOR\n" << 4 << "no password for SUPERVISOR" << false;
}

void tst_Host::failuresHaveTheirOwnExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, settings);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(bool, demoPassword);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (QString &argument : arguments)
        if (argument.startsWith(u'@'))
            argument.replace(0, 1, dir.path());
    if (!settings.isEmpty()) {
        QFile ini(dir.filePath(QStringLiteral("host.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(settings.toUtf8());
        ini.close();
        QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        arguments << "--settings" << ini.fileName();
    }
    if (!arguments.contains(QStringLiteral("--db")))
        arguments << "--db" << dir.filePath(QStringLiteral("db"));

    const Run run = runHost(dir, arguments, environment, demoPassword);

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(!(run.err + run.out.join(u'\n')).contains(QStringLiteral("s3nha-errada")),
             "a password never reaches the output");
}

void tst_Host::scriptReadsLabelsThroughTheVirtualScanner()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    // The workstation's own temporary folder, where its PORT.INI would be.
    const QStringList environment{"TMPDIR=" + dir.filePath(QStringLiteral("tmp"))};
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}, environment).exitCode, 0);

    QString chamberId, chamberCode, addressId, addressCode, otherAddressId, otherAddressCode;
    QStringList stock, cancelled;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        chamberId = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        chamberCode = QStringLiteral("1");
        const QStringList address = erp.column(
            "SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a "
            "WHERE a.ID_CAMARA = ? AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' AND a.TIPO_ENDERECO = 'C' "
            "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' "
            "AND IFNULL(a.NUMERO_POSICOES, 99) >= 2 + (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l "
            "WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 2",
            {chamberId});
        QCOMPARE(address.size(), 2);
        addressId = address.first().section(u' ', 0, 0);
        addressCode = address.first().section(u' ', 1, 1);
        otherAddressId = address.last().section(u' ', 0, 0);
        otherAddressCode = address.last().section(u' ', 1, 1);
        stock = readableStock(erp, 2);
        cancelled = erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.CANCELADO = 1 "
                               "AND l.EXPEDIDO = 0 AND l.ESTORNO = 0 AND l.ID_ITEM_PEDIDO_LOTE IS NULL "
                               "AND l.CODIGO_ALMOXARIFADO IN (101, 102) "
                               + kReadableBox + "LIMIT 1");
    }
    QVERIFY(!chamberId.isEmpty());
    QCOMPARE(stock.size(), 2);
    QCOMPARE(cancelled.size(), 1);

    const QString script = writeScript(dir, QStringList{
        "# a box read twice, a cancelled one, a typed one, the first moved to another address",
        "camara " + chamberCode,
        "",
        "endereco " + addressCode,
        "etiqueta " + stock.at(0),
        "etiqueta " + stock.at(0),
        "etiqueta " + cancelled.at(0),
        "digita " + stock.at(1),
        "endereco " + otherAddressCode,
        "etiqueta " + stock.at(0),
    }.join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script}, environment);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QStringList session{
        "host: camara " + chamberCode + ": Câmara 01",
        "host: endereco " + addressCode + ": A-",
        "host: etiqueta " + stock.at(0) + ": aceita (contador 000001)",
        "host: etiqueta " + stock.at(0) + ": aceita, já estava no endereço (contador 000001)",
        "host: etiqueta " + cancelled.at(0) + ": recusada: Caixa está cancelada!",
        "host: digita " + stock.at(1) + ": aceita (contador 000002)",
        "host: endereco " + otherAddressCode + ": A-",
        "host: etiqueta " + stock.at(0) + ": aceita, movida de Câmara 01",
        "host: sessão script " + script + ": aceitas 4, recusadas 1",
        "host: screen closed",
    };
    const QStringList printed = linesStartingWith(run.out, "host: ");
    // The move names the chamber and the address the box left, and sounds as an
    // accepted label where the site has no sound of its own.
    const QString chamberShown = linesStartingWith(printed, "host: camara ").value(0).section(QStringLiteral(": "), 2);
    const QString addressShown = linesStartingWith(printed, "host: endereco " + addressCode + ": ")
                                     .value(0)
                                     .section(QStringLiteral(": "), 2);
    const QString moved = "host: etiqueta " + stock.at(0) + ": aceita, movida de " + chamberShown + " / " + addressShown
                          + " (contador 000003); som: beep, Ok.wav not in ";
    QVERIFY2(!linesStartingWith(printed, moved).isEmpty(), qPrintable(moved + '\n' + run.out.join(u'\n')));
    qsizetype at = printed.indexOf(linesStartingWith(printed, "host: camara ").value(0));
    QVERIFY2(at >= 0, qPrintable(run.out.join(u'\n')));
    for (const QString &line : session) {
        QVERIFY2(at < printed.size() && printed.at(at).startsWith(line),
                 qPrintable("expected " + line + "\n" + run.out.join(u'\n')));
        ++at;
    }
    QVERIFY2(printed.indexOf("host: virtual scanner stopped", at) > at, qPrintable(run.out.join(u'\n')));

    // One open addressing at the chosen place for each accepted box, none for the refused one.
    const ErpFile erp(db);
    const QString open = "SELECT e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') || ' ' || e.OPERACAO "
                         "FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                         "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?";
    const QString place = chamberId + u' ' + addressId + QStringLiteral(" E");
    QCOMPARE(erp.column(open, {stock.at(0)}), QStringList{chamberId + u' ' + otherAddressId + QStringLiteral(" E")});
    QCOMPARE(erp.column(open, {stock.at(1)}), QStringList{place});
    QCOMPARE(erp.column(open, {cancelled.at(0)}), QStringList{});

    // The scanner's folder is gone, and the workstation's PORT.INI was never written.
    const QString scannerLine = linesStartingWith(run.out, "host: virtual scanner: ").value(0);
    const QString scanner = scannerLine.section(u' ', 3, 3);
    QVERIFY2(scanner.startsWith(dir.filePath("tmp/")), qPrintable(scannerLine));
    QVERIFY(!QFileInfo::exists(QFileInfo(scanner).path()));
    QVERIFY(!QFileInfo::exists(dir.filePath("data/enderecamento/PORT.INI")));
}

void tst_Host::addressLabelChoosesWhereTheBoxesGo()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);

    // The demo plant's address labels: "END", the chamber's code in 3 digits, the address's in 6.
    const auto addressLabel = [](const QString &chamber, const QString &busca) {
        return "END" + chamber.rightJustified(3, u'0') + busca.rightJustified(6, u'0');
    };
    QString chamberId, chamberShown, addressId, addressShown, chosen, blocked;
    QStringList stock;
    int addressings = 0;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        chamberId = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        chamberShown = erp.column("SELECT DESCRICAO FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        const QStringList address = erp.column(
            "SELECT a.ID_ENDERECO_ALMOXARIFADO || '|' || a.BUSCA || '|' || a.DESCRICAO "
            "FROM torvi_mat__ENDERECO_ALMOXARIFADO a "
            "WHERE a.ID_CAMARA = ? AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' AND a.TIPO_ENDERECO = 'C' "
            "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' "
            "AND IFNULL(a.NUMERO_POSICOES, 99) >= 2 + (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l "
            "WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 1",
            {chamberId});
        QCOMPARE(address.size(), 1);
        addressId = address.first().section(u'|', 0, 0);
        chosen = addressLabel(QStringLiteral("1"), address.first().section(u'|', 1, 1));
        addressShown = address.first().section(u'|', 2);
        const QStringList blockedOne = erp.column(
            "SELECT c.CODIGO_CAMARA || '|' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, torvi_mat__CAMARA c "
            "WHERE c.ID_CAMARA = a.ID_CAMARA AND c.ATIVO = 1 AND a.ATIVO = 1 AND a.SITUACAO = 'B' "
            "AND a.CODIGO_ALMOXARIFADO IN (101, 102) ORDER BY a.ID_ENDERECO_ALMOXARIFADO LIMIT 1");
        QCOMPARE(blockedOne.size(), 1);
        blocked = addressLabel(blockedOne.first().section(u'|', 0, 0), blockedOne.first().section(u'|', 1, 1));
        stock = readableStock(erp, 1);
        addressings = erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA").value(0).toInt();
    }
    QCOMPARE(stock.size(), 1);

    // No chamber typed: the address label alone tells where the box goes.
    const QString script = writeScript(dir, QStringList{
        "etiqueta " + chosen,
        "etiqueta " + stock.at(0),
        "etiqueta " + blocked,
    }.join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QStringList printed = linesStartingWith(run.out, "host: etiqueta ");
    QCOMPARE(printed.size(), 3);
    QVERIFY2(printed.at(0).startsWith("host: etiqueta " + chosen + ": endereço escolhido: " + chamberShown + " / " + addressShown
                                      + "; som: "),
             qPrintable(printed.join(u'\n')));
    QVERIFY2(printed.at(1).startsWith("host: etiqueta " + stock.at(0) + ": aceita (contador 000001)"),
             qPrintable(printed.join(u'\n')));
    QVERIFY2(printed.at(2).startsWith("host: etiqueta " + blocked
                                      + ": recusada: Endereço não pode ser utilizado porque ele está bloqueado"),
             qPrintable(printed.join(u'\n')));

    const ErpFile erp(db);
    const QString open = "SELECT e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') "
                         "FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                         "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?";
    QCOMPARE(erp.column(open, {stock.at(0)}), QStringList{chamberId + u' ' + addressId});
    // The address labels wrote nothing: the box's first placement is the run's one row.
    QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA").value(0).toInt(), addressings + 1);
}

void tst_Host::databaseWithoutAddressLabelsReadsBoxes()
{
    // An ERP database from before the address labels has no table for their layouts.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);
    QStringList stock;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        erp.column("DROP TABLE torvi_pcp__PARAMETRO_ETIQUETA_ENDERECO");
        QVERIFY(erp.column("SELECT name FROM sqlite_master WHERE name LIKE '%ETIQUETA_ENDERECO%'").isEmpty());
        stock = readableStock(erp, 1);
    }
    QCOMPARE(stock.size(), 1);
    const Run run = runHost(dir, {"--db", db, "--script",
                                  writeScript(dir, "camara 1\nendereco 1011\netiqueta " + stock.at(0) + "\n")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QStringList printed = linesStartingWith(run.out, "host: etiqueta ");
    QCOMPARE(printed.size(), 1);
    QVERIFY2(printed.at(0).startsWith("host: etiqueta " + stock.at(0) + ": aceita"), qPrintable(printed.join(u'\n')));
    const ErpFile erp(db);
    QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                        "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?",
                        {stock.at(0)}),
             QStringList{QStringLiteral("1")});
}

void tst_Host::typedAndKeyboardScannedLabelsReadOnce()
{
    // Company 1's workstation reads with a keyboard: the operator types some labels
    // (digita, a person's pace) and the scanner types others (escaneia, a scanner's),
    // from the moment the address is chosen, wherever the focus is then.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    const QStringList environment{"TMPDIR=" + dir.filePath(QStringLiteral("tmp"))};
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}, environment).exitCode, 0);

    QString chamberId, addressId, addressCode;
    QStringList stock;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        chamberId = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        const QStringList address = erp.column(
            "SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a "
            "WHERE a.ID_CAMARA = ? AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' AND a.TIPO_ENDERECO = 'C' "
            "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' "
            "AND IFNULL(a.NUMERO_POSICOES, 99) >= 5 + (SELECT COUNT(*) FROM torvi_pcp__LOTE_ENTRADA l "
            "WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 1",
            {chamberId});
        QCOMPARE(address.size(), 1);
        addressId = address.first().section(u' ', 0, 0);
        addressCode = address.first().section(u' ', 1, 1);
        stock = readableStock(erp, 4);
    }
    QCOMPARE(stock.size(), 4);
    const QStringList commands{"escaneia " + stock.at(0), "escaneia " + stock.at(1), "digita " + stock.at(2),
                               "escaneia " + stock.at(3)};
    const QString script = writeScript(dir, (QStringList{"camara 1", "endereco " + addressCode} + commands).join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script}, environment);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QStringList printed = linesStartingWith(run.out, "host: ");
    for (int i = 0; i < commands.size(); ++i) {
        const QString line = "host: " + commands.at(i) + ": aceita (contador 00000" + QString::number(i + 1) + ")";
        QVERIFY2(!linesStartingWith(printed, line).isEmpty(), qPrintable("expected " + line + "\n" + run.out.join(u'\n')));
    }
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString summary = "host: sessão script " + script + ": aceitas 4, recusadas 0; filtro de data " + today
                            + " (como no início)";
    QVERIFY2(printed.contains(summary), qPrintable("expected " + summary + "\n" + run.out.join(u'\n')));

    // Each box at the chosen place, one open addressing each; the counters above say each was read once.
    const ErpFile erp(db);
    for (const QString &box : stock) {
        QCOMPARE(erp.column("SELECT e.ID_CAMARA || ' ' || e.ID_ENDERECO_ALMOXARIFADO "
                            "FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                            "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?",
                            {box}),
                 QStringList{chamberId + u' ' + addressId});
    }
}

void tst_Host::burstWaitingWhenTheScreenClosesIsRead()
{
    // A scanner's burst as the session's last line: the screen closes right after it,
    // with labels still waiting. Each is read before the screen goes, or the session fails.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    const QStringList environment{"TMPDIR=" + dir.filePath(QStringLiteral("tmp"))};
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}, environment).exitCode, 0);

    QString chamberId, addressCode;
    QStringList stock;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        chamberId = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        // An address that takes any product, so that every box of the burst is recorded.
        addressCode = erp.column("SELECT a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a WHERE a.ID_CAMARA = ? "
                                 "AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' "
                                 "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 ORDER BY a.BUSCA LIMIT 1",
                                 {chamberId})
                          .value(0);
        // Asks for up to 40 boxes but the test settles for 20, so the burst has at least 19 labels
        // behind the first one.
        stock = readableStock(erp, 40);
    }
    QVERIFY(stock.size() >= 20);
    QVERIFY(!addressCode.isEmpty());
    // The first box is read on its own and the rest go out in one rajada command, separated by
    // blanks. That command has to stay last, since the test is about labels still pending at the
    // end of the script.
    const QString script = writeScript(dir, QStringList{"camara 1", "endereco " + addressCode, "etiqueta " + stock.first(),
                                                        "rajada " + stock.mid(1).join(u' ')}
                                                .join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script}, environment);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    // Looked for apart from the exit code, so that a warning about unread labels fails the test
    // even if the host ends with 0.
    QVERIFY2(!run.err.contains(QStringLiteral("never read")), qPrintable(run.err));
    const ErpFile erp(db);
    // The database is the real proof: a label could be reported and still not be recorded. The
    // comparison covers the chamber and the number of open rows, not the address.
    for (const QString &box : stock)
        QCOMPARE(erp.column("SELECT e.ID_CAMARA FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                            "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?",
                            {box}),
                 QStringList{chamberId});
}

void tst_Host::scriptTransfersBoxes()
{
    // A session reads two boxes into an address, moves every box of that address into
    // an address of another chamber on the transfer screen, then moves one imported box
    // of the chamber's list with the selected-boxes command.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tmp"))));
    const QStringList environment{"TMPDIR=" + dir.filePath(QStringLiteral("tmp"))};
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}, environment).exitCode, 0);

    // Takes the chamber's code as its parameter, so the same conditions choose the origin in
    // chamber 1 and the destination in chamber 2.
    const QString mixing = "SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, "
                           "torvi_mat__CAMARA c WHERE c.ID_CAMARA = a.ID_CAMARA AND c.CODIGO_CAMARA = ? "
                           "AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' AND a.TIPO_ENDERECO = 'C' "
                           "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND IFNULL(a.MODO_ARMAZENAGEM, 'C') = 'C' "
                           "ORDER BY a.BUSCA LIMIT 1";
    QString fromId, fromCode, toId, toCode, toChamber, imported;
    QStringList stock, atAddress;
    {
        ErpFile erp(db);
        QVERIFY(erp.isOpen());
        const QString from = erp.column(mixing, {1}).value(0);
        const QString to = erp.column(mixing, {2}).value(0);
        fromId = from.section(u' ', 0, 0);
        fromCode = from.section(u' ', 1, 1);
        toId = to.section(u' ', 0, 0);
        toCode = to.section(u' ', 1, 1);
        toChamber = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 2").value(0);
        stock = readableStock(erp, 2);
        // Boxes already at the origin before the session, neither shipped nor cancelled. The
        // transfer moves these too, so the expected count depends on them.
        atAddress = erp.column("SELECT l.ID_LOTE_ENTRADA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = ? "
                               "AND l.EXPEDIDO = 0 AND l.CANCELADO = 0",
                               {fromId});
        // A box of chamber 1 outside that address, addressed today by an import: the
        // selected-boxes command shows only when the list holds one.
        imported = erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l, torvi_mat__CAMARA c "
                              "WHERE c.ID_CAMARA = l.ID_CAMARA AND c.CODIGO_CAMARA = 1 AND l.EXPEDIDO = 0 "
                              "AND IFNULL(l.ID_ENDERECO_ALMOXARIFADO, 0) <> ? "
                              + kReadableBox + "ORDER BY l.ID_LOTE_ENTRADA LIMIT 1",
                              {fromId})
                       .value(0);
        QSqlQuery mark(erp.database());
        // DATA is a count of days with the time of day as its fraction, taken in local time so
        // that the box falls on the workstation's own today. The inner query finds the box by
        // number, and the update touches its open addressing alone.
        QVERIFY(mark.exec("UPDATE torvi_pcp__ENDERECAMENTO_CAIXA SET IMPORTADO = 1, "
                          "DATA = julianday('now', 'localtime') - 2415018.5 WHERE DATA_SAIDA IS NULL AND ID_LOTE_ENTRADA = "
                          "(SELECT ID_LOTE_ENTRADA FROM torvi_pcp__LOTE_ENTRADA WHERE NUMERO_CAIXA = '" + imported + "')"));
        // Exactly one row shows that the box was found and had a single open addressing; an empty
        // box number would give 0.
        QCOMPARE(mark.numRowsAffected(), 1);
    }
    QVERIFY(!fromCode.isEmpty() && !toCode.isEmpty() && !imported.isEmpty());
    QCOMPARE(stock.size(), 2);

    // The order matters: the two boxes must be at the origin before transferir empties it. Its
    // codes are origin chamber and address, then destination chamber and address. The address is
    // then set to 0 before the last command picks a box that lies outside the origin.
    const QString script = writeScript(dir, QStringList{
        "camara 1",
        "endereco " + fromCode,
        "etiqueta " + stock.at(0),
        "etiqueta " + stock.at(1),
        "transferir 1 " + fromCode + " 2 " + toCode,
        "endereco 0",
        "transferir-selecionadas 2 " + imported,
    }.join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script}, environment);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    // The boxes that were there plus the two just read: with 3 beforehand, the line must say 5
    // listed and 5 transferred.
    const int moved = int(atAddress.size()) + 2;
    // The prefix has no blank at its end, so it catches transferir and transferir-selecionadas
    // alike, and comparing the full list rules out a third such line. The marker %3 appears twice
    // and one arg() fills both, which makes listed and transferred the same number.
    QCOMPARE(linesStartingWith(run.out, "host: transferir"),
             (QStringList{QStringLiteral("host: transferir 1 %1 2 %2: %3 caixas listadas, %3 transferidas")
                              .arg(fromCode, toCode)
                              .arg(moved),
                          "host: transferir-selecionadas 2 " + imported + ": 1 caixas selecionadas, 1 saíram da lista"}));

    // Each moved box: one open addressing, at the destination.
    const ErpFile erp(db);
    const QString open = "SELECT e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') "
                         "FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                         "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?";
    for (const QString &box : stock)
        QCOMPARE(erp.column(open, {box}), QStringList{toChamber + u' ' + toId});
    // The selected-boxes command names a chamber but no address, so the box arrives without one
    // and the query shows "-".
    QCOMPARE(erp.column(open, {imported}), QStringList{toChamber + QStringLiteral(" -")});
    // Counts open rows at the origin for whatever box, so one left behind is noticed even if the
    // test did not pick it.
    QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.DATA_SAIDA IS NULL "
                        "AND e.ID_ENDERECO_ALMOXARIFADO = ?",
                        {fromId}),
             QStringList{QStringLiteral("0")});
}

void tst_Host::scriptTestsLabelsWritingNothing()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);

    QStringList stock, cancelled, addressCode, blocked;
    // The addressings and the numbers drawn: what a reading would write.
    const QString written = "SELECT 'E|' || ID_ENDERECAMENTO_CAIXA || '|' || ID_LOTE_ENTRADA || '|' || ID_CAMARA || '|' "
                            "|| IFNULL(ID_ENDERECO_ALMOXARIFADO, '-') || '|' || IFNULL(DATA_SAIDA, '-') "
                            "FROM torvi_pcp__ENDERECAMENTO_CAIXA UNION ALL "
                            "SELECT 'S|' || SEQUENCE_NAME || '|' || LAST_NUMBER FROM torvi_pcp__ORA_SEQUENCES ORDER BY 1";
    QStringList before;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        stock = readableStock(erp, 1);
        cancelled = erp.column("SELECT l.NUMERO_CAIXA FROM torvi_pcp__LOTE_ENTRADA l WHERE l.CANCELADO = 1 "
                               "AND l.EXPEDIDO = 0 AND l.ESTORNO = 0 AND l.ID_ITEM_PEDIDO_LOTE IS NULL "
                               "AND l.CODIGO_ALMOXARIFADO IN (101, 102) "
                               + kReadableBox + "LIMIT 1");
        addressCode = erp.column("SELECT a.BUSCA FROM torvi_mat__ENDERECO_ALMOXARIFADO a, torvi_mat__CAMARA c "
                                 "WHERE c.CODIGO_CAMARA = 1 AND a.ID_CAMARA = c.ID_CAMARA AND a.ATIVO = 1 "
                                 "AND IFNULL(a.SITUACAO, 'L') <> 'B' AND a.TIPO_ENDERECO = 'C' "
                                 "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 ORDER BY a.BUSCA LIMIT 1");
        // A blocked address of another chamber: "code|chamber".
        blocked = erp.column("SELECT c.CODIGO_CAMARA || '|' || a.BUSCA || '|' || c.DESCRICAO "
                             "FROM torvi_mat__ENDERECO_ALMOXARIFADO a, torvi_mat__CAMARA c "
                             "WHERE c.ID_CAMARA = a.ID_CAMARA AND c.ATIVO = 1 AND c.CODIGO_CAMARA <> 1 AND a.ATIVO = 1 "
                             "AND a.SITUACAO = 'B' AND a.CODIGO_ALMOXARIFADO IN (101, 102) "
                             "ORDER BY a.ID_ENDERECO_ALMOXARIFADO LIMIT 1");
        before = erp.column(written);
    }
    QCOMPARE(stock.size(), 1);
    QCOMPARE(cancelled.size(), 1);
    QCOMPARE(addressCode.size(), 1);
    QCOMPARE(blocked.size(), 1);
    // The demo plant's address labels: "END", the chamber's code in 3 digits, the address's in 6.
    const auto addressLabel = [](const QString &chamber, const QString &busca) {
        return "END" + chamber.rightJustified(3, u'0') + busca.rightJustified(6, u'0');
    };
    const QString chosen = addressLabel(QStringLiteral("1"), addressCode.at(0));
    const QString refused = addressLabel(blocked.at(0).section(u'|', 0, 0), blocked.at(0).section(u'|', 1, 1));
    QVERIFY(!before.isEmpty());

    const QString script = writeScript(dir, QStringList{
        "camara 1",
        "endereco " + addressCode.at(0),
        "testa " + stock.at(0),
        "testa " + cancelled.at(0),
        "testa 12345",
        "testa " + chosen,
        "testa " + refused,
    }.join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QString out = run.out.join(u'\n');
    // The address as the screen names it.
    const auto addressShown = [](const Run &run) {
        return linesStartingWith(run.out, "host: endereco ").value(0).section(QStringLiteral(": "), 2);
    };
    const QStringList expected{
        "host: testa " + stock.at(0) + ": Gravaria: primeiro endereçamento da caixa em Câmara 01 - Resfriados / " + addressShown(run),
        "host:   Etiqueta: \"" + stock.at(0) + "\" (11 caracteres)",
        "host:   [ok] Caixa cadastrada e não expedida",
        "host: testa " + cancelled.at(0) + ": Recusaria: Caixa está cancelada!",
        "host:   [recusa] Caixa não cancelada: Caixa está cancelada!",
        "host: testa 12345: Recusaria: Caixa não está cadastrada no sistema ou já foi expedida!",
        "host:   Leiaute: nenhum para 5 caracteres",
        "host: testa " + chosen + ": Escolheria: Câmara 01 - Resfriados / endereço " + addressShown(run),
        "host:   Etiqueta de endereço: leiaute \"",
        "host:   Câmara: posição 4, 3 dígitos, corte \"001\" (código 1)",
        "host:   [ok] Endereço não bloqueado",
        "host: testa " + refused + ": Recusaria: Endereço não pode ser utilizado porque ele está bloqueado",
        "host:   [recusa] Endereço não bloqueado: Endereço não pode ser utilizado",
        "host:   Depois da recusa: " + blocked.at(0).section(u'|', 2) + ", sem endereço",
        "host: sessão script " + script + ": aceitas 0, recusadas 0",
    };
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = std::find_if(run.out.cbegin() + at, run.out.cend(),
                                             [&line](const QString &printed) { return printed.startsWith(line); })
                                - run.out.cbegin();
        QVERIFY2(found < run.out.size(), qPrintable("expected " + line + "\n" + out));
        at = found + 1;
    }
    // The tester wrote nothing, the counter stayed at zero, and nothing sounded.
    QVERIFY2(linesStartingWith(run.out, "host: testa ").filter(QStringLiteral("; som: ")).isEmpty(), qPrintable(out));
    const ErpFile erp(db);
    QCOMPARE(erp.column(written), before);
}

void tst_Host::scriptUndoesTheLastReadings()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);
    QStringList stock, addresses, beforeA, beforeB;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        stock = readableStock(erp, 2);
        addresses = roomyAddresses(erp, 2);
        beforeA = erp.column(kAddressingsOfBox, {stock.value(0)});
        beforeB = erp.column(kAddressingsOfBox, {stock.value(1)});
    }
    QCOMPARE(stock.size(), 2);
    QCOMPARE(addresses.size(), 2);
    const QString first = addresses.at(0).section(u' ', 0, 0);

    // Box A placed, box B placed, box A moved to the second address; the conferente
    // may not approve; then the supervisor undoes the two newest: A's move and B.
    const QString script = writeScript(dir, QStringList{
        "camara 1",
        "endereco " + addresses.at(0).section(u' ', 1),
        "etiqueta " + stock.at(0),
        "etiqueta " + stock.at(1),
        "endereco " + addresses.at(1).section(u' ', 1),
        "etiqueta " + stock.at(0),
        "desfaz 1 CONFERENTE",
        "desfaz 2",
    }.join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script});
    const QString out = run.out.join(u'\n');
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + out));
    QCOMPARE(linesStartingWith(run.out, "host: desfaz "),
             (QStringList{
                 "host: desfaz 1 CONFERENTE: Atenção! Usuário sem permissão para desfazer leituras! Verifique as "
                 "permissões no cadastro de funcionário! (contador 000003)",
                 "host: desfaz 2: Leituras desfeitas: 2 caixas voltaram para onde estavam antes da leitura. "
                 "(contador 000001)",
             }));

    const ErpFile erp(db);
    // A's first addressing is open again as it was; its move is gone; B's is gone.
    const QStringList a = erp.column(kAddressingsOfBox, {stock.at(0)});
    QCOMPARE(a.size(), beforeA.size() + 1);
    QCOMPARE(a.mid(0, beforeA.size()), beforeA);
    QVERIFY2(a.last().endsWith(" " + first + " E aberto"), qPrintable(a.join(u'\n')));
    QCOMPARE(erp.column(kAddressingsOfBox, {stock.at(1)}), beforeB);
    QCOMPARE(erp.column("SELECT l.ID_ENDERECO_ALMOXARIFADO FROM torvi_pcp__LOTE_ENTRADA l WHERE l.NUMERO_CAIXA = ?",
                        {stock.at(0)}),
             QStringList{first});
    QCOMPARE(erp.column("SELECT d.NUMERO_CAIXA || ' ' || IFNULL(d.ID_ENDERECAMENTO_REABERTO, '-') || ' ' || "
                        "d.USUARIO || ' ' || d.USUARIO_APROVACAO FROM torvi_pcp__DESFAZ_ENDERECAMENTO d "
                        "ORDER BY d.ID_ENDERECAMENTO_CAIXA"),
             (QStringList{stock.at(1) + " - OPERADOR SUPERVISOR",
                          stock.at(0) + u' ' + a.last().section(u' ', 0, 0) + " OPERADOR SUPERVISOR"}));
}

void tst_Host::databaseWithoutTheUndoTableSaysSo()
{
    // An ERP database from before the undo: the labels read as ever, the button says why it does nothing.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);
    QStringList stock, addresses;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        erp.column("DROP TABLE torvi_pcp__DESFAZ_ENDERECAMENTO");
        stock = readableStock(erp, 1);
        addresses = roomyAddresses(erp, 1);
    }
    QCOMPARE(stock.size(), 1);
    QCOMPARE(addresses.size(), 1);
    const Run run = runHost(dir, {"--db", db, "--script", writeScript(dir, QStringList{
        "camara 1", "endereco " + addresses.at(0).section(u' ', 1), "etiqueta " + stock.at(0), "desfaz 1", "desfaz 1",
    }.join(u'\n'))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    const QString off = "Desfazer leituras não está disponível neste banco de dados: falta a tabela "
                        "TORVI_PCP.DESFAZ_ENDERECAMENTO. Peça ao administrador do sistema para criá-la. (contador 000001)";
    QCOMPARE(linesStartingWith(run.out, "host: desfaz "), (QStringList{"host: desfaz 1: " + off, "host: desfaz 1: " + off}));
    const ErpFile erp(db);
    QCOMPARE(erp.column(kAddressingsOfBox, {stock.at(0)}).filter(QStringLiteral(" aberto")).size(), 1);
}

void tst_Host::undoBesideAnotherWorkstationReadingTheBoxes()
{
    // One workstation reads ten boxes and undoes them while another keeps reading the
    // even ones, back and forth between two addresses: whatever the order the two
    // meet in, every box ends in one place at most and each audit row is true.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);
    QStringList stock, addresses;
    QList<QStringList> before;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        stock = readableStock(erp, 10);
        addresses = roomyAddresses(erp, 3);
        for (const QString &box : std::as_const(stock))
            before << erp.column(kAddressingsOfBox, {box});
    }
    QCOMPARE(stock.size(), 10);
    QCOMPARE(addresses.size(), 3);
    QStringList even;
    for (int i = 1; i < stock.size(); i += 2)
        even << "etiqueta " + stock.at(i);

    const QString undoScript = writeScript(dir, QStringList{
        "camara 1",
        "endereco " + addresses.at(0).section(u' ', 1),
        "etiqueta " + stock.join("\netiqueta "),
        "pausa 1500",
        "desfaz 10",
    }.join(u'\n'));
    QTemporaryDir readerDir;
    const QString readerScript = writeScript(readerDir, QStringList{
        "pausa 700",
        "camara 1",
        "repete 4",
        "endereco " + addresses.at(1).section(u' ', 1),
        even.join(u'\n'),
        "endereco " + addresses.at(2).section(u' ', 1),
        even.join(u'\n'),
        "fim",
    }.join(u'\n'));
    const auto undoing = startHost(dir, {"--db", db, "--script", undoScript});
    const auto reading = startHost(readerDir, {"--db", db, "--script", readerScript});
    const Run undone = finishHost(*undoing);
    const Run read = finishHost(*reading);
    QVERIFY2(undone.exitCode == 0, qPrintable(undone.err + undone.out.join(u'\n')));
    QVERIFY2(read.exitCode == 0, qPrintable(read.err + read.out.join(u'\n')));
    // No reading was lost to the undo's lock.
    QVERIFY2(read.out.join(u'\n').contains(", recusadas 0;"), qPrintable(read.out.join(u'\n')));
    const QStringList line = linesStartingWith(undone.out, "host: desfaz 10: ");
    QCOMPARE(line.size(), 1);

    const ErpFile erp(db);
    const QStringList audited = erp.column("SELECT NUMERO_CAIXA FROM torvi_pcp__DESFAZ_ENDERECAMENTO ORDER BY 1");
    for (int i = 0; i < stock.size(); ++i) {
        const QString &box = stock.at(i);
        const QStringList rows = erp.column(kAddressingsOfBox, {box});
        QVERIFY2(rows.filter(QStringLiteral(" aberto")).size() <= 1, qPrintable(box + u'\n' + rows.join(u'\n')));
        if (i % 2 == 0) {
            // Never read by the other: undone, as it was before.
            QVERIFY2(audited.contains(box), qPrintable(box + u'\n' + line.at(0)));
            QCOMPARE(rows, before.at(i));
        }
    }
    // Every audit row: the addressing it undid is gone, the one it reopened is there,
    // and the box was nowhere else open then (it has at most the other's later ones).
    const QStringList rows = erp.column(
        "SELECT d.NUMERO_CAIXA || ' ' || (SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e "
        "WHERE e.ID_ENDERECAMENTO_CAIXA = d.ID_ENDERECAMENTO_CAIXA) || ' ' || CASE WHEN d.ID_ENDERECAMENTO_REABERTO "
        "IS NULL THEN 1 ELSE (SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e WHERE e.ID_ENDERECAMENTO_CAIXA = "
        "d.ID_ENDERECAMENTO_REABERTO) END || ' ' || d.USUARIO_APROVACAO FROM torvi_pcp__DESFAZ_ENDERECAMENTO d");
    QCOMPARE(rows.size(), audited.size());
    for (const QString &row : rows)
        QVERIFY2(row.endsWith(QStringLiteral(" 0 1 SUPERVISOR")), qPrintable(row));
    // The undo's line counts what the audit holds.
    const QString said = line.at(0);
    QVERIFY2(said.contains(QStringLiteral("Leituras desfeitas: %1 caixas").arg(audited.size()))
                 || (audited.size() == 1 && said.contains(QStringLiteral("Leitura desfeita"))),
             qPrintable(said + u'\n' + audited.join(u' ')));
}

void tst_Host::badScriptsNameTheLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("unknown command") << "camara 1\nabre 3\n" << QStringList{} << 64
                                     << "line 2: unknown command \"abre\"";
    QTest::newRow("chamber code not a number") << "camara A1\n" << QStringList{} << 64
                                               << "line 1: camara takes the chamber's code, a whole number, not \"A1\"";
    QTest::newRow("label without text") << "\n# two lines skipped\netiqueta\n" << QStringList{} << 64
                                        << "line 3: etiqueta takes the label's text";
    QTest::newRow("transfer without its four codes")
        << "camara 1\ntransferir 1 0 2\n" << QStringList{} << 64
        << "line 2: transferir takes four codes: origin chamber, origin address, destination chamber, destination address";
    QTest::newRow("pause without a number") << "camara 1\npausa um\n" << QStringList{} << 64
                                            << "line 2: pausa takes the milliseconds to wait, 0 to 60000, not \"um\"";
    QTest::newRow("pause past a minute") << "pausa 60001\n" << QStringList{} << 64
                                         << "line 1: pausa takes the milliseconds to wait, 0 to 60000";
    QTest::newRow("repetition without its end") << "camara 1\nrepete 5\netiqueta 1\n" << QStringList{} << 64
                                                << "line 2: repete without its fim";
    QTest::newRow("repetition inside another") << "repete 5\nrepete 2\nfim\nfim\n" << QStringList{} << 64
                                               << "line 2: repete inside the repete of line 1";
    QTest::newRow("repetition past an hour") << "repete 3601\nfim\n" << QStringList{} << 64
                                             << "line 1: repete takes the seconds to repeat for, 1 to 3600";
    QTest::newRow("end without a repetition") << "camara 1\nfim\n" << QStringList{} << 64
                                              << "line 2: fim ends a repete and takes nothing";
    QTest::newRow("undo of more than twenty readings")
        << "camara 1\ndesfaz 21\n" << QStringList{} << 64
        << "line 2: desfaz takes how many of the newest readings to undo, 1 to 20, then the approving supervisor's "
           "user name (SUPERVISOR when none), not \"21\"";
    QTest::newRow("burst without labels") << "camara 1\nrajada\n" << QStringList{} << 64
                                          << "line 2: rajada takes the labels, separated by blanks";
    QTest::newRow("accounting without a count") << "contabilizacao muitas\n" << QStringList{} << 64
                                                << "line 1: contabilizacao takes how many inconsistencies, 1 to 9999";
    // The branch reads a serial scanner at this workstation: its screen has no typed input.
    QTest::newRow("typing where the scanner reads")
        << "camara 120\ndigita 31000000001\n" << QStringList{"--company", "12"} << 1
        << "line 2 (digita 31000000001): the field EditCodBar is not open to typing here";
}

void tst_Host::badScriptsNameTheLine()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;

    // Each row gets a fresh folder, so the host creates the database anew if it gets that far.
    const Run run = runHost(dir, arguments + QStringList{"--db", dir.filePath("db"), "--script", writeScript(dir, script)});

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // The message has to give the script's full path besides the line number; writeScript's fixed
    // file name is what is looked for here.
    QVERIFY2(run.err.contains(dir.filePath("session.txt")), qPrintable(run.err));
}

void tst_Host::offscreenRunWithoutScriptShowsTheDemoSession()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    // The second run finds the first run's boxes in place and picks others.
    for (int pass = 1; pass <= 2; ++pass) {
        // Both passes share one folder: the first creates the database, the second meets the boxes
        // the first one moved.
        const Run run = runHost(dir, {"--db", db});

        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString out = run.out.join(u'\n');
        QVERIFY2(out.contains("host: built-in demo session: chamber "), qPrintable(out));
        const QStringList labels = linesStartingWith(run.out, "host: etiqueta ");
        // Two boxes accepted, the first one again, a cancelled box and an unknown one. The count
        // comes first because the lines are then reached by index.
        QCOMPARE(labels.size(), 5);
        // Each label says which sound it made: this run's sound folder is empty, so the beep.
        const QString ok = QStringLiteral("; som: beep, Ok.wav not in ");
        const QString error = QStringLiteral("; som: beep, Erro.wav not in ");
        QVERIFY2(labels.at(0).contains(": aceita (contador 000001)" + ok), qPrintable(out));
        QVERIFY2(labels.at(1).contains(": aceita (contador 000002)" + ok), qPrintable(out));
        // Cutting at colons and keeping parts 0 and 1 of the first line leaves "host: etiqueta "
        // and the box number. The third line must begin with the same text, so it is a second
        // reading of the first box, and the counter stays at 2.
        QVERIFY2(labels.at(2).startsWith(labels.at(0).section(u':', 0, 1) + ": aceita, já estava no endereço (contador 000002)" + ok),
                 qPrintable(out));
        QVERIFY2(labels.at(3).contains(": recusada: Caixa está cancelada!" + error), qPrintable(out));
        QVERIFY2(labels.at(4).contains(": recusada: Caixa não está cadastrada no sistema ou já foi expedida!" + error),
                 qPrintable(out));
        QVERIFY2(out.contains("host: sessão demo: aceitas 3, recusadas 2"), qPrintable(out));
        // Then the address's boxes, the two read among them, into another chamber.
        const QStringList transfer = linesStartingWith(run.out, "host: transferir ");
        QCOMPARE(transfer.size(), 1);
        // The \1 repeats whatever number the first group caught, so "7 caixas listadas, 7
        // transferidas" matches and "7 caixas listadas, 6 transferidas" does not.
        const QRegularExpressionMatch all =
            QRegularExpression(QStringLiteral(": (\\d+) caixas listadas, \\1 transferidas$")).match(transfer.first());
        QVERIFY2(all.hasMatch() && all.captured(1).toInt() >= 2, qPrintable(out));
    }
}

void tst_Host::collectorFilesImportedBesideAnotherWorkstationsReading()
{
    // One workstation imports the collector's files (the text route, then the binary
    // one through CONVXPF, which the host finds beside itself) into chamber 2 while
    // another reads labels into chamber 1, on the same database.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);

    ErpDb::CollectorSamples samples;
    QStringList labels;
    QString chamber1, chamber2, address1011, readerAddress;
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        samples = ErpDb::writeCollectorSamples(erp.database(), dir.filePath(QStringLiteral("coletor com espaço")), 1, 15);
        // Boxes in the collector's files are passed over, or both hosts would address the same box
        // and the final rows would depend on which came last. Up to 30 of the 60 candidates can
        // drop out that way, which still leaves more than the 12 needed.
        for (const QString &box : readableStock(erp, 60))
            if (!samples.boxes.contains(box) && labels.size() < 12)
                labels << box;
        chamber1 = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        chamber2 = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 2").value(0);
        address1011 = erp.column("SELECT ID_ENDERECO_ALMOXARIFADO FROM torvi_mat__ENDERECO_ALMOXARIFADO "
                                 "WHERE ID_CAMARA = ? AND BUSCA = 1011", {chamber2}).value(0);
        // An address that takes any product, so that every label is recorded.
        readerAddress = erp.column("SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA "
                                   "FROM torvi_mat__ENDERECO_ALMOXARIFADO a WHERE a.ID_CAMARA = ? "
                                   "AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' "
                                   "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND a.TIPO_ENDERECO = 'C' "
                                   "AND IFNULL(a.NUMERO_POSICOES, 99) >= 12 + (SELECT COUNT(*) FROM "
                                   "torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = "
                                   "a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 1",
                                   {chamber1})
                            .value(0);
    }
    QVERIFY(!readerAddress.isEmpty());
    // 15 boxes from the text file and 15 from the binary one; the split at index 15 in the final
    // check rests on this.
    QCOMPARE(samples.boxes.size(), 30);
    QCOMPARE(labels.size(), 12);
    QVERIFY(!address1011.isEmpty());

    // A separate folder for the second workstation: its script has the same file name, and its
    // environment is built from the folder's path. The database stays in the first folder and
    // reaches both hosts through --db.
    QTemporaryDir readerDir;
    QFile readerScript(readerDir.filePath(QStringLiteral("session.txt")));
    QVERIFY(readerScript.open(QIODevice::WriteOnly));
    // Joining with a newline and the command puts each label on a line of its own: two labels a
    // and b give "etiqueta a" and "etiqueta b". The address code is what follows the blank in "id
    // code".
    readerScript.write(("camara 1\nendereco " + readerAddress.section(u' ', 1) + "\netiqueta "
                        + labels.join("\netiqueta ") + u'\n')
                           .toUtf8());
    readerScript.close();
    const QString importScript = writeScript(dir, QStringList{
        "camara 2",
        QStringLiteral("importa %1 %2").arg(samples.textLayout).arg(samples.textFile),
        QStringLiteral("importa %1 %2").arg(samples.binaryLayout).arg(samples.binaryFile),
    }.join(u'\n'));

    // Both hosts are started before either is waited for; with runHost the second would begin
    // after the first had ended and the two sessions could not overlap.
    const auto importing = startHost(dir, {"--db", db, "--script", importScript});
    const auto reading = startHost(readerDir, {"--db", db, "--script", readerScript.fileName()});
    const Run imported = finishHost(*importing);
    const Run read = finishHost(*reading);

    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err + imported.out.join(u'\n')));
    QVERIFY2(read.exitCode == 0, qPrintable(read.err + read.out.join(u'\n')));
    // The two routes report success in different words: the text import shows its closing message,
    // the binary one just "importado".
    QCOMPARE(linesStartingWith(imported.out, "host: importa "),
             (QStringList{QStringLiteral("host: importa %1 %2: Importação de arquivo Concluída!")
                              .arg(samples.textLayout)
                              .arg(samples.textFile),
                          QStringLiteral("host: importa %1 %2: importado").arg(samples.binaryLayout).arg(samples.binaryFile)}));
    QVERIFY2(read.out.join(u'\n').contains("aceitas 12, recusadas 0"), qPrintable(read.out.join(u'\n')));

    const ErpFile erp(db);
    // The import flag is glued to the operation, so an imported box ends in "I1" and one read from
    // a label in "E0".
    const QString open = "SELECT e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') || ' ' || e.OPERACAO "
                         "|| IFNULL(e.IMPORTADO, 0) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                         "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?";
    // Boxes 0 to 14 are expected in chamber 2 without an address, and 15 to 29 at address 1011 of
    // that chamber.
    for (qsizetype i = 0; i < samples.boxes.size(); ++i)
        QCOMPARE(erp.column(open, {samples.boxes.at(i)}),
                 QStringList{chamber2 + u' ' + (i < 15 ? QStringLiteral("-") : address1011) + QStringLiteral(" I1")});
    for (const QString &box : labels)
        QCOMPARE(erp.column(open, {box}), QStringList{chamber1 + u' ' + readerAddress.section(u' ', 0, 0) + " E0"});
    // The converted table went with the import; nothing is left staged.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("coletor com espaço"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("CAIXAS.TXT"), QStringLiteral("COLETA.BIN")}));
    // Looks in SQLite's own list of tables for leftovers. The underscore in LIKE stands for one
    // character of whatever kind, so the pattern is a little wider than the prefix TMP_.
    QCOMPARE(erp.column("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'TMP_%'"), QStringList{"0"});
}

void tst_Host::importRefusedWhileAnotherProcessHoldsTheStagingTable()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);
    ErpDb::CollectorSamples samples;
    QString table;
    {
        const ErpFile erp(db);
        samples = ErpDb::writeCollectorSamples(erp.database(), dir.filePath(QStringLiteral("coletor")), 1, 2);
        table = erp.column("SELECT NOME FROM torvi_ven__LAYOUT_IMP_REGISTRO WHERE ID_LAYOUT_IMP = ?",
                           {samples.textLayout}).value(0);
    }
    QVERIFY(!table.isEmpty());
    const QString script = writeScript(dir, QStringLiteral("camara 1\nimporta %1 %2\n").arg(samples.textLayout).arg(samples.textFile));
    const QString refused = QStringLiteral("host: importa %1 %2: erro: Outra estação está importando na tabela %3")
                                .arg(samples.textLayout)
                                .arg(samples.textFile, table);
    {
        // This process's session holds the staging table's lock, as a workstation importing it would.
        ErpDb::OpenOptions options;
        options.folder = db;
        options.connectionName = QStringLiteral("holder");
        options.createIfMissing = false;
        QSqlQuery hold(ErpDb::open(options));
        QVERIFY(hold.exec(QStringLiteral("SELECT sys__dbms_lock__request(%1, 6, 0)")
                              .arg(Import::StagingTableLock::lockId(table))));
        QVERIFY(hold.next());
        QCOMPARE(hold.value(0).toInt(), 0);
        const Run run = runHost(dir, {"--db", db, "--script", script});
        QVERIFY2(run.exitCode == 5, qPrintable(run.err)); // the library showed its error dialog
        QVERIFY2(linesStartingWith(run.out, "host: importa ").value(0).startsWith(refused), qPrintable(run.out.join(u'\n')));
        // A trial stages into the same table: refused alike, before any verdict.
        const QTemporaryDir trialDir;
        const Run tried = runHost(dir, {"--db", db, "--script",
                                        writeScript(trialDir, QStringLiteral("camara 1\nexperimenta %1 %2\n")
                                                             .arg(samples.textLayout)
                                                             .arg(samples.textFile))});
        QCOMPARE(tried.exitCode, 5); // the error dialog, as for the import
        QVERIFY2(linesStartingWith(tried.out, "host: experimenta ")
                     .value(0)
                     .startsWith(QString(refused).replace(QStringLiteral("host: importa "),
                                                          QStringLiteral("host: experimenta "))),
                 qPrintable(tried.out.join(u'\n')));
        hold.finish();
        hold = QSqlQuery();
        ErpDb::close(options.connectionName);
    }
    {
        const ErpFile erp(db);
        QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                            "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND e.OPERACAO = 'I' "
                            "AND l.NUMERO_CAIXA IN (?, ?)",
                            {samples.boxes.at(0), samples.boxes.at(1)}),
                 QStringList{"0"});
    }
    // The holder gone, the same import goes through.
    const Run run = runHost(dir, {"--db", db, "--script", script});
    QVERIFY2(linesStartingWith(run.out, "host: importa ").value(0).endsWith(": Importação de arquivo Concluída!"),
             qPrintable(run.out.join(u'\n')));
}

void tst_Host::collectorFilesTriedBesideAnotherWorkstationsReading()
{
    // One workstation tries both collector files in chamber 2 and cancels, while another
    // reads labels into chamber 1: nothing of the trials stays. Then it tries them again
    // and imports them from the verdicts.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    QCOMPARE(runHost(dir, {"--db", db, "--script", writeScript(dir, "# nothing yet\n")}).exitCode, 0);

    ErpDb::CollectorSamples samples;
    QStringList labels, tablesBefore;
    QString chamber1, chamber2, readerAddress, addressingsBefore;
    const QString tables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
    const QString addressings = "SELECT COUNT(*) FROM torvi_pcp__ENDERECAMENTO_CAIXA";
    {
        const ErpFile erp(db);
        QVERIFY(erp.isOpen());
        samples = ErpDb::writeCollectorSamples(erp.database(), dir.filePath(QStringLiteral("coletor")), 1, 10);
        for (const QString &box : readableStock(erp, 60))
            if (!samples.boxes.contains(box) && labels.size() < 8)
                labels << box;
        chamber1 = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 1").value(0);
        chamber2 = erp.column("SELECT ID_CAMARA FROM torvi_mat__CAMARA WHERE CODIGO_CAMARA = 2").value(0);
        readerAddress = erp.column("SELECT a.ID_ENDERECO_ALMOXARIFADO || ' ' || a.BUSCA "
                                   "FROM torvi_mat__ENDERECO_ALMOXARIFADO a WHERE a.ID_CAMARA = ? "
                                   "AND a.ATIVO = 1 AND IFNULL(a.SITUACAO, 'L') <> 'B' "
                                   "AND IFNULL(a.PERMITE_MISTURAR_PRODUTOS, 1) = 1 AND a.TIPO_ENDERECO = 'C' "
                                   "AND IFNULL(a.NUMERO_POSICOES, 99) >= 8 + (SELECT COUNT(*) FROM "
                                   "torvi_pcp__LOTE_ENTRADA l WHERE l.ID_ENDERECO_ALMOXARIFADO = "
                                   "a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 1",
                                   {chamber1})
                            .value(0);
        tablesBefore = erp.column(tables);
        addressingsBefore = erp.column(addressings).value(0);
    }
    QVERIFY(!readerAddress.isEmpty());
    QCOMPARE(samples.boxes.size(), 20);
    QCOMPARE(labels.size(), 8);

    QTemporaryDir readerDir;
    const QString readerScript = writeScript(readerDir, "camara 1\nendereco " + readerAddress.section(u' ', 1)
                                                            + "\netiqueta " + labels.join("\netiqueta ") + u'\n');
    const auto trialLines = [&](const QString &command) {
        return QStringList{QStringLiteral("camara 2"),
                           QStringLiteral("%1 %2 %3").arg(command).arg(samples.textLayout).arg(samples.textFile),
                           QStringLiteral("%1 %2 %3").arg(command).arg(samples.binaryLayout).arg(samples.binaryFile)}
            .join(u'\n');
    };
    const auto trying = startHost(dir, {"--db", db, "--script", writeScript(dir, trialLines("experimenta"))});
    const auto reading = startHost(readerDir, {"--db", db, "--script", readerScript});
    const Run tried = finishHost(*trying);
    const Run read = finishHost(*reading);
    QVERIFY2(tried.exitCode == 0, qPrintable(tried.err + tried.out.join(u'\n')));
    QVERIFY2(read.exitCode == 0, qPrintable(read.err + read.out.join(u'\n')));
    const QString verdicts = QStringLiteral("10 registros seriam importados, 0 fora do critério, 0 com erro; ");
    QCOMPARE(linesStartingWith(tried.out, "host: experimenta "),
             (QStringList{QStringLiteral("host: experimenta %1 %2: ").arg(samples.textLayout).arg(samples.textFile)
                              + verdicts + QStringLiteral("não importado"),
                          QStringLiteral("host: experimenta %1 %2: ").arg(samples.binaryLayout).arg(samples.binaryFile)
                              + verdicts + QStringLiteral("não importado")}));
    QVERIFY2(read.out.join(u'\n').contains("aceitas 8, recusadas 0"), qPrintable(read.out.join(u'\n')));

    const QString open = "SELECT e.ID_CAMARA || ' ' || IFNULL(e.ID_ENDERECO_ALMOXARIFADO, '-') || ' ' || e.OPERACAO "
                         "|| IFNULL(e.IMPORTADO, 0) FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                         "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?";
    {
        const ErpFile erp(db);
        // The reader's labels only: one addressing each; no box of the files placed, no table left.
        for (const QString &box : labels)
            QCOMPARE(erp.column(open, {box}), QStringList{chamber1 + u' ' + readerAddress.section(u' ', 0, 0) + " E0"});
        for (const QString &box : samples.boxes)
            QCOMPARE(erp.column(open, {box}), QStringList());
        QCOMPARE(erp.column(addressings), QStringList{QString::number(addressingsBefore.toLongLong() + labels.size())});
        QCOMPARE(erp.column(tables), tablesBefore);
    }
    QCOMPARE(QDir(dir.filePath(QStringLiteral("coletor"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("CAIXAS.TXT"), QStringLiteral("COLETA.BIN")}));

    const Run imported = runHost(dir, {"--db", db, "--script", writeScript(dir, trialLines("experimenta-importa"))});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err + imported.out.join(u'\n')));
    QCOMPARE(linesStartingWith(imported.out, "host: experimenta-importa "),
             (QStringList{QStringLiteral("host: experimenta-importa %1 %2: ").arg(samples.textLayout).arg(samples.textFile)
                              + verdicts + QStringLiteral("Importação de arquivo Concluída!"),
                          QStringLiteral("host: experimenta-importa %1 %2: ")
                                  .arg(samples.binaryLayout)
                                  .arg(samples.binaryFile)
                              + verdicts + QStringLiteral("importado")}));
    const ErpFile erp(db);
    for (const QString &box : samples.boxes)
        QCOMPARE(erp.column(open, {box}).size(), 1);
    QCOMPARE(erp.column(tables), tablesBefore);
}

void tst_Host::accountingFailureOpensTheInconsistencyViewer()
{
    // The server's online accounting fails at the screen's next request: the library's
    // error dialog lists the inconsistencies, and they are gone once the list closes.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    // The first command arranges the failure and camara 1 supplies the request that meets it, so
    // their order cannot be swapped.
    const Run run = runHost(dir, {"--db", db, "--script", writeScript(dir, "contabilizacao 12\ncamara 1\n")});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    // Called on the list and not on joined text, so the whole line has to be equal, including the
    // " (modal)" at its end.
    QVERIFY2(run.out.contains(QStringLiteral("host: screen shown: \"Inconsistências Contábeis\" (modal)")),
             qPrintable(run.out.join(u'\n')));
    // The total in the viewer must be the 12 the script asked for, and the count taken after
    // closing must be 0.
    QVERIFY2(run.out.contains(QStringLiteral("host: contabilizacao 12: Inconsistências Contábeis mostradas (Total:12); "
                                             "na tabela depois de fechar: 0")),
             qPrintable(run.out.join(u'\n')));
    // The session goes on after it.
    QCOMPARE(linesStartingWith(run.out, QStringLiteral("host: camara 1: ")).size(), 1);
    // Repeats the count from outside once the host has ended, so the result does not rest on what
    // the host says about itself.
    const ErpFile erp(db);
    QCOMPARE(erp.column("SELECT COUNT(*) FROM torvi_fis__INCONSISTENCIA_CONTABILIZACAO"), QStringList{"0"});
}

void tst_Host::endedBySignalLeavesNoPrivateFolder_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("said");
    QTest::newRow("SIGTERM, as systemd or a shutdown stops it") << int(SIGTERM) << "host: SIGTERM: ending at once";
    QTest::newRow("SIGINT, as Ctrl+C in its terminal") << int(SIGINT) << "host: SIGINT: ending at once";
}

void tst_Host::endedBySignalLeavesNoPrivateFolder()
{
    QFETCH(int, signal);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tmp));
    const std::unique_ptr<QProcess> host =
        startHost(dir, {"--db", dir.filePath(QStringLiteral("db")), "--script", writeScript(dir, "camara 1\npausa 60000\n")},
                  {"TMPDIR=" + tmp});
    QVERIFY(host->waitForStarted());
    // Stopped while the session waits in its pause, the virtual scanner running.
    QByteArray out;
    while (!out.contains("host: camara 1: ") && host->waitForReadyRead(180000))
        out += host->readAllStandardOutput();
    QVERIFY2(out.contains("host: camara 1: "), out.constData());
    const QStringList during = QDir(tmp).entryList({QStringLiteral("enderecamentocaixa-host-*")}, QDir::Dirs);
    QCOMPARE(during.size(), 1);

    QCOMPARE(::kill(pid_t(host->processId()), signal), 0);
    QVERIFY(host->waitForFinished(180000));

    QCOMPARE(QDir(tmp).entryList({QStringLiteral("enderecamentocaixa-host-*")}, QDir::Dirs), QStringList{});
    const QString err = QString::fromUtf8(host->readAllStandardError());
    QVERIFY2(err.contains(said), qPrintable(err));
    // The signal still ends the host as it would any program, for whoever started it.
    QCOMPARE(host->exitStatus(), QProcess::CrashExit);
}

// The test process needs no window system of its own: the screens belong to the child process, and
// QImage loads a file without a GUI application object.
QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
