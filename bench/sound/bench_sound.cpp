// Measures the sound path: how long opening a sound takes, how soon after
// PlaySoundFile the first sound is mixed, how long a play call holds its
// caller (the first MIDI file and hostile files included, each in a fresh
// process, cold), the memory a hostile file costs, and the processor time
// of the mixer. Every figure is printed next to a baseline measured in the
// same run. The audio device is the system's; a private sound server can be
// named with PULSE_SERVER.
//
//   bench_sound [--cold]   (--cold: the fresh-process figures only)

#include "benchsupport/benchutil.h"
#include "benchsupport/soundserver.h"
#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sndfile.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace sound;
using Clock = std::chrono::steady_clock;

using bench::median;
using bench::ms;

namespace {

// Runs f the given number of times and returns the median wall time in milliseconds; it serves the
// calls whose cost ends when they return. Times to the first audible block come from FirstSound,
// which listens to the mixer's output through the engine's tap, and processor time from
// cpuSeconds. Cold figures can't be had in a process that is already warm, so coldSection starts
// this program again through runChild, child does the measuring there, and one printed line
// carries the result back. main runs the cold part first, then the warm figures on engines of its
// own.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        t.push_back(ms(Clock::now() - start));
    }
    return median(t);
}

// Counts the processor time of all threads of the process, so the engine's own threads are
// included. Only the difference of two readings means anything.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Reads a file with libsndfile and nothing else: the least an open costs.
void rawRead(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    std::vector<float> data(size_t(info.frames * info.channels));
    sf_readf_float(f, data.data(), info.frames);
    sf_close(f);
}

// Baseline and value are both in milliseconds; 6 ms against 2 ms prints a ratio of 3.00. The
// target is only text beside the figure, and nothing compares the two.
void row(const char *what, double value, double baseline, const char *target)
{
    std::printf("%-44s %9.2f ms   baseline %8.2f ms   ratio %7.2f   %s\n", what, value, baseline, value / baseline,
                target);
}

// Time from a call to the first mixed block that is not silent.
struct FirstSound
{
    // True while a measurement is waiting. measure() sets it, tap() clears it on the first audible
    // sample, and measure() polls it.
    std::atomic<bool> armed{false};
    // The clock's ticks at the first audible sample. It is written before armed is cleared, so
    // whoever sees armed false also sees the time.
    std::atomic<Clock::rep> at{0};

    // Gets the mixed blocks through EngineOptions::tap and returns at once unless a measurement is
    // armed. Samples are interleaved, hence frames times channels. A sample counts as sound above
    // 0.0001 in size, and the time taken is that of the block's inspection, not of the sample's
    // place within the block.
    void tap(const float *s, int frames)
    {
        if (!armed)
            return;
        for (int i = 0; i < frames * kOutputChannels; ++i) {
            if (std::fabs(s[i]) > 1e-4f) {
                at = Clock::now().time_since_epoch().count();
                armed = false;
                return;
            }
        }
    }
    // Returns the milliseconds from just before start() to the time noted by tap(). The channels
    // must be silent beforehand, or an older sound would end the measurement at once, and start()
    // must lead to something audible, because the wait has no time limit. The 200 us polling
    // delays only the return: the end time comes from tap().
    double measure(const std::function<void()> &start)
    {
        at = 0;
        const auto t0 = Clock::now();
        armed = true;
        start();
        while (armed)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return ms(Clock::duration(at.load()) - t0.time_since_epoch());
    }
};

// Reads the highest resident memory so far from /proc. A line "VmHWM:   12345 kB" loses its
// six-character label, is trimmed, and its first word gives 12345. This mark doesn't fall on its
// own, so a later reading minus an earlier one is the growth of the peak. The result is 0 when the
// file can't be opened or has no such line.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// One fresh process, cold: what a user meets on the first press.
//   --first-midi FILE named|unnamed  the first play of a MIDI file; "named":
//       the file was named in the options at start-up (the synthesiser is
//       made ready then) and the key is pressed a second later
//   --hostile FILE                  three presses of a hostile file, after
//       a chime that warms the engine
// Prints "stall MS first MS peak KB idlepeak KB device NAME".
int child(const QStringList &args)
{
    // The engine's tap keeps a reference to this object, so it is declared before the engine and
    // outlives it.
    FirstSound first;
    EngineOptions options;
    options.tap = [&first](const float *s, int n) { first.tap(s, n); };
    Engine engine(options);
    // Waits for the device first, so that its opening doesn't count in the play call below.
    engine.waitForDevice();
    mdlSndAPI snd(engine);
    const QString file = args.value(1);
    double stall = 0, stallCpu = 0, firstMs = -1;
    long idlePeak = 0;
    // The caller's own processor time in a call, beside its wall time: what
    // is left is waiting (a lock, or the machine's other work).
    const auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    if (args.value(0) == QLatin1String("--first-midi")) {
        if (args.value(2) == QLatin1String("named")) {
            // The pause stands for the time between start-up and the first key press, in which the
            // preparation can go on.
            engine.prepare(file);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        idlePeak = peakKb();
        // Two times come out of one press: measure() returns the time to the first sound, while
        // the lambda notes how long PlaySoundFile alone held the caller.
        firstMs = first.measure([&] {
            const double c0 = threadCpuMs();
            const auto t0 = Clock::now();
            snd.PlaySoundFile(file, QStringLiteral("S1"), 0, 0);
            stall = ms(Clock::now() - t0);
            stallCpu = threadCpuMs() - c0;
        });
    } else {
        const QString chime = args.value(2);
        // The chime goes through loading and playing first, so that the presses below meet a
        // working engine and their cost is that of the file.
        snd.PlaySoundFile(chime, QStringLiteral("S1"), 0, 0);
        engine.waitForLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Taken with the chime already decoded, so that the peak at the end minus this value is
        // what the hostile file added.
        idlePeak = peakKb();
        // The optional fourth argument selects a synchronous play, passed as -1; 0 is the
        // asynchronous play.
        const int sync = args.value(3) == QLatin1String("sync") ? -1 : 0;
        for (int press = 0; press < 3; ++press) {
            const double c0 = threadCpuMs();
            const auto t0 = Clock::now();
            snd.PlaySoundFile(file, QStringLiteral("S1"), sync, 0);
            const double wall = ms(Clock::now() - t0);
            // Keeps the longest of the three presses together with the processor time of that same
            // press, so that the two can be compared. With walls of 2, 5 and 3 ms, the second
            // press supplies both figures.
            if (wall > stall) {
                stall = wall;
                stallCpu = threadCpuMs() - c0;
            }
            // Lets the load of this press finish, so that the next press doesn't overlap with it.
            engine.waitForLoads();
        }
    }
    engine.waitForLoads();
    // runChild() reads this line by position: split at single spaces, the values stand at 1, 3, 5,
    // 7, 9 and 11, each after its label. Labels, order and spacing have to change in both places
    // together, and each value must be one word for the positions to hold. In the hostile case
    // "first" stays at -1, as it isn't measured there.
    std::printf("stall %.3f first %.3f peak %ld idlepeak %ld device %s cpu %.3f\n", stall, firstMs, peakKb(), idlePeak,
                qPrintable(engine.outputName()), stallCpu);
    return 0;
}

// What one child process reported: times in milliseconds, memory in KB. The zeros remain when the
// child printed no usable line.
struct ChildResult
{
    double stall = 0, first = 0, stallCpu = 0;
    long peak = 0, idlePeak = 0;
    QString device;
};

// Starts this same executable with "--child" and the given arguments, waits up to two minutes for
// its end and takes the figures from its standard output. With fewer than ten words in the output,
// all figures stay 0 and the device name stays empty.
ChildResult runChild(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    p.waitForFinished(120000);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    ChildResult r;
    if (f.size() >= 10) {
        r.stall = f[1].toDouble();
        r.first = f[3].toDouble();
        r.peak = f[5].toLong();
        r.idlePeak = f[7].toLong();
        r.device = QString::fromUtf8(f[9]);
        // value() gives an empty array past the end, so a line without the cpu field reads as 0
        // instead of going out of range.
        r.stallCpu = f.value(11).toDouble();
    }
    return r;
}

struct Spread
{
    double min, median, max;
};

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty. Seven
// values give index 3, the true middle; for an even count the upper of the two middle values is
// taken, without averaging.
Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Prints the figures that need a new process for each sample: first the first play of a MIDI file,
// named beforehand or not, against that of a WAV, then each hostile file. The hostile files are
// written into a temporary folder inside the given one.
void coldSection(const QString &mid, const QString &wav, const QString &folder)
{
    const int runs = 7;
    std::printf("\nFresh processes, cold (%d each; min / median / max)\n", runs);
    std::vector<double> namedStall, namedFirst, coldStall, coldFirst, wavStall, wavFirst;
    double longest = 0, longestCpu = 0;
    QString device;
    runChild({"--first-midi", wav, "unnamed"}); // the file cache and the sound server warm
    // The three cases take turns within each pass, so that a slow spell of the machine falls on
    // all of them and not on one alone.
    for (int i = 0; i < runs; ++i) {
        ChildResult n = runChild({"--first-midi", mid, "named"});
        ChildResult c = runChild({"--first-midi", mid, "unnamed"});
        ChildResult w = runChild({"--first-midi", wav, "unnamed"});
        // The longest play call of all cases, kept with its own processor time, so that the last
        // line can tell waiting from working.
        for (const ChildResult *r : {&n, &c, &w})
            if (r->stall > longest)
                longest = r->stall, longestCpu = r->stallCpu;
        namedStall.push_back(n.stall), namedFirst.push_back(n.first);
        coldStall.push_back(c.stall), coldFirst.push_back(c.first);
        wavStall.push_back(w.stall), wavFirst.push_back(w.first);
        device = n.device;
    }
    // Prints the spread of v beside the median of the baseline; the ratio is median to median.
    // With medians of 12 and 8 ms it prints 1.50.
    const auto show = [](const char *what, const std::vector<double> &v, const Spread &base, const char *target) {
        const Spread s = spread(v);
        std::printf("%-52s %7.2f / %7.2f / %7.2f ms   baseline %7.2f ms   ratio %6.2f   %s\n", what, s.min, s.median,
                    s.max, base.median, s.median / base.median, target);
    };
    // Two baselines are in use: the WAV's time to the first sound for the "first sample" rows, and
    // its time in the call for the "play call returns" rows.
    const Spread wavBase = spread(wavFirst);
    std::printf("output: %s; baseline: the first play of a 3 s WAV in a fresh process\n", qPrintable(device));
    show("first MIDI, named at start-up: play call returns", namedStall, spread(wavStall), "target <= 16 ms");
    show("first MIDI, named at start-up: first sample", namedFirst, wavBase, "target <= 60 ms");
    show("first MIDI, never named before: play call returns", coldStall, spread(wavStall), "target <= 16 ms");
    show("first MIDI, never named before: first sample", coldFirst, wavBase, "(synthesiser loads first)");
    std::printf("the longest play call above: %.2f ms, of which %.2f ms on a processor\n", longest, longestCpu);

    std::printf("\nHostile files, three presses each in a fresh process (%d runs; min / median / max)\n"
                "baseline: the same process after one chime, before the file\n",
                runs);
    // The XXXXXX is replaced by random characters, and the folder is removed when this object goes
    // out of scope.
    QTemporaryDir hostile(folder + QStringLiteral("/hostileXXXXXX"));
    for (const testsounds::HostileSound &h : testsounds::hostileSounds()) {
        const QString path = hostile.filePath(QString::fromUtf8(h.name));
        testsounds::writeBytes(path, h.bytes);
        std::vector<double> stall, extra, syncStall;
        double fileLongest = 0, fileLongestCpu = 0;
        long idle = 0;
        for (int i = 0; i < runs; ++i) {
            const ChildResult r = runChild({"--hostile", path, wav});
            // The synchronous play has a process of its own, so that it can't change the memory or
            // the times of the asynchronous one. Only its longest call is used.
            syncStall.push_back(runChild({"--hostile", path, wav, "sync"}).stall);
            stall.push_back(r.stall);
            if (r.stall > fileLongest)
                fileLongest = r.stall, fileLongestCpu = r.stallCpu;
            // KB to MiB: a peak 20480 KB above the idle one is kept as 20.0.
            extra.push_back(double(r.peak - r.idlePeak) / 1024.0);
            // Overwritten on each run, so the idle figure printed is that of the last run, not a
            // median.
            idle = r.idlePeak;
        }
        const Spread s = spread(stall), m = spread(extra), y = spread(syncStall);
        std::printf("%-22s (%6lld B) longest call %6.3f / %6.3f / %6.3f ms (target <= 16)   "
                    "peak +%5.1f / %5.1f / %5.1f MiB over idle %5.1f MiB (target <= 70 MB)   "
                    "synchronous: %6.1f / %6.1f / %6.1f ms   longest call on a processor %.2f ms\n",
                    h.name, (long long)h.bytes.size(), s.min, s.median, s.max, m.min, m.median, m.max,
                    double(idle) / 1024.0, y.min, y.median, y.max, fileLongestCpu);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Handled before the sound server object below is made, so that a child doesn't make one of
    // its own. mid(2) drops the program's name and "--child"; the mode becomes args[0] and the
    // file args[1].
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        QStringList args = app.arguments().mid(2);
        return child(args);
    }
    // Made before the engines, and therefore destroyed after them at the end of main.
    bench::PrivateSoundServer server;
    std::printf("sound server: %s\n", server.name().empty() ? "the system's" : server.name().c_str());
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString wav = dir.filePath("three.wav");
    const QString wav48 = dir.filePath("three48.wav");
    const QString mp3 = dir.filePath("three.mp3");
    const QString mid = dir.filePath("three.mid");
    testsounds::writeTone(wav, 440, 3.0, 44100, 1);
    testsounds::writeTone(wav48, 440, 3.0, 48000, 2);
    const QString oneSecond = dir.filePath("one.wav");
    const QString longWav = dir.filePath("long.wav");
    testsounds::writeTone(oneSecond, 440, 1.0, 44100, 1);
    testsounds::writeTone(longWav, 440, 55.0, 44100, 1);
    testsounds::writeToneMp3(mp3, 440, 3.0);
    testsounds::writeBytes(mid, testsounds::midiPhrase(6)); // six quarter notes: 3 s
    // An odd number, so the median is a value that was really measured.
    const int runs = 21;
    // Comes before any engine exists in this process, and alone makes up the run with "--cold".
    coldSection(mid, wav, dir.path());
    std::printf("\n");
    if (app.arguments().contains(QStringLiteral("--cold")))
        return 0;

    std::printf("Opening a 3 s sound (median of %d)\n", runs);
    FirstSound first;
    EngineOptions options;
    options.output = EngineOptions::Output::Null;
    options.tap = [&first](const float *s, int n) { first.tap(s, n); };
    options.cacheBytes = 0; // every open decodes: what the cache saves
    Engine engine(options);
    // The plain read of the 48 kHz stereo file is the baseline of all rows in this section, those
    // for mono, MP3 and MIDI included.
    const double raw = medianMs(runs, [&] { rawRead(wav48); });
    // The synthesiser library is opened by the first MIDI file, no longer at
    // every start; opened here first to see its share.
    const auto openLibrary = Clock::now();
    // Opened before the first MIDI load, so that the library's share has a time of its own. The
    // handle stays open, so a later dlopen of the same library finds it loaded.
    void *synth = dlopen(QFile::encodeName(defaultSynthLibrary()).constData(), RTLD_NOW);
    const double libraryMs = ms(Clock::now() - openLibrary);
    const auto firstMidi = Clock::now();
    // Has to be the first MIDI file this engine loads: a second load would no longer contain the
    // one-time work. It is timed by hand because it can't be repeated for a median.
    engine.load(mid);
    const double midiFirst = ms(Clock::now() - firstMidi);
    row("WAV 44.1 kHz mono", medianMs(runs, [&] { engine.load(wav); }), raw, "target < 10 ms");
    row("WAV 48 kHz stereo", medianMs(runs, [&] { engine.load(wav48); }), raw, "target < 10 ms");
    row("MP3 44.1 kHz", medianMs(runs, [&] { engine.load(mp3); }), raw, "target < 10 ms");
    row("MIDI, first of the run (loads the soundfont)", midiFirst, raw, "target < 100 ms");
    if (synth)
        std::printf("%-44s %9.2f ms   baseline %8.2f ms   ratio %7.2f   (the first MIDI's soundfont)\n",
                    "opening the synthesiser library", libraryMs, midiFirst, libraryMs / midiFirst);
    else
        std::printf("the synthesiser library %s is missing: %s\n", qPrintable(defaultSynthLibrary()), dlerror());
    row("MIDI", medianMs(runs, [&] { engine.load(mid); }), raw, "target < 100 ms");

    // Opening again what was opened before: from the cache of decoded
    // sounds, next to an engine that keeps none and decodes every time.
    std::printf("\nOpening the same 3 s sound again on a channel (median of %d)  "
                "baseline = the same on an engine without the cache\n",
                runs);
    // Each engine has its own FirstSound, so that a block mixed by one can't end a measurement on
    // the other.
    FirstSound cachedFirst;
    EngineOptions cachedOptions = options;
    cachedOptions.tap = [&cachedFirst](const float *s, int n) { cachedFirst.tap(s, n); };
    cachedOptions.cacheBytes = SoundCache::kDefaultMaxBytes;
    // Held by pointer, so that this engine can be ended before the processor figures, where its
    // threads would be counted as well.
    auto cachedEngine = std::make_unique<Engine>(cachedOptions);
    Engine &cached = *cachedEngine;
    struct Kind
    {
        const char *name;
        QString path;
    };
    const Kind kinds[] = {{"WAV 44.1 kHz mono", wav}, {"MP3 44.1 kHz", mp3}, {"MIDI", mid}};
    for (const Kind &k : kinds) {
        // One untimed open on each engine: the cache gets its entry, and both sides then start the
        // timed runs with the channel already open.
        cached.open("S1", k.path);
        engine.open("S1", k.path);
        const double hit = medianMs(runs, [&] { cached.open("S1", k.path); });
        const double miss = medianMs(runs, [&] { engine.open("S1", k.path); });
        std::printf("%-44s %9.3f ms   baseline %8.3f ms   ratio %7.3f\n", k.name, hit, miss, hit / miss);
    }
    cached.close("S1");
    engine.close("S1");

    std::printf("\nPlaySoundFile (asynchronous), time until it returns, the same file each time "
                "(median of %d)  baseline = without the cache\n",
                runs);
    mdlSndAPI snd(engine);
    auto cachedApi = std::make_unique<mdlSndAPI>(cached);
    mdlSndAPI &cachedSnd = *cachedApi;
    for (const Kind &k : kinds) {
        // An untimed play first, so that the timed ones repeat a file that this engine has already
        // played on this channel.
        cachedSnd.PlaySoundFile(k.path, "S2", 0, 0);
        const double hit = medianMs(runs, [&] { cachedSnd.PlaySoundFile(k.path, "S2", 0, 0); });
        const double miss = medianMs(runs, [&] { snd.PlaySoundFile(k.path, "S2", 0, 0); });
        // The calls on the engine without the cache return before their decoding is done. Waiting
        // here keeps that work out of the next kind's figures.
        engine.waitForLoads();
        std::printf("%-44s %9.3f ms   baseline %8.3f ms   ratio %7.3f\n", k.name, hit, miss, hit / miss);
    }
    snd.CloseAllSounds();
    cachedSnd.CloseAllSounds();

    std::printf("\nPlaySoundFile (asynchronous) to the first mixed sound, null output, "
                "10 ms blocks (median of %d)\n",
                runs);
    // Builds a measuring function for one engine, its API and its tap. These are held by
    // reference, so the result must not be called after the engine has been destroyed. It takes
    // the start action and returns the median time to the first sound.
    const auto latencyOn = [&](Engine &e, mdlSndAPI &api, FirstSound &f) {
        return [&e, &api, &f, runs](const std::function<void()> &start) {
            std::vector<double> t;
            // The pause at the end of a pass grows from 15 ms at i = 0 to about 24.5 ms at i = 20,
            // so the 21 starts are spread over nearly one whole 10 ms block. Without this, they
            // could all meet the mixer at the same point of its block.
            for (int i = 0; i < runs; ++i) {
                t.push_back(f.measure(start));
                // Both channels have to be silent before the next pass, or the old sound would be
                // taken for the new one. "preloaded" was opened on the engine directly and is only
                // stopped, so it can be played again.
                api.CloseAllSounds();
                e.stop("preloaded");
                // Start at a different point of the block each time.
                std::this_thread::sleep_for(std::chrono::microseconds(15000 + 10000 * i / runs));
            }
            return median(t);
        };
    };
    // Decoded ahead, so that playing it holds no decoding and shows only the wait for the mixer.
    engine.open("preloaded", engine.load(wav48));
    const auto latency = latencyOn(engine, snd, first);
    const double preloaded = latency([&] { engine.play("preloaded"); });
    std::printf("first play of a file (decoded; engine without the cache)\n");
    row("WAV", latency([&] { snd.PlaySoundFile(wav, "S1", 0, 0); }), preloaded, "target < 25 ms");
    row("MP3", latency([&] { snd.PlaySoundFile(mp3, "S1", 0, 0); }), preloaded, "target < 25 ms");
    row("MIDI", latency([&] { snd.PlaySoundFile(mid, "S1", 0, 0); }), preloaded, "target < 100 ms");
    {
        // A long key sound plays from its first block while the rest is decoded.
        const double shortKey = latency([&] { snd.PlaySoundFile(oneSecond, "S1", 0, 0); });
        // Were the whole file decoded before the first block, 55 s of sound would start much later
        // than 1 s. A ratio near 1 means that the start doesn't depend on the length.
        const double longKey = latency([&] { snd.PlaySoundFile(longWav, "S1", 0, 0); });
        std::printf("%-44s %9.2f ms   baseline %8.2f ms   ratio %7.2f   %s\n", "WAV of 55 s (baseline: WAV of 1 s)",
                    longKey, shortKey, longKey / shortKey, "target ratio <= 2");
        const QString shortMidi = dir.filePath("one.mid"), longMidi = dir.filePath("long.mid");
        // A note of the phrase lasts half a second, so 2 notes make 1 s and 100 make 50 s.
        testsounds::writeBytes(shortMidi, testsounds::midiPhrase(2));
        testsounds::writeBytes(longMidi, testsounds::midiPhrase(100));
        const double shortMid = latency([&] { snd.PlaySoundFile(shortMidi, "S1", 0, 0); });
        const double longMid = latency([&] { snd.PlaySoundFile(longMidi, "S1", 0, 0); });
        std::printf("%-44s %9.2f ms   baseline %8.2f ms   ratio %7.2f   %s\n", "MIDI of 50 s (baseline: MIDI of 1 s)",
                    longMid, shortMid, longMid / shortMid, "target ratio <= 2");
        snd.CloseAllSounds();
    }
    std::printf("played again (from the cache)\n");
    // The files below were opened on this engine in the earlier section, so these plays can be
    // served from its cache.
    cached.open("preloaded", cached.load(wav48));
    const auto cachedLatency = latencyOn(cached, cachedSnd, cachedFirst);
    const double cachedPreloaded = cachedLatency([&] { cached.play("preloaded"); });
    row("WAV", cachedLatency([&] { cachedSnd.PlaySoundFile(wav, "S1", 0, 0); }), cachedPreloaded, "target < 25 ms");
    row("MP3", cachedLatency([&] { cachedSnd.PlaySoundFile(mp3, "S1", 0, 0); }), cachedPreloaded, "target < 25 ms");
    row("MIDI", cachedLatency([&] { cachedSnd.PlaySoundFile(mid, "S1", 0, 0); }), cachedPreloaded, "target < 100 ms");
    std::printf("(baseline: playing a sound that is already open, i.e. the wait for the next block)\n");
    // The API object holds on to the engine, so it goes first.
    cachedApi.reset();
    cachedEngine.reset(); // one engine's output for the processor figures below

    {
        // The same through the sound card or server, when there is one: the
        // time to the callback that first mixes the sound (the device's own
        // buffer comes on top).
        FirstSound devFirst;
        EngineOptions devOptions;
        devOptions.tap = [&devFirst](const float *s, int n) { devFirst.tap(s, n); };
        devOptions.cacheBytes = 0; // first plays, as above
        // The caller's cost of an engine that asks for the device, against
        // one that never does: the device opens on the engine's own thread.
        std::vector<double> makeDevice, makeNull, settle;
        for (int i = 0; i < 7; ++i) {
            EngineOptions nullOptions;
            nullOptions.output = EngineOptions::Output::Null;
            // The time is taken inside the block, right after construction, so the destructor
            // isn't counted. The block also ends this engine before the one with the device is
            // timed.
            auto t0 = Clock::now();
            {
                Engine e(nullOptions);
                makeNull.push_back(ms(Clock::now() - t0));
            }
            t0 = Clock::now();
            // Default options, so this engine asks for the audio device.
            Engine e(EngineOptions{});
            makeDevice.push_back(ms(Clock::now() - t0));
            e.waitForDevice();
            // Counted from the same start as the constructor's time, which it therefore includes.
            settle.push_back(ms(Clock::now() - t0));
        }
        std::printf("\nAn engine that opens the audio device (median of 7)\n");
        row("constructor returns (caller's thread)", median(makeDevice), median(makeNull),
            "baseline: null output only; target: no wait");
        row("device open or given up (engine's thread)", median(settle), median(makeNull), "off the caller's thread");

        Engine device(devOptions);
        device.waitForDevice(); // the figures below are about an open device
        // Without a device the reason is printed instead, and the benchmark goes on with the
        // processor figures.
        if (device.hasDevice()) {
            std::printf("\nThe same through the audio device (%s), first play of a file\n",
                        qPrintable(device.outputName()));
            mdlSndAPI devSnd(device);
            device.open("preloaded", device.load(wav48));
            // The same passes as in latencyOn, for the engine on the real device.
            auto devLatency = [&](const std::function<void()> &start) {
                std::vector<double> t;
                for (int i = 0; i < runs; ++i) {
                    t.push_back(devFirst.measure(start));
                    devSnd.CloseAllSounds();
                    device.stop("preloaded");
                    std::this_thread::sleep_for(std::chrono::microseconds(15000 + 10000 * i / runs));
                }
                return median(t);
            };
            const double devPreloaded = devLatency([&] { device.play("preloaded"); });
            row("WAV", devLatency([&] { devSnd.PlaySoundFile(wav, "S1", 0, 0); }), devPreloaded, "target < 25 ms");
            row("MP3", devLatency([&] { devSnd.PlaySoundFile(mp3, "S1", 0, 0); }), devPreloaded, "target < 25 ms");

            // The device sleeps while every channel is idle: what waking it
            // adds to the first sample, against the same play while a silent
            // stream keeps it running.
            std::vector<double> asleep, awake;
            // Each pass measures one start after an idle pause and one while the "awake" stream is
            // open, so both lists come from the same conditions. Closing "awake" at the end lets
            // the device go idle again for the next pass. The pauses grow by 10 ms per pass, from
            // 200 to 400 ms.
            for (int i = 0; i < runs; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200 + 10 * i));
                asleep.push_back(devFirst.measure([&] { device.play("preloaded"); }));
                device.stop("preloaded");
                auto keep = device.openStream("awake", kOutputRate, 2);
                std::this_thread::sleep_for(std::chrono::milliseconds(200 + 10 * i));
                awake.push_back(devFirst.measure([&] { device.play("preloaded"); }));
                device.stop("preloaded");
                device.close("awake");
            }
            // Asleep for longer, the device is closed and opened again.
            std::vector<double> closed;
            // Only seven passes, because the pauses alone add up to about 18 s.
            for (int i = 0; i < 7; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2600 + 10 * i));
                closed.push_back(devFirst.measure([&] { device.play("preloaded"); }));
                device.stop("preloaded");
            }
            // The "added" figures are differences of medians: 14 ms asleep against 11 ms awake
            // prints +3.00. The list "awake" is the reference for both the paused and the closed
            // device.
            const Spread a = spread(asleep), w = spread(awake), c = spread(closed);
            std::printf("%-44s %6.2f / %6.2f / %6.2f ms   kept running %6.2f / %6.2f / %6.2f ms   "
                        "added %+6.2f ms (median)   target <= 5 ms\n",
                        "first sample, device paused (idle 0.2 s)", a.min, a.median, a.max, w.min, w.median, w.max,
                        a.median - w.median);
            std::printf("%-44s %6.2f / %6.2f / %6.2f ms   kept running %6.2f / %6.2f / %6.2f ms   "
                        "added %+6.2f ms (median)   target <= 5 ms\n",
                        "first sample, device closed (idle 2.6 s)", c.min, c.median, c.max, w.min, w.median, w.max,
                        c.median - w.median);
        } else {
            std::printf("\nNo audio device here (%s): the device figures are left out.\n",
                        qPrintable(device.deviceError()));
        }
    }

    std::printf("\nProcessor time of the engine (3 s each)\n");
    // The calling thread sleeps meanwhile, so what is counted is nearly all the work of the other
    // threads. 0.03 s of processor time over 3 s gives 1 %.
    const auto cpuOver = [](double seconds) {
        const double c0 = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return (cpuSeconds() - c0) / seconds * 100;
    };
    // Measured before the four channels start, with nothing playing, as the reference for the next
    // figure.
    const double idle = cpuOver(3.0);
    const QString ten = dir.filePath("ten.wav");
    // Ten seconds, so that the sound outlasts the 3 s of measuring and no channel falls silent
    // during it.
    testsounds::writeTone(ten, 440, 10.0, 44100, 2);
    for (const char *c : {"S1", "S2", "S3", "S4"})
        snd.PlaySoundFile(ten, QString::fromLatin1(c), 0, 0);
    engine.waitForLoads(); // the decoding is not the mixer's cost
    const double four = cpuOver(3.0);
    snd.CloseAllSounds();
    // An idle time of 0 prints a ratio of 0.00 instead of dividing by zero.
    std::printf("%-44s %8.3f %% of one core   idle engine %6.3f %%   ratio %6.2f   target < 1 %%\n",
                "four channels playing", four, idle, idle > 0 ? four / idle : 0.0);

    // The mixer alone, pulled as fast as it goes.
    Mixer mixer;
    // Decoded once; the four channels are opened on this same sound.
    const PcmPtr tone = engine.load(ten);
    for (const char *c : {"S1", "S2", "S3", "S4"}) {
        mixer.open(c, tone);
        mixer.playFromStart(c);
    }
    // Room for 480 frames of all output channels. The block is used again for each mix, so no
    // allocation falls into the timed loops.
    std::vector<float> block(480 * kOutputChannels);
    const double c0 = cpuSeconds();
    for (int i = 0; i < 1000; ++i) // 10 s of sound
        mixer.mix(block.data(), 480);
    const double mixCpu = cpuSeconds() - c0;
    // A mixer with no channel open, run through the same loop, shows what the calls cost by
    // themselves.
    Mixer empty;
    const double e0 = cpuSeconds();
    for (int i = 0; i < 1000; ++i)
        empty.mix(block.data(), 480);
    const double emptyCpu = cpuSeconds() - e0;
    // The processor seconds are divided by the 10 s of sound mixed: 0.05 s gives 0.5 % of one
    // core.
    std::printf("%-44s %8.3f %% of one core   no channel  %6.3f %%   ratio %6.2f   target < 1 %%\n",
                "mixer alone, four channels", mixCpu / 10 * 100, emptyCpu / 10 * 100,
                emptyCpu > 0 ? mixCpu / emptyCpu : 0.0);
    return 0;
}
