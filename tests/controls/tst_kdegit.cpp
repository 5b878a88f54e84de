/*
 * Tests the K_Degit control by drawing it and reading the figures back from the image. The shown
 * helper grabs the control and hands a segment reader the layout that fits its size class, so the
 * tests can compare plain strings in which a dot stands for an empty position. TestKDegit also
 * supplies the hooks of the shared digit control cases, which are told how to create, prepare and
 * read this control. Its own tests cover size limits, alignment, font size, the font rule by
 * system version, and loading a stored layout.
 */
#include "controls/kdegit.h"
#include "controls/propertybag.h"
#include "host/fonts.h"
#include "support/degitcases.h"
#include "support/segmentreader.h"

#include <QTest>

#include <cmath>
#include <memory>

using controls::K_Degit;
using controls::Value;

Q_DECLARE_METATYPE(controls::Value)

namespace {

// The reader finds segments by these two default colours, so a test that changes the control's
// colours cannot use shown as it is.
const QColor kLit = K_Degit::kDefaultDegitForeColor;
const QColor kUnlit = K_Degit::kDefaultBaseForeColor;

std::unique_ptr<K_Degit> clockDigits()
{
    // No resize handler, so it need not be shown to draw.
    return std::make_unique<K_Degit>();
}

// Positions one digit width of the size class apart (13 pixels for class 0);
// figures standing one pixel high in units 3 to 19 of the text cell of the
// class's point size (24 pixels for 18 points).
// Digit width in twips and font size in points of size classes 0 to 3.
const int kDigitTwips[] = {195, 255, 285, 165};
// Both arrays are indexed by size class without a check, so the index must be 0 to 3; DegitSize()
// is held to that range.
const int kPoints[] = {18, 24, 27, 14};

double textCell(int degitSize)
{
    // Points to pixels at 96 dots per inch: 18 points give 18 × 96 / 72 = 24 pixels, 14 points
    // about 18.67.
    return kPoints[degitSize] * 96.0 / 72.0;
}

QString shown(controls::DegitControl &d)
{
    const double cell = textCell(d.DegitSize());
    // Twips become pixels by dividing by 15, so 195 gives 13. For class 0 the figures begin at row
    // 24 × 3 / 24 − 1 = 2 and are 16 rows high.
    const segments::Layout layout{0, kDigitTwips[d.DegitSize()] / 15.0, cell * 3 / 24 - 1, cell * 16 / 24, d.Keta()};
    return segments::read(d.grab().toImage(), layout, kLit, kUnlit);
}

} // namespace

class TestKDegit : public support::DegitControlCases
{
    Q_OBJECT

protected:
    std::unique_ptr<controls::DegitControl> create() const override { return std::make_unique<K_Degit>(); }
    // A clock group sizes itself and has no resize handler: it draws unshown.
    void place(controls::DegitControl &c) const override { c.setKeta(3); }
    // The leading :: picks the helper above; without it the method would call itself without end.
    QString shown(controls::DegitControl &c) const override { return ::shown(c); }
    const char *column() const override { return "K_Degit"; }

private slots:
    // Runs once before the tests, so the font substitutions are in place when the first figures
    // are drawn.
    void initTestCase() { host::installFontSubstitutions(); }

    void clampsAndSizesItself_data();
    void clampsAndSizesItself();
    void drawsRightAligned_data();
    void drawsRightAligned();
    void drawsAtEachSizeClass_data();
    void drawsAtEachSizeClass();
    void osRule_data();
    void osRule();
    void layoutSizesWithoutDrawing();
};

void TestKDegit::clampsAndSizesItself_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<int>("storedKeta");
    QTest::addColumn<int>("storedSize");
    QTest::addColumn<QSize>("twips");

    // The width is Keta times the digit width, 4 × 195 = 780 twips; the height depends on the size
    // class alone.
    QTest::newRow("defaults") << 4 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("clock group") << 2 << 0 << 2 << 0 << QSize(390, 300);
    // A Keta outside 1 to 15 is replaced by the default 4, not moved to the nearest limit, so 16
    // gives 4 and not 15.
    QTest::newRow("Keta 0") << 0 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta 16") << 16 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta -3") << -3 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta 15") << 15 << 0 << 15 << 0 << QSize(2925, 300);
    QTest::newRow("size 1") << 3 << 1 << 3 << 1 << QSize(765, 390);
    QTest::newRow("size 2") << 3 << 2 << 3 << 2 << QSize(855, 435);
    QTest::newRow("size 3") << 3 << 3 << 3 << 3 << QSize(495, 225);
    // Sizes outside 0 to 3 fall back to class 0 in the same way: 3 × 195 = 585.
    QTest::newRow("size 7") << 3 << 7 << 3 << 0 << QSize(585, 300);
    QTest::newRow("size -1") << 3 << -1 << 3 << 0 << QSize(585, 300);
}

void TestKDegit::clampsAndSizesItself()
{
    QFETCH(int, keta);
    QFETCH(int, degitSize);
    QFETCH(QSize, twips);
    auto d = clockDigits();
    d->setKeta(qint16(keta));
    d->setDegitSize(qint16(degitSize));
    QTEST(int(d->Keta()), "storedKeta");
    QTEST(int(d->DegitSize()), "storedSize");
    // The control's size is in pixels, and 15 twips make one pixel: 52 × 20 pixels are 780 × 300
    // twips.
    QCOMPARE(d->size() * 15, twips);
}

void TestKDegit::drawsRightAligned_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<QString>("expected");

    QTest::newRow("colour preview") << 4 << Value("123") << 0 << "·123";
    QTest::newRow("hours") << 2 << Value(9) << 0 << "·9";
    QTest::newRow("minutes filled") << 2 << Value(5) << 2 << "05";
    QTest::newRow("too long") << 2 << Value(1234) << 0 << "34";
    QTest::newRow("zero") << 2 << Value(0) << 0 << "··";
    // The minus sign takes a position of its own, so −1 fills two of the four.
    QTest::newRow("minus one") << 4 << Value(-1) << 0 << "··-1";
}

void TestKDegit::drawsRightAligned()
{
    QFETCH(int, keta);
    QFETCH(Value, value);
    QFETCH(int, fillZero);
    auto d = clockDigits();
    d->setKeta(qint16(keta));
    d->setFillZero(qint16(fillZero));
    d->setValue(value);
    QTEST(shown(*d), "expected");
}

void TestKDegit::drawsAtEachSizeClass_data()
{
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<bool>("readable"); // segments wide enough for the reader
    QTest::newRow("0: 18 pt") << 0 << true;
    QTest::newRow("1: 24 pt") << 1 << true;
    QTest::newRow("2: 27 pt") << 2 << true;
    // These digits are only 11 pixels wide, so this class is checked by the height of its ink
    // alone.
    QTest::newRow("3: 14 pt") << 3 << false;
}

void TestKDegit::drawsAtEachSizeClass()
{
    QFETCH(int, degitSize);
    QFETCH(bool, readable);
    auto d = clockDigits();
    d->setDegitSize(qint16(degitSize));
    d->setValue(Value("123"));

    // The figures fill units 3 to 19 of the point size's text cell, one
    // pixel high: the rows with ink tell the point size.
    const QImage img = d->grab().toImage();
    const QRgb back = K_Degit::kDefaultBackColor.rgb();
    // If nothing is drawn, first stays −1, which is more than a pixel from the expected top in all
    // four classes, so an empty picture fails too.
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back) {
                if (first < 0)
                    first = y;
                // Overwritten by each later row with ink; the break leaves the row after its first
                // such pixel.
                last = y;
                break;
            }
    const double cell = textCell(degitSize);
    QVERIFY2(std::abs(first - (cell * 3 / 24 - 1)) <= 1, qPrintable(QString::number(first)));
    // last is the final row with ink, so last + 1 is the lower edge. For class 0 it should be near
    // 24 × 19 / 24 − 1 = 18.
    QVERIFY2(std::abs(last + 1 - (cell * 19 / 24 - 1)) <= 1, qPrintable(QString::number(last)));

    if (readable) {
        QCOMPARE(shown(*d), QString("·123"));
        // A second value checks that segments lit for 123 go out again when the figures change.
        d->setValue(Value("4567"));
        QCOMPARE(shown(*d), QString("4567"));
    }
}

void TestKDegit::osRule_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("charExtra");
    QTest::addColumn<bool>("bold");

    QTest::newRow("95/98/Me family") << 1 << 4 << 1 << false;
    // On platform 1 the major version does not matter; on platform 2, version 5 is where bold
    // replaces the extra spacing.
    QTest::newRow("95/98/Me family, major 5") << 1 << 5 << 1 << false;
    QTest::newRow("NT 4") << 2 << 4 << 1 << false;
    QTest::newRow("NT 5") << 2 << 5 << 0 << true;
    QTest::newRow("NT 10") << 2 << 10 << 0 << true;
}

void TestKDegit::osRule()
{
    QFETCH(int, platform);
    QFETCH(int, major);
    // −1 is not a result expected by the table, so a rule that leaves charExtra unwritten fails in
    // each row.
    int charExtra = -1;
    bool bold = false;
    controls::degitOsRule({platform, major}, charExtra, bold);
    QTEST(charExtra, "charExtra");
    QTEST(bold, "bold");

    // Here the rule always picks bold, without extra spacing.
    K_Degit d;
    QCOMPARE(d.CharExtra(), 0);
    QVERIFY(d.BoldFont());
}

void TestKDegit::layoutSizesWithoutDrawing()
{
    auto d = clockDigits();
    d->setValue(12);
    // A copy of the picture with 12 in it; QImage detaches on writing, so later drawing cannot
    // alter it.
    const QImage before = d->image();
    controls::PropertyBag bag;
    // The key differs in case from the Keta used below, yet both must be found.
    bag.write("KETA", 2);
    bag.write("value", 7);
    d->loadLayout(bag);
    QCOMPARE(d->size() * 15, QSize(390, 300));
    // Loading changes the size at once but leaves the old picture until a value is set.
    QCOMPARE(d->image(), before);
    // This is the same 7 that the bag held, and setting it must still draw.
    d->setValue(7);
    QCOMPARE(shown(*d), QString("·7"));

    controls::PropertyBag broken;
    broken.write("Keta", 40);
    broken.write("DegitSize", 9);
    d->loadLayout(broken);
    QCOMPARE(d->Keta(), qint16(4));
    // Loaded values pass the same limits as the setters: 4 × 195 = 780 shows that Keta 40 became 4
    // and DegitSize 9 became 0.
    QCOMPARE(d->size() * 15, QSize(780, 300));
}

// Widgets and grabbing need a full application object, so the guiless main would not do here.
QTEST_MAIN(TestKDegit)
#include "tst_kdegit.moc"
