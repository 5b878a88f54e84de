/*
 * Checks a name-display control by rendering it and comparing pixels, state and scroll positions.
 * The expected picture is built from a separate GlyphSurface, the same work surface the control
 * prints with, so the tests judge which glyph, face, colour and column the control chose rather
 * than the drawing of the dots. A test sets properties first and then calls SetChimei, because
 * print settings are read when a name is set. It then reads either the strip, which holds the
 * whole name, or the grabbed 432 × 56 frame, which is a window onto it. Scrolling tests drive a
 * ManualScrollClock, so positions are exact numbers worked out from elapsed milliseconds.
 */
#include "controls/chimeictl.h"
#include "controls/propertybag.h"
#include "host/cp932.h"
#include "host/fonts.h"

#include <QTest>

using controls::ChimeiCtl_C2;
using controls::FontMode;
using controls::GlyphFace;
using controls::ManualScrollClock;
using controls::TsugiwaFontMode;
using controls::TsugiwaMode;

namespace {

// inkColumns() tells the name from its prefix by exact colour alone, so Fore, Tsugi and Back have
// to stay three different colours for the column checks to mean anything.
const QColor Back = ChimeiCtl_C2::DefaultBackColor;
const QColor Fore = ChimeiCtl_C2::DefaultForeColor;
const QColor Tsugi = ChimeiCtl_C2::DefaultTsugiwaColor;

// One character as the work surface gives it, in a 54-pixel cell.
QImage referenceCell(const QString &ch, GlyphFace face, const QColor &color, bool bold = false, int points = 14,
                     int printY = 0)
{
    // A new surface for each cell keeps face, size and print row from leaking between references.
    // The cell is 54 wide because the surface's 18 pixels are each spread over 3 strip pixels.
    controls::GlyphSurface s;
    s.setFace(face);
    s.setPointSize(points);
    s.setBold(bold);
    s.setPrintY(printY);
    s.print(ch);
    QImage cell(54, 56, QImage::Format_RGB32);
    cell.fill(Back.rgb());
    s.sample(cell, 0, 0, color.rgb());
    return cell;
}

QImage cellAt(ChimeiCtl_C2 &c, int x)
{
    return c.stripImage().copy(x, 0, 54, 56);
}

// Columns holding at least one pixel of the colour.
QPair<int, int> inkColumns(const QImage &img, QRgb color)
{
    // Columns are scanned left to right, so the first hit fixes lo and each later one moves hi.
    // With no such pixel the result is (-1, -1), which is why callers also test the lower bound:
    // -1 would pass a check on the upper bound alone.
    int lo = -1, hi = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == color) {
                if (lo < 0)
                    lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

bool allOneColour(const QImage &img, QRgb color)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != color)
                return false;
    return true;
}

// The frame as drawn with the flat look, so that it shows the strip alone.
QImage grabbed(ChimeiCtl_C2 &c)
{
    // This changes the control for good: after the call it stays flat. A test that wants the
    // sunken edge has to take its own grab first.
    c.setAppearance(0);
    // The strip images are compared as RGB32, and QImage counts images of different formats as
    // unequal, so the grab is converted whatever the platform's pixmap format is.
    return c.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QString Long = QStringLiteral("県立総合医療センター"); // ten characters
const QString Short = QStringLiteral("市役所前");

// Holds back the frame asked for and runs it late, at exactly `ms`; false
// when none is due by then.
bool frameAt(ManualScrollClock &clock, qint64 ms)
{
    // Times in the clock are nanoseconds and the tests write milliseconds, hence the factor of
    // 1,000,000.
    if (!clock.pending() || clock.dueNs() > ms * 1000000)
        return false;
    // skip() moves the time on without running the frame, and advance(0) then runs what is
    // overdue. A plain advance() would run each frame at its own due time, so no frame would ever
    // be late.
    clock.skip(ms - clock.nowNs() / 1000000);
    clock.advance(0);
    return true;
}

} // namespace

// Qt Test runs initTestCase() first and calls a slot's _data() partner to fill the table it is run
// with. The slots share no fixture: each one builds its own control, and its own clock where time
// matters, so they can run singly or in another order.
class TestChimeiCtl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emptyNameBlanksTheFrame();
    void frameShowsTheStripOneRowUp();
    void namePiecesAtTheirCells_data();
    void namePiecesAtTheirCells();
    void oneCharacterIsCentred_data();
    void oneCharacterIsCentred();
    void oddBytePieceLandsOnTheCharacter();
    void singleByteWithPrefixOverTsugi();
    void halvesOfACutCharacterStayBlank();
    void verticalFormsDrawnHorizontal_data();
    void verticalFormsDrawnHorizontal();
    void fontModeAndBoldChooseTheGlyph_data();
    void fontModeAndBoldChooseTheGlyph();
    void tsugiwaModesAndFonts_data();
    void tsugiwaModesAndFonts();
    void unlistedTsugiwaFontModeKeepsTheLastFace();
    void coloursTakeEffectAtTheNextName();
    void backColorErasesTheDots();
    void tsugiwaModeOutOfRangeStoresZero_data();
    void tsugiwaModeOutOfRangeStoresZero();
    void savedLayoutRoundTrip();
    void appearanceDrawsTheSunkenEdge();

    void scrollsOnlyLongNames_data();
    void scrollsOnlyLongNames();
    void standsStillForTheWaitThenMoves();
    void lateFramesCatchUp();
    void heldWindowsDoNotJumpAhead();
    void frameShowsFarIntoALongName();
    void longestNamePrintedAsTheScrollReachesIt();
    void passEndsAndStartsAgainAfterTheWait();
    void barsActOnARunningScroll();
    void newNameStopsTheScroll();
    void emptyNameLeavesTheScrollRunning();
    void zeroSpeedReadsOneOnceMoving();
};

void TestChimeiCtl::initTestCase()
{
    host::installFontSubstitutions();
    // If both faces resolved to the same font, a control that picked the wrong face would still
    // match its reference. Failing here stops the whole run instead.
    QVERIFY(referenceCell(QStringLiteral("次"), GlyphFace::Gothic, Fore)
            != referenceCell(QStringLiteral("次"), GlyphFace::Mincho, Fore));
}

void TestChimeiCtl::emptyNameBlanksTheFrame()
{
    // The clock is declared before the control that is given its address, so it is destroyed after
    // it. Keep this order in new tests.
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    // With a prefix switched on, the blank frame at the end also shows that an empty name takes
    // away the prefix, not only the name.
    c.setTsugiwaMode(TsugiwaMode::SmallHa);
    c.SetChimei(Short);
    QVERIFY(!allOneColour(grabbed(c), Back.rgb()));
    c.SetChimei(QString());
    const QImage shown = grabbed(c);
    QCOMPARE(shown.size(), QSize(432, 56));
    QVERIFY(allOneColour(shown, Back.rgb()));
}

void TestChimeiCtl::frameShowsTheStripOneRowUp()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    // The rule's dots start on the strip's first row.
    c.SetChimei(QStringLiteral("│││"));
    const QImage shown = grabbed(c);
    // Frame row 0 shows strip row 1, so 55 rows match and the frame's last row is left as
    // background. The last check makes sure that the row cut off really held dots; without it an
    // empty first row would hide a wrong offset.
    QCOMPARE(shown.copy(0, 0, 432, 55), c.stripImage().copy(0, 1, 432, 55));
    QVERIFY(allOneColour(shown.copy(0, 55, 432, 1), Back.rgb()));
    QVERIFY(!allOneColour(c.stripImage().copy(0, 0, 432, 1), Back.rgb()));
}

void TestChimeiCtl::namePiecesAtTheirCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("pitch");
    // Four characters share 432 pixels at 108 each, and a 54-pixel cell centred in 108 starts at
    // 27. Seven start at 0 with a pitch of 62, so the last cell runs from 372 to 426. Eight fill
    // the frame exactly, 8 × 54 = 432.
    QTest::newRow("four spread") << Short << 27 << 108;
    QTest::newRow("seven spread") << QStringLiteral("中央図書館北口") << 0 << 62;
    QTest::newRow("eight edge to edge") << QStringLiteral("中央図書館北口前") << 0 << 54;
}

void TestChimeiCtl::namePiecesAtTheirCells()
{
    QFETCH(QString, name);
    QFETCH(int, x0);
    QFETCH(int, pitch);
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(name);
    QCOMPARE(c.stripWidth(), 432);
    QImage expected(432, 56, QImage::Format_RGB32);
    expected.fill(Back.rgb());
    for (int i = 0; i < name.size(); ++i) {
        // A surface straight from its constructor prints as the control does with default
        // properties, so no face, size or weight is set here.
        controls::GlyphSurface s;
        s.print(name.mid(i, 1));
        s.sample(expected, x0 + pitch * i, 0, Fore.rgb());
    }
    QCOMPARE(c.stripImage(), expected);
}

void TestChimeiCtl::oneCharacterIsCentred_data()
{
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<int>("x");
    // The prefix takes two cells, 108 pixels. The room left shrinks by that much and its middle
    // moves right by half of it, so the character goes from 188 to 188 + 54 = 242.
    QTest::newRow("no prefix") << 0 << 188;
    QTest::newRow("with prefix") << 2 << 242;
}

void TestChimeiCtl::oneCharacterIsCentred()
{
    QFETCH(int, tsugiwaMode);
    QFETCH(int, x);
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setTsugiwaMode(TsugiwaMode(tsugiwaMode));
    c.SetChimei(QStringLiteral("駅"));
    QCOMPARE(cellAt(c, x), referenceCell(QStringLiteral("駅"), GlyphFace::Gothic, Fore));
    // The cell comparison cannot see dots printed elsewhere on the strip, so the ink range
    // confirms that the character was drawn only once, in its own cell.
    const auto cols = inkColumns(c.stripImage(), Fore.rgb());
    QVERIFY(cols.first >= x && cols.second < x + 54);
}

void TestChimeiCtl::oddBytePieceLandsOnTheCharacter()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    // The name is cut into pieces of two bytes: 市 is one piece and A, with a single byte, the
    // next. Three bytes still count as one character for the layout, 3 / 2 = 1, so both pieces
    // land at 188 and their dots lie over each other.
    c.SetChimei(QStringLiteral("市A"));
    QImage expected = referenceCell(QStringLiteral("市"), GlyphFace::Gothic, Fore);
    controls::GlyphSurface s;
    s.print(QStringLiteral("A"));
    s.sample(expected, 0, 0, Fore.rgb());
    // Guards the comparison below: if A added no dots outside those of 市, a control that dropped
    // the A would pass.
    QVERIFY(expected != referenceCell(QStringLiteral("市"), GlyphFace::Gothic, Fore));
    QCOMPARE(cellAt(c, 188), expected);
    const auto cols = inkColumns(c.stripImage(), Fore.rgb());
    QVERIFY(cols.first >= 188 && cols.second < 242);
}

void TestChimeiCtl::singleByteWithPrefixOverTsugi()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setTsugiwaMode(TsugiwaMode::LargeHa);
    c.SetChimei(QStringLiteral("A"));
    const auto name = inkColumns(c.stripImage(), Fore.rgb());
    // A lone single-byte character does not go to 242 like a double-byte one but to the first
    // cell, on top of 次. The name's ink therefore ends before column 54, while the prefix still
    // reaches into the second cell with は.
    QVERIFY(name.first >= 0 && name.second < 54);
    const auto prefix = inkColumns(c.stripImage(), Tsugi.rgb());
    QVERIFY(prefix.first < 54 && prefix.second >= 54 && prefix.second < 108);
}

void TestChimeiCtl::halvesOfACutCharacterStayBlank()
{
    // ｱ次: the pieces are ｱ with the lead byte of 次, then its trail byte.
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(QStringLiteral("ｱ次"));
    // Cutting by two bytes splits 次 between two pieces, and neither half is a character by itself.
    // Only ｱ may leave ink, and the three bytes again make a single cell at 188.
    QCOMPARE(cellAt(c, 188), referenceCell(QStringLiteral("ｱ"), GlyphFace::Gothic, Fore));
    const auto cols = inkColumns(c.stripImage(), Fore.rgb());
    QVERIFY(cols.first >= 188 && cols.second < 242);
}

void TestChimeiCtl::verticalFormsDrawnHorizontal_data()
{
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<QString>("horizontal");
    QTest::newRow("丨") << QStringLiteral("丨") << QStringLiteral("ー");
    QTest::newRow("｜") << QStringLiteral("｜") << QStringLiteral("－");
    QTest::newRow("↓") << QStringLiteral("↓") << QStringLiteral("→");
    QTest::newRow("↑") << QStringLiteral("↑") << QStringLiteral("←");
}

void TestChimeiCtl::verticalFormsDrawnHorizontal()
{
    QFETCH(QString, vertical);
    QFETCH(QString, horizontal);
    // The two forms have to look different in this face, or the test could not tell a replaced
    // character from one printed as given.
    QVERIFY(referenceCell(vertical, GlyphFace::Gothic, Fore) != referenceCell(horizontal, GlyphFace::Gothic, Fore));
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(QStringLiteral("前") + vertical);
    // Two characters share the frame at 216 pixels each, so a cell starts (216 - 54) / 2 = 81 into
    // its share. The second one is at 81 + 216 = 297.
    QCOMPARE(cellAt(c, 81 + 216), referenceCell(horizontal, GlyphFace::Gothic, Fore));
}

void TestChimeiCtl::fontModeAndBoldChooseTheGlyph_data()
{
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("ch");
    QTest::addColumn<bool>("mincho");
    // The characters sit at the edges of the ranges the modes divide: ０ and ｚ are the first and
    // last full-width alphanumerics in code page 932, ぁ is the first hiragana soon after them, and
    // 亜 is the first kanji. A limit that is off by one code shows up here, where a character from
    // the middle of a range would not reveal it.
    QTest::newRow("0 kana Gothic") << 0 << false << QStringLiteral("ぁ") << false;
    QTest::newRow("1 kanji Mincho") << 1 << false << QStringLiteral("亜") << true;
    QTest::newRow("2 first kanji Gothic") << 2 << false << QStringLiteral("亜") << false;
    QTest::newRow("2 kana Mincho") << 2 << false << QStringLiteral("ぁ") << true;
    QTest::newRow("3 first kanji Mincho") << 3 << false << QStringLiteral("亜") << true;
    QTest::newRow("3 kana Gothic") << 3 << false << QStringLiteral("ぁ") << false;
    QTest::newRow("4 digit zero Gothic") << 4 << false << QStringLiteral("０") << false;
    QTest::newRow("4 small z Gothic") << 4 << false << QStringLiteral("ｚ") << false;
    QTest::newRow("4 kana Mincho") << 4 << false << QStringLiteral("ぁ") << true;
    QTest::newRow("0 bold") << 0 << true << QStringLiteral("駅") << false;
    QTest::newRow("1 bold") << 1 << true << QStringLiteral("駅") << true;
}

void TestChimeiCtl::fontModeAndBoldChooseTheGlyph()
{
    QFETCH(int, fontMode);
    QFETCH(bool, bold);
    QFETCH(QString, ch);
    QFETCH(bool, mincho);
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setFontMode(FontMode(fontMode));
    c.setFontBold(bold);
    c.SetChimei(ch);
    const GlyphFace face = mincho ? GlyphFace::Mincho : GlyphFace::Gothic;
    const GlyphFace other = mincho ? GlyphFace::Gothic : GlyphFace::Mincho;
    // Checked for the very character and weight of the row, since two faces may differ in one
    // glyph and agree in another.
    QVERIFY(referenceCell(ch, face, Fore, bold) != referenceCell(ch, other, Fore, bold));
    QCOMPARE(cellAt(c, 188), referenceCell(ch, face, Fore, bold));
}

void TestChimeiCtl::tsugiwaModesAndFonts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("tsugiMincho");
    QTest::addColumn<bool>("haMincho");
    QTest::addColumn<bool>("nameBold");
    // Font mode 0 gives both characters Gothic, 1 makes only は Mincho, 2 makes both Mincho and 3
    // leaves only は Gothic. Prefix bold and name bold are separate columns so that a mix-up of the
    // two properties fails the second row.
    QTest::newRow("small は, Gothic") << 1 << 0 << false << false << false << false;
    QTest::newRow("small は, bold") << 1 << 0 << true << false << false << false;
    QTest::newRow("bold prefix and name") << 2 << 0 << true << false << false << true;
    QTest::newRow("same size, Gothic") << 2 << 0 << false << false << false << false;
    QTest::newRow("only は Mincho") << 2 << 1 << false << false << true << false;
    QTest::newRow("both Mincho") << 2 << 2 << false << true << true << false;
    QTest::newRow("only は Gothic") << 1 << 3 << false << true << false << false;
}

void TestChimeiCtl::tsugiwaModesAndFonts()
{
    QFETCH(int, mode);
    QFETCH(int, fontMode);
    QFETCH(bool, bold);
    QFETCH(bool, tsugiMincho);
    QFETCH(bool, haMincho);
    QFETCH(bool, nameBold);
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setFontBold(nameBold);
    c.setTsugiwaMode(TsugiwaMode(mode));
    c.setTsugiwaFontMode(TsugiwaFontMode(fontMode));
    c.setTsugiwaBold(bold);
    c.SetChimei(QStringLiteral("駅"));

    auto face = [](bool mincho) { return mincho ? GlyphFace::Mincho : GlyphFace::Gothic; };
    QCOMPARE(cellAt(c, 0), referenceCell(QStringLiteral("次"), face(tsugiMincho), Tsugi, bold));
    // The small は is printed at 12 points from surface row 4, which puts it 4 × 3 = 12 strip
    // pixels lower. 次 keeps the full size in both modes.
    const QImage ha = mode == 1 ? referenceCell(QStringLiteral("は"), face(haMincho), Tsugi, bold, 12, 4)
                                : referenceCell(QStringLiteral("は"), face(haMincho), Tsugi, bold);
    QCOMPARE(cellAt(c, 54), ha);
    // The name after the prefix is printed at full size, bold by FontBold.
    QCOMPARE(cellAt(c, 242), referenceCell(QStringLiteral("駅"), GlyphFace::Gothic, Fore, nameBold));
}

void TestChimeiCtl::unlistedTsugiwaFontModeKeepsTheLastFace()
{
    // Only a saved layout can hold a prefix font mode outside the list; the
    // prefix then takes the face the work surface was left with, which is
    // the face of the last character printed.
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    controls::PropertyBag bag;
    bag.write(QStringLiteral("TsugiwaMode"), 2);
    bag.write(QStringLiteral("TsugiwaFontMode"), 7);
    bag.write(QStringLiteral("FontMode"), 1);
    // The value 7 has to come in through loadLayout(). FontMode 1 is chosen so that the name is
    // printed in Mincho, unlike the face a new surface starts with.
    c.loadLayout(bag);
    c.SetChimei(QStringLiteral("駅"));
    // 次 is printed before the name, so the first call still shows the starting face, Gothic. That
    // call ends by printing 駅 in Mincho, and the second call's prefix inherits it.
    QCOMPARE(cellAt(c, 0), referenceCell(QStringLiteral("次"), GlyphFace::Gothic, Tsugi));
    c.SetChimei(QStringLiteral("駅"));
    QCOMPARE(cellAt(c, 0), referenceCell(QStringLiteral("次"), GlyphFace::Mincho, Tsugi));
    QCOMPARE(cellAt(c, 54), referenceCell(QStringLiteral("は"), GlyphFace::Mincho, Tsugi));
}

void TestChimeiCtl::coloursTakeEffectAtTheNextName()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setTsugiwaMode(TsugiwaMode::LargeHa);
    c.SetChimei(QStringLiteral("駅"));
    const QImage before = c.stripImage();
    c.setForeColor(QColor(0xff, 0x00, 0x00));
    c.setTsugiwaColor(QColor(0x00, 0xff, 0x00));
    c.setFontMode(FontMode::Mincho);
    // Setting a colour or font mode must leave the strip already printed as it is. Only the next
    // SetChimei() picks the values up, even when the name is the same.
    QCOMPARE(c.stripImage(), before);
    c.SetChimei(QStringLiteral("駅"));
    QCOMPARE(cellAt(c, 242), referenceCell(QStringLiteral("駅"), GlyphFace::Mincho, QColor(0xff, 0x00, 0x00)));
    QCOMPARE(cellAt(c, 0), referenceCell(QStringLiteral("次"), GlyphFace::Gothic, QColor(0x00, 0xff, 0x00)));
}

void TestChimeiCtl::backColorErasesTheDots()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(Short);
    const QColor dark(0x00, 0x20, 0x40);
    // The background is the exception to that rule: it takes effect at once by refilling the
    // strip, which wipes the name. The name is not printed again until SetChimei() is called, so a
    // caller sets BackColor first.
    c.setBackColor(dark);
    QCOMPARE(c.BackColor(), dark);
    QVERIFY(allOneColour(c.stripImage(), dark.rgb()));
    QVERIFY(allOneColour(grabbed(c), dark.rgb()));
    c.SetChimei(Short);
    QVERIFY(!allOneColour(c.stripImage(), dark.rgb()));
}

void TestChimeiCtl::tsugiwaModeOutOfRangeStoresZero_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("read");
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
}

void TestChimeiCtl::tsugiwaModeOutOfRangeStoresZero()
{
    QFETCH(int, written);
    QFETCH(int, read);
    ChimeiCtl_C2 c;
    // Starting from mode 1 separates storing 0 from ignoring the call: for 3 and -1 an ignored
    // write would read back as 1.
    c.setTsugiwaMode(TsugiwaMode::SmallHa);
    c.setTsugiwaMode(TsugiwaMode(written));
    QCOMPARE(int(c.TsugiwaMode()), read);
}

void TestChimeiCtl::savedLayoutRoundTrip()
{
    ChimeiCtl_C2 fresh;
    controls::PropertyBag nothing;
    fresh.saveLayout(nothing);
    // Properties that hold their defaults are not written, so the layout of an untouched control
    // is empty. Each value set below therefore has to differ from its default, or its name would
    // be missing from the list.
    QVERIFY(nothing.isEmpty());

    ChimeiCtl_C2 c;
    c.setBackColor(QColor(0x10, 0x10, 0x10));
    c.setForeColor(QColor(0xff, 0xc0, 0x80));
    c.setSpeed(40);
    c.setScrollStartWait(0);
    c.setMode(3);
    c.setAppearance(0);
    c.setFontMode(FontMode::AlphanumericGothic);
    c.setFontBold(true);
    c.setTsugiwaMode(TsugiwaMode::SmallHa);
    c.setTsugiwaColor(QColor(0x56, 0x34, 0x12));
    c.setTsugiwaFontMode(TsugiwaFontMode::HaGothic);
    c.setTsugiwaBold(true);
    controls::PropertyBag saved;
    c.saveLayout(saved);
    const QStringList names = {"BackColor",   "ForeColor",    "Speed",           "ScrollStartWait",
                               "Mode",        "Appearance",   "FontMode",        "FontBold",
                               "TsugiwaMode", "TsugiwaColor", "TsugiwaFontMode", "TsugiwaBold"};
    QCOMPARE(saved.names(), names);
    // The layout keeps colours as Windows colour values, red in the low byte.
    QCOMPARE(saved.read(QStringLiteral("ForeColor")).toUInt(), 0x80C0FFu);
    for (const QString &name : names)
        QVERIFY2(c.isChanged(name), qPrintable(name));

    ChimeiCtl_C2 back;
    back.loadLayout(saved);
    QVERIFY(!back.isChanged(QStringLiteral("BackColor")));
    controls::PropertyBag again;
    back.saveLayout(again);
    QCOMPARE(again.names(), names);
    for (const QString &name : names)
        QCOMPARE(again.read(name), saved.read(name));
    QVERIFY(allOneColour(back.stripImage(), QColor(0x10, 0x10, 0x10).rgb()));

    // Names in any case; a missing one is its default; nothing is clamped.
    ChimeiCtl_C2 loose;
    // The 99 must not survive: loading sets properties that the bag lacks back to their defaults
    // instead of leaving the current value.
    loose.setSpeed(99);
    controls::PropertyBag odd;
    odd.write(QStringLiteral("tsugiwamode"), 5);
    odd.write(QStringLiteral("FORECOLOR"), 255);
    loose.loadLayout(odd);
    // The setter would have turned 5 into 0. Loading bypasses that check and keeps the value as
    // stored.
    QCOMPARE(loose.TsugiwaMode(), TsugiwaMode(5));
    QCOMPARE(loose.ForeColor(), QColor(0xff, 0x00, 0x00));
    QCOMPARE(loose.Speed(), ChimeiCtl_C2::DefaultSpeed);
    QCOMPARE(loose.BackColor(), ChimeiCtl_C2::DefaultBackColor);
}

void TestChimeiCtl::appearanceDrawsTheSunkenEdge()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    QCOMPARE(c.Appearance(), qint16(1));
    c.SetChimei(QStringLiteral("│││││││"));
    // Grabbed before the call to grabbed() below, which switches the edge off.
    const QImage threeD = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage flat = grabbed(c);
    // Shadow above and to the left, highlight below and to the right.
    QCOMPARE(QColor(threeD.pixel(0, 0)), QColor(128, 128, 128));
    // The edge is two pixels wide on each side, with an outer and an inner colour. That is why the
    // comparison further down starts at (2, 2) and covers 428 × 52.
    QCOMPARE(QColor(threeD.pixel(200, 0)), QColor(128, 128, 128));
    QCOMPARE(QColor(threeD.pixel(0, 30)), QColor(128, 128, 128));
    QCOMPARE(QColor(threeD.pixel(1, 30)), QColor(64, 64, 64));
    QCOMPARE(QColor(threeD.pixel(200, 1)), QColor(64, 64, 64));
    QCOMPARE(QColor(threeD.pixel(431, 30)), QColor(255, 255, 255));
    QCOMPARE(QColor(threeD.pixel(200, 55)), QColor(255, 255, 255));
    QCOMPARE(QColor(threeD.pixel(430, 30)), QColor(212, 208, 200));
    QCOMPARE(QColor(threeD.pixel(200, 54)), QColor(212, 208, 200));
    // Inside the edge the name is as the flat look shows it.
    QCOMPARE(threeD.copy(2, 2, 428, 52), flat.copy(2, 2, 428, 52));
    QVERIFY(threeD != flat);
    c.SetChimei(QString());
    QVERIFY(allOneColour(grabbed(c), Back.rgb()));
}

void TestChimeiCtl::scrollsOnlyLongNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("width");
    QTest::newRow("eight") << QStringLiteral("一二三四五六七八") << 0 << false << 432;
    QTest::newRow("nine") << QStringLiteral("一二三四五六七八九") << 0 << true << 486;
    // Widths count whole byte pairs: 17 bytes give 8 cells and fit the frame, whereas 18 bytes
    // give 9 cells, 486 pixels, and scroll. A prefix adds two cells, so seven characters are
    // already too many with it.
    QTest::newRow("eight and a single byte") << QStringLiteral("一二三四五六七八A") << 0 << false << 432;
    QTest::newRow("six with prefix") << QStringLiteral("一二三四五六") << 1 << false << 432;
    QTest::newRow("seven with prefix") << QStringLiteral("一二三四五六七") << 2 << true << 486;
}

void TestChimeiCtl::scrollsOnlyLongNames()
{
    QFETCH(QString, name);
    QFETCH(int, tsugiwaMode);
    QFETCH(bool, scrolls);
    QFETCH(int, width);
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setTsugiwaMode(TsugiwaMode(tsugiwaMode));
    c.SetChimei(name);
    QCOMPARE(c.isScrolling(), scrolls);
    QCOMPARE(c.stripWidth(), width);
    // No timer runs for a name that stands still.
    QCOMPARE(clock.pending(), scrolls);
    // Long enough to pass the default wait of 1500 ms, yet short of the end of the pass. A pass of
    // 486 + 432 = 918 pixels at the default speed takes 3672 ms, so at about 5172 ms the strip
    // would be back at 0 and the check would fail.
    clock.advance(5000);
    if (scrolls)
        QVERIFY(c.stripLeft() < 0);
    else
        QCOMPARE(c.stripLeft(), 0);
}

void TestChimeiCtl::standsStillForTheWaitThenMoves()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(1);
    c.SetChimei(Long);
    const QImage atRest = grabbed(c);
    // While the name stands still the only frame asked for is the wait's end.
    QCOMPARE(clock.dueNs(), qint64(1500) * 1000000);
    clock.advance(1499);
    QCOMPARE(c.stripLeft(), 0);
    QCOMPARE(clock.frames(), 0);
    QCOMPARE(grabbed(c), atRest);

    // Speed 1: 50 pixels a second; the last frame is at 2492 ms.
    clock.advance(1001);
    // Frames follow the wait's end every 16 ms, and 1500 + 62 × 16 = 2492. The 992 ms of movement
    // make 49.6 pixels, which round to 50.
    QCOMPARE(c.stripLeft(), -50);
    const QImage moved = grabbed(c);
    QCOMPARE(moved.copy(0, 0, 432, 55), c.stripImage().copy(50, 1, 432, 55));
}

void TestChimeiCtl::lateFramesCatchUp()
{
    ManualScrollClock smooth, busy;
    ChimeiCtl_C2 a(nullptr, &smooth), b(nullptr, &busy);
    for (ChimeiCtl_C2 *c : {&a, &b}) {
        c->setSpeed(7);
        c->setScrollStartWait(100);
        c->SetChimei(Long);
    }
    smooth.advance(100 + 16 * 40);
    // Both controls have to reach the same place from very different frame counts, which shows
    // that the position comes from elapsed time and not from the number of frames.
    QVERIFY(smooth.frames() > 40);
    // A busy machine paints every 40 ms instead of 16.
    busy.advance(100);
    for (int t = 140; t <= 740; t += 40)
        QVERIFY(frameAt(busy, t));
    // One frame ends the wait at 100 ms and sixteen follow from 140 to 740 ms.
    QCOMPARE(busy.frames(), 17);
    // 640 ms of 10,000 steps a second at 7/200 pixel a step.
    QCOMPARE(a.stripLeft(), -224);
    QCOMPARE(b.stripLeft(), a.stripLeft());
}

void TestChimeiCtl::heldWindowsDoNotJumpAhead()
{
    // A synchronous step sound holds the board's thread for two seconds.
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(7);
    c.setScrollStartWait(100);
    c.SetChimei(Long);
    clock.advance(100);
    QCOMPARE(c.stripLeft(), 0);
    QCOMPARE(clock.dueNs(), qint64(116) * 1000000);
    clock.skip(2000);
    clock.advance(0);
    // The frame due at 116 ms counts its 16 ms and 50 ms of lateness: 0.35
    // pixel a millisecond, not the 700 pixels of the whole hold.
    QCOMPARE(c.stripLeft(), -23);
    QVERIFY(frameAt(clock, 2116));
    QCOMPARE(c.stripLeft(), -29);

    // Held during the wait before a pass: the wait is not cut short by more.
    ChimeiCtl_C2 w(nullptr, &clock);
    w.setSpeed(7);
    w.setScrollStartWait(1500);
    w.SetChimei(Long);
    clock.skip(3000);
    clock.advance(0);
    // The wait was due to end 1500 ms into a hold of 3000 ms. At most 50 ms of lateness count, and
    // 50 × 0.35 = 17.5 pixels round to 18.
    QVERIFY(w.stripLeft() >= -18);
}

void TestChimeiCtl::frameShowsFarIntoALongName()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(200); // ten pixels a millisecond
    c.setScrollStartWait(0);
    c.setTsugiwaMode(TsugiwaMode::SmallHa);
    const QString name = QStringLiteral("県立総合医療センター・美術館入口前、市役所通り北三丁目停留所") + Long;
    c.SetChimei(name);
    QCOMPARE(c.stripWidth(), (2 * int(name.size()) + 4) / 2 * 54);
    // Printed so far: 次は and the name as far as twice the frame's width
    // (its pieces from x 108 on, one cell each).
    QCOMPARE(c.pieceCount(), 2 + (864 - 108) / 54);
    for (int i = 0; i < 10; ++i)
        clock.advance(16);
    const int left = c.stripLeft();
    QCOMPARE(left, -1600);
    const QImage shown = grabbed(c);
    QCOMPARE(shown.copy(0, 0, 432, 55), c.stripImage().copy(-left, 1, 432, 55));
    QCOMPARE(c.pieceCount(), int(name.size()) + 2);
    // Near the end the frame shows the strip's last columns, then the background.
    clock.advance(32);
    QCOMPARE(c.stripLeft(), -1920);
    const QImage end = grabbed(c);
    // The strip ends at 1920 + 348 = 2268, so 348 columns of the frame still show it and the
    // remaining 432 - 348 = 84 are background.
    QCOMPARE(c.stripWidth(), 1920 + 348);
    QCOMPARE(end.copy(0, 0, 348, 55), c.stripImage().copy(1920, 1, 348, 55));
    QVERIFY(allOneColour(end.copy(348, 0, 84, 56), Back.rgb()));
}

void TestChimeiCtl::longestNamePrintedAsTheScrollReachesIt()
{
    // 65,535 bytes: the double-byte codes from the first kanji on in turn,
    // then one byte; every character a glyph of its own.
    QByteArray bytes;
    // Lead bytes jump from 0x9F to 0xE0 because code page 932 has single-byte katakana in between,
    // and 0x7F is never a trail byte there.
    for (int lead = 0x88; bytes.size() < 65534; lead = lead == 0x9F ? 0xE0 : lead + 1)
        for (int trail = 0x40; trail <= 0xFC && bytes.size() < 65534; ++trail)
            if (trail != 0x7F)
                bytes += char(lead), bytes += char(trail);
    const QString name = host::fromCp932(bytes + 'A');

    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(200); // ten pixels a millisecond
    c.setScrollStartWait(0);
    c.SetChimei(name);
    // 65,535 bytes make 32,767 whole pairs. The single byte at the end adds no cell.
    QCOMPARE(c.stripWidth(), 32767 * 54);
    QVERIFY(c.pieceCount() <= 864 / 54); // the frame and one frame's width more
    // What is printed later keeps the print state of its name.
    c.setFontMode(FontMode::Mincho);
    c.setFontBold(true);
    for (int i = 0; i < 125; ++i)
        clock.advance(16);
    QCOMPARE(c.stripLeft(), -20000);
    // (Codes that have no glyph print no piece.)
    QVERIFY(c.pieceCount() <= (20000 + 432 + 864) / 54);

    ChimeiCtl_C2 whole(nullptr, &clock);
    whole.SetChimei(name);
    // The second control keeps the default font settings, so it serves as the picture the first
    // one must still match. It has not scrolled, so its strip is read at x 20000 while the first
    // control's frame has moved there.
    QCOMPARE(grabbed(c).copy(0, 0, 432, 55), whole.stripImage().copy(20000, 1, 432, 55));
}

void TestChimeiCtl::passEndsAndStartsAgainAfterTheWait()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(200); // one pixel a step
    c.setScrollStartWait(100);
    c.SetChimei(Long);
    const int w = c.stripWidth(); // 540: the pass is 540 + 432 steps
    QCOMPARE(w, 540);
    clock.advance(100);
    QVERIFY(frameAt(clock, 150));
    QCOMPARE(c.stripLeft(), -500);
    QVERIFY(frameAt(clock, 197));
    QCOMPARE(c.stripLeft(), -970);
    QVERIFY(frameAt(clock, 213));
    // The pass ended 97.2 ms after it began; the wait runs from there.
    QCOMPARE(c.stripLeft(), 0);
    QVERIFY(c.scrollState().waiting());
    QCOMPARE(clock.dueNs(), qint64(298) * 1000000);
    QCOMPARE(grabbed(c).copy(0, 0, 432, 55), c.stripImage().copy(0, 1, 432, 55));
    QVERIFY(frameAt(clock, 300));
    // Movement counts from 297.2 ms and not from the frame: 2.8 ms make 28 steps.
    QCOMPARE(c.stripLeft(), -28);
    QCOMPARE(c.scrollState().passes(), 1);
}

void TestChimeiCtl::barsActOnARunningScroll()
{
    // The control panel's speed and interval bars write Speed and
    // ScrollStartWait while a name scrolls: the speed counts from the next
    // step, the wait from the next pass.
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(200); // one pixel a step
    c.setScrollStartWait(100);
    c.SetChimei(Long); // strip 540: a pass is 972 pixels
    clock.advance(100);
    QVERIFY(frameAt(clock, 116));
    QCOMPARE(c.stripLeft(), -160);
    c.setSpeed(400);
    c.setScrollStartWait(20);
    QVERIFY(frameAt(clock, 140));
    // 24 ms at two pixels a step add 480 to the 160 already covered. The pixels gone before the
    // change keep their old speed.
    QCOMPARE(c.stripLeft(), -640);
    // 166 more steps end the pass at 156.6 ms; the new 20 ms wait follows.
    QVERIFY(frameAt(clock, 170));
    QCOMPARE(c.stripLeft(), 0);
    QVERIFY(c.scrollState().waiting());
    QCOMPARE(clock.dueNs(), qint64(177) * 1000000);
    QVERIFY(frameAt(clock, 177));
    // The wait ends at 176.6 ms, so the frame at 177 ms already has 4 steps of two pixels behind
    // it.
    QCOMPARE(c.stripLeft(), -8);
}

void TestChimeiCtl::newNameStopsTheScroll()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(Long);
    clock.advance(2000);
    QVERIFY(c.stripLeft() < 0);

    c.SetChimei(Short);
    QVERIFY(!c.isScrolling());
    QCOMPARE(c.stripLeft(), 0);
    // A pending frame left over from the long name would move the short one, so the request has to
    // be gone as well as the state.
    QVERIFY(!clock.pending());
    clock.advance(3000);
    QCOMPARE(c.stripLeft(), 0);
    QCOMPARE(grabbed(c).copy(0, 0, 432, 55), c.stripImage().copy(0, 1, 432, 55));

    // Only the latest long name moves, from 0 and after its own wait.
    c.SetChimei(Long);
    clock.advance(1000);
    c.SetChimei(QStringLiteral("県立総合医療センター前"));
    QCOMPARE(c.stripWidth(), 11 * 54);
    clock.advance(1500);
    // The wait counts from the second long name, set at 6000 ms, and ends at 7500 ms. Had the
    // first one's wait gone on, it would have ended at 6500 ms and the strip would have moved by
    // now.
    QCOMPARE(c.stripLeft(), 0);
    QVERIFY(frameAt(clock, clock.nowNs() / 1000000 + 40));
    QCOMPARE(c.stripLeft(), -10);
}

void TestChimeiCtl::emptyNameLeavesTheScrollRunning()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.SetChimei(Long);
    clock.advance(1600);
    const int left = c.stripLeft();
    QVERIFY(left < 0);
    c.SetChimei(QString());
    // Unlike a short name, an empty one only wipes the strip. The scroll keeps its position and
    // goes on over blank dots, so isScrolling() does not tell whether a name is shown.
    QVERIFY(c.isScrolling());
    QCOMPARE(c.stripLeft(), left);
    QVERIFY(allOneColour(c.stripImage(), Back.rgb()));
    QVERIFY(allOneColour(grabbed(c), Back.rgb()));
}

void TestChimeiCtl::zeroSpeedReadsOneOnceMoving()
{
    ManualScrollClock clock;
    ChimeiCtl_C2 c(nullptr, &clock);
    c.setSpeed(0);
    c.SetChimei(Long);
    clock.advance(1000);
    QCOMPARE(c.Speed(), qint16(0));
    // The marks are cleared while the name still waits, so the one found later can only come from
    // the control raising Speed to 1 by itself when movement starts at 1500 ms.
    c.clearChanged();
    clock.advance(500);
    QCOMPARE(c.Speed(), qint16(1));
    QVERIFY(c.isChanged(QStringLiteral("Speed")));
    clock.advance(1000);
    // The same 50 pixels in a second as with Speed set to 1, so the value raised is also the one
    // the scroll uses.
    QCOMPARE(c.stripLeft(), -50);
}

// The class is declared in a source file, so the moc output for Q_OBJECT has to be included after
// it. Without the include, the class's meta-object code would be missing at link time.
QTEST_MAIN(TestChimeiCtl)
#include "tst_chimeictl.moc"
