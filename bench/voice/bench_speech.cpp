// The speech engine on a sound server as a desktop runs it (PulseAudio
// with its default settings and a null sink, read back from its monitor):
//  - 送り (speak) to the first sound at the sink, prepared and not
//    prepared, next to one plain run of open_jtalk on the same text;
//  - a long announcement through a small cache: the longest silence inside
//    it, next to the longest pause of a plain open_jtalk run of the same text;
//  - after a long route filled the cache, the next route's prepared latency,
//    next to that of a fresh engine.
//
//   bench_speech [SENTENCES]     (the long announcement's sentences, default 12)

#include "benchsupport/benchutil.h"
#include "benchsupport/plainserver.h"

#include "sound/engine.h"
#include "sound/openjtalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using Clock = std::chrono::steady_clock;
using bench::median;
using bench::ms;

namespace {

const char *const kStops[] = {"中央通り",   "本町二丁目", "市役所前",   "桜町",     "図書館前",   "東小学校",
                              "若葉台入口", "若葉台",     "旭町三丁目", "郵便局前", "緑ヶ丘団地", "川端橋",
                              "新田",       "北高校前",   "上原",       "工業団地"};

QString announcement(int i, const char *prefix = "次は")
{
    return QStringLiteral("%1%2%3番です、お降りの方はお知らせください。")
        .arg(QString::fromUtf8(prefix), QString::fromUtf8(kStops[i % 16]))
        .arg(i);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// One plain run of the synthesiser on the text, writing `out`.
double plainRunMs(const sound::OpenJTalkEngine &e, const QString &text, const QString &out)
{
    const sound::VoiceSettings s = e.settings();
    QProcess p;
    const auto begin = Clock::now();
    p.start(e.program(),
            {"-x", sound::OpenJTalkSetup::defaults().dictionary, "-m", s.voice, "-r", QString::number(s.speed, 'f', 2),
             "-fm", QString::number(s.pitch, 'f', 1), "-ow", out});
    p.waitForStarted();
    p.write(text.toUtf8() + '\n');
    p.closeWriteChannel();
    p.waitForFinished(600000);
    return ms(Clock::now() - begin);
}

// 送り until the first sound reaches the sink.
double speakUntilHeard(sound::OpenJTalkEngine &e, bench::PlainSoundServer &server, const QString &text)
{
    e.stop();
    waitFor([] { return false; }, 100);
    server.arm();
    const auto t0 = Clock::now();
    e.speak(text);
    Clock::time_point at;
    waitFor([&] { return (at = server.heardSoFar()).time_since_epoch().count() != 0; }, 60000);
    const double took = at.time_since_epoch().count() ? ms(at - t0) : -1;
    waitFor([&] { return !e.isSpeaking(); }, 120000);
    return took;
}

// The longest run of 10 ms windows below a whisper between the first and the
// last sound, in milliseconds.
double longestSilenceMs(const std::vector<float> &mono, int rate)
{
    const int window = std::max(rate / 100, 1);
    std::vector<bool> loud;
    for (std::size_t w = 0; w + std::size_t(window) <= mono.size(); w += std::size_t(window)) {
        double sum = 0;
        for (int i = 0; i < window; ++i)
            sum += std::fabs(mono[w + std::size_t(i)]);
        loud.push_back(sum / window > 0.003);
    }
    const auto first = std::find(loud.begin(), loud.end(), true);
    const auto last = std::find(loud.rbegin(), loud.rend(), true).base();
    int longest = 0, run = 0;
    for (auto it = first; it < last; ++it) {
        run = *it ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest * 10.0;
}

std::vector<float> readMono(const QString &path, int *rate)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> all(std::size_t(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    std::vector<float> mono(std::size_t(info.frames));
    for (sf_count_t i = 0; i < info.frames; ++i)
        mono[std::size_t(i)] = all[std::size_t(i * info.channels)];
    *rate = info.samplerate;
    return mono;
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int sentences = argc > 1 ? std::max(2, std::atoi(argv[1])) : 12;
    bench::PlainSoundServer server;
    if (server.name().empty() || !server.startRecorder()) {
        std::printf("bench_speech: no PulseAudio server could be started\n");
        return 1;
    }
    setenv("PULSE_SERVER", server.name().c_str(), 1);
    QTemporaryDir dir;
    sound::Engine audio;
    audio.waitForDevice();
    const auto setupWith = [&](std::size_t cacheBytes) {
        sound::OpenJTalkSetup s = sound::OpenJTalkSetup::defaults();
        s.settingsFile = dir.filePath("voice.ini");
        s.cacheBytes = cacheBytes;
        return s;
    };
    QString why;
    auto speech = sound::OpenJTalkEngine::create(audio, setupWith(64u << 20), &why);
    if (!speech) {
        std::printf("bench_speech: no speech engine (%s)\n", qPrintable(why));
        return 1;
    }
    std::printf("server: %s (null sink); output: %s; times to the first sound at the sink\n", server.name().c_str(),
                qPrintable(audio.outputName()));
    waitFor([&] { return speech->idle() && speech->voicesProbed(); }, 60000);

    // Prepared and not prepared, against plain runs of the same texts.
    std::vector<double> prepared, cold, plain;
    for (int i = 0; i < 5; ++i) {
        const QString text = announcement(i);
        speech->prepare({text});
        waitFor([&] { return speech->isPrepared(text); }, 60000);
        prepared.push_back(speakUntilHeard(*speech, server, text));
        const QString fresh = announcement(100 + i, "まもなく");
        cold.push_back(speakUntilHeard(*speech, server, fresh));
        plain.push_back(plainRunMs(*speech, fresh, dir.filePath("plain.wav")));
    }
    std::printf(
        "送り -> sink, prepared        median %7.1f ms (worst %7.1f)   target <= 80 ms (with %d ms kept silence)\n",
        median(prepared), *std::max_element(prepared.begin(), prepared.end()), sound::kKeptLeadingSilenceMs);
    std::printf(
        "送り -> sink, not prepared    median %7.1f ms   baseline one plain open_jtalk run %7.1f ms   ratio %5.2f"
        "   target <= 1.3\n",
        median(cold), median(plain), median(cold) / median(plain));

    // A long announcement through a cache that holds some tenth of it.
    {
        QString text;
        for (int i = 0; i < sentences; ++i)
            text += announcement(200 + i, "この先");
        auto small = sound::OpenJTalkEngine::create(audio, setupWith(600u << 10), &why);
        waitFor([&] { return small->idle() && small->voicesProbed(); }, 60000);
        server.startCapture();
        small->speak(text);
        waitFor([&] { return small->isSpeaking(); }, 10000);
        waitFor([&] { return !small->isSpeaking(); }, 900000);
        waitFor([] { return false; }, 300);
        const std::vector<short> captured = server.takeCapture();
        std::vector<float> mix(captured.size());
        std::transform(captured.begin(), captured.end(), mix.begin(), [](short v) { return v / 32768.0f; });
        const double ours = longestSilenceMs(mix, 48000);
        plainRunMs(*small, text, dir.filePath("whole.wav"));
        int rate = 0;
        const std::vector<float> plainRun = readMono(dir.filePath("whole.wav"), &rate);
        const double whole = rate > 0 ? longestSilenceMs(plainRun, rate) : 0;
        std::printf("%d sentences (%lld characters) through a 600 KiB cache: longest silence %6.0f ms   baseline plain "
                    "open_jtalk run %6.0f ms   ratio %5.2f   target <= 1.5\n",
                    sentences, (long long)text.size(), ours, whole, ours / whole);
    }

    // A long route fills a small cache; the next route is still prepared.
    {
        const std::size_t cache = 4u << 20;
        QStringList longRoute, nextRoute;
        for (int i = 0; i < 1000; ++i)
            longRoute << announcement(1000 + i, "一号線");
        for (int i = 0; i < 6; ++i)
            nextRoute << announcement(3000 + i, "二号線");
        const auto preparedLatency = [&](sound::OpenJTalkEngine &e) {
            e.prepare(nextRoute);
            waitFor([&] { return e.idle(); }, 120000);
            std::vector<double> t;
            for (const QString &text : nextRoute)
                t.push_back(speakUntilHeard(e, server, text));
            return median(t);
        };
        auto fresh = sound::OpenJTalkEngine::create(audio, setupWith(cache), &why);
        waitFor([&] { return fresh->idle() && fresh->voicesProbed(); }, 60000);
        const double freshMs = preparedLatency(*fresh);
        fresh.reset();
        auto after = sound::OpenJTalkEngine::create(audio, setupWith(cache), &why);
        waitFor([&] { return after->idle() && after->voicesProbed(); }, 60000);
        after->prepare(longRoute);
        waitFor([&] { return after->idle(); }, 600000);
        const double afterMs = preparedLatency(*after);
        std::printf("next route after a 1,000-record route (4 MiB cache): 送り -> sink %7.1f ms   baseline a fresh "
                    "engine %7.1f ms   ratio %5.2f   target 1\n",
                    afterMs, freshMs, afterMs / freshMs);
    }
    return 0;
}
