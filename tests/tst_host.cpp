// The host program run as a user would, offscreen, against a database folder of
// the test's own: what it reports, what it leaves, and how it fails.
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
    void badScriptsNameTheLine_data();
    void badScriptsNameTheLine();
    void offscreenRunWithoutScriptShowsTheDemoSession();

private:
    struct Run
    {
        int exitCode = -1;
        QStringList out;
        QString err;
    };
    Run runHost(const QTemporaryDir &dir, const QStringList &arguments, const QStringList &environment = {});
    static QString writeScript(const QTemporaryDir &dir, const QString &text);
};

namespace {

QStringList linesStartingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(start))
            found.append(line);
    return found;
}

} // namespace

QString tst_Host::writeScript(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("session.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text.toUtf8());
    return path;
}

tst_Host::Run tst_Host::runHost(const QTemporaryDir &dir, const QStringList &arguments,
                                const QStringList &environment)
{
    QProcess host;
    host.setProcessEnvironment(hostEnvironment(dir.path(), environment));
    host.start(QStringLiteral(HOST_PROGRAM), arguments);
    Run run;
    if (!host.waitForStarted() || !host.waitForFinished(180000)) {
        host.kill();
        run.err = QStringLiteral("the host did not run to its end");
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    run.out = QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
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
        "host: screen shown: \"Endereçamento\" (modal)",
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
    QCOMPARE(runHost(dir, {"--db", db}).exitCode, 0);

    const Run run = runHost(dir, {"--db", db, "--modeless", "--script", writeScript(dir, "camara 1\n")});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString out = run.out.join(u'\n');
    QVERIFY2(out.contains("host: database opened: " + db + "/erp.db (2 companies"), qPrintable(out));
    QVERIFY2(out.contains("host: Ex_F_EnderecamentoCaixa called (modeless)"), qPrintable(out));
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

    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{} << QString() << 64
                                    << "Unknown option 'bogus'";
    QTest::newRow("language out of range") << QStringList{"--language", "4"} << QStringList{} << QString() << 64
                                           << "--language takes 1, 2 or 3";
    QTest::newRow("company not a number") << QStringList{"--company", "x"} << QStringList{} << QString() << 64
                                          << "--company takes a positive whole number";
    QTest::newRow("modal and modeless") << QStringList{"--modal", "--modeless"} << QStringList{} << QString() << 64
                                        << "exclude each other";
    QTest::newRow("missing library") << QStringList{"--library", "@/none.so"} << QStringList{} << QString() << 2
                                     << "cannot load the library";
    QTest::newRow("library without the exports")
        << QStringList{"--library", QStringLiteral(PARTIAL_PLUGIN)} << QStringList{} << QString() << 3
        << "no export Ex_F_EnderecamentoCaixa";
    QTest::newRow("database folder is a file") << QStringList{"--db", "@/file"} << QStringList{} << QString() << 4
                                               << "cannot open the database";
    QTest::newRow("wrong password") << QStringList{} << QStringList{"ERP_PASSWORD=s3nha-errada"} << QString() << 4
                                    << "ORA-01017";
    QTest::newRow("wrong password in the settings file")
        << QStringList{} << QStringList{} << "[logon]\nuser=SUPERVISOR\npassword=s3nha-errada\n" << 4
        << "cannot log on as SUPERVISOR (password from settings file)";
}

void tst_Host::failuresHaveTheirOwnExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, settings);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("@"), dir.path());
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

    const Run run = runHost(dir, arguments, environment);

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

    QString chamberId, chamberCode, addressId, addressCode;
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
            "WHERE l.ID_ENDERECO_ALMOXARIFADO = a.ID_ENDERECO_ALMOXARIFADO) ORDER BY a.BUSCA LIMIT 1",
            {chamberId});
        QCOMPARE(address.size(), 1);
        addressId = address.first().section(u' ', 0, 0);
        addressCode = address.first().section(u' ', 1, 1);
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
        "# a box read twice, a cancelled one, a typed one",
        "camara " + chamberCode,
        "",
        "endereco " + addressCode,
        "etiqueta " + stock.at(0),
        "etiqueta " + stock.at(0),
        "etiqueta " + cancelled.at(0),
        "digita " + stock.at(1),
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
        "host: sessão script " + script + ": aceitas 3, recusadas 1",
        "host: screen closed",
    };
    const QStringList printed = linesStartingWith(run.out, "host: ");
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
    QCOMPARE(erp.column(open, {stock.at(0)}), QStringList{place});
    QCOMPARE(erp.column(open, {stock.at(1)}), QStringList{place});
    QCOMPARE(erp.column(open, {cancelled.at(0)}), QStringList{});

    // The scanner's folder is gone, and the workstation's PORT.INI was never written.
    const QString scannerLine = linesStartingWith(run.out, "host: virtual scanner: ").value(0);
    const QString scanner = scannerLine.section(u' ', 3, 3);
    QVERIFY2(scanner.startsWith(dir.filePath("tmp/")), qPrintable(scannerLine));
    QVERIFY(!QFileInfo::exists(QFileInfo(scanner).path()));
    QVERIFY(!QFileInfo::exists(dir.filePath("tmp/QUENMAR/PORT.INI")));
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
        stock = readableStock(erp, 40);
    }
    QVERIFY(stock.size() >= 20);
    QVERIFY(!addressCode.isEmpty());
    const QString script = writeScript(dir, QStringList{"camara 1", "endereco " + addressCode, "etiqueta " + stock.first(),
                                                        "rajada " + stock.mid(1).join(u' ')}
                                                .join(u'\n'));
    const Run run = runHost(dir, {"--db", db, "--script", script}, environment);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out.join(u'\n')));
    QVERIFY2(!run.err.contains(QStringLiteral("never read")), qPrintable(run.err));
    const ErpFile erp(db);
    for (const QString &box : stock)
        QCOMPARE(erp.column("SELECT e.ID_CAMARA FROM torvi_pcp__ENDERECAMENTO_CAIXA e, torvi_pcp__LOTE_ENTRADA l "
                            "WHERE l.ID_LOTE_ENTRADA = e.ID_LOTE_ENTRADA AND e.DATA_SAIDA IS NULL AND l.NUMERO_CAIXA = ?",
                            {box}),
                 QStringList{chamberId});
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
    QTest::newRow("pause without a number") << "camara 1\npausa um\n" << QStringList{} << 64
                                            << "line 2: pausa takes the milliseconds to wait, 0 to 60000, not \"um\"";
    QTest::newRow("pause past a minute") << "pausa 60001\n" << QStringList{} << 64
                                         << "line 1: pausa takes the milliseconds to wait, 0 to 60000";
    QTest::newRow("burst without labels") << "camara 1\nrajada\n" << QStringList{} << 64
                                          << "line 2: rajada takes the labels, separated by blanks";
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

    const Run run = runHost(dir, arguments + QStringList{"--db", dir.filePath("db"), "--script", writeScript(dir, script)});

    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QVERIFY2(run.err.contains(dir.filePath("session.txt")), qPrintable(run.err));
}

void tst_Host::offscreenRunWithoutScriptShowsTheDemoSession()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    // The second run finds the first run's boxes in place and picks others.
    for (int pass = 1; pass <= 2; ++pass) {
        const Run run = runHost(dir, {"--db", db});

        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString out = run.out.join(u'\n');
        QVERIFY2(out.contains("host: built-in demo session: chamber "), qPrintable(out));
        const QStringList labels = linesStartingWith(run.out, "host: etiqueta ");
        QCOMPARE(labels.size(), 5);
        QVERIFY2(labels.at(0).endsWith(": aceita (contador 000001)"), qPrintable(out));
        QVERIFY2(labels.at(1).endsWith(": aceita (contador 000002)"), qPrintable(out));
        QCOMPARE(labels.at(2), labels.at(0).section(u':', 0, 1) + ": aceita, já estava no endereço (contador 000002)");
        QVERIFY2(labels.at(3).endsWith(": recusada: Caixa está cancelada!"), qPrintable(out));
        QVERIFY2(labels.at(4).endsWith(": recusada: Caixa não está cadastrada no sistema ou já foi expedida!"),
                 qPrintable(out));
        QVERIFY2(out.contains("host: sessão demo: aceitas 3, recusadas 2"), qPrintable(out));
    }
}

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
