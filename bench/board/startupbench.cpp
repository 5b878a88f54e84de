// Start-up until both windows have painted, and peak memory, of the simulator
// next to a minimal Qt program with two windows, each started afresh several
// times in turn. A third program, the same windows with one line of text
// each, is printed for reference: the plain baseline draws no text, while a
// fare board must.
//
//   bench_startup

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

Run runOnce(const char *program)
{
    Run r;
    int out[2];
    if (pipe(out) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char *argv[] = {const_cast<char *>(program), nullptr};
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        return r;
    }
    close(out[1]);
    std::string got;
    char buf[64];
    ssize_t n;
    while (got.find("painted") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
        got.append(buf, size_t(n));
    r.ms = t.nsecsElapsed() / 1e6;
    close(out[0]);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    posix_spawn_file_actions_destroy(&actions);
    r.peakKb = use.ru_maxrss;
    r.ok = got.find("painted") != std::string::npos;
    return r;
}

template <typename T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char *app = BENCH_STARTUP_APP, *audio = BENCH_STARTUP_APP_AUDIO, *base = BENCH_STARTUP_BASELINE,
               *text = BENCH_STARTUP_TEXTBASELINE;
    std::vector<double> appMs, audioMs, baseMs, textMs;
    std::vector<long> appKb, audioKb, baseKb, textKb;
    runOnce(base); // warm the file cache for all
    runOnce(text);
    runOnce(app);
    runOnce(audio);
    for (int i = 0; i < 7; ++i) {
        const Run b = runOnce(base), t = runOnce(text), a = runOnce(app), d = runOnce(audio);
        if (!a.ok || !b.ok || !t.ok || !d.ok) {
            std::fprintf(stderr, "a start-up did not report painting\n");
            return 1;
        }
        baseMs.push_back(b.ms), baseKb.push_back(b.peakKb);
        textMs.push_back(t.ms), textKb.push_back(t.peakKb);
        appMs.push_back(a.ms), appKb.push_back(a.peakKb);
        audioMs.push_back(d.ms), audioKb.push_back(d.peakKb);
    }
    const double am = median(appMs), bm = median(baseMs), tm = median(textMs);
    const long ak = median(appKb), bk = median(baseKb), tk = median(textKb);
    const double dm = median(audioMs);
    const long dk = median(audioKb);
    std::printf("two plain windows : %8.1f ms, peak %7ld KiB\n", bm, bk);
    std::printf("simulator         : %8.1f ms, peak %7ld KiB\n", am, ak);
    std::printf("ratio             : %8.2f x time (target <= 2), %.2f x memory (target <= 1.5)\n", am / bm,
                double(ak) / double(bk));
    // For reference only: what one line of text in each window adds to the
    // plain baseline (the targets stay measured against the plain windows).
    // The figures above use a silent sound output; the executable opens the
    // audio device at start, which this line adds.
    std::printf("simulator, audio device opened: %.1f ms (%.2f x plain), peak %ld KiB (%.2f x plain)\n", dm,
                dm / bm, dk, double(dk) / double(bk));
    std::printf("reference, two windows with one line of text each: %.1f ms (%.2f x plain), peak %ld KiB (%.2f x plain)\n",
                tm, tm / bm, tk, double(tk) / double(bk));
    return 0;
}
