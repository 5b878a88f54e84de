// What a long stop name costs the strip: the peak memory of a process that
// shows a 65,535-byte name (32,767 full-width characters and one byte, the
// longest a fare data file holds) and scrolls it, next to the same process
// showing a 10-character name, each measured in a fresh process; and the time
// of SetChimei with its first repaint, which is what a step waits for.
//
//   chimei_memory      (three fresh processes: 10 characters, 65,535 bytes of
//                       kanji in turn, 65,535 bytes of one name repeated)

#include "controls/chimeictl.h"
#include "host/cp932.h"
#include "host/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

// VmRSS or VmHWM of this process, in kilobytes.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The double-byte code page 932 codes from the first kanji on, in turn: as
// many different glyphs as a name can bring.
QString longName()
{
    QString name;
    QByteArray bytes;
    for (int lead = 0x88; bytes.size() < 65534; lead = lead == 0x9F ? 0xE0 : lead == 0xEA ? 0x88 : lead + 1)
        for (int trail = 0x40; trail <= 0xFC && bytes.size() < 65534; ++trail)
            if (trail != 0x7F)
                bytes += char(lead), bytes += char(trail);
    bytes += 'A';
    return host::fromCp932(bytes);
}

// A long name of a few characters over and over.
QString repeatedName()
{
    QString name;
    while (name.size() < 32767)
        name += QStringLiteral("県立総合医療センター前");
    return name.left(32767) + QLatin1Char('A');
}

int runCase(const QString &which)
{
    controls::ManualScrollClock clock;
    controls::ChimeiCtl_C2 strip(nullptr, &clock);
    strip.setScrollStartWait(0);
    strip.setSpeed(2000);
    strip.show();
    strip.repaint();
    const QString name = which == QLatin1String("long") ? longName()
        : which == QLatin1String("repeated")            ? repeatedName()
                                                        : QStringLiteral("県立総合医療センター");
    QCoreApplication::processEvents();
    const long before = statusKb("VmRSS:");

    QElapsedTimer t;
    t.start();
    strip.SetChimei(name);
    strip.repaint();
    const double setMs = t.nsecsElapsed() / 1e6;
    // Scroll along the strip: each frame draws the part in view.
    t.restart();
    int frames = 0;
    for (; frames < 200; ++frames) {
        clock.advance(16);
        strip.repaint();
    }
    const double frameUs = t.nsecsElapsed() / 1e3 / frames;
    std::printf("%ld %ld %.3f %.1f %d\n", before, statusKb("VmHWM:"), setMs, frameUs, int(host::toCp932(name).size()));
    return 0;
}

struct Figures
{
    long before = 0, peak = 0;
    double setMs = 0, frameUs = 0;
    int bytes = 0;
};

bool measure(const QString &self, const QString &which, Figures &f)
{
    QProcess p;
    p.start(self, {QStringLiteral("--case"), which});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    if (v.size() != 5)
        return false;
    f = {v[0].toLong(), v[1].toLong(), v[2].toDouble(), v[3].toDouble(), v[4].toInt()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host::installFontSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--case"))
        return runCase(args[2]);

    Figures shortName, longOne, repeated;
    if (!measure(args[0], QStringLiteral("short"), shortName) || !measure(args[0], QStringLiteral("long"), longOne)
        || !measure(args[0], QStringLiteral("repeated"), repeated)) {
        std::fprintf(stderr, "chimei_memory: a measuring process failed\n");
        return 1;
    }
    std::printf("%-24s %10s %10s %12s %12s\n", "name", "peak MB", "growth MB", "SetChimei", "frame");
    for (const auto &[label, f] : {std::pair{"10 characters", shortName}, std::pair{"65,535 bytes, all kanji", longOne},
                                   std::pair{"65,535 bytes, repeated", repeated}})
        std::printf("%-24s %10.1f %10.1f %9.1f ms %9.1f us\n", label, f.peak / 1024.0, (f.peak - f.before) / 1024.0,
                    f.setMs, f.frameUs);
    const double extraMb = (longOne.peak - shortName.peak) / 1024.0;
    std::printf("long name (%d bytes) over the short one: %+.1f MB peak (target within 10 MB: %s); "
                "SetChimei %.0f x, a frame %.2f x\n",
                longOne.bytes, extraMb, extraMb <= 10 ? "met" : "NOT met", longOne.setMs / shortName.setMs,
                longOne.frameUs / shortName.frameUs);
    std::printf("\n");
    return 0;
}
