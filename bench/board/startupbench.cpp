// Start-up and peak memory of the simulator, each program started afresh
// several times in turn.
//
// The headline: the executable as users start it the first time (a copy of
// it alone in a fresh folder), with its audio device (a private sound server
// unless PULSE_SERVER names one), on an X display (a private Xvfb unless
// FAREBOARD_BENCH_DISPLAY names one), timed from its
// start until the X server has received the drawing of both its windows and
// the device is open. This watcher process sees the drawing arrive through
// the DAMAGE extension: a window counts as drawn once the rectangles drawn
// into it cover it (but for the board's rounded corners). The floor it is
// compared with is a minimal Qt program that opens two windows of the same
// sizes, draws a line of Japanese text and digits in each in the same faces,
// and opens the same audio device; the plain two-window program is printed
// beside it.
//
// Then, for the programs' own work alone, the same without a display server
// (Qt's offscreen platform), until each program's own paint events.
// A third program, the same windows with one line of text each, is printed
// for reference: the plain baseline draws no text, while a fare board must.
//
//   bench_startup

#include "benchsupport/benchutil.h"
#include "benchsupport/soundserver.h"
#include "procthreads.h"
#include "settingsfile/mdliniioex.h"
#include "xdisplay.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// After Qt's headers: Xlib defines Status and Bool as macros.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fstream>
#include <map>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using bench::median;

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

// The environment the programs run in: this one, with the platform and
// display replaced.
class Environment
{
public:
    Environment(const std::string &platform, const std::string &display, const std::vector<std::string> &more = {})
    {
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0)
                m_strings.emplace_back(*e);
        m_strings.push_back("QT_QPA_PLATFORM=" + platform);
        if (!display.empty())
            m_strings.push_back("DISPLAY=" + display);
        for (const std::string &m : more)
            m_strings.push_back(m);
        for (std::string &s : m_strings)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_strings;
    std::vector<char *> m_pointers;
};

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0; // a window gone before its damage was asked for
}

// Watches the top-level windows of an X display and the drawing they get.
class DamageWatch
{
public:
    explicit DamageWatch(const std::string &display)
    {
        XSetErrorHandler(ignoreXErrors);
        m_dpy = XOpenDisplay(display.c_str());
        int error = 0;
        if (m_dpy && !XDamageQueryExtension(m_dpy, &m_damageEvent, &error)) {
            XCloseDisplay(m_dpy);
            m_dpy = nullptr;
        }
        if (m_dpy) {
            // The root's damage covers every window on the screen, and it
            // exists before the program starts: no drawing can come before
            // it is watched.
            m_root = XDamageCreate(m_dpy, DefaultRootWindow(m_dpy), XDamageReportRawRectangles);
            XSelectInput(m_dpy, DefaultRootWindow(m_dpy), SubstructureNotifyMask);
            XSync(m_dpy, False);
        }
    }
    ~DamageWatch()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }

    // Runs `program` and returns once both its windows are drawn on the
    // server and, with `device`, its audio device is open; then ends it.
    Run run(const char *program, char **env, bool device)
    {
        Run r;
        m_windows.clear();
        XSync(m_dpy, True); // nothing left over from the program before
        char *argv[] = {const_cast<char *>(program), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        QElapsedTimer t;
        t.start();
        pid_t pid = 0;
        const bool started = posix_spawn(&pid, program, &quiet, nullptr, argv, env) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        if (!started)
            return r;
        bool drawn = false, opened = !device;
        while (t.elapsed() < 20000 && !(drawn && opened)) {
            while (XPending(m_dpy)) {
                XEvent e;
                XNextEvent(m_dpy, &e);
                handle(e);
            }
            drawn = drawnWindows() >= 2;
            if (!opened)
                opened = hasThread(pid, "SDLAudio");
            if (!(drawn && opened)) {
                pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
                poll(&fd, 1, opened ? 20 : 1);
            }
        }
        r.ms = t.nsecsElapsed() / 1e6;
        r.ok = drawn && opened;
        if (!r.ok) {
            std::fprintf(stderr, "%s: device %s\n", program, opened ? "open" : "not open");
            for (const auto &[id, w] : m_windows)
                std::fprintf(stderr, "  window %lx %dx%d%+d%+d: %ld pixels drawn\n", id, w.width, w.height, w.x, w.y,
                             w.coveredCount);
        }
        kill(pid, SIGKILL);
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        r.peakKb = use.ru_maxrss;
        XSync(m_dpy, False);
        return r;
    }

private:
    struct Window
    {
        bool mapped = false;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<bool> covered; // in the window's own coordinates
        long coveredCount = 0;
    };

    void place(Window &w, int x, int y, int width, int height)
    {
        w.x = x;
        w.y = y;
        if (w.width != width || w.height != height) {
            w.width = width;
            w.height = height;
            w.covered.assign(size_t(width) * size_t(height), false);
            w.coveredCount = 0;
        }
    }

    void handle(XEvent &e)
    {
        if (e.type == MapNotify) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(m_dpy, e.xmap.window, &a) && a.c_class == InputOutput) {
                Window &w = m_windows[e.xmap.window];
                w.mapped = true;
                place(w, a.x, a.y, a.width, a.height);
            }
        } else if (e.type == ConfigureNotify) {
            // A window moved keeps what was drawn into it.
            auto it = m_windows.find(e.xconfigure.window);
            if (it != m_windows.end())
                place(it->second, e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height);
        } else if (e.type == UnmapNotify || e.type == DestroyNotify) {
            m_windows.erase(e.xany.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window);
        } else if (e.type == m_damageEvent + XDamageNotify) {
            const auto &d = reinterpret_cast<XDamageNotifyEvent &>(e);
            for (auto &[id, w] : m_windows) {
                if (!w.mapped)
                    continue;
                const int x0 = std::max(0, d.area.x - w.x), y0 = std::max(0, d.area.y - w.y);
                const int x1 = std::min(w.width, d.area.x + int(d.area.width) - w.x);
                const int y1 = std::min(w.height, d.area.y + int(d.area.height) - w.y);
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const size_t at = size_t(y) * size_t(w.width) + size_t(x);
                        if (!w.covered[at]) {
                            w.covered[at] = true;
                            ++w.coveredCount;
                        }
                    }
            }
        }
    }

    int drawnWindows() const
    {
        int n = 0;
        for (const auto &[id, w] : m_windows)
            if (w.mapped && w.width > 1 && w.coveredCount >= long(0.97 * w.width * w.height))
                ++n;
        return n;
    }

    Display *m_dpy = nullptr;
    Damage m_root = 0;
    int m_damageEvent = 0;
    std::map<unsigned long, Window> m_windows;
};

struct Spread
{
    double min, median, max;
};

template<typename T> Spread spread(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return {double(v.front()), double(v[v.size() / 2]), double(v.back())};
}

bool measureOnX(const std::string &display, const std::string &sound)
{
    DamageWatch watch(display);
    if (!watch.ok()) {
        std::fprintf(stderr, "the X display %s has no DAMAGE extension\n", display.c_str());
        return false;
    }
    Environment env("xcb", display);
    Environment stay("xcb", display, {"BENCH_STAY=1"});
    struct Program
    {
        const char *title;
        const char *path;
        char **env;
        bool device;
        std::vector<double> ms;
        std::vector<long> kb;
    };
    // A first start: a copy of the executable in a folder of its own, so that
    // no settings file beside the built one (./run.sh places the demo's there)
    // changes what is measured.
    QTemporaryDir folder;
    const QString built = QString::fromLocal8Bit(BENCH_STARTUP_EXECUTABLE);
    const QString fresh = folder.filePath(QFileInfo(built).fileName());
    if (!folder.isValid() || !QFile::copy(built, fresh) || !QFile::setPermissions(fresh, QFile::permissions(built))) {
        std::fprintf(stderr, "cannot copy %s into a folder of its own\n", BENCH_STARTUP_EXECUTABLE);
        return false;
    }
    const QByteArray freshPath = QFile::encodeName(fresh);
    std::vector<Program> programs = {
        {"274, audio device opened", freshPath.constData(), env.get(), true, {}, {}},
        {"floor: two windows, text, device", BENCH_STARTUP_FLOOR, env.get(), true, {}, {}},
        {"plain two windows", BENCH_STARTUP_BASELINE, stay.get(), false, {}, {}},
    };
    for (Program &p : programs) // warm the file cache for all
        watch.run(p.path, p.env, p.device);
    const int runs = 11;
    for (int i = 0; i < runs; ++i) {
        for (Program &p : programs) {
            const Run r = watch.run(p.path, p.env, p.device);
            if (!r.ok) {
                std::fprintf(stderr, "%s: the windows did not reach the X server%s\n", p.title,
                             p.device ? " or the device did not open" : "");
                return false;
            }
            p.ms.push_back(r.ms);
            p.kb.push_back(r.peakKb);
        }
    }
    std::printf("On the X display %s, until the server has both windows' drawing (DAMAGE), sound server %s; "
                "%d fresh processes each, min / median / max\n",
                display.c_str(), sound.c_str(), runs);
    for (const Program &p : programs) {
        const Spread t = spread(p.ms), m = spread(p.kb);
        std::printf("  %-34s %7.1f / %7.1f / %7.1f ms   peak %6.0f / %6.0f / %6.0f KiB\n", p.title, t.min, t.median,
                    t.max, m.min, m.median, m.max);
    }
    const Spread at = spread(programs[0].ms), ft = spread(programs[1].ms), pt = spread(programs[2].ms);
    const Spread am = spread(programs[0].kb), fm = spread(programs[1].kb), pm = spread(programs[2].kb);
    std::printf("  ratio to the floor   : %5.2f x time (target <= 1.5), %5.2f x memory (target <= 1.25)\n",
                at.median / ft.median, am.median / fm.median);
    std::printf("  ratio to plain       : %5.2f x time, %5.2f x memory\n", at.median / pt.median,
                am.median / pm.median);
    return true;
}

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
    std::printf("  simulator, audio device opened: %.1f ms (%.2f x plain), peak %ld KiB (%.2f x plain)\n", dm, dm / bm,
                dk, double(dk) / double(bk));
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
    std::unique_ptr<bench::PrivateDisplay> own;
    if (const char *named = std::getenv("FAREBOARD_BENCH_DISPLAY"); named && *named) {
        display = named;
    } else {
        own = std::make_unique<bench::PrivateDisplay>();
        display = own->name();
    }
    bench::PrivateSoundServer sound;
    bool ok = true;
    if (display.empty()) {
        std::fprintf(stderr, "no X display: Xvfb is not installed or did not start\n");
        ok = false;
    } else {
        ok = measureOnX(display, sound.name().empty() ? "the system's" : sound.name());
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
