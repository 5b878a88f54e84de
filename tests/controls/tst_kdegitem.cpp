/*
 * Draws real cells and reads the pixels back. shown() grabs a cell, works out from its size and
 * Keta where the figures must stand, and has segments::read turn the lit and unlit colours into
 * text such as "··5", which the tests compare with what they expect. Where text is not enough,
 * whole images are compared, or an image is checked to be plain background. The class also gives
 * the DegitControlCases base its ways to create, place and read a cell. initTestCase installs the
 * font substitutions before a cell is drawn.
 */
#include "controls/kdegitem.h"
#include "host/fonts.h"
#include "support/degitcases.h"
#include "support/segmentreader.h"

#include <QTest>

#include <cmath>
#include <memory>

using controls::DegitStyle;
using controls::K_DegitEm;
using controls::Value;
using controls::ZeroMode;

// Lets Value travel in a QVariant, which is how addColumn and QFETCH move row data; the macro
// belongs at global scope.
Q_DECLARE_METATYPE(controls::Value)

namespace {

// shown() looks for these two colours, so a test that reads a cell through it must leave the
// cell's fore colours at their defaults.
const QColor kLit = K_DegitEm::kDefaultDegitForeColor;
const QColor kUnlit = K_DegitEm::kDefaultBaseForeColor;

// A fare cell as the board places it: 51 x 27 pixels, three positions.
void placeCell(controls::DegitControl &cell, QSize size = {51, 27})
{
    cell.resize(size);
    cell.show(); // delivers the resize, which redraws, now rather than at the first grab
    cell.setKeta(3);
}

std::unique_ptr<K_DegitEm> fareCell(QSize size = {51, 27})
{
    auto cell = std::make_unique<K_DegitEm>();
    placeCell(*cell, size);
    return cell;
}

// The positions as a passenger reads them: a digit, '-' or '·' (only the
// unlit "8"). The figures stand in units 3 to 19 of the 24-unit cell, which
// is stretched to 1.14 times the height; the positions span W - 1 pixels.
QString shown(controls::DegitControl &cell)
{
    const QImage img = cell.grab().toImage();
    // For a height of 27: 27 * 1.14 = 30.78, rounded to 31, so the figures start at 31 * 3 / 24 =
    // 3.9 and are 31 * 16 / 24 = 20.7 high. A width of 51 with Keta 3 gives positions 50 / 3 =
    // 16.7 wide.
    const double cellHeight = std::lround(cell.height() * 1.14);
    // Divides the width below, so it must be above 0 here; the Keta 0 test uses onlyBackground
    // instead.
    const int keta = cell.Keta();
    const segments::Layout layout{0, (cell.width() - 1) / double(keta), cellHeight * 3 / 24, cellHeight * 16 / 24,
                                  keta};
    return segments::read(img, layout, kLit, kUnlit);
}

// The mask drops the top byte, so alpha does not count; the first pixel that differs ends the
// search.
bool onlyBackground(const QImage &img, const QColor &back)
{
    const QRgb b = back.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != (b & 0xffffff))
                return false;
    return true;
}

} // namespace

class TestKDegitEm : public support::DegitControlCases
{
    Q_OBJECT

protected:
    std::unique_ptr<controls::DegitControl> create() const override { return std::make_unique<K_DegitEm>(); }
    void place(controls::DegitControl &c) const override { placeCell(c); }
    // The :: is needed: a plain shown(c) would find this member again and recurse without end.
    QString shown(controls::DegitControl &c) const override { return ::shown(c); }
    const char *column() const override { return "K_DegitEm"; }

private slots:
    void initTestCase() { host::installFontSubstitutions(); }

    void drawsPositions_data();
    void drawsPositions();
    void stretchesWithWidth();
    void faceByDegitStyle_data();
    void faceByDegitStyle();
    void newCellAndKetaZeroShowOnlyBackground();
    void clampsUseKetaOfTheMoment_data();
    void clampsUseKetaOfTheMoment();
    void facesShared();
};

void TestKDegitEm::drawsPositions_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected");

    QTest::newRow("5") << Value(5) << 0 << 0 << 0 << "··5";
    QTest::newRow("5 fill 3") << Value(5) << 0 << 3 << 0 << "005";
    // Shift moves the number one position left and leaves the last one unlit; a fill of 2 makes
    // the 5 into 05.
    QTest::newRow("5 shift 1 fill 2") << Value(5) << 0 << 2 << 1 << "05·";
    // Three positions hold the low three figures, so the leading 1 is cut off.
    QTest::newRow("1234") << Value(1234) << 0 << 0 << 0 << "234";
    QTest::newRow("120 shift 1") << Value(120) << 0 << 0 << 1 << "20·";
    QTest::newRow("-1 mode 0 minus in the digit face") << Value(-1) << 0 << 0 << 0 << "·-1";
    QTest::newRow("-1 mode 2") << Value(-1) << 2 << 0 << 0 << "··0";
    // Mode 0 leaves a zero blank, whereas mode 2 above turns -1 into a visible 0.
    QTest::newRow("0 mode 0") << Value(0) << 0 << 0 << 0 << "···";
    QTest::newRow("empty mode 3") << Value("") << 3 << 0 << 0 << "··0";
    QTest::newRow("all lit") << Value("888") << 0 << 0 << 0 << "888";
    // Shows 890; with the three rows below, each of the ten figures is read at least once.
    QTest::newRow("every figure") << Value("1234567890") << 0 << 0 << 0 << "890";
    QTest::newRow("figures 1 to 3") << Value("123") << 0 << 0 << 0 << "123";
    QTest::newRow("figures 4 to 6") << Value("456") << 0 << 0 << 0 << "456";
    QTest::newRow("figures 7 to 9") << Value("789") << 0 << 0 << 0 << "789";
}

void TestKDegitEm::drawsPositions()
{
    QFETCH(Value, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    auto cell = fareCell();
    cell->setZeroMode(ZeroMode(zeroMode));
    cell->setFillZero(qint16(fillZero));
    cell->setShift(qint16(shift));
    cell->setValue(value);
    // QTEST fetches the "expected" column itself, so it has no QFETCH above.
    QTEST(shown(*cell), "expected");
}

void TestKDegitEm::stretchesWithWidth()
{
    auto narrow = fareCell({51, 27});
    auto wide = fareCell({102, 27});
    narrow->setValue(5);
    wide->setValue(5);
    QCOMPARE(shown(*narrow), QString("··5"));
    QCOMPARE(shown(*wide), QString("··5"));

    // The unlit "8"s span the whole width in both; the lit 5 sits twice as
    // far in and is twice as wide.
    const auto n8 = segments::columnsOf(narrow->grab().toImage(), kUnlit);
    const auto w8 = segments::columnsOf(wide->grab().toImage(), kUnlit);
    QVERIFY2(n8.first <= 3 && n8.second >= 46, qPrintable(QString::number(n8.second)));
    QVERIFY2(w8.first <= 5 && w8.second >= 94, qPrintable(QString::number(w8.second)));
    const auto n5 = segments::columnsOf(narrow->grab().toImage(), kLit);
    const auto w5 = segments::columnsOf(wide->grab().toImage(), kLit);
    // The third position starts at 2 * 50 / 3 = 33.3 in the narrow cell and at 2 * 101 / 3 = 67.3
    // in the wide one. That is not quite double, hence the tolerance of 3 columns in the checks
    // below.
    QVERIFY(n5.first > 30);
    QVERIFY2(std::abs(w5.first - 2 * n5.first) <= 3, qPrintable(QString("%1 %2").arg(w5.first).arg(n5.first)));
    QVERIFY(std::abs((w5.second - w5.first) - 2 * (n5.second - n5.first)) <= 3);

    // Widening a drawn cell redraws it as if it had been that wide all along.
    narrow->resize(102, 27);
    QCOMPARE(narrow->grab().toImage(), wide->grab().toImage());
}

void TestKDegitEm::faceByDegitStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("face"); // 0 K_DegitA, 1 K_DegitB, 2 K_DegitC
    QTest::newRow("0 A") << 0 << 0;
    QTest::newRow("1 B") << 1 << 1;
    QTest::newRow("2 C") << 2 << 2;
    // Styles outside 0 to 2 fall back to face A, above the range as well as below it.
    QTest::newRow("3 A") << 3 << 0;
    QTest::newRow("-1 A") << -1 << 0;
}

void TestKDegitEm::faceByDegitStyle()
{
    QFETCH(int, style);
    QFETCH(int, face);
    const QString names[] = {"K_DegitA", "K_DegitB", "K_DegitC"};
    auto drawn = [](int s) {
        auto cell = fareCell({102, 54});
        cell->setDegitStyle(DegitStyle(s));
        cell->setValue(190);
        return cell->grab().toImage();
    };
    // Indexed by the "face" column. The three must differ from each other first, or the image
    // comparison at the end could not tell which face was drawn.
    const QImage faces[] = {drawn(0), drawn(1), drawn(2)};
    QVERIFY2(faces[0] != faces[1] && faces[1] != faces[2] && faces[0] != faces[2],
             "styles 0, 1 and 2 draw three different faces");

    auto cell = fareCell({102, 54});
    cell->setDegitStyle(DegitStyle(style));
    cell->setValue(190);
    // The control's font keeps the face name itself, while the shared face in facesShared carries
    // the substitute's family.
    QCOMPARE(cell->font().family(), names[face]);
    QVERIFY(cell->grab().toImage() == faces[face]);
}

void TestKDegitEm::newCellAndKetaZeroShowOnlyBackground()
{
    // Neither shown nor given a Keta, and read through image() rather than a grab: the picture
    // must be plain background from the start.
    K_DegitEm fresh;
    fresh.resize(51, 27);
    QVERIFY(onlyBackground(fresh.image(), K_DegitEm::kDefaultBackColor));

    auto cell = fareCell();
    cell->setValue(123);
    // Proves that figures were there, so that the plain background after setKeta(0) means they
    // were cleared.
    QVERIFY(!onlyBackground(cell->grab().toImage(), K_DegitEm::kDefaultBackColor));
    cell->setBackColor(QColor(0x40, 0x30, 0x20));
    cell->setKeta(0);
    QVERIFY(onlyBackground(cell->grab().toImage(), QColor(0x40, 0x30, 0x20)));
}

// A write is limited by the Keta in force at that moment, Shift to Keta - 1 but not below 0 and
// FillZero to Keta; a later Keta leaves the stored number alone.
void TestKDegitEm::clampsUseKetaOfTheMoment_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("laterKeta");

    QTest::newRow("Shift kept when Keta drops") << 5 << "Shift" << 4 << 4 << 3;
    // With Keta 3, 9 is cut to 3 - 1 = 2. It stays 2 at Keta 10, because the 9 is not remembered.
    QTest::newRow("Shift not raised when Keta grows") << 3 << "Shift" << 9 << 2 << 10;
    QTest::newRow("FillZero kept when Keta drops") << 5 << "FillZero" << 5 << 5 << 2;
    QTest::newRow("Shift at Keta 0") << 0 << "Shift" << 3 << 0 << 3;
    // Keta - 1 would be -32769, which does not fit in a qint16; a wrapped limit of 32767 would let
    // the 3 through instead of 0.
    QTest::newRow("Shift at the lowest Keta") << -32768 << "Shift" << 3 << 0 << 3;
    QTest::newRow("FillZero at the lowest Keta") << -32768 << "FillZero" << 3 << -32768 << 3;
}

void TestKDegitEm::clampsUseKetaOfTheMoment()
{
    QFETCH(int, keta);
    QFETCH(QString, property);
    QFETCH(int, written);
    QFETCH(int, laterKeta);
    auto cell = fareCell();
    cell->setKeta(qint16(keta));
    const QByteArray name = property.toLatin1();
    // setProperty returns false for a name that is not a declared property, so a misspelt row
    // fails here instead of testing a dynamic property.
    QVERIFY(cell->setProperty(name, written));
    QTEST(cell->property(name).toInt(), "stored");
    cell->setKeta(qint16(laterKeta));
    QTEST(cell->property(name).toInt(), "stored");
}

void TestKDegitEm::facesShared()
{
    using controls::DigitFace;
    // The comparisons of a and clock are between pointers: equal means that one face object serves
    // both callers, not just that two faces look alike.
    const auto a = DigitFace::sharedCell(DegitStyle::FaceA);
    QCOMPARE(DigitFace::sharedCell(DegitStyle::FaceA), a);
    QCOMPARE(DigitFace::sharedCell(DegitStyle(3)), a); // the same face name
    QVERIFY(DigitFace::sharedCell(DegitStyle::FaceB) != a);
    QVERIFY(DigitFace::sharedCell(DegitStyle::FaceC) != a);
    QCOMPARE(a->font.family(), QFont::substitute("K_DegitA"));
    // Sharing must not change the face: its measures equal those of one built directly with
    // forCell.
    QCOMPARE(a->advance, DigitFace::forCell(DegitStyle::FaceA).advance);

    const auto clock = DigitFace::sharedPointSize(DegitStyle::FaceA, 18, true);
    // Style -1 shares face A's object here too, while another size or another flag, as in the next
    // two checks, gives a separate one.
    QCOMPARE(DigitFace::sharedPointSize(DegitStyle(-1), 18, true), clock);
    QVERIFY(DigitFace::sharedPointSize(DegitStyle::FaceA, 24, true) != clock);
    QVERIFY(DigitFace::sharedPointSize(DegitStyle::FaceA, 18, false) != clock);
    QVERIFY(clock != a);
    QCOMPARE(clock->font.pixelSize(), DigitFace::forPointSize(DegitStyle::FaceA, 18, true).font.pixelSize());
    QCOMPARE(clock->baseline, DigitFace::forPointSize(DegitStyle::FaceA, 18, true).baseline);
}

QTEST_MAIN(TestKDegitEm)
#include "tst_kdegitem.moc"
