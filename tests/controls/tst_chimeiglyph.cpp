/*
 * Checks the small surface on which one character is printed and from which it is copied to a
 * strip as separate dots. Text goes in through print() with the face, size, weight and print row
 * set beforehand, giving an 18 × 18 image of pure black and white, and sample() then turns each
 * black pixel into a 2 × 2 dot on a 3-pixel grid. The tests look at both ends of that path, first
 * the image and then the strip. They compare against rules and against other glyphs, not stored
 * pictures, so they do not depend on the exact shapes of the installed fonts.
 */
#include "controls/chimeiglyph.h"
#include "host/fonts.h"

#include <QFontInfo>
#include <QTest>

using controls::GlyphFace;
using controls::GlyphSurface;

namespace {

const QRgb Back = qRgb(128, 128, 128);
const QRgb Dot = qRgb(255, 192, 128);

int blackPixels(const QImage &img)
{
    // Black is matched exactly, so a grey pixel from smoothed text would not be counted.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

int topInkRow(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(0, 0, 0))
                return y;
    // A surface without ink gives -1, which equals none of the expected rows, so a glyph that was
    // not printed fails instead of passing as row 0.
    return -1;
}

} // namespace

class TestChimeiGlyph : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onlyPureBlackAndWhite_data();
    void onlyPureBlackAndWhite();
    void dotsMatchBlackPixels_data();
    void dotsMatchBlackPixels();
    void emBoxTopAtPrintRow_data();
    void emBoxTopAtPrintRow();
    void faceSizeAndBoldShowInTheGlyph();
};

void TestChimeiGlyph::initTestCase()
{
    host::installFontSubstitutions();
    QFont gothic(controls::glyphFaceName(GlyphFace::Gothic));
    QFont mincho(controls::glyphFaceName(GlyphFace::Mincho));
    // QFontInfo names the font really used, not the one asked for. If both faces fell back to one
    // font the names would be equal, and the tests that compare faces would have nothing to tell
    // apart.
    QVERIFY2(QFontInfo(gothic).family() != QFontInfo(mincho).family(), "the Gothic and Mincho faces must be installed");
}

void TestChimeiGlyph::onlyPureBlackAndWhite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mincho");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("次 Gothic") << QStringLiteral("次") << false << 14 << false;
    QTest::newRow("駅 Mincho") << QStringLiteral("駅") << true << 14 << false;
    QTest::newRow("は Gothic 12 pt") << QStringLiteral("は") << false << 12 << false;
    QTest::newRow("Ａb Mincho bold") << QStringLiteral("Ａb") << true << 14 << true;
    QTest::newRow("亜 Gothic bold") << QStringLiteral("亜") << false << 14 << true;
}

void TestChimeiGlyph::onlyPureBlackAndWhite()
{
    QFETCH(QString, text);
    QFETCH(bool, mincho);
    QFETCH(int, points);
    QFETCH(bool, bold);
    GlyphSurface s;
    s.setFace(mincho ? GlyphFace::Mincho : GlyphFace::Gothic);
    s.setPointSize(points);
    s.setBold(bold);
    s.print(text);
    const QImage &img = s.image();
    QCOMPARE(img.size(), QSize(18, 18));
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x) {
            const QRgb p = img.pixel(x, y);
            if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255))
                QFAIL(qPrintable(QStringLiteral("grey pixel at %1,%2").arg(x).arg(y)));
        }
    // An all-white image would pass the colour check above, so some ink is required too.
    QVERIFY(blackPixels(img) > 15);
    s.clear();
    QCOMPARE(blackPixels(s.image()), 0);
}

void TestChimeiGlyph::dotsMatchBlackPixels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The offsets cover clipping on three sides. At -3 one whole row of dots falls off the top, at
    // -7 the third dot column is cut in half, and at 30 the glyph would reach column 84 of a strip
    // that has only 64.
    QTest::newRow("市 inside") << QStringLiteral("市") << 10 << 0;
    QTest::newRow("前 one row up") << QStringLiteral("前") << 4 << -3;
    QTest::newRow("駅 past the left edge") << QStringLiteral("駅") << -7 << 2;
    QTest::newRow("所 past the right edge") << QStringLiteral("所") << 30 << 0;
}

void TestChimeiGlyph::dotsMatchBlackPixels()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    GlyphSurface s;
    s.print(text);
    QImage strip(64, 56, QImage::Format_RGB32);
    strip.fill(Back);
    s.sample(strip, x, y, Dot);

    // Every strip pixel is a dot exactly when it lies on the 2 × 2 square
    // of a black surface pixel.
    const QImage &g = s.image();
    int lit = 0;
    for (int py = 0; py < strip.height(); ++py)
        for (int px = 0; px < strip.width(); ++px) {
            const int dx = px - x, dy = py - y;
            const int i = dx / 3, j = dy / 3;
            // The tests for dx and dy below zero are needed because C++ rounds division toward
            // zero: at dx = -1 the index would be 0 and the remainder -1, which is below 2, so the
            // pixel left of the glyph would count as a dot.
            const bool onDot =
                dx >= 0 && dy >= 0 && dx % 3 < 2 && dy % 3 < 2 && i < 18 && j < 18 && g.pixel(i, j) == qRgb(0, 0, 0);
            const QRgb want = onDot ? Dot : Back;
            if (strip.pixel(px, py) != want)
                QFAIL(qPrintable(QStringLiteral("strip pixel %1,%2").arg(px).arg(py)));
            lit += onDot;
        }
    // Keeps the test from passing on a blank glyph or one clipped away entirely.
    QVERIFY(lit > 20);
}

void TestChimeiGlyph::emBoxTopAtPrintRow_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("printY");
    // The box-drawing rule fills the em box from top to bottom.
    QTest::newRow("14 pt at 0") << 14 << 0;
    QTest::newRow("12 pt at 4") << 12 << 4;
}

void TestChimeiGlyph::emBoxTopAtPrintRow()
{
    QFETCH(int, points);
    QFETCH(int, printY);
    GlyphSurface s;
    s.setPointSize(points);
    s.setPrintY(printY);
    s.print(QStringLiteral("│"));
    // The em box has to start at the print row whatever the point size. This is what lets a
    // smaller character be placed by its row alone.
    QCOMPARE(topInkRow(s.image()), printY);
}

void TestChimeiGlyph::faceSizeAndBoldShowInTheGlyph()
{
    auto glyph = [](GlyphFace face, int points, bool bold) {
        GlyphSurface s;
        s.setFace(face);
        s.setPointSize(points);
        s.setBold(bold);
        s.print(QStringLiteral("次"));
        return s.image();
    };
    const QImage plain = glyph(GlyphFace::Gothic, 14, false);
    QVERIFY(glyph(GlyphFace::Mincho, 14, false) != plain);
    // Bold and size are compared by the amount of ink, since the exact dots depend on the font.
    QVERIFY(blackPixels(glyph(GlyphFace::Gothic, 14, true)) > blackPixels(plain));
    QVERIFY(blackPixels(glyph(GlyphFace::Gothic, 12, false)) < blackPixels(plain));
    // Clearing keeps the face and size: the same print gives the same dots.
    GlyphSurface s;
    s.setFace(GlyphFace::Mincho);
    // Only the face is set here, so the match with a 14-point glyph that is not bold also fixes
    // the surface's starting size and weight.
    s.print(QStringLiteral("次"));
    s.clear();
    s.print(QStringLiteral("次"));
    QCOMPARE(s.image(), glyph(GlyphFace::Mincho, 14, false));
}

QTEST_MAIN(TestChimeiGlyph)
#include "tst_chimeiglyph.moc"
