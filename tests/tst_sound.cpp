// The sound service: the folder setting, file or beep, failures swallowed, and the
// two sounds the project synthesizes.
#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Platform;

// Checks which folder sounds come from, when a file is played and when a beep replaces it, and
// whether the shipped WAV files are well formed. Before each test a recording output is installed
// in the sound service, so that tests can read what would have been played; one test removes it
// again to drive the real output. The service's state is global, so cleanup resets output, folder
// and variable after every test. The last test parses the WAV files itself and measures length,
// pitch and loudness.
class tst_Sound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folderSetting_data();
    void folderSetting();
    void userThenSystemFolder_data();
    void userThenSystemFolder();
    void fileOrBeep_data();
    void fileOrBeep();
    void failuresAreSwallowed();
    void realOutputWithoutAudioReturns();
    void synthesizedSounds_data();
    void synthesizedSounds();

private:
    // Borrowed: the service owns the object once it is installed, so this pointer must not be used
    // after another output, or none, is installed.
    Sound::RecordingOutput *m_output = nullptr;
    QTemporaryDir m_systemData; // stands for XDG_DATA_DIRS, whatever this machine has installed
};

void tst_Sound::initTestCase()
{
    // Test mode moves Qt's user data folder to .qttest in the home folder, so the tests never
    // create or delete folders among the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_systemData.isValid());
    // The order counts, since "one" is searched before "two". Neither folder exists yet, so the
    // default rows of folderSetting find no system sounds.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_systemData.filePath(QStringLiteral("one")) + u':'
                                               + m_systemData.filePath(QStringLiteral("two"))));
}

void tst_Sound::init()
{
    auto output = std::make_unique<Sound::RecordingOutput>();
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    m_output = output.get();
    Sound::install(std::move(output));
}

void tst_Sound::cleanup()
{
    Sound::install(nullptr);
    Sound::setFolder(QString());
    qunsetenv(Sound::kFolderVariable);
}

void tst_Sound::folderSetting_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::homePath() + QStringLiteral("/.qttest/share/enderecamento/sons");
    QTest::newRow("default") << QString() << QString() << fallback;
    // This row sets the variable to nothing instead of leaving it unset, and must give the same
    // default folder.
    QTest::newRow("empty variable") << QString() << QString("") << fallback;
    QTest::newRow("variable") << QString() << QString("/srv/sons") << QString("/srv/sons");
    QTest::newRow("set wins over variable") << QString("/opt/sons") << QString("/srv/sons") << QString("/opt/sons");
    QTest::newRow("set without variable") << QString("/opt/sons") << QString() << QString("/opt/sons");
}

void tst_Sound::folderSetting()
{
    QFETCH(QString, set);
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    // A null string means that the variable stays unset, while an empty one is written to the
    // environment; isNull, unlike isEmpty, tells the two apart.
    if (!variable.isNull())
        qputenv(Sound::kFolderVariable, variable.toUtf8());
    // In rows without a folder this passes a null string, which must leave the choice to the
    // variable or the default.
    Sound::setFolder(set);
    QCOMPARE(Sound::folder(), expected);
    QCOMPARE(Sound::filePath(QStringLiteral("Erro.wav")), expected + QStringLiteral("/Erro.wav"));
}

void tst_Sound::userThenSystemFolder_data()
{
    QTest::addColumn<QStringList>("holding"); // the data folders that have enderecamento/sons
    QTest::addColumn<QString>("expected");
    QTest::newRow("user's and system's") << QStringList{"user", "one", "two"} << "user";
    QTest::newRow("system's only") << QStringList{"one"} << "one";
    QTest::newRow("second system folder") << QStringList{"two"} << "two";
    QTest::newRow("both system folders") << QStringList{"one", "two"} << "one";
    // With no folder present the answer is still the user's path, although nothing exists there.
    QTest::newRow("none") << QStringList{} << "user";
}

void tst_Sound::userThenSystemFolder()
{
    QFETCH(QStringList, holding);
    QFETCH(QString, expected);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    auto soundsIn = [&](const QString &which) {
        return (which == QLatin1StringView("user") ? user : m_systemData.filePath(which))
               + QStringLiteral("/enderecamento/sons");
    };
    // The rows share these three folders, so all are removed first and only the row's own are made
    // again. Removing a folder that does not exist counts as success.
    for (const QString &which : {QStringLiteral("user"), QStringLiteral("one"), QStringLiteral("two")})
        QVERIFY(QDir(soundsIn(which)).removeRecursively());
    for (const QString &which : holding)
        QVERIFY(QDir().mkpath(soundsIn(which)));

    QCOMPARE(Sound::folder(), soundsIn(expected));
    QCOMPARE(Sound::filePath(QStringLiteral("Ok.wav")), soundsIn(expected) + QStringLiteral("/Ok.wav"));
    // This folder lies in the home folder, outside the temporary one, so it has to be removed by
    // hand.
    QVERIFY(QDir(soundsIn(QStringLiteral("user"))).removeRecursively());
}

void tst_Sound::fileOrBeep_data()
{
    QTest::addColumn<QString>("entry"); // what lies at Erro.wav
    QTest::addColumn<bool>("playsFile");
    QTest::newRow("file") << "file" << true;
    QTest::newRow("nothing") << "none" << false;
    QTest::newRow("link to a file") << "link" << true;
    // The link exists but its target does not, so a test for the mere directory entry would be
    // wrong here; a beep is expected.
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("folder of that name") << "folder" << false;
}

void tst_Sound::fileOrBeep()
{
    QFETCH(QString, entry);
    QFETCH(bool, playsFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Erro.wav"));
    const QString target = dir.filePath(QStringLiteral("elsewhere.wav"));
    // The link row writes the file at the target and the dangling row writes none, so the shared
    // code below makes a good link in one case and a broken one in the other.
    if (entry == QLatin1StringView("file") || entry == QLatin1StringView("link")) {
        QFile f(entry == QLatin1StringView("file") ? path : target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four bytes are no playable sound, but the recording output only notes the path, and the
        // choice between file and beep does not look at the contents.
        f.write("RIFF");
    }
    if (entry == QLatin1StringView("link") || entry == QLatin1StringView("dangling"))
        QVERIFY(QFile::link(target, path));
    if (entry == QLatin1StringView("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Erro.wav")));
    Sound::setFolder(dir.path());

    QCOMPARE(Sound::exists(QStringLiteral("Erro.wav")), playsFile);
    Sound::play(QStringLiteral("Erro.wav"));
    const QStringList expected{playsFile ? path : Sound::RecordingOutput::beepEntry()};
    // The whole list is compared, so a beep in addition to the file, or a second play, fails as
    // well.
    QCOMPARE(m_output->played, expected);
}

void tst_Sound::failuresAreSwallowed()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Ok.wav")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Sound::setFolder(dir.path());
    // From here on the output fails. The three calls take the three routes to it: a file that
    // exists, a missing file that turns into a beep, and a direct beep.
    m_output->failing = true;
    // noexcept: a throw that escaped would end the process here.
    Sound::play(QStringLiteral("Ok.wav"));
    Sound::play(QStringLiteral("Erro.wav"));
    Sound::beep();
    QVERIFY(m_output->played.isEmpty());
}

void tst_Sound::realOutputWithoutAudioReturns()
{
    // This machine may have no sound server: playing must neither hang nor crash.
    Sound::install(nullptr);
    Sound::setFolder(QStringLiteral(SOUNDS_DIR));
    // Without this file the first play would only beep, and the path through the media backend
    // would go untested.
    QVERIFY(Sound::exists(QStringLiteral("Erro.wav")));
    for (int i = 0; i < 2; ++i) { // the second time meets the effect the first one left
        Sound::play(QStringLiteral("Erro.wav"));
        Sound::play(QStringLiteral("Ok.wav"));
        Sound::play(QStringLiteral("Ausente.wav"));
        // Gives events queued by the backend a chance to run between the rounds. Nothing is
        // asserted about the sound itself; reaching the end of the test is the result.
        QCoreApplication::processEvents();
    }
    QTest::qWait(50); // lets the media backend report back while effects are alive
    Sound::release();
    Sound::play(QStringLiteral("Ok.wav")); // usable again after release
    Sound::release();
}

namespace {
struct Wave
{
    quint16 format = 0, channels = 0, bits = 0;
    quint32 rate = 0;
    QList<qint16> samples;
};

// A minimal reader of a canonical PCM file: enough to prove the header is right.
std::optional<Wave> readWave(const QByteArray &bytes)
{
    // The length check has to come first, because the two readers below do not check their offsets
    // and the header fields reach up to byte 43.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt ")
        return std::nullopt;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    // Both sizes must agree with the real length. With 1000 mono samples of 16 bits the file has
    // 2044 bytes, so offset 4 must hold 2036 and offset 40 must hold 2000. A file with another
    // chunk before the data is turned down.
    if (u32(4) != quint32(bytes.size() - 8) || u32(16) != 16 || bytes.mid(36, 4) != "data"
        || u32(40) != quint32(bytes.size() - 44))
        return std::nullopt;
    Wave w;
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    // Bytes per second and bytes per frame repeat what the other fields say: 44100 Hz, one channel
    // and 16 bits must give 88200 and 2.
    if (u32(28) != w.rate * w.channels * w.bits / 8 || u16(32) != w.channels * w.bits / 8)
        return std::nullopt;
    // Samples are read as 16 bits whatever the header says, so the caller has to check the bit
    // depth. The bound leaves out an odd last byte.
    for (int at = 44; at + 1 < bytes.size(); at += 2)
        w.samples.append(qint16(u16(at)));
    return w;
}
} // namespace

void tst_Sound::synthesizedSounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("minSeconds");
    QTest::addColumn<double>("maxSeconds");
    QTest::addColumn<double>("minHertz");
    QTest::addColumn<double>("maxHertz");
    QTest::newRow("low buzz") << "Erro.wav" << 0.3 << 1.0 << 100.0 << 400.0;
    QTest::newRow("short high beep") << "Ok.wav" << 0.05 << 0.25 << 1000.0 << 3000.0;
    // Two notes with a pause between: the crossings over the whole file count lower.
    QTest::newRow("two rising notes") << "Movida.wav" << 0.15 << 0.4 << 700.0 << 2000.0;
}

void tst_Sound::synthesizedSounds()
{
    QFETCH(QString, name);
    QFETCH(double, minSeconds);
    QFETCH(double, maxSeconds);
    QFETCH(double, minHertz);
    QFETCH(double, maxHertz);
    QFile f(QDir(QStringLiteral(SOUNDS_DIR)).filePath(name));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const auto wave = readWave(f.readAll());
    QVERIFY(wave);
    QCOMPARE(wave->format, quint16(1));
    QCOMPARE(wave->bits, quint16(16));
    QCOMPARE(wave->channels, quint16(1));
    // The sample count equals the number of frames only because one channel was required just
    // above.
    const double seconds = double(wave->samples.size()) / wave->rate;
    QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));

    int crossings = 0;
    int peak = 0;
    for (qsizetype i = 1; i < wave->samples.size(); ++i) {
        // Counts a change of sign between neighbours, with zero taken as positive.
        crossings += (wave->samples[i - 1] < 0) != (wave->samples[i] < 0);
        // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(int(wave->samples[i])));
    }
    // A wave crosses zero twice per period: 400 crossings in 0.1 seconds give 400 / 2 / 0.1 = 2000
    // Hz.
    const double hertz = crossings / 2.0 / seconds;
    QVERIFY2(hertz >= minHertz && hertz <= maxHertz, qPrintable(QString::number(hertz)));
    QVERIFY2(peak > 8000 && peak < 32767, qPrintable(QString::number(peak))); // audible, not clipped
    // The minimum length checked earlier ensures that there is a first sample to read.
    QCOMPARE(wave->samples.first(), qint16(0)); // fades in: no click at the start
}

QTEST_MAIN(tst_Sound)
#include "tst_sound.moc"
