// Processor time of the process while a long stop name scrolls on a shown
// strip for 10 seconds, next to the same process idle for 10 seconds and to
// a busy loop that steps and repaints as fast as it can (the loop design the
// timer replaces), with the intervals between scroll frames.
//
// Run under a display server (xvfb-run) to count the real painting; the
// seconds can be changed with the first argument.
#include "controls/chimeictl.h"
#include "host/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The screen's clock, noting when each frame runs.
class RecordingClock : public controls::ScrollClock
{
public:
    qint64 nowNs() const override { return m_inner.nowNs(); }
    void callAfter(int ms, std::function<void()> frame) override
    {
        m_inner.callAfter(ms, [this, frame = std::move(frame)] {
            if (m_recording)
                m_frames.push_back(m_inner.nowNs());
            frame();
        });
    }
    void cancel() override { m_inner.cancel(); }

    void record(bool on) { m_recording = on; }
    const std::vector<qint64> &frames() const { return m_frames; }

private:
    controls::TimerScrollClock m_inner;
    std::vector<qint64> m_frames;
    bool m_recording = false;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU share of one core over `ms` of wall time while `during` runs.
double share(int ms, const std::function<void()> &during)
{
    const double c0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    during();
    if (wall.elapsed() < ms)
        runFor(int(ms - wall.elapsed()));
    return (cpuSeconds() - c0) / (wall.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const QString longName = QStringLiteral("県立総合医療センター・美術館入口前、市役所通り北三丁目停留所");

    RecordingClock clock;
    controls::ChimeiCtl_C2 strip(nullptr, &clock);
    strip.setForeColor(QColor(0xff, 0xc0, 0x80));
    strip.setScrollStartWait(0); // keep it moving the whole time
    strip.show();
    strip.SetChimei(QStringLiteral("市役所前"));
    runFor(500);

    const double idle = share(seconds * 1000, [] {});

    strip.SetChimei(longName);
    clock.record(true);
    const double scrolling = share(seconds * 1000, [] {});
    clock.record(false);
    strip.SetChimei(QStringLiteral("市役所前"));

    // The loop design: step, repaint, let events run, again, for one second.
    const double busy = share(1000, [&] {
        QElapsedTimer t;
        t.start();
        int left = 0;
        while (t.elapsed() < 1000) {
            left -= 1;
            strip.move(left % 2, 0);
            strip.repaint();
            QCoreApplication::processEvents();
        }
        strip.move(0, 0);
    });

    const auto &f = clock.frames();
    std::vector<double> gaps;
    for (size_t i = 1; i < f.size(); ++i)
        gaps.push_back((f[i] - f[i - 1]) / 1e6);
    std::sort(gaps.begin(), gaps.end());
    const double limit = 2.0 * controls::ChimeiCtl_C2::FrameIntervalMs;
    const auto late = std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g > limit; });

    std::printf("platform %s, %d s each\n", qPrintable(QGuiApplication::platformName()), seconds);
    std::printf("idle        %6.2f %% of one core\n", idle * 100);
    std::printf("scrolling   %6.2f %% of one core  (scrolling - idle %.2f %%, target <= 3 %%)\n", scrolling * 100,
                (scrolling - idle) * 100);
    std::printf("busy loop   %6.2f %% of one core  (scrolling / busy loop %.3f)\n", busy * 100, scrolling / busy);
    if (!gaps.empty())
        std::printf("frames %zu, interval median %.2f ms, max %.2f ms, over %.0f ms: %lld\n", f.size(),
                    gaps[gaps.size() / 2], gaps.back(), limit, (long long)late);
    return 0;
}
