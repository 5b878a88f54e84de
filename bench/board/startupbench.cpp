// Start-up until both windows have painted, and peak memory, of the simulator
// next to a minimal Qt program with two windows, each started afresh several
// times in turn. Measured on an X display, as users start it (a private Xvfb
// unless FAREBOARD_BENCH_DISPLAY names one), and again without a display
// server (Qt's offscreen platform), which leaves only the programs' own work.
// A third program, the same windows with one line of text each, is printed
// for reference: the plain baseline draws no text, while a fare board must.
//
//   bench_startup

#include "settings/mdliniioex.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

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

// A private X server for the measurement, stopped when it goes.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        for (int n = 90; n < 190 && m_name.empty(); ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0)
                continue;
            const std::string name = ":" + std::to_string(n);
            char *argv[] = {const_cast<char *>("Xvfb"), const_cast<char *>(name.c_str()),
                            const_cast<char *>("-screen"), const_cast<char *>("0"),
                            const_cast<char *>("1280x1024x24"), const_cast<char *>("-nolisten"),
                            const_cast<char *>("tcp"), nullptr};
            if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, argv, environ) != 0)
                return;
            for (int waited = 0; waited < 10000 && access(socket.c_str(), F_OK) != 0; waited += 50)
                usleep(50000);
            if (access(socket.c_str(), F_OK) == 0)
                m_name = name;
        }
    }
    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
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

// A settings file with every field set: folders, user panel pictures that
// load, every sound, the information digits, colours, the scroll bars, both
// window positions and the 24 cells. Without the pictures the built-in
// panel stays, for the share of decoding a user's picture.
QByteArray fullSettingsFile(bool userPictures = true)
{
    settings::SettingsImage m;
    const QByteArray folder = BENCH_EXAMPLES, picture = BENCH_PANEL_PICTURE;
    m.folders = {folder, folder};
    m.panel.showLabels = 1;
    m.panel.labelColor = {0x0000FF, 0x00FF00, 0xFF0000};
    m.panel.numberingMode = 3;
    m.panel.zeroPad = 1;
    if (userPictures)
        m.panel.individual = m.panel.offUser = m.panel.on1User = m.panel.on2User = -1;
    else
        m.panel.builtinAuto = m.panel.offBuiltin = m.panel.on1Builtin = m.panel.on2Builtin = -1;
    m.panel.panelFile = {picture, picture, picture};
    m.digits = {0x202020, 0x404040, 0x00FFFF, 1, 23, 1, 1, 22, 1, 21, 1, 29, 20};
    m.stopName = {0x101010, 0x00FF80, 2, 1, 1, 0x0080FF, 1, 1};
    m.sound.routeSound = m.sound.resetSound = m.sound.stepFile = m.sound.preFile = folder + "/sounds/pinpon.wav";
    m.sound.stepByFlag.fill(folder + "/sounds/pinpon.wav");
    m.sound.preFlagFile.fill(folder + "/sounds/pinpon.wav");
    m.sound.stepByColumn = m.sound.stepSync = m.sound.preByFlag = m.sound.preSync = -1;
    m.sound.stepColumn = 29;
    m.preview = {1, folder + "/full.4SP", 0, 0, -1, "2009/03/05"};
    m.control = {1, 400, 1000, 1, 0, 9000, 9000};
    m.board = {1500, 1500};
    m.customColors.fill(0x00123456);
    for (auto &cell : m.cells)
        cell = {1, 1, 1};
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    settings::writeSettings(b, m);
    return b.data();
}

// The simulator's start-up with that file beside it next to none, in turn.
bool measureSettingsFile(const char *title, Environment &env, const QByteArray &file)
{
    const QString app = QString::fromLocal8Bit(BENCH_STARTUP_APP);
    const QFileInfo exe(app);
    const QString path = exe.absolutePath() + QStringLiteral("/") + exe.completeBaseName() + QStringLiteral(".in4");
    auto place = [&](bool with) {
        QFile::remove(path);
        if (with) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(file) == file.size();
        }
        return true;
    };
    // In turn, so that the machine's drift falls on both; each round's own
    // difference is what the file adds.
    std::vector<double> none, full, added;
    for (int i = 0; i < 21; ++i) {
        double round[2] = {0, 0};
        for (bool with : {false, true}) {
            if (!place(with))
                return false;
            const Run r = runOnce(BENCH_STARTUP_APP, env.get());
            if (!r.ok) {
                std::fprintf(stderr, "%s: a start-up did not report painting\n", title);
                QFile::remove(path);
                return false;
            }
            round[with] = r.ms;
        }
        if (i > 0) { // the first round warms the caches
            none.push_back(round[0]);
            full.push_back(round[1]);
            added.push_back(round[1] - round[0]);
        }
    }
    QFile::remove(path);
    const double n = median(none), f = median(full), d = median(added);
    std::printf("%s\n  simulator, no settings file         : %8.1f ms\n", title, n);
    std::printf("  simulator, every setting in the file: %8.1f ms\n", f);
    std::printf("  added by the file, median of rounds : %+8.1f ms  (%+.1f %%, target <= +10 %%)\n", d, 100.0 * d / n);
    return true;
}

} // namespace

int main()
{
    std::string display;
    std::unique_ptr<PrivateDisplay> own;
    if (const char *named = std::getenv("FAREBOARD_BENCH_DISPLAY"); named && *named) {
        display = named;
    } else {
        own = std::make_unique<PrivateDisplay>();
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
    if (!display.empty()) {
        Environment x("xcb", display);
        ok = measureSettingsFile(("Settings file, on the X display " + display + ":").c_str(), x, fullSettingsFile())
            && ok;
        ok = measureSettingsFile("  the same without user panel pictures:", x, fullSettingsFile(false)) && ok;
    }
    ok = measureSettingsFile("Settings file, offscreen:", offscreen, fullSettingsFile()) && ok;
    ok = measureSettingsFile("  the same without user panel pictures:", offscreen, fullSettingsFile(false)) && ok;
    return ok ? 0 : 1;
}
