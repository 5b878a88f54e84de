// How long SetChimei takes to draw a name as dots, for an 8- and a
// 30-character name, next to printing the same name as ordinary text into
// an image of the strip's size (measured in the same run).
#include "controls/chimeictl.h"
#include "host/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median over batches of the time of one call, in microseconds.
double medianUs(const std::function<void()> &call, int batches = 15, int perBatch = 200)
{
    for (int i = 0; i < perBatch; ++i)
        call();
    std::vector<double> t;
    for (int b = 0; b < batches; ++b) {
        QElapsedTimer e;
        e.start();
        for (int i = 0; i < perBatch; ++i)
            call();
        t.push_back(e.nsecsElapsed() / 1000.0 / perBatch);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

double plainTextUs(const QString &name)
{
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPixelSize(19);
    QImage img(qMax(432, int(name.size()) * 54), 56, QImage::Format_RGB32);
    return medianUs([&] {
        img.fill(Qt::gray);
        QPainter p(&img);
        p.setFont(f);
        p.drawText(QPoint(0, 40), name);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();

    const QString eight = QStringLiteral("中央図書館北口");
    const QString names[] = {eight + QStringLiteral("前"),
                             QStringLiteral("県立総合医療センター・美術館入口前、市役所通り北三丁目停留所")};
    controls::ManualScrollClock clock;
    controls::ChimeiCtl_C2 strip(nullptr, &clock);
    strip.setForeColor(QColor(0xff, 0xc0, 0x80));

    double dots[2] = {};
    std::printf("%-14s %12s %14s %8s\n", "name", "SetChimei", "plain text", "ratio");
    for (int k = 0; k < 2; ++k) {
        const QString &name = names[k];
        dots[k] = medianUs([&] { strip.SetChimei(name); });
        const double text = plainTextUs(name);
        std::printf("%2lld characters %9.1f us %11.1f us %8.2f\n", (long long)name.size(), dots[k], text,
                    dots[k] / text);
    }
    std::printf("target: 8 characters under 1000 us: %s\n", dots[0] < 1000 ? "met" : "NOT met");
    std::printf("30 / 8 characters: %.2f (linear in the characters: %.2f)\n", dots[1] / dots[0],
                double(names[1].size()) / names[0].size());
    return 0;
}
