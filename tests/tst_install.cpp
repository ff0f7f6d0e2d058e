// The installed tree, as `cmake --install` lays it under a prefix of the test's own:
// the files a workstation gets, each program's version and help, and the installed
// host running its demo session from there alone (the library, CONVXPF and the
// sounds found where they were installed, nothing taken from the build tree).
#include "support/hostenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Installs the build once into a temporary prefix, then treats that tree as a workstation would:
// it looks at the files and runs the programs as child processes. initTestCase must succeed first,
// since the other tests and their data tables build paths with installed(). The INSTALL_ macros
// are string literals joined to file names at compile time, so the same checks follow whatever
// directory layout was configured. Programs are started through run(), which turns each outcome
// into an exit code and two texts.
class tst_Install : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void libraryCarriesItsSoname();
    void desktopEntryStartsTheInstalledHost();
    void versions_data();
    void versions();
    void hostHelpNamesEveryScriptCommand_data();
    void hostHelpNamesEveryScriptCommand();
    void helps_data();
    void helps();
    void makesoundsTakesNoOptionForAFolder_data();
    void makesoundsTakesNoOptionForAFolder();
    void installedHostRunsTheDemoSession();
    void installedAddressSheetWritesThePlantsLabels();

private:
    struct Run
    {
        // Stays -1 when the program did not start or did not finish in time; run() sets -2 after a
        // crash. Neither equals an exit code expected in these tests.
        int exitCode = -1;
        QString out;
        QString err;
    };
    // An empty folder means the child inherits the test's working directory. Tests that check for
    // stray files pass a folder of their own.
    static Run run(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                   const QString &folder = QString());
    QString installed(const QString &relative) const { return QDir(m_prefix.path()).filePath(relative); }
    // The path with the major version only, the name under which the host reports the loaded
    // library.
    QString library() const { return installed(QStringLiteral(INSTALL_LIBDIR "/libenderecamentocaixa.so.1")); }

    // Removed with its contents when the test object is destroyed, so the installed tree lasts for
    // the whole run and no longer.
    QTemporaryDir m_prefix;
};

tst_Install::Run tst_Install::run(const QString &program, const QStringList &arguments,
                                  const QProcessEnvironment &environment, const QString &folder)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    Run result;
    // The limit of three minutes holds for a whole demo session as well as for a short --version.
    // A program that overruns is killed, and err then carries a message of this function instead
    // of the program's own output.
    if (!process.waitForStarted() || !process.waitForFinished(180000)) {
        process.kill();
        result.err = program + QStringLiteral(" did not run to its end");
        return result;
    }
    // exitCode() has no meaning after a crash, so exitStatus() is asked first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // Runs the same cmake that configured the build; --prefix overrides the configured
    // destination, so nothing is written outside the temporary folder.
    const Run install = run(QStringLiteral(CMAKE_COMMAND), {"--install", BUILD_DIR, "--prefix", m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void tst_Install::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("host") << INSTALL_BINDIR "/enderecamento-caixas" << true;
    QTest::newRow("converter") << INSTALL_BINDIR "/CONVXPF" << true;
    QTest::newRow("demo plant") << INSTALL_BINDIR "/makeplant" << true;
    QTest::newRow("address-label sheet") << INSTALL_BINDIR "/addresssheet" << true;
    // The library appears under two names, the one resolved when a program starts and the plain
    // one without a version.
    QTest::newRow("library, SONAME") << INSTALL_LIBDIR "/libenderecamentocaixa.so.1" << false;
    QTest::newRow("library, the client's name") << INSTALL_LIBDIR "/libenderecamentocaixa.so" << false;
    QTest::newRow("error sound") << INSTALL_DATADIR "/enderecamento/sons/Erro.wav" << false;
    QTest::newRow("accepted sound") << INSTALL_DATADIR "/enderecamento/sons/Ok.wav" << false;
    QTest::newRow("moved sound") << INSTALL_DATADIR "/enderecamento/sons/Movida.wav" << false;
    QTest::newRow("desktop entry") << INSTALL_DATADIR "/applications/enderecamento-caixas.desktop" << false;
    QTest::newRow("icon") << INSTALL_DATADIR "/icons/hicolor/scalable/apps/enderecamento-caixas.svg" << false;
    QTest::newRow("manual page") << INSTALL_MANDIR "/man1/enderecamento-caixas.1" << false;
}

void tst_Install::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(installed(path));
    // QFileInfo follows symbolic links, so a linked library name passes only if its target exists
    // and has content.
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    // Compared both ways: a program without the executable permission fails, and so does a data
    // file that has it.
    QCOMPARE(file.isExecutable(), executable);
}

void tst_Install::libraryCarriesItsSoname()
{
    // Resolves the links down to the real file, whose name must end in the full version. The
    // SONAME checked below carries only the major number, so a newer build with the same major can
    // replace the file without relinking the programs.
    const QString real = QFileInfo(library()).canonicalFilePath();
    QCOMPARE(QFileInfo(real).fileName(), QStringLiteral("libenderecamentocaixa.so." ENDERECAMENTO_VERSION));
    const Run readelf = run(QStringLiteral("readelf"), {"-d", real});
    QCOMPARE(readelf.exitCode, 0);
    QVERIFY2(readelf.out.contains(QStringLiteral("Library soname: [libenderecamentocaixa.so.1]")),
             qPrintable(readelf.out));
}

void tst_Install::desktopEntryStartsTheInstalledHost()
{
    // A desktop entry is made of groups with key=value lines, close enough to the INI format for
    // QSettings to read these keys.
    QSettings entry(installed(QStringLiteral(INSTALL_DATADIR "/applications/enderecamento-caixas.desktop")),
                    QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    // The program and the icon by the names the tree installs them under, so the menu finds both.
    const QString program = entry.value(QStringLiteral("Exec")).toString().section(u' ', 0, 0);
    QVERIFY(QFileInfo(installed(QStringLiteral(INSTALL_BINDIR "/") + program)).isExecutable());
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    QVERIFY(QFileInfo::exists(installed(QStringLiteral(INSTALL_DATADIR "/icons/hicolor/scalable/apps/") + icon
                                        + QStringLiteral(".svg"))));
}

void tst_Install::versions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("name");
    // installed() can be used here because Qt Test calls the data functions after initTestCase,
    // when the prefix is already filled.
    QTest::newRow("host") << installed(INSTALL_BINDIR "/enderecamento-caixas") << "enderecamento-caixas";
    QTest::newRow("converter") << installed(INSTALL_BINDIR "/CONVXPF") << "CONVXPF";
    QTest::newRow("demo plant") << installed(INSTALL_BINDIR "/makeplant") << "makeplant";
    QTest::newRow("address-label sheet") << installed(INSTALL_BINDIR "/addresssheet") << "addresssheet";
    // makesounds comes from its own path, not from the prefix: it is not among the installed files
    // listed above.
    QTest::newRow("sounds") << MAKESOUNDS_PROGRAM << "makesounds";
}

void tst_Install::versions()
{
    QFETCH(QString, program);
    QFETCH(QString, name);
    const Run version = run(program, {"--version"}, hostEnvironment(m_prefix.path()));
    QVERIFY2(version.exitCode == 0, qPrintable(version.err));
    // The whole output is compared, so a stray message on standard output fails the test as much
    // as a wrong version.
    QCOMPARE(version.out, name + QStringLiteral(" " ENDERECAMENTO_VERSION "\n"));
}

void tst_Install::hostHelpNamesEveryScriptCommand_data()
{
    QTest::addColumn<QString>("command");
    // One data row per command, so a command missing from the help is reported by its name. A new
    // script command has to be added here to be covered.
    for (const char *command : {"camara", "endereco", "etiqueta", "digita", "escaneia", "rajada", "importa", "testa", "desfaz",
                                "transferir", "transferir-selecionadas", "contabilizacao", "pausa", "repete"})
        QTest::newRow(command) << command;
}

void tst_Install::hostHelpNamesEveryScriptCommand()
{
    QFETCH(QString, command);
    const Run help = run(installed(QStringLiteral(INSTALL_BINDIR "/enderecamento-caixas")), {"--help"},
                         hostEnvironment(m_prefix.path()));
    QCOMPARE(help.exitCode, 0);
    // The command must start a line after exactly two spaces and end at a space or at the line's
    // end. Without that ending, the line for "transferir-selecionadas" would satisfy the search
    // for "transferir".
    const QRegularExpression line(QStringLiteral("^  %1( |$)").arg(QRegularExpression::escape(command)),
                                  QRegularExpression::MultilineOption);
    QVERIFY2(line.match(help.out).hasMatch(), qPrintable(help.out));
}

void tst_Install::helps_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("usage"); // how the help begins; %1: the program as it was run
    QTest::newRow("host") << installed(INSTALL_BINDIR "/enderecamento-caixas") << "Usage: %1 [options]\n";
    QTest::newRow("converter") << installed(INSTALL_BINDIR "/CONVXPF") << "uso: CONVXPF /FD:";
    QTest::newRow("demo plant") << installed(INSTALL_BINDIR "/makeplant") << "Usage: %1 [options] pasta\n";
    QTest::newRow("address-label sheet") << installed(INSTALL_BINDIR "/addresssheet")
                                         << "Usage: %1 [options] pasta arquivo.pdf\n";
}

void tst_Install::helps()
{
    QFETCH(QString, program);
    QFETCH(QString, usage);
    QTemporaryDir folder;
    // Runs in an empty folder of its own, so anything the program creates in its working directory
    // shows up in the listing below.
    const Run help = run(program, {"--help"}, hostEnvironment(m_prefix.path()), folder.path());
    QVERIFY2(help.exitCode == 0, qPrintable(help.out + help.err));
    // The converter's text has no %1, and calling arg() on it would only print a warning, so the
    // program's path is filled in just where there is a place for it.
    QVERIFY2(help.out.startsWith(usage.contains(u'%') ? usage.arg(program) : usage), qPrintable(help.out));
    // Help only: nothing made where it ran.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_Install::makesoundsTakesNoOptionForAFolder_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("help") << "--help" << 0;
    QTest::newRow("short help") << "-h" << 0;
    // An unknown option must be refused with exit code 2, not accepted as the FOLDER argument.
    QTest::newRow("unknown option") << "--sons" << 2;
}

void tst_Install::makesoundsTakesNoOptionForAFolder()
{
    QFETCH(QString, option);
    QFETCH(int, exitCode);
    QTemporaryDir folder;
    // If an option were taken for the folder's name, a folder such as "--sons" would appear in
    // this working directory, and the last check would find it.
    const Run made = run(QStringLiteral(MAKESOUNDS_PROGRAM), {option}, QProcessEnvironment::systemEnvironment(),
                         folder.path());
    QCOMPARE(made.exitCode, exitCode);
    // Help that was asked for goes to standard output, and the same usage text goes to standard
    // error when the option is refused.
    QVERIFY((exitCode == 0 ? made.out : made.err).startsWith(QStringLiteral("usage: makesounds FOLDER")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_Install::installedHostRunsTheDemoSession()
{
    QTemporaryDir home;
    // Nothing of the build tree on PATH, no sound folder of the user's: the system's
    // data folders are the installed tree's.
    QProcessEnvironment env = hostEnvironment(home.path(), {"HOME=" + home.path(), "PATH=/usr/bin:/bin",
                                                            "XDG_DATA_DIRS=" + installed(INSTALL_DATADIR)});
    // Removed after the environment is built, so that values from the shell running the tests
    // cannot point the host at other sounds, aliases or another converter.
    env.remove(QStringLiteral("ENDERECAMENTO_SOUNDS"));
    env.remove(QStringLiteral("ENDERECAMENTO_ALIASES"));
    env.remove(QStringLiteral("ENDERECAMENTO_CONVXPF"));
    const Run demo = run(installed(QStringLiteral(INSTALL_BINDIR "/enderecamento-caixas")),
                         {"--demo-password", "--db", home.filePath(QStringLiteral("db"))}, env);

    QVERIFY2(demo.exitCode == 0, qPrintable(demo.out + demo.err));
    const QStringList lines = demo.out.split(u'\n');
    // contains() on a list compares whole lines, so the path must be exactly the library inside
    // the prefix.
    QVERIFY2(lines.contains(QStringLiteral("host: library loaded: ") + library()), qPrintable(demo.out));
    // Both sounds must be named by file, and none of these lines may mention a beep.
    const QStringList sounds = lines.filter(QStringLiteral("; som: "));
    QVERIFY2(!sounds.filter(QStringLiteral("som: Ok.wav")).isEmpty(), qPrintable(demo.out));
    QVERIFY2(!sounds.filter(QStringLiteral("som: Erro.wav")).isEmpty(), qPrintable(demo.out));
    QVERIFY2(sounds.filter(QStringLiteral("beep")).isEmpty(), qPrintable(demo.out));
    // The binary route ran the installed converter.
    const QRegularExpression imported(QStringLiteral("^host: importa \\d+ .*COLETA\\.BIN: importado$"),
                                      QRegularExpression::MultilineOption);
    QVERIFY2(imported.match(demo.out).hasMatch(), qPrintable(demo.out));
}

void tst_Install::installedAddressSheetWritesThePlantsLabels()
{
    // The installed makeplant's plant, the installed sheet tool's PDF, nothing of the
    // build tree on PATH.
    QTemporaryDir home;
    const QProcessEnvironment env =
        hostEnvironment(home.path(), {"HOME=" + home.path(), "PATH=/usr/bin:/bin"});
    const QString plant = home.filePath(QStringLiteral("planta"));
    // The first tool's output folder is the second tool's input, so this also checks that the two
    // installed programs agree on the plant's format.
    const Run made = run(installed(QStringLiteral(INSTALL_BINDIR "/makeplant")), {"--size", "tiny", plant}, env);
    QVERIFY2(made.exitCode == 0, qPrintable(made.out + made.err));
    const QString pdf = home.filePath(QStringLiteral("etiquetas.pdf"));
    const Run sheet = run(installed(QStringLiteral(INSTALL_BINDIR "/addresssheet")), {plant, pdf}, env);
    QVERIFY2(sheet.exitCode == 0, qPrintable(sheet.out + sheet.err));
    // The path is escaped because its dots and other characters would otherwise act as pattern
    // syntax. The captured number must be above zero, as a sheet without labels could still be a
    // valid PDF.
    const QRegularExpression said(QStringLiteral("^etiquetas de endereço (\\d+) em %1\n$")
                                      .arg(QRegularExpression::escape(pdf)));
    const QRegularExpressionMatch match = said.match(sheet.out);
    QVERIFY2(match.hasMatch() && match.captured(1).toInt() > 0, qPrintable(sheet.out));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The signature at the start of a PDF file, checked before pdftotext is asked to read the
    // rest.
    QVERIFY(file.read(5) == "%PDF-");
    // The labels' text is in it, as a reader extracts it.
    const Run text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.contains(QStringLiteral("END001")), qPrintable(text.out.left(2000)));
}

// No GUI application object is needed: the graphical host runs in its own process, and this one
// only starts programs and reads files.
QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
