// The stop-name strip drawn at the board's scale: every dot a whole block of
// device pixels, and a moving name placed on whole device pixels, so that
// each dot stays sharp and the pitch even while it scrolls.

#include "controls/chimeictl.h"
#include "host/fonts.h"

#include <QTest>

#include <cmath>

using controls::ChimeiCtl_C2;
using controls::ManualScrollClock;

class TstChimeiScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { host::installFontSubstitutions(); }
    void dotsOnWholePixels_data();
    void dotsOnWholePixels();
};

void TstChimeiScale::dotsOnWholePixels_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TstChimeiScale::dotsOnWholePixels()
{
    QFETCH(int, scale);
    ManualScrollClock clock;
    ChimeiCtl_C2 strip(nullptr, &clock);
    strip.setDrawScale(scale);
    strip.resize(432 * scale, 58 * scale);
    strip.setAppearance(0); // no edge over the dots
    strip.setForeColor(Qt::yellow);
    strip.setScrollStartWait(0);
    strip.setSpeed(7); // 7/200 pixel a step: seldom a whole pixel
    strip.SetChimei(QStringLiteral("県立総合医療センター前停留所"));
    QVERIFY(strip.isScrolling());
    const QRgb dot = QColor(Qt::yellow).rgb(), back = strip.BackColor().rgb();
    for (int frame = 0; frame < 12; ++frame) {
        clock.advance(13);
        const QImage shot = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int left = int(std::lround(strip.scrollState().offset() * scale));
        int runs = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                // Only the dot colour and the background: no blended edges.
                QVERIFY2(row[x] == dot || row[x] == back, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                if (row[x] != dot || (x > 0 && row[x - 1] == dot))
                    continue;
                int end = x;
                while (end < shot.width() && row[end] == dot)
                    ++end;
                if (x == 0 || end == shot.width())
                    continue; // cut by the frame
                ++runs;
                // A dot is 2 strip pixels wide, 3 apart, on the strip's whole-pixel place.
                QCOMPARE(end - x, 2 * scale);
                QCOMPARE(((x - left) % (3 * scale) + 3 * scale) % (3 * scale), 0);
            }
        }
        QVERIFY(runs > 100);
    }
    QVERIFY(strip.scrollState().offset() < -1);
}

QTEST_MAIN(TstChimeiScale)
#include "tst_chimeiscale.moc"
