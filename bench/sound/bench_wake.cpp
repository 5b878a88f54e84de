// The first key sound after the board has been idle, on a sound server as a
// desktop runs it (PulseAudio with its default settings, a null sink that
// suspends when idle, nothing else keeping it awake): from the press to the
// sound's arrival at the sink's monitor, next to a plain `paplay` of the same
// file started after the same idle; and the processor time the program
// spends while idle.
//
//   bench_wake [IDLE_SECONDS] [RUNS]     (default 8 s, 3 runs; 600 for ten minutes)
//   FAREBOARD_BENCH_NO_SUSPEND=1 bench_wake    the same without the suspend module

#include "benchsupport/benchutil.h"
#include "benchsupport/plainserver.h"
#include "sound/engine.h"
#include "sound/mdlsndapi.h"
#include "testsounds.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using bench::median;
using bench::ms;

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double paplayMs(bench::PlainSoundServer &server, const QString &file)
{
    server.arm();
    const QByteArray path = file.toLocal8Bit();
    const std::string address = "--server=" + server.name();
    const char *argv[] = {"paplay", address.c_str(), path.constData(), nullptr};
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "paplay", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    const auto at = server.heard();
    waitpid(pid, nullptr, 0);
    return at.time_since_epoch().count() ? ms(at - t0) : -1;
}

// Runs of exact zeros of at least 1.5 ms inside the sound: the device ran
// dry. Their count and the longest, in milliseconds.
struct Dropouts
{
    int runs = 0;
    double longestMs = 0;
};
Dropouts dropoutsIn(const std::vector<short> &capture)
{
    Dropouts d;
    std::size_t first = 0, last = capture.size();
    while (first < capture.size() && std::abs(capture[first]) < 1000)
        ++first;
    while (last > first && std::abs(capture[last - 1]) < 1000)
        --last;
    std::size_t run = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (capture[i] == 0) {
            ++run;
            continue;
        }
        if (run >= 72) {
            ++d.runs;
            d.longestMs = std::max(d.longestMs, run / 48.0);
        }
        run = 0;
    }
    return d;
}

// Busy threads for the length of `work`, as a build or a browser keeps a
// small machine busy.
template<typename F> void underLoad(int threads, F &&work)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < threads; ++i)
        busy.emplace_back([&stop] {
            volatile double x = 1;
            while (!stop)
                x = x * 1.0000001 + 1e-9;
        });
    work();
    stop = true;
    for (std::thread &t : busy)
        t.join();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double idle = argc > 1 ? std::atof(argv[1]) : 8.0;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool suspend = !qEnvironmentVariableIsSet("FAREBOARD_BENCH_NO_SUSPEND");
    bench::PlainSoundServer server(suspend);
    if (server.name().empty() || !server.startRecorder()) {
        std::printf("bench_wake: no PulseAudio server could be started\n");
        return 1;
    }
    setenv("PULSE_SERVER", server.name().c_str(), 1);
    QTemporaryDir dir;
    const QString key = dir.filePath("key.wav");
    testsounds::writeTone(key, 880, 0.3, 44100, 1);
    const auto idleFor = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(int(idle * 1000))); };

    sound::EngineOptions options;
    options.cacheBytes = 0; // every press decodes, as the first one does
    sound::Engine engine(options);
    engine.waitForDevice();
    sound::mdlSndAPI snd(engine);
    std::printf("server: %s (null sink, %s); output: %s; idle %.0f s before each press\n", server.name().c_str(),
                suspend ? "suspended when idle" : "kept up when idle", qPrintable(engine.outputName()), idle);
    // The sink is woken once, as a desktop's is by its own first sound.
    paplayMs(server, key);

    std::vector<double> plain, ours, idleCpu;
    for (int r = 0; r < runs; ++r) {
        idleFor();
        plain.push_back(paplayMs(server, key));
        engine.waitUntilEnded(snd.alias("S1"));
        // The device stays paused for two seconds after a sound, then closes;
        // the idle figure is taken after that.
        const auto settle = std::chrono::milliseconds(int(std::min(idle / 2, 2.5) * 1000));
        std::this_thread::sleep_for(settle);
        const double cpu0 = cpuSeconds() - server.recorderCpuSeconds();
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(int(idle * 1000)) - settle);
        idleCpu.push_back((cpuSeconds() - server.recorderCpuSeconds() - cpu0) / (ms(Clock::now() - wall0) / 1000)
                          * 100);
        server.arm();
        const auto t0 = Clock::now();
        snd.PlaySoundFile(key, "S1", 0, 0);
        const auto at = server.heard();
        ours.push_back(at.time_since_epoch().count() ? ms(at - t0) : -1);
        engine.waitUntilEnded(snd.alias("S1"));
    }
    std::printf("%-52s median %8.1f ms (worst %8.1f)   baseline paplay %8.1f ms   ratio %6.2f   target <= 100 ms\n",
                "key press after idle -> sound at the sink", median(ours), *std::max_element(ours.begin(), ours.end()),
                median(plain), median(ours) / median(plain));
    std::printf("%-52s median %8.4f %% of one core   target 0\n", "processor time while idle", median(idleCpu));

    // Dropouts under load, for device buffers of several sizes, next to
    // paplay of the same tone under the same load; and each buffer's key
    // press to sound.
    {
        const QString tone = dir.filePath("tone.wav");
        testsounds::writeTone(tone, 440, 6.0, 48000, 1);
        const int threads = int(std::thread::hardware_concurrency()) + 2;
        std::printf("\nA 6 s tone under load (%d busy threads): runs of exact zeros >= 1.5 ms inside it\n", threads);
        const auto capturePaplay = [&] {
            server.startCapture();
            paplayMs(server, tone);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return dropoutsIn(server.takeCapture());
        };
        Dropouts plainLoaded;
        underLoad(threads, [&] { plainLoaded = capturePaplay(); });
        std::printf("%-40s %3d runs, longest %5.1f ms\n", "paplay (baseline)", plainLoaded.runs, plainLoaded.longestMs);
        for (int frames : {512, 1024, 2048}) {
            sound::EngineOptions o;
            o.cacheBytes = 0;
            o.deviceFrames = frames;
            sound::Engine e(o);
            e.waitForDevice();
            sound::mdlSndAPI api(e);
            Dropouts loaded;
            underLoad(threads, [&] {
                server.startCapture();
                api.PlaySoundFile(tone, "S1", -1, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                loaded = dropoutsIn(server.takeCapture());
            });
            std::vector<double> press;
            for (int r = 0; r < 5; ++r) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                server.arm();
                const auto t0 = Clock::now();
                api.PlaySoundFile(key, "S1", 0, 0);
                const auto at = server.heard();
                press.push_back(at.time_since_epoch().count() ? ms(at - t0) : -1);
                e.waitUntilEnded(api.alias("S1"));
            }
            char what[64];
            std::snprintf(what, sizeof what, "device buffer %d frames (%.1f ms)", frames, frames / 48.0);
            std::printf("%-40s %3d runs, longest %5.1f ms   key press -> sink %6.1f ms (median of 5, unloaded)\n", what,
                        loaded.runs, loaded.longestMs, median(press));
        }
    }

    // A fresh process of the program's sound path (the playsound tool: it
    // opens the device, then plays), against paplay, itself a fresh process.
    std::vector<double> fresh, freshPlain;
    const QByteArray tool =
        QFile::encodeName(QCoreApplication::applicationDirPath() + "/../../tools/playsound/playsound");
    const QByteArray path = key.toLocal8Bit();
    for (int r = 0; r < runs; ++r) {
        idleFor();
        freshPlain.push_back(paplayMs(server, key));
        idleFor();
        server.arm();
        const char *args[] = {tool.constData(), path.constData(), nullptr};
        const auto t0 = Clock::now();
        pid_t pid = 0;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 0, 0);
        if (posix_spawn(&pid, tool.constData(), &quiet, nullptr, const_cast<char **>(args), environ) != 0) {
            std::printf("bench_wake: cannot start %s\n", tool.constData());
            break;
        }
        posix_spawn_file_actions_destroy(&quiet);
        const auto at = server.heard();
        waitpid(pid, nullptr, 0);
        fresh.push_back(at.time_since_epoch().count() ? ms(at - t0) : -1);
    }
    if (!fresh.empty())
        std::printf("%-52s median %8.1f ms (worst %8.1f)   baseline paplay %8.1f ms   ratio %6.2f\n",
                    "fresh process after idle -> sound at the sink", median(fresh),
                    *std::max_element(fresh.begin(), fresh.end()), median(freshPlain),
                    median(fresh) / median(freshPlain));
    return 0;
}
