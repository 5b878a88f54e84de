// One step ("データ送り") until the last of the paints it causes, next to a
// true full repaint of the board (the board and every one of its children
// painting, in the same run), for routes with short stop names, with 16- and
// 30-character names, and with names of 65,535 bytes (the longest a fare
// data file holds: every character a different kanji, or bytes that give no
// character at all; target: one 60 Hz frame, 16.7 ms). Min / median / max over 31 rounds of 5.
//
//   bench_step [EXAMPLES_FOLDER]

#include "benchsupport/benchutil.h"

#include "app/owner.h"
#include "host/cp932.h"
#include "host/fonts.h"
#include "route/dataio.h"
#include "support/control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using support::control;

namespace {

// Counts the paint events of the board and of everything on it.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &board) : m_board(board) { qApp->installEventFilter(this); }
    int paints = 0;
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == &m_board || m_board.isAncestorOf(static_cast<QWidget *>(watched)))) {
            ++paints;
            painted.insert(watched);
        }
        return false;
    }

private:
    QWidget &m_board;
};

// Lets every pending paint happen, until a round brings none.
void flushPaints(PaintCounter &counter)
{
    for (;;) {
        const int before = counter.paints;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints == before)
            return;
    }
}

// A route of `stops` stops whose names are `length` characters long.
route::FareRecord stop(int i, int length)
{
    static const QString letters =
        QStringLiteral("中央市役所前本町二丁目駅東口南団地北病院総合運動公園入口図書館通り西");
    route::FareRecord r;
    for (int k = 0; k < length; ++k)
        r.Chimei += letters[(i * 7 + k) % letters.size()];
    r.SeiriNum = qint16(i);
    for (int c = 1; c <= 30; ++c)
        r.Cols[size_t(c - 1)] = qint16(c < i ? 170 + 10 * (i - c) : 0);
    return r;
}

// A name of 65,535 bytes: double-byte codes from the first kanji on in
// turn, starting `i` codes further for stop i, then one byte.
QString longestName(int i)
{
    QByteArray bytes;
    int skip = i * 97;
    for (int lead = 0x88; bytes.size() < 65534; lead = lead == 0x9F ? 0xE0 : lead == 0xEA ? 0x88 : lead + 1)
        for (int trail = lead == 0x88 ? 0x9F : 0x40; trail <= 0xFC && bytes.size() < 65534; ++trail)
            if (trail != 0x7F && skip-- <= 0)
                bytes += char(lead), bytes += char(trail);
    return host::fromCp932(bytes + 'A');
}

bool writeRoute(const QString &folder, const QString &number, int length)
{
    QList<route::FareRecord> records;
    for (int i = 1; i <= 12; ++i) {
        records.append(stop(i, length < 0 ? 0 : length));
        if (length == -1)
            records.last().Chimei = longestName(i);
    }
    // Bytes that give no character: each shows as U+FFFD.
    QList<std::optional<QByteArray>> kept;
    if (length == -2)
        for (int i = 1; i <= 12; ++i)
            kept.append(QByteArray(65536 - i, '\xA0'));
    QFile f(folder + QLatin1Char('/') + number + QStringLiteral(".hy3"));
    return f.open(QIODevice::WriteOnly) && f.write(route::encodeFareFile(records, kept, {})) > 0;
}

// Min, median and max over `rounds` rounds of `batch` calls, in ns a call.
struct Spread
{
    double min, median, max;
};

template<typename F> Spread spreadNs(F &&fn, int rounds = 31, int batch = 5)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < batch; ++i)
            fn();
        samples.push_back(double(t.nsecsElapsed()) / batch);
    }
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2], samples.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    host::installFontSubstitutions();

    const QString examples = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FAREBOARD_EXAMPLES);
    QTemporaryDir data;
    QFile::copy(examples + QStringLiteral("/1.hy3"), data.filePath(QStringLiteral("1.hy3")));
    if (!writeRoute(data.path(), QStringLiteral("16"), 16) || !writeRoute(data.path(), QStringLiteral("30"), 30)
        || !writeRoute(data.path(), QStringLiteral("65535"), -1)
        || !writeRoute(data.path(), QStringLiteral("65534"), -2)) {
        std::fprintf(stderr, "bench_step: cannot write the routes\n");
        return 1;
    }

    app::Services quiet;
    quiet.soundOptions.output = sound::EngineOptions::Output::Null;
    QTemporaryDir noSettings; // no settings file: every start a first start
    quiet.settingsPath = noSettings.filePath(QStringLiteral("bench_step.in4"));
    app::Owner sim(std::move(quiet));
    control<QLineEdit>(sim.options, "Text2", 0)->setText(data.path());
    sim.start();
    board::Form1 &board = sim.board;
    panel::frmCtl &panel = sim.panel;
    // Found once, so that the timed steps hold no search for them.
    QPushButton *const steps[2] = {control<QPushButton>(panel, "Command2", 0),
                                   control<QPushButton>(panel, "Command2", 1)};
    PaintCounter counter(board);
    flushPaints(counter);

    const QList<QWidget *> children = board.findChildren<QWidget *>();
    const auto fullRepaint = [&] {
        board.update();
        for (QWidget *w : children)
            w->update();
        flushPaints(counter);
    };
    counter.painted.clear();
    fullRepaint();
    int visible = 0;
    for (QWidget *w : children)
        visible += w->isVisible() ? 1 : 0;
    std::printf("true full repaint: %lld of %d visible children paint with the board\n",
                (long long)counter.painted.size() - 1, visible);

    struct Route
    {
        const char *number;
        const char *title;
    };
    const Route routes[] = {{"1", "example route 1, short names"},
                            {"16", "16-character names"},
                            {"30", "30-character names"},
                            {"65535", "65,535-byte names of kanji"},
                            {"65534", "65,535 bytes without characters"}};
    for (const Route &r : routes) {
        QTest::mouseClick(control<QPushButton>(panel, "CommandButton1", 10), Qt::LeftButton);
        for (const char *d = r.number; *d; ++d)
            QTest::mouseClick(control<QPushButton>(panel, "CommandButton1", *d - '0'), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(panel, "Command1", 1), Qt::LeftButton); // includes the 3 s lamp test
        flushPaints(counter);
        if (sim.data.RowCount < 3) {
            std::fprintf(stderr, "bench_step: route %s did not load\n", r.number);
            return 1;
        }
        const Spread repaint = spreadNs(fullRepaint);
        const double repaintNs = repaint.median;
        // Forward and back in turn, so every step changes the stop.
        bool forward = true;
        int paintsPerStep = 0;
        const Spread step = spreadNs([&] {
            const int before = counter.paints;
            QTest::mouseClick(steps[forward ? 1 : 0], Qt::LeftButton);
            flushPaints(counter);
            paintsPerStep = counter.paints - before;
            forward = !forward;
        });
        const double stepNs = step.median;
        std::printf("%-30s one step until its last paint %6.3f / %6.3f / %6.3f ms (%d paints)   "
                    "true full repaint %6.3f / %6.3f / %6.3f ms   ratio of medians %5.2f   target <= 2\n",
                    r.title, step.min / 1e6, stepNs / 1e6, step.max / 1e6, paintsPerStep, repaint.min / 1e6,
                    repaintNs / 1e6, repaint.max / 1e6, stepNs / repaintNs);
        if (std::strncmp(r.number, "6553", 4) == 0)
            std::printf("%-30s median step %6.3f ms, slowest %6.3f ms   target <= 16.7 ms (one 60 Hz frame): %s\n", "",
                        stepNs / 1e6, step.max / 1e6, stepNs / 1e6 <= 16.7 ? "met" : "NOT met");
        if (std::strcmp(r.number, "30") != 0)
            continue;
        // The same with the step chime configured, played while the fares
        // change (asynchronously; decoded once, then from the cache).
        control<QLineEdit>(sim.options, "txtSelectSound", 7)->setText(examples + QStringLiteral("/sounds/pinpon.wav"));
        const double chimeNs = bench::medianNs(
            [&] {
                QTest::mouseClick(steps[forward ? 1 : 0], Qt::LeftButton);
                flushPaints(counter);
                forward = !forward;
            },
            31, 5);
        sim.soundEngine()->waitForLoads();
        std::printf("%-30s one step until its last paint %7.3f ms               true full repaint %7.3f ms   "
                    "ratio %5.2f\n",
                    "  with the step chime", chimeNs / 1e6, repaintNs / 1e6, chimeNs / repaintNs);
    }
    return 0;
}
