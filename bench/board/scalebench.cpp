// The board at scale 1, 2 and 4 on a 1920 × 1080 screen of a private X
// server: the cost of one step (24 fares and a stop name written, until the
// last paint they cause) and the processor time while a long name scrolls,
// each as a ratio to scale 1 measured in the same run. The scales take
// turns, round after round, and each figure is the median of its rounds, so
// that a busy moment of the machine falls on one round of one scale.
//
//   bench_boardscale [SCROLL_SECONDS_A_ROUND] [ROUNDS]

#include "benchsupport/benchutil.h"
#include "xdisplay.h"

#include "board/form1.h"
#include "controls/chimeictl.h"
#include "host/fonts.h"
#include "support/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until a round of events brings no more paints.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

const QString Names[] = {QStringLiteral("市役所前"), QStringLiteral("本町二丁目"), QStringLiteral("駅東口"),
                         QStringLiteral("南団地北")};
const QString LongName = QStringLiteral("県立総合医療センター・美術館入口前、市役所通り北三丁目停留所");

struct Figures
{
    double stepNs, scrollShare;
};

Figures measure(qreal scale, int seconds)
{
    host::RecordingMessageBoxService boxes;
    board::Form1 f(boxes);
    f.setBoardScale(scale);
    f.move(0, 0);
    f.show();
    runFor(300);
    settle();
    int stop = 0;
    const double stepNs = bench::medianNs(
        [&] {
            ++stop;
            for (int k = 1; k <= 24; ++k)
                f.setCellValue(k, 150 + 10 * ((k + stop) % 40));
            f.setChimei(Names[stop % 4]);
            settle();
        },
        31, 5);

    f.setScroll(5, 0); // keep it moving the whole time
    f.setChimei(LongName);
    runFor(200);
    const double c0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double share = (cpuSeconds() - c0) / (wall.nsecsElapsed() / 1e9);
    f.setChimei(Names[0]);
    return {stepNs, share};
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    bench::PrivateDisplay display("1920x1080x24");
    if (display.name().empty()) {
        std::fprintf(stderr, "bench_boardscale: no X server (Xvfb) could be started\n");
        return 1;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    host::installFontSubstitutions();

    const qreal scales[] = {1, 2, 4};
    std::vector<double> steps[3], shares[3];
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 3; ++i) {
            const Figures f = measure(scales[i], seconds);
            steps[i].push_back(f.stepNs);
            shares[i].push_back(f.scrollShare);
        }
    std::printf("board on a 1920 x 1080 screen (%s), %d rounds, scroll %d s a round, medians\n",
                qPrintable(QGuiApplication::platformName()), rounds, seconds);
    std::printf("scale  step (us)  ratio   scroll CPU  ratio\n");
    const double step1 = bench::median(steps[0]), share1 = bench::median(shares[0]);
    for (int i = 0; i < 3; ++i) {
        const double step = bench::median(steps[i]), share = bench::median(shares[i]);
        std::printf("%5.1f  %9.1f  %5.2f   %8.1f %%  %5.2f\n", scales[i], step / 1000, step / step1, 100 * share,
                    share / share1);
    }
    return 0;
}
