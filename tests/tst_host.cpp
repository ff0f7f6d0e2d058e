// The host program run as a user would, offscreen, against a database folder of
// the test's own: what it reports, what it leaves, and how it fails.
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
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

private:
    struct Run
    {
        int exitCode = -1;
        QStringList out;
        QString err;
    };
    Run runHost(const QTemporaryDir &dir, const QStringList &arguments, const QStringList &environment = {});
};

tst_Host::Run tst_Host::runHost(const QTemporaryDir &dir, const QStringList &arguments,
                                const QStringList &environment)
{
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of the user's: no display, no settings, no password.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "ERP_PASSWORD", "ERPDB_DEMO_PASSWORD",
                             "ERPDB_DEMO_PASSWORD_OPERADOR", "QT_LOGGING_RULES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    host.setProcessEnvironment(env);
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

    const Run run = runHost(dir, {"--db", db, "--modeless", "--script", QStringLiteral(HOST_PROGRAM)});

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString out = run.out.join(u'\n');
    QVERIFY2(out.contains("host: database opened: " + db + "/erp.db (2 companies"), qPrintable(out));
    QVERIFY2(out.contains("host: Ex_F_EnderecamentoCaixa called (modeless)"), qPrintable(out));
    QVERIFY2(out.contains("host: screen shown: \"Endereçamento\"\n"), qPrintable(out));
    QVERIFY2(out.contains("feeding labels is not supported yet"), qPrintable(out));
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

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
