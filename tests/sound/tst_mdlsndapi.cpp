#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "soundrig.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace sound;
using namespace testsounds;

namespace {

constexpr int kRate = kOutputRate;

QString alias(const QString &channel)
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + channel;
}

} // namespace

class TestMdlSndApi : public QObject
{
    Q_OBJECT

private slots:
    void nameDecidesWhetherItPlays_data();
    void nameDecidesWhetherItPlays();
    void synchronousPlayReturnsAfterTheSound();
    void synchronousPlayOfWhatCannotPlayReturnsAtOnce_data();
    void synchronousPlayOfWhatCannotPlayReturnsAtOnce();
    void channelsOverlapAndASecondSoundCutsTheFirst();
    void failedOpenLeavesTheChannelSilent();
    void closeAllSoundsClosesEveryChannel();
    void laterCommandWinsOverAPendingDecode();
    void longSoundPlaysWholeWhileDecoded();
    void hostileFilesAreRefusedOnce();
    void playsSilentlyWithoutADevice_data();
    void playsSilentlyWithoutADevice();
};

enum class Outcome { Plays, Closed, Untouched };
Q_DECLARE_METATYPE(Outcome)

void TestMdlSndApi::nameDecidesWhetherItPlays_data()
{
    QTest::addColumn<QString>("name"); // empty: no path at all
    QTest::addColumn<QString>("content");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("a.wav") << "a.wav"
                           << "wav" << Outcome::Plays;
    QTest::newRow("A.WAV") << "A.WAV"
                           << "wav" << Outcome::Plays;
    QTest::newRow("a.Wav") << "a.Wav"
                           << "wav" << Outcome::Plays;
    QTest::newRow("a.mp3") << "a.mp3"
                           << "mp3" << Outcome::Plays;
    QTest::newRow("a.MID") << "a.MID"
                           << "mid" << Outcome::Plays;
    QTest::newRow("mp3 named .wav") << "mp3.wav"
                                    << "mp3" << Outcome::Plays;
    QTest::newRow("wav named .mid") << "wav.mid"
                                    << "wav" << Outcome::Plays;
    QTest::newRow("a.wave") << "a.wave"
                            << "wav" << Outcome::Closed;
    QTest::newRow("a.mp4") << "a.mp4"
                           << "wav" << Outcome::Closed;
    QTest::newRow("named just WAV") << "WAV"
                                    << "wav" << Outcome::Plays;
    QTest::newRow("trailing space") << "a.wav "
                                    << "wav" << Outcome::Closed;
    QTest::newRow("garbage .wav") << "garbage.wav"
                                  << "garbage" << Outcome::Closed;
    QTest::newRow("truncated .mid") << "cut.mid"
                                    << "cut" << Outcome::Closed;
    QTest::newRow("empty path") << ""
                                << "" << Outcome::Untouched;
    QTest::newRow("missing file") << "missing.wav"
                                  << "" << Outcome::Untouched;
    QTest::newRow("folder named .wav") << "folder.wav"
                                       << "folder" << Outcome::Untouched;
}

// The channel already plays a long sound; then the file of the row is played
// on it asynchronously.
void TestMdlSndApi::nameDecidesWhetherItPlays()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(Outcome, outcome);
    Rig rig;
    const QString before = rig.tone("before.wav", 330, 10.0);
    rig.api->PlaySoundFile(before, "S1", 0, 0);
    rig.engine->waitForLoads();
    QVERIFY(rig.engine->isPlaying(alias("S1")));

    QString path = name.isEmpty() ? QString() : rig.dir.filePath(name);
    if (content == "wav") {
        QVERIFY(writeTone(path, 440, 10.0));
    } else if (content == "mp3") {
        QVERIFY(writeToneMp3(path, 440, 10.0));
    } else if (content == "mid") {
        QVERIFY(writeBytes(path, midiPhrase(2)));
    } else if (content == "garbage") {
        QVERIFY(writeBytes(path, QByteArray(2048, '\x5a')));
    } else if (content == "cut") {
        QVERIFY(writeBytes(path, midiPhrase(4).chopped(9)));
    } else if (content == "folder") {
        QVERIFY(QDir(rig.dir.path()).mkdir(name));
    }

    rig.api->PlaySoundFile(path, "S1", 0, 0);
    rig.engine->waitForLoads();
    QCOMPARE(rig.engine->isOpen(alias("S1")), outcome != Outcome::Closed);
    QCOMPARE(rig.engine->isPlaying(alias("S1")), outcome != Outcome::Closed);
    if (outcome == Outcome::Untouched) {
        // Still the sound from before: stopping it and playing the channel
        // again starts that sound, not another.
        rig.engine->stop(alias("S1"));
        QVERIFY(rig.engine->play(alias("S1")));
    }
    QVERIFY2(!rig.engine->isOpen(QStringLiteral("S1")), "the channel is known by its alias");
}

void TestMdlSndApi::synchronousPlayReturnsAfterTheSound()
{
    Rig rig;
    const QString second = rig.tone("second.wav", 440, 1.0);

    const std::int64_t start = rig.now();
    rig.api->PlaySoundFile(second, "S2", -1, 0);
    const std::int64_t returned = rig.now();
    QVERIFY(!rig.engine->isPlaying(alias("S2")));
    QVERIFY2(rig.engine->isOpen(alias("S2")), "the sound stays open after it has ended");
    // The whole second has been mixed before the call came back; the upper
    // bound only catches a hang.
    QVERIFY2(returned - start >= kRate - 480, qPrintable(QString::number(returned - start)));
    QVERIFY2(returned - start < 30 * kRate, qPrintable(QString::number(returned - start)));

    rig.api->PlaySoundFile(second, "S2", 1, 300);
    const std::int64_t paused = rig.now();
    QVERIFY2(paused - returned >= kRate + 300 * kRate / 1000 - 480, qPrintable(QString::number(paused - returned)));

    const QString midi = rig.file("phrase.mid", midiPhrase(2));
    rig.api->PlaySoundFile(midi, "S3", -1, 0);
    const std::int64_t afterMidi = rig.now();
    QVERIFY2(afterMidi - paused >= kRate, qPrintable(QString::number(afterMidi - paused)));

    rig.api->PlaySoundFile(second, "S2", 0, 0);
    rig.engine->waitForLoads();
    QVERIFY2(rig.engine->isPlaying(alias("S2")), "an asynchronous play returns while it sounds");
    const std::int64_t asyncAt = rig.now();
    QVERIFY(rig.mixFor(300));

    const std::vector<float> mix = rig.mixed();
    // The tone started with the call and had sounded its whole second when
    // the call returned.
    const long long onset = firstLoud(mix, 0.05f, start);
    QVERIFY(onset >= start);
    QVERIFY(toneLevel(mix, 440, onset, onset + kRate - 480) > 0.3);
    QVERIFY2(returned >= onset + kRate - 48, qPrintable(QString::number(returned - onset)));
    QVERIFY(toneLevel(mix, 440, asyncAt + 4800, asyncAt + 9600) > 0.3);
}

void TestMdlSndApi::longSoundPlaysWholeWhileDecoded()
{
    Rig rig;
    const QString longTone = rig.tone("long.wav", 440, 3.0);
    const std::int64_t start = rig.now();
    rig.api->PlaySoundFile(longTone, "S1", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine->isPlaying(alias("S1")), 30000);
    QVERIFY(rig.engine->waitUntilEnded(alias("S1")));
    rig.engine->waitForLoads();
    // Decoded on while it played: the second press finds it whole.
    const auto hits = rig.engine->cacheStats().hits;
    rig.api->PlaySoundFile(longTone, "S1", 0, 0);
    QCOMPARE(rig.engine->cacheStats().hits, hits + 1);
    rig.api->CloseAllSounds();

    // One closed while it is decoded is decoded no further, and that is no
    // failure of its file: the next press plays it.
    const QString longer = rig.tone("longer.wav", 660, 50.0);
    rig.api->PlaySoundFile(longer, "S2", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine->isPlaying(alias("S2")), 30000);
    rig.api->CloseAllSounds();
    rig.engine->waitForLoads();
    const auto decodes = rig.engine->cacheStats().decodes;
    rig.api->PlaySoundFile(longer, "S2", 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine->isPlaying(alias("S2")), 30000);
    rig.api->CloseAllSounds();
    rig.engine->waitForLoads();
    QVERIFY(rig.engine->cacheStats().decodes > decodes);

    const std::vector<float> mix = rig.mixed();
    const long long onset = firstLoud(mix, 0.05f, start);
    QVERIFY(onset >= start);
    // Every tenth of a second of its three holds the tone: no gap, no end cut.
    for (long long w = onset; w + 4800 <= onset + 3 * kRate - 480; w += 4800)
        QVERIFY2(toneLevel(mix, 440, w, w + 4800) > 0.3, qPrintable(QString::number(double(w - onset) / kRate)));
}

void TestMdlSndApi::synchronousPlayOfWhatCannotPlayReturnsAtOnce_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("header-only wav") << headerOnlyWav();
    QTest::newRow("garbage") << QByteArray(4096, '\x01');
    QTest::newRow("midi without tracks") << midiPhrase(1).left(14);
}

void TestMdlSndApi::synchronousPlayOfWhatCannotPlayReturnsAtOnce()
{
    QFETCH(QByteArray, bytes);
    Rig rig;
    const QString path = rig.file("bad.wav", bytes);
    const std::int64_t start = rig.now();
    rig.api->PlaySoundFile(path, "S1", -1, 0);
    QVERIFY(!rig.engine->isOpen(alias("S1")));
    QVERIFY2(rig.now() - start < 10 * kRate, "no wait for a sound that never plays");
}

void TestMdlSndApi::channelsOverlapAndASecondSoundCutsTheFirst()
{
    Rig rig;
    const QString low = rig.tone("low.wav", 440, 10.0);
    const QString high = rig.tone("high.wav", 660, 10.0);
    const QString top = rig.tone("top.wav", 990, 10.0);

    rig.api->PlaySoundFile(low, "S1", 0, 0);
    rig.engine->waitForLoads();
    rig.api->PlaySoundFile(high, "S2", 0, 0);
    rig.engine->waitForLoads();
    const std::int64_t both = rig.now();
    QVERIFY(rig.mixFor(500));
    const std::int64_t cut = rig.now();
    rig.api->PlaySoundFile(top, "S1", 0, 0);
    rig.engine->waitForLoads();
    const std::int64_t cutDone = rig.now();
    QVERIFY(rig.mixFor(500));
    const std::int64_t end = rig.now();

    const std::vector<float> mix = rig.mixed();
    QVERIFY(cut - both > 4800 && end - cutDone > 4800);
    // Before the cut: S1's first sound and S2 together.
    QVERIFY(toneLevel(mix, 440, both + 480, cut) > 0.3);
    QVERIFY(toneLevel(mix, 660, both + 480, cut) > 0.3);
    QVERIFY(toneLevel(mix, 990, both + 480, cut) < 0.02);
    // After it: S1's new sound replaces its first, S2 goes on.
    QVERIFY(toneLevel(mix, 440, cutDone + 480, end) < 0.02);
    QVERIFY(toneLevel(mix, 990, cutDone + 480, end) > 0.3);
    QVERIFY(toneLevel(mix, 660, cutDone + 480, end) > 0.3);
}

// A file that exists but is no sound: the channel's sound before it has been
// closed and nothing else plays.
void TestMdlSndApi::failedOpenLeavesTheChannelSilent()
{
    Rig rig;
    const QString tone = rig.tone("tone.wav", 440, 10.0);
    const QString broken = rig.file("broken.wav", QByteArray("RIFF\x10\0\0\0WAVEjunk", 16));
    rig.api->PlaySoundFile(tone, "S3", 0, 0);
    rig.engine->waitForLoads();
    const std::int64_t playing = rig.now();
    QVERIFY(rig.mixFor(200));
    rig.api->PlaySoundFile(broken, "S3", 0, 0);
    rig.engine->waitForLoads();
    const std::int64_t failed = rig.now();
    QVERIFY(rig.mixFor(300));
    const std::int64_t end = rig.now();
    QVERIFY(!rig.engine->isOpen(alias("S3")));

    const std::vector<float> mix = rig.mixed();
    QVERIFY(toneLevel(mix, 440, playing + 480, playing + 4800) > 0.3);
    QVERIFY(end - failed > 4800);
    // At most the block being mixed while the channel closed still sounds.
    QCOMPARE(peak(mix, failed + 480, end), 0.0);
}

// An asynchronous play decodes off the caller's thread; whatever the
// channel is told meanwhile comes after it, so a late decode never starts
// over a newer command.
void TestMdlSndApi::laterCommandWinsOverAPendingDecode()
{
    Rig rig;
    const QString midi = rig.file("phrase.mid", midiPhrase(8));
    const QString tone = rig.tone("tone.wav", 440, 5.0);
    rig.api->PlaySoundFile(midi, "S1", 0, 0);
    rig.api->CloseAllSounds();
    rig.engine->waitForLoads();
    QVERIFY(!rig.engine->isOpen(alias("S1")));

    rig.api->PlaySoundFile(midi, "S2", 0, 0);
    rig.api->PlaySoundFile(tone, "S2", 0, 0);
    rig.engine->waitForLoads();
    QVERIFY(rig.engine->isPlaying(alias("S2")));
    const std::int64_t at = rig.now();
    QVERIFY(rig.mixFor(200));
    const std::vector<float> mix = rig.mixed();
    QVERIFY(toneLevel(mix, 440, at, at + 4800) > 0.3);
}

// Tiny files that would cost seconds and hundreds of megabytes decoded are
// refused, and decoded only once while they stay as they are.
void TestMdlSndApi::hostileFilesAreRefusedOnce()
{
    Rig rig;
    const QString tone = rig.tone("tone.wav", 440, 10.0);
    // Played once to its decoded end, so that each press below finds it kept
    // (a long sound given way before it sounds is not decoded to its end).
    rig.api->PlaySoundFile(tone, "S1", 0, 0);
    rig.engine->waitForLoads();
    int files = 0;
    for (const HostileSound &h : hostileSounds()) {
        const QString path = rig.file(QString::fromUtf8(h.name), h.bytes);
        for (int press = 0; press < 3; ++press) {
            rig.api->PlaySoundFile(tone, "S1", 0, 0);
            rig.api->PlaySoundFile(path, "S1", 0, 0);
            rig.engine->waitForLoads();
            QVERIFY2(!rig.engine->isOpen(alias("S1")), h.name);
        }
        ++files;
    }
    // One decode for the tone, one for each hostile file.
    QCOMPARE(rig.engine->cacheStats().decodes, std::uint64_t(files + 1));
}

void TestMdlSndApi::closeAllSoundsClosesEveryChannel()
{
    Rig rig;
    const QString tone = rig.tone("tone.wav", 440, 10.0);
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        rig.api->PlaySoundFile(tone, QString::fromLatin1(channel), 0, 0);
    rig.engine->waitForLoads();
    rig.api->PlaySoundFile(tone, "S5", 0, 0);
    rig.engine->waitForLoads();
    QVERIFY(rig.mixFor(100));
    rig.api->CloseAllSounds();
    for (const char *channel : {"S1", "S2", "S3", "S4"})
        QVERIFY2(!rig.engine->isOpen(alias(QString::fromLatin1(channel))), channel);
    QVERIFY2(rig.engine->isOpen(alias("S5")), "only the four channels are closed");
}

void TestMdlSndApi::playsSilentlyWithoutADevice_data()
{
    QTest::addColumn<QByteArray>("driver");
    // SDL's dummy driver opens but keeps no steady pace; an unknown one fails.
    QTest::newRow("dummy driver") << QByteArray("dummy");
    QTest::newRow("no such driver") << QByteArray("no-such-driver");
}

// Where no device opens the program goes on silently, and a synchronous
// sound still lasts as long as it would have sounded.
void TestMdlSndApi::playsSilentlyWithoutADevice()
{
    QFETCH(QByteArray, driver);
    const QByteArray before = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", driver);
    Engine engine; // asks for the device
    before.isNull() ? qunsetenv("SDL_AUDIODRIVER") : qputenv("SDL_AUDIODRIVER", before);
    QCOMPARE(engine.outputName(), QStringLiteral("null"));
    QVERIFY(!engine.hasDevice());
    QVERIFY(!engine.deviceError().isEmpty());

    QTemporaryDir dir;
    QVERIFY(writeTone(dir.filePath("t.wav"), 440, 0.3));
    mdlSndAPI snd(engine);
    const std::int64_t start = engine.framesMixed();
    snd.PlaySoundFile(dir.filePath("t.wav"), "S1", -1, 0);
    QVERIFY(engine.framesMixed() - start >= kRate * 3 / 10 - 480);
    QVERIFY(!engine.isPlaying(alias("S1")));
}

QTEST_GUILESS_MAIN(TestMdlSndApi)
#include "tst_mdlsndapi.moc"
