// Start-up until both windows have painted, and peak memory, of the simulator
// next to a minimal Qt program with two windows, each started afresh several
// times in turn. Measured on an X display, as users start it (a private Xvfb
// unless FAREBOARD_BENCH_DISPLAY names one), and again without a display
// server (Qt's offscreen platform), which leaves only the programs' own work.
// A third program, the same windows with one line of text each, is printed
// for reference: the plain baseline draws no text, while a fare board must.
//
//   bench_startup

#include "xdisplay.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <signal.h>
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

Run runOnce(const char *program, char **env)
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
    if (posix_spawn(&pid, program, &actions, nullptr, argv, env) != 0) {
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


// The environment the programs run in: this one, with the platform and
// display replaced.
class Environment
{
public:
    Environment(const std::string &platform, const std::string &display)
    {
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0)
                m_strings.emplace_back(*e);
        m_strings.push_back("QT_QPA_PLATFORM=" + platform);
        if (!display.empty())
            m_strings.push_back("DISPLAY=" + display);
        for (std::string &s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char *> m_pointers;
};

bool measure(const char *title, Environment &env)
{
    const char *app = BENCH_STARTUP_APP, *audio = BENCH_STARTUP_APP_AUDIO, *base = BENCH_STARTUP_BASELINE,
               *text = BENCH_STARTUP_TEXTBASELINE;
    std::vector<double> appMs, audioMs, baseMs, textMs;
    std::vector<long> appKb, audioKb, baseKb, textKb;
    for (const char *p : {base, text, app, audio}) // warm the file cache for all
        runOnce(p, env.get());
    for (int i = 0; i < 11; ++i) {
        const Run b = runOnce(base, env.get()), t = runOnce(text, env.get()), a = runOnce(app, env.get()),
                  d = runOnce(audio, env.get());
        if (!a.ok || !b.ok || !t.ok || !d.ok) {
            std::fprintf(stderr, "%s: a start-up did not report painting\n", title);
            return false;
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
    std::printf("%s\n", title);
    std::printf("  two plain windows : %8.1f ms, peak %7ld KiB\n", bm, bk);
    std::printf("  simulator         : %8.1f ms, peak %7ld KiB\n", am, ak);
    std::printf("  ratio             : %8.2f x time (target <= 2), %.2f x memory (target <= 1.5)\n", am / bm,
                double(ak) / double(bk));
    // For reference only. The figures above use a silent sound output; the
    // executable opens the audio device at start, which this line adds.
    std::printf("  simulator, audio device opened: %.1f ms (%.2f x plain), peak %ld KiB (%.2f x plain)\n", dm,
                dm / bm, dk, double(dk) / double(bk));
    std::printf("  reference, two windows with one line of text each: %.1f ms (%.2f x plain), peak %ld KiB "
                "(%.2f x plain)\n",
                tm, tm / bm, tk, double(tk) / double(bk));
    return true;
}

} // namespace

int main()
{
    std::string display;
    std::unique_ptr<bench::PrivateDisplay> own;
    if (const char *named = std::getenv("FAREBOARD_BENCH_DISPLAY"); named && *named) {
        display = named;
    } else {
        own = std::make_unique<bench::PrivateDisplay>();
        display = own->name();
    }
    bool ok = true;
    if (display.empty()) {
        std::fprintf(stderr, "no X display: Xvfb is not installed or did not start\n");
        ok = false;
    } else {
        Environment x("xcb", display);
        ok = measure(("On the X display " + display + " (xcb):").c_str(), x);
    }
    Environment offscreen("offscreen", "");
    ok = measure("Without a display server (offscreen), the programs' own work only:", offscreen) && ok;
    return ok ? 0 : 1;
}
