#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "testsounds.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace sound;
using namespace testsounds;

namespace {

constexpr int kRate = kOutputRate;

// A door the test or the mix opens; a waiter gives up after a long while so
// that a fault shows as a failed check, not a hung test.
struct Gate
{
    void open()
    {
        {
            std::lock_guard lock(mutex);
            opened = true;
        }
        cv.notify_all();
    }
    bool wait()
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(30), [this] { return opened; });
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool opened = false;
};

// Stereo samples appended by an output's thread, read by the test.
struct Recording
{
    void append(const float *s, int frames)
    {
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), s, s + std::size_t(frames) * kOutputChannels);
    }
    std::vector<float> copy()
    {
        std::lock_guard lock(mutex);
        return samples;
    }
    std::mutex mutex;
    std::vector<float> samples;
};

// Stands in for the sound card: once started it pulls the mixer in blocks,
// faster than real time, and keeps what it got.
class FakeDevice : public Output
{
public:
    FakeDevice(Mixer &mixer, std::shared_ptr<Recording> out) : m_mixer(mixer), m_out(std::move(out)) { }
    ~FakeDevice() override
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QString name() const override { return QStringLiteral("fake"); }
    void start() override
    {
        m_thread = std::thread([this] {
            std::vector<float> block(480 * kOutputChannels);
            while (!m_quit) {
                m_mixer.mix(block.data(), 480);
                m_out->append(block.data(), 480);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }

private:
    Mixer &m_mixer;
    std::shared_ptr<Recording> m_out;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

// A device that sleeps as the real one does while nothing plays, and then
// never wakes again (its sound server has gone meanwhile).
class DeafDevice : public Output
{
public:
    DeafDevice(Mixer &mixer, std::shared_ptr<std::atomic<bool>> asleep)
        : m_mixer(mixer), m_asleep(std::move(asleep)) { }
    ~DeafDevice() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QString name() const override { return QStringLiteral("deaf"); }
    void start() override
    {
        m_thread = std::thread([this] {
            std::vector<float> block(480 * kOutputChannels);
            while (!m_mixer.sleepIfIdle())
                m_mixer.mix(block.data(), 480);
            *m_asleep = true;
        });
    }

private:
    Mixer &m_mixer;
    std::shared_ptr<std::atomic<bool>> m_asleep;
    std::thread m_thread;
};

// First frame that is not exactly zero; -1 when none.
long long firstNonZero(const std::vector<float> &stereo)
{
    const auto it = std::find_if(stereo.begin(), stereo.end(), [](float v) { return v != 0.0f; });
    return it == stereo.end() ? -1 : (it - stereo.begin()) / kOutputChannels;
}

} // namespace

class TestDeviceOpen : public QObject
{
    Q_OBJECT

private slots:
    void audioLibraryLoadsOnlyForTheDevice(); // first: nothing has loaded it yet
    void missingAudioLibraryLeavesTheNullOutput();
    void missingSoundFileLibrarySilencesOnlyItsFiles();
    void soundStartedBeforeTheDevicePlaysOnIt_data();
    void soundStartedBeforeTheDevicePlaysOnIt();
    void callerNeverWaitsForTheDevice_data();
    void callerNeverWaitsForTheDevice();
    void deviceThatNeverWakesFallsBackToTheNullOutput();
};

// SDL is opened by the device thread, never linked: an engine on the null
// output, and its sounds, never load it.
void TestDeviceOpen::audioLibraryLoadsOnlyForTheDevice()
{
    const QByteArray sdl = QFile::encodeName(defaultAudioLibrary());
    const auto loaded = [&sdl] { return dlopen(sdl.constData(), RTLD_NOW | RTLD_NOLOAD) != nullptr; };
    QVERIFY(!loaded());
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    QVERIFY(writeTone(tone, 440, 0.1, kRate));
    {
        EngineOptions options;
        options.output = EngineOptions::Output::Null;
        Engine engine(options);
        mdlSndAPI snd(engine);
        snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0);
    }
    QVERIFY(!loaded());

    const QByteArray before = qgetenv("SDL_AUDIODRIVER");
    qputenv("SDL_AUDIODRIVER", "dummy"); // refused, but only once SDL is open
    Engine engine;
    before.isNull() ? qunsetenv("SDL_AUDIODRIVER") : qputenv("SDL_AUDIODRIVER", before);
    engine.waitForDevice();
    QVERIFY(!engine.hasDevice());
    QVERIFY(loaded());
}

// Without SDL the program goes on silently: the reason is kept, and sounds
// take their time on the null output.
void TestDeviceOpen::missingAudioLibraryLeavesTheNullOutput()
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    QVERIFY(writeTone(tone, 440, 0.3, kRate));
    EngineOptions options;
    options.audioLibrary = dir.filePath(QStringLiteral("libno-such-audio.so.0"));
    Engine engine(options);
    engine.waitForDevice();
    QVERIFY(!engine.hasDevice());
    QCOMPARE(engine.outputName(), QStringLiteral("null"));
    QVERIFY2(engine.deviceError().contains(QStringLiteral("is not installed")), qPrintable(engine.deviceError()));

    mdlSndAPI snd(engine);
    const std::int64_t start = engine.framesMixed();
    snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0);
    QVERIFY(engine.framesMixed() - start >= kRate * 3 / 10 - 480);
    QVERIFY(!engine.isPlaying(snd.alias(QStringLiteral("S1"))));
}

// Without libsndfile a WAV or MP3 fails to open like a broken file: the
// channel is closed, a synchronous play returns at once; MIDI still plays.
void TestDeviceOpen::missingSoundFileLibrarySilencesOnlyItsFiles()
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    const QString midi = dir.filePath(QStringLiteral("p.mid"));
    // Long enough that no stall of a busy machine looks like waiting it out.
    QVERIFY(writeTone(tone, 440, 50.0, kRate));
    QVERIFY(writeBytes(midi, midiPhrase(1)));
    EngineOptions options;
    options.output = EngineOptions::Output::Null;
    options.sndfileLibrary = dir.filePath(QStringLiteral("libno-such-sndfile.so.1"));
    Engine engine(options);
    QString error;
    QVERIFY(!engine.load(tone, &error));
    QVERIFY2(error.contains(QStringLiteral("is not installed")), qPrintable(error));

    mdlSndAPI snd(engine);
    const std::int64_t start = engine.framesMixed();
    snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0);
    QVERIFY2(engine.framesMixed() - start < kRate * 40, "the play waited out the sound");
    QVERIFY(!engine.isOpen(snd.alias(QStringLiteral("S1"))));
    if (systemSoundFont().isEmpty())
        QSKIP("no soundfont for the MIDI half");
    QVERIFY(engine.open(snd.alias(QStringLiteral("S2")), midi));
}

void TestDeviceOpen::soundStartedBeforeTheDevicePlaysOnIt_data()
{
    QTest::addColumn<int>("sync");
    QTest::newRow("asynchronous") << 0;
    QTest::newRow("synchronous") << 1;
}

// The device arrives while a sound plays on the null output: the sound goes
// on on the device from the frame where the null output left it, neither
// started again nor skipped, and a synchronous play returns once it ended.
void TestDeviceOpen::soundStartedBeforeTheDevicePlaysOnIt()
{
    QFETCH(int, sync);
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    // Long on the null output, so that a device slow to come on a busy
    // machine still finds the sound playing; the device then mixes the rest
    // faster than real time.
    QVERIFY(writeTone(tone, 440, 10.0, kRate));

    auto onNull = std::make_shared<Recording>();
    auto onDevice = std::make_shared<Recording>();
    Gate soundUnderWay;
    std::atomic<long long> loudFrames{0};
    EngineOptions options;
    options.tap = [&](const float *s, int frames) {
        onNull->append(s, frames);
        // Frames of the sound itself, from its first sample: a block the null
        // output mixes to catch up after a stall may begin long before it.
        if (loudFrames > 0) {
            loudFrames += frames;
        } else {
            const long long first = firstNonZero(std::vector<float>(s, s + frames * kOutputChannels));
            if (first >= 0)
                loudFrames += frames - first;
        }
        if (loudFrames >= kRate / 5) // 0.2 s of the sound on the null output
            soundUnderWay.open();
    };
    options.deviceOpener = [&](Mixer &mixer, MixTap, const QString &, QString *) -> std::unique_ptr<Output> {
        if (!soundUnderWay.wait())
            return nullptr;
        return std::make_unique<FakeDevice>(mixer, onDevice);
    };
    auto engine = std::make_unique<Engine>(options);
    mdlSndAPI snd(*engine, QStringLiteral("fb"));
    const PcmPtr pcm = engine->load(tone);
    QVERIFY(pcm);

    snd.PlaySoundFile(tone, QStringLiteral("S1"), sync, 0);
    if (sync) {
        QVERIFY(engine->hasDevice()); // it arrived during the wait
    } else {
        engine->waitForDevice();
        QVERIFY(engine->hasDevice());
        QVERIFY(engine->waitUntilEnded(snd.alias(QStringLiteral("S1"))));
    }
    const std::int64_t mixedAtEnd = engine->framesMixed();
    QCOMPARE(engine->outputName(), QStringLiteral("fake"));
    QVERIFY(!engine->isPlaying(snd.alias(QStringLiteral("S1"))));
    engine.reset(); // the device's last block is kept

    // The null output stopped for good when the device came; what it mixed
    // and then what the device mixed make one stream.
    std::vector<float> stream = onNull->copy();
    const long long nullFrames = static_cast<long long>(stream.size()) / kOutputChannels;
    const std::vector<float> device = onDevice->copy();
    stream.insert(stream.end(), device.begin(), device.end());

    const long long onset = firstNonZero(stream) - firstNonZero(pcm->samples);
    QVERIFY(onset >= 0);
    QVERIFY2(nullFrames - onset < pcm->frames(), "the sound ended before the device came");
    QVERIFY2(nullFrames - onset >= kRate / 5, "the device came before the sound had played");
    // The whole sound was mixed before a synchronous play returned.
    QVERIFY(mixedAtEnd >= onset + pcm->frames());
    double worst = 0;
    for (long long i = 0; i < pcm->frames() * kOutputChannels; ++i)
        worst = std::max(worst,
                         double(std::abs(stream[std::size_t(onset * kOutputChannels + i)]
                                         - pcm->samples[std::size_t(i)] * Mixer::kChannelGain)));
    QVERIFY2(worst < 1e-6, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    // Nothing after it.
    QCOMPARE(peak(stream, onset + pcm->frames(), static_cast<long long>(stream.size()) / kOutputChannels), 0.0);
}

void TestDeviceOpen::callerNeverWaitsForTheDevice_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("device opens") << true;
    QTest::newRow("no device") << false;
}

// While the device is still being opened the engine is built, sounds play
// and a synchronous sound returns, all on the null output: the opener is
// held shut by the test meanwhile, so any wait for it would stop here.
void TestDeviceOpen::callerNeverWaitsForTheDevice()
{
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    QVERIFY(writeTone(tone, 440, 0.2, kRate));

    // Played without waiting, and checked while it plays: long enough that a
    // busy machine's pause between the two does not see it ended.
    const QString longTone = dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(writeTone(longTone, 440, 30.0, kRate));

    Gate release;
    std::atomic<bool> inside{false};
    auto onDevice = std::make_shared<Recording>();
    EngineOptions options;
    options.deviceOpener = [&](Mixer &mixer, MixTap, const QString &, QString *error) -> std::unique_ptr<Output> {
        inside = true;
        const bool released = release.wait();
        inside = false;
        if (!released || !opens) {
            *error = QStringLiteral("fake: no card");
            return nullptr;
        }
        return std::make_unique<FakeDevice>(mixer, onDevice);
    };
    Engine engine(options);
    QTRY_VERIFY_WITH_TIMEOUT(inside, 30000);
    QCOMPARE(engine.outputName(), QStringLiteral("null"));
    QVERIFY(!engine.hasDevice());
    QVERIFY(!engine.deviceError().isEmpty());

    mdlSndAPI snd(engine, QStringLiteral("fb"));
    const std::int64_t start = engine.framesMixed();
    snd.PlaySoundFile(longTone, QStringLiteral("S1"), 0, 0);
    engine.waitForLoads();
    QVERIFY(engine.isPlaying(snd.alias(QStringLiteral("S1"))));
    snd.PlaySoundFile(tone, QStringLiteral("S2"), 1, 0);
    QVERIFY(engine.framesMixed() - start >= kRate / 5 - 480);
    QVERIFY2(inside, "a call waited for the device");

    release.open();
    engine.waitForDevice();
    QCOMPARE(engine.hasDevice(), opens);
    if (opens) {
        QCOMPARE(engine.outputName(), QStringLiteral("fake"));
        QVERIFY(engine.deviceError().isEmpty());
        // The device now does the mixing.
        snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0);
        QVERIFY(peak(onDevice->copy(), 0, 1 << 30) > 0.1);
    } else {
        QCOMPARE(engine.outputName(), QStringLiteral("null"));
        QCOMPARE(engine.deviceError(), QStringLiteral("fake: no card"));
        const std::int64_t before = engine.framesMixed();
        snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0);
        QVERIFY(engine.framesMixed() - before >= kRate / 5 - 480);
    }
}

QTEST_GUILESS_MAIN(TestDeviceOpen)
// A sleeping device that does not wake for the next sound must not hold a
// synchronous play for ever: the output's time stands still, the wait sees
// the stall, and the sound is played on the null output.
void TestDeviceOpen::deviceThatNeverWakesFallsBackToTheNullOutput()
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("t.wav"));
    QVERIFY(writeTone(tone, 440, 0.3, kRate));
    EngineOptions options;
    auto asleep = std::make_shared<std::atomic<bool>>(false);
    options.deviceOpener = [asleep](Mixer &mixer, MixTap, const QString &, QString *) -> std::unique_ptr<Output> {
        return std::make_unique<DeafDevice>(mixer, asleep);
    };
    Engine engine(options);
    engine.waitForDevice();
    QCOMPARE(engine.outputName(), QStringLiteral("deaf"));
    // Played only once the device sleeps: a busy machine may start its
    // thread late, and a device still awake would simply play the sound.
    QTRY_VERIFY_WITH_TIMEOUT(*asleep, 60000);
    mdlSndAPI snd(engine, QStringLiteral("fb"));
    auto played = std::async(std::launch::async, [&] { snd.PlaySoundFile(tone, QStringLiteral("S1"), 1, 0); });
    QVERIFY2(played.wait_for(std::chrono::seconds(120)) == std::future_status::ready, "the play never returned");
    QCOMPARE(engine.outputName(), QStringLiteral("null"));
    QVERIFY(!engine.isPlaying(snd.alias(QStringLiteral("S1"))));
}

#include "tst_deviceopen.moc"
