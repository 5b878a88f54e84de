/*
 * Checks the arithmetic and text rules behind a stop-name strip without painting anything. A name
 * is handled as CP932 bytes: chimeiLayout turns a byte count and a prefix flag into positions,
 * loop count and width, and chimeiPiece cuts the bytes into the pairs that go at those positions,
 * both numbering pieces from 1. The other tests cover turned vertical forms, the signed code of a
 * first character, and the typeface chosen from such a code. Each _data function fills columns
 * that its test fetches by name and type, so the two must change together.
 */
#include "controls/chimeilayout.h"
#include "host/cp932.h"

#include <QTest>

using controls::ChimeiLayout;
using controls::GlyphFace;

class TestChimeiLayout : public QObject
{
    Q_OBJECT

private slots:
    void layoutTable_data();
    void layoutTable();
    void extraPieceOfOddByteCount();
    void piecesIgnoreCharacterBoundaries();
    void horizontalForms_data();
    void horizontalForms();
    void signedCode_data();
    void signedCode();
    void faceByFontMode_data();
    void faceByFontMode();
};

void TestChimeiLayout::layoutTable_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("loops");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");

    struct Row
    {
        int x0, pitch;
    };
    // Indexed by the number of full-width characters. Up to seven are spread out; from eight on
    // the cells touch at 54 pixels, since 8 × 54 = 432.
    const Row plain[] = {{0, 0},  {188, 0}, {81, 216}, {54, 135}, {27, 108}, {27, 81},
                         {0, 75}, {0, 62},  {0, 54},   {0, 54},   {0, 54}};
    // The prefix takes the room of two cells, so a tight name starts at 2 × 54 = 108 and the pitch
    // is down to 54 at six characters already.
    const Row withPrefix[] = {{0, 0},    {242, 0},  {162, 162}, {135, 108}, {135, 71}, {108, 67},
                              {108, 54}, {108, 54}, {108, 54},  {108, 54},  {108, 54}};
    for (int n = 0; n <= 10; ++n) {
        const int L = 2 * n;
        // Loops count bytes, not characters. Nine characters are the first to scroll: 9 × 54 = 486
        // exceeds 432, while eight fit exactly.
        QTest::addRow("%d chars", n) << L << false << plain[n].x0 << plain[n].pitch << L << (n >= 8 ? n * 54 : 432)
                                     << (n >= 9);
        // The prefix adds four loops, but only beside at least one full character. Six characters
        // still fit, (6 + 2) × 54 = 432; seven give 486 and scroll.
        QTest::addRow("%d chars with prefix", n) << L << true << withPrefix[n].x0 << withPrefix[n].pitch
                                                 << (n == 0 ? 0 : L + 4) << (n >= 7 ? (n + 2) * 54 : 432) << (n >= 7);
    }
    // An odd byte count: the last byte is one more piece.
    QTest::newRow("one char and a half") << 3 << false << 188 << 0 << 3 << 432 << false;
    // One byte is no full character (1 / 2 is 0), so the prefix adds nothing, yet the byte itself
    // still counts as a loop.
    QTest::newRow("one single-byte char with prefix") << 1 << true << 0 << 0 << 1 << 432 << false;
    QTest::newRow("eight and a half chars") << 17 << false << 0 << 54 << 17 << 432 << false;
    // The half character does not widen the strip: (7 + 2) × 54 = 486, while loops are 15 + 4 =
    // 19.
    QTest::newRow("seven and a half with prefix") << 15 << true << 108 << 54 << 19 << 486 << true;
    QTest::newRow("thirty chars") << 60 << false << 0 << 54 << 60 << 1620 << true;
}

void TestChimeiLayout::layoutTable()
{
    QFETCH(int, bytes);
    QFETCH(bool, prefix);
    QFETCH(int, x0);
    QFETCH(int, pitch);
    QFETCH(int, loops);
    QFETCH(int, width);
    QFETCH(bool, scrolls);

    const ChimeiLayout l = controls::chimeiLayout(bytes, prefix);
    QCOMPARE(l.x0, x0);
    QCOMPARE(l.pitch, pitch);
    QCOMPARE(l.loops, loops);
    QCOMPARE(l.stripWidth, width);
    QCOMPARE(l.scrolls, scrolls);
}

void TestChimeiLayout::extraPieceOfOddByteCount()
{
    // One full-width character and one single-byte one: the extra piece
    // lands on top of the character; with eight and a half characters it
    // falls just past the strip's right edge.
    const ChimeiLayout one = controls::chimeiLayout(3, false);
    // With one character the pitch is 0, so pieces 1 and 2 both stand at x 188.
    QCOMPARE(one.pieceX(2), one.pieceX(1));
    const ChimeiLayout eight = controls::chimeiLayout(17, false);
    // Piece 9 stands eight pitches from the start: 0 + 8 × 54 = 432.
    QCOMPARE(eight.pieceX(9), eight.stripWidth);
}

void TestChimeiLayout::piecesIgnoreCharacterBoundaries()
{
    // ｱ is one byte, so every later pair straddles two characters.
    const QString name = QStringLiteral("ｱ次は");
    const QByteArray bytes = host::toCp932(name);
    QCOMPARE(bytes.size(), 5);
    // The bytes are B1, 8E 9F, 82 CD, and piece n starts at byte 2n − 1, which gives B1 8E, then
    // 9F 82, then CD.
    QCOMPARE(controls::chimeiPiece(bytes, 1), host::MidB_ASCII(name, 1, 2));
    QCOMPARE(controls::chimeiPiece(bytes, 1).at(0), QChar(u'ｱ'));
    // The trail byte of 次 and the lead byte of は make some other kanji.
    const QString second = controls::chimeiPiece(bytes, 2);
    QCOMPARE(second, host::fromCp932(QByteArray("\x9F\x82")));
    QCOMPARE(second.size(), 1);
    QVERIFY(second != QStringLiteral("次") && second != QStringLiteral("は"));
    // The trail byte of は alone is the half-width ﾍ.
    QCOMPARE(controls::chimeiPiece(bytes, 3), QStringLiteral("ﾍ"));
    // Loops count bytes, so running through them asks for pieces past the end of the text; those
    // must come back empty.
    QCOMPARE(controls::chimeiPiece(bytes, 4), QString());

    // Without single-byte characters the pieces are the characters.
    const QByteArray plain = host::toCp932(QStringLiteral("市役所前"));
    QCOMPARE(controls::chimeiPiece(plain, 3), QStringLiteral("所"));
}

void TestChimeiLayout::horizontalForms_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("丨") << QStringLiteral("丨") << QStringLiteral("ー");
    QTest::newRow("｜") << QStringLiteral("｜") << QStringLiteral("－");
    // Arrows turn a quarter counter-clockwise: down becomes right, up becomes left.
    QTest::newRow("↓") << QStringLiteral("↓") << QStringLiteral("→");
    QTest::newRow("↑") << QStringLiteral("↑") << QStringLiteral("←");
    // The ASCII bar is not a vertical form here, and characters that are themselves results must
    // not be turned again.
    QTest::newRow("others stay") << QStringLiteral("ー→|") << QStringLiteral("ー→|");
    QTest::newRow("every one in a text") << QStringLiteral("↑丨｜↓") << QStringLiteral("←ー－→");
}

void TestChimeiLayout::horizontalForms()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(controls::horizontalForms(in), out);
}

void TestChimeiLayout::signedCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Double-byte codes read as signed 16-bit numbers: 0x889F is 34975, and 34975 − 65536 =
    // −30561.
    QTest::newRow("亜 0x889F") << QStringLiteral("亜") << 0x889F - 65536;
    QTest::newRow("０ 0x824F") << QStringLiteral("０") << 0x824F - 65536;
    QTest::newRow("ｚ 0x829A") << QStringLiteral("ｚ") << 0x829A - 65536;
    QTest::newRow("ぁ 0x829F") << QStringLiteral("ぁ") << 0x829F - 65536;
    QTest::newRow("first character counts") << QStringLiteral("Aあ") << 65;
    // A single byte is not sign-extended: 0xB1 stays 177 although its top bit is set.
    QTest::newRow("half-width kana") << QStringLiteral("ｱ") << 0xB1;
    QTest::newRow("empty") << QString() << 0;
}

void TestChimeiLayout::signedCode()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(controls::cp932SignedCode(text), code);
}

void TestChimeiLayout::faceByFontMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("mincho");

    // Signed values keep the order of double-byte codes among themselves, but single-byte codes
    // are positive and sort above them all.
    const int k889E = 0x889E - 65536, k889F = 0x889F - 65536;
    const int k824E = 0x824E - 65536, k824F = 0x824F - 65536;
    const int k829A = 0x829A - 65536, k829B = 0x829B - 65536;
    QTest::newRow("0 kanji") << 0 << k889F << false;
    QTest::newRow("1 ASCII") << 1 << 65 << true;
    QTest::newRow("2 below kanji") << 2 << k889E << true;
    QTest::newRow("2 first kanji") << 2 << k889F << false;
    // 65 is greater than −30561, so a letter lands on the kanji side of the boundary and gets
    // Gothic.
    QTest::newRow("2 single-byte") << 2 << 65 << false;
    QTest::newRow("3 below kanji") << 3 << k889E << false;
    QTest::newRow("3 first kanji") << 3 << k889F << true;
    QTest::newRow("4 below digits") << 4 << k824E << true;
    QTest::newRow("4 digit zero") << 4 << k824F << false;
    // Mode 4 keeps Gothic for 0x824F to 0x829A, both ends included; the rows one code below and
    // above pin the edges.
    QTest::newRow("4 small z") << 4 << k829A << false;
    QTest::newRow("4 above letters") << 4 << k829B << true;
    QTest::newRow("4 ASCII") << 4 << 65 << true;
    QTest::newRow("5 is Gothic") << 5 << k889F << false;
    QTest::newRow("-1 is Gothic") << -1 << 65 << false;
}

void TestChimeiLayout::faceByFontMode()
{
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(bool, mincho);
    QCOMPARE(controls::chimeiFace(controls::FontMode(mode), code) == GlyphFace::Mincho, mincho);
}

// Starts only a QCoreApplication, so a test that needs a widget or pixmap cannot be added here
// without changing this macro.
QTEST_GUILESS_MAIN(TestChimeiLayout)
#include "tst_chimeilayout.moc"
