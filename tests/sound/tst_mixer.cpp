#include "sound/mixer.h"
#include "sound/output.h"
#include "testsounds.h"

#include <QTemporaryDir>

#include <atomic>

#include <QTest>

#include <cmath>
#include <thread>

using namespace sound;

namespace {

// A constant level on both sides, easy to find again in the sum.
PcmPtr level(float value, std::int64_t frames)
{
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.assign(size_t(frames) * kOutputChannels, value);
    return pcm;
}

std::vector<float> mixFrames(Mixer &mixer, int frames)
{
    std::vector<float> out(size_t(frames) * kOutputChannels);
    mixer.mix(out.data(), frames);
    return out;
}

} // namespace

class TestMixer : public QObject
{
    Q_OBJECT

private slots:
    void channelsSoundTogether();
    void newSoundCutsTheOneBefore();
    void endedSoundStaysOpen();
    void stopAndClose();
    void limitsInsteadOfClipping_data();
    void limitsInsteadOfClipping();
    void brokenSamplesSilenceOnlyTheirChannel();
    void streamPlaysWhatIsPushed();
    void soundBeingDecodedWaitsForItsBlocks();
    void closingEndsAWaitingPush();
    void waitEndsWithTheSoundOrAStall();
    void nullOutputSleepsWhileNothingPlays();
};

void TestMixer::channelsSoundTogether()
{
    Mixer mixer;
    mixer.open("274S1", level(0.25f, 2000));
    mixer.open("274S2", level(0.5f, 500));
    QVERIFY(mixer.playFromStart("274S1"));
    QVERIFY(mixer.playFromStart("274S2"));
    const auto out = mixFrames(mixer, 1000);
    QCOMPARE(out[0], Mixer::kChannelGain * 0.75f);
    QCOMPARE(out[2 * 499 + 1], Mixer::kChannelGain * 0.75f);
    QCOMPARE(out[2 * 500], Mixer::kChannelGain * 0.25f);
    QVERIFY(mixer.isPlaying("274S1"));
    QVERIFY(!mixer.isPlaying("274S2"));
    QCOMPARE(mixer.framesMixed(), 1000);
}

void TestMixer::soundBeingDecodedWaitsForItsBlocks()
{
    auto pcm = std::make_shared<Pcm>();
    pcm->samples.assign(size_t(3000) * kOutputChannels, 0.5f);
    pcm->fill = std::make_shared<PcmFill>();
    pcm->fill->frames = 1000;
    Mixer mixer;
    mixer.open("274S1", pcm);
    QVERIFY(mixer.playFromStart("274S1"));
    // Past what is decoded: silence, and the sound goes on.
    auto out = mixFrames(mixer, 1500);
    QCOMPARE(out[2 * 999], Mixer::kChannelGain * 0.5f);
    QCOMPARE(out[2 * 1000], 0.0f);
    QVERIFY(mixer.isPlaying("274S1"));
    // The next block plays on from where the sound stood, not from where
    // the output's time has come.
    pcm->fill->frames = 2500;
    out = mixFrames(mixer, 1000);
    QCOMPARE(out[0], Mixer::kChannelGain * 0.5f);
    QCOMPARE(out[2 * 999], Mixer::kChannelGain * 0.5f);
    QVERIFY(mixer.isPlaying("274S1"));
    // The decode ends short of its estimate: the sound ends there.
    pcm->fill->frames = 2600;
    pcm->fill->done = true;
    out = mixFrames(mixer, 1000);
    QCOMPARE(out[2 * 599], Mixer::kChannelGain * 0.5f);
    QCOMPARE(out[2 * 600], 0.0f);
    QVERIFY(!mixer.isPlaying("274S1"));
}

void TestMixer::newSoundCutsTheOneBefore()
{
    Mixer mixer;
    mixer.open("274S1", level(0.25f, 10000));
    mixer.playFromStart("274S1");
    mixFrames(mixer, 300);
    mixer.open("274S1", level(-0.5f, 10000));
    QVERIFY(!mixer.isPlaying("274S1")); // opened, not yet played
    QCOMPARE(mixFrames(mixer, 10)[0], 0.0f);
    mixer.playFromStart("274S1");
    const auto out = mixFrames(mixer, 100);
    for (float v : out)
        QCOMPARE(v, Mixer::kChannelGain * -0.5f);
}

// The audio thread ends a sound but never frees it: it stays open on its
// channel until the program replaces or closes it, and can play again.
void TestMixer::endedSoundStaysOpen()
{
    Mixer mixer;
    PcmPtr pcm = level(0.25f, 100);
    std::weak_ptr<const Pcm> watch = pcm;
    mixer.open("274S2", std::move(pcm));
    mixer.playFromStart("274S2");
    mixFrames(mixer, 480);
    QVERIFY(!mixer.isPlaying("274S2"));
    QVERIFY(mixer.isOpen("274S2"));
    QVERIFY(!watch.expired());

    QVERIFY(mixer.playFromStart("274S2"));
    QCOMPARE(mixFrames(mixer, 480)[0], Mixer::kChannelGain * 0.25f);
    mixer.close("274S2");
    QVERIFY(watch.expired());
    QVERIFY(!mixer.isOpen("274S2"));
    QVERIFY(!mixer.playFromStart("274S2"));
}

void TestMixer::stopAndClose()
{
    Mixer mixer;
    mixer.open("a", level(0.25f, 1000));
    mixer.open("b", level(0.25f, 1000));
    mixer.playFromStart("a");
    mixer.playFromStart("b");
    mixer.stop("a");
    mixer.close("b");
    QVERIFY(mixer.isOpen("a"));
    QVERIFY(!mixer.isOpen("b"));
    QCOMPARE(mixFrames(mixer, 10)[0], 0.0f);
    QVERIFY(!mixer.isOpen("never used"));
    mixer.close("never used");
}

void TestMixer::limitsInsteadOfClipping_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("channels");
    QTest::newRow("one quiet") << 0.5f << 1;
    QTest::newRow("four full scale") << 1.0f << 4;
    QTest::newRow("four full scale negative") << -1.0f << 4;
    QTest::newRow("float file far above full scale") << 8.0f << 1;
}

void TestMixer::limitsInsteadOfClipping()
{
    QFETCH(float, value);
    QFETCH(int, channels);
    Mixer mixer;
    for (int c = 0; c < channels; ++c) {
        const std::string name = "S" + std::to_string(c + 1);
        // A square wave, so that every sample is at its peak.
        auto pcm = std::make_shared<Pcm>();
        for (int f = 0; f < 4800; ++f)
            pcm->samples.insert(pcm->samples.end(), 2, (f / 24) % 2 ? value : -value);
        mixer.open(name, pcm);
        mixer.playFromStart(name);
    }
    const auto out = mixFrames(mixer, 4800);
    const float expected = std::min(std::fabs(value) * channels * Mixer::kChannelGain, Mixer::kCeiling);
    for (int f = 0; f < 4800; ++f) {
        const float in = (f / 24) % 2 ? value : -value;
        QVERIFY2(std::fabs(out[size_t(2 * f)]) <= Mixer::kCeiling, "never above the ceiling");
        QVERIFY2((out[size_t(2 * f)] > 0) == (in > 0), "never wraps round");
    }
    // The limiter turns the sum down, not off.
    QVERIFY(testsounds::peak(out, 2400, 4800) > 0.9 * expected);
}

void TestMixer::brokenSamplesSilenceOnlyTheirChannel()
{
    Mixer mixer;
    auto broken = std::make_shared<Pcm>();
    broken->samples.assign(200, std::nanf(""));
    mixer.open("S1", broken);
    mixer.open("S2", level(0.25f, 2000));
    mixer.playFromStart("S1");
    mixer.playFromStart("S2");
    mixFrames(mixer, 100);
    const auto out = mixFrames(mixer, 480);
    QCOMPARE(out[200], Mixer::kChannelGain * 0.25f);
}

// Speech arrives at its own rate while it plays; the channel ends once the
// producer has finished and everything pushed has played.
void TestMixer::streamPlaysWhatIsPushed()
{
    Mixer mixer;
    // Room for all of it, so that the mixer never runs dry in between.
    auto stream = std::make_shared<PcmStream>(24000, 1, 2 * kOutputRate);
    mixer.openStream("274S5", stream);
    QVERIFY(mixer.isPlaying("274S5"));

    std::vector<std::int16_t> tone(2400);
    for (int block = 0; block < 10; ++block) {
        for (size_t i = 0; i < tone.size(); ++i) {
            const double t = double(block * 2400 + int(i)) / 24000;
            tone[i] = std::int16_t(std::lround(16000 * std::sin(2 * M_PI * 600 * t)));
        }
        QVERIFY(stream->push(tone.data(), std::int64_t(tone.size())));
    }
    std::vector<float> all = mixFrames(mixer, 4800);
    QVERIFY(mixer.isPlaying("274S5")); // more may come
    stream->finish();
    for (int i = 0; i < 200 && mixer.isPlaying("274S5"); ++i) {
        const auto out = mixFrames(mixer, 480);
        all.insert(all.end(), out.begin(), out.end());
    }
    QVERIFY(!mixer.isPlaying("274S5"));
    const long long first = testsounds::firstLoud(all, 0.05f);
    QVERIFY(first >= 0);
    const long long end = testsounds::lastLoud(all, 0.05f);
    // One second at 24 kHz becomes one second at the output rate.
    QVERIFY2(std::llabs(end - first - 48000) < 480, qPrintable(QString::number(end - first)));
    const double level = testsounds::toneLevel(all, 600, end - 24000, end - 4800);
    QVERIFY2(std::abs(level - Mixer::kChannelGain * 16000.0 / 32768) < 0.03, qPrintable(QString::number(level)));
}

void TestMixer::closingEndsAWaitingPush()
{
    Mixer mixer;
    auto stream = std::make_shared<PcmStream>(kOutputRate, 2, 1024);
    mixer.openStream("274S5", stream);
    std::atomic<bool> result{true};
    std::thread producer([&] {
        std::vector<float> second(size_t(kOutputRate) * 2, 0.1f);
        result = stream->push(second.data(), kOutputRate); // more than fits
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mixer.close("274S5");
    producer.join();
    QVERIFY(!result);
    QVERIFY(!stream->push(std::vector<float>(2).data(), 1));
}

void TestMixer::waitEndsWithTheSoundOrAStall()
{
    Mixer mixer;
    mixer.open("S1", level(0.25f, 4800));
    QVERIFY(mixer.waitUntilEnded("S1")); // not playing: at once
    mixer.playFromStart("S1");

    // Nothing pulls the mixer: the wait gives up instead of hanging.
    QVERIFY(!mixer.waitUntilEnded("S1", std::chrono::milliseconds(100)));
    QVERIFY(mixer.isPlaying("S1"));

    std::atomic<bool> quit{false};
    std::thread output([&] {
        while (!quit) {
            mixFrames(mixer, 480);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QVERIFY(mixer.waitUntilEnded("S1"));
    QVERIFY(!mixer.isPlaying("S1"));
    QVERIFY(mixer.framesMixed() >= 4800);
    quit = true;
    output.join();
}

QTEST_GUILESS_MAIN(TestMixer)
#include "tst_mixer.moc"

// An idle board must cost nothing: the null output pulls no block while no
// channel plays, yet keeps real-time pace while one does, and its capture
// holds the time slept as silence.
void TestMixer::nullOutputSleepsWhileNothingPlays()
{
    QTemporaryDir dir;
    const QString capture = dir.filePath("mix.wav");
    Mixer mixer;
    std::atomic<int> pulls{0};
    auto output = startNullOutput(
        mixer, [&pulls](const float *, int) { ++pulls; }, capture);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QCOMPARE(pulls.load(), 0);
    const std::int64_t asleepAt = mixer.framesMixed();
    QVERIFY2(asleepAt > kOutputRate / 10, "the time slept still counts");

    mixer.open("274S1", level(0.5f, kOutputRate / 5));
    const auto played = std::chrono::steady_clock::now();
    QVERIFY(mixer.playFromStart("274S1"));
    QVERIFY(mixer.waitUntilEnded("274S1"));
    const std::int64_t endedAt = mixer.framesMixed();
    const auto took = std::chrono::steady_clock::now() - played;
    QVERIFY2(took >= std::chrono::milliseconds(190), "a sound still takes its length");
    const int afterSound = pulls.load();
    QVERIFY(afterSound > 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QVERIFY2(pulls.load() <= afterSound + 2, qPrintable(QString::number(pulls.load() - afterSound)));

    output.reset();
    const auto mixed = testsounds::readStereo(capture);
    const long long first = testsounds::firstLoud(mixed);
    // The sound starts where it was played in the output's time, after the
    // silence slept before it.
    QVERIFY2(first >= asleepAt && first <= endedAt - kOutputRate / 5, qPrintable(QString::number(first)));
    QCOMPARE(testsounds::lastLoud(mixed) - first, kOutputRate / 5);
}
