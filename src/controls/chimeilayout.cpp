/*
 * Turns a stop name's byte count into strip positions, cuts the name into two-byte pieces and
 * picks a face for each piece. Spacing depends only on the length and the prefix, so it is known
 * before any character is printed. A piece's signed code page 932 code then decides between Gothic
 * and Mincho. Nothing here keeps state between calls.
 */
#include "chimeilayout.h"

#include "host/cp932.h"

namespace controls {
namespace {

struct Row
{
    int x0, pitch;
};

// Start and pitch by the number of full-width characters, 0 to 7; eight and
// more go edge to edge.
constexpr Row plainRows[] = {{0, 0}, {188, 0}, {81, 216}, {54, 135}, {27, 108}, {27, 81}, {0, 75}, {0, 62}};
constexpr Row prefixRows[] = {{0, 0}, {242, 0}, {162, 162}, {135, 108}, {135, 71}, {108, 67}, {108, 54}, {108, 54}};

// First code of the kanji rows; below it lie symbols, kana, Greek and rules.
constexpr int FirstKanji = -30561; // 0x889F
constexpr int FullWidthDigitZero = -32177; // 0x824F
constexpr int FullWidthSmallZ = -32102; // 0x829A

} // namespace

ChimeiLayout chimeiLayout(int byteCount, bool prefix)
{
    ChimeiLayout l;
    const int L = byteCount < 0 ? 0 : byteCount;
    const int N = L / 2;
    const Row r = N < 8 ? (prefix ? prefixRows : plainRows)[N] : Row{prefix ? 108 : 0, ChimeiCellWidth};
    l.x0 = r.x0;
    l.pitch = r.pitch;
    l.loops = (prefix && N >= 1) ? L + 4 : L;
    // With the prefix, 14 bytes give 18 / 2 = 9 cells, so the strip is 486 pixels wide and
    // scrolls; 12 bytes give 8 cells and stay within the default 432.
    if (prefix && N >= 7)
        l.stripWidth = ((L + 4) / 2) * ChimeiCellWidth;
    else if (!prefix && N >= 8)
        l.stripWidth = N * ChimeiCellWidth;
    l.scrolls = l.loops / 2 >= 9;
    return l;
}

QString chimeiPiece(const QByteArray &cp932Name, int i)
{
    return host::fromCp932(host::midB(cp932Name, 2 * i - 1, 2));
}

QString horizontalForms(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case u'丨':
            c = u'ー';
            break;
        case u'｜':
            c = u'－';
            break;
        case u'↓':
            c = u'→';
            break;
        case u'↑':
            c = u'←';
            break;
        default:
            break;
        }
    }
    return text;
}

int cp932SignedCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A surrogate pair must be converted whole, as half of one is no character.
    const int len = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QByteArray b = host::toCp932(text.left(len));
    if (b.isEmpty())
        return 0;
    const int lead = quint8(b.at(0));
    if (b.size() < 2)
        return lead;
    // 0x889F is 34975, and less 65536 gives -30561, the value of FirstKanji.
    return lead * 256 + quint8(b.at(1)) - 65536;
}

GlyphFace chimeiFace(FontMode fontMode, int code)
{
    switch (fontMode) {
    case FontMode::Mincho:
        return GlyphFace::Mincho;
    case FontMode::KanjiGothic:
        // Single-byte codes, 0 to 255, lie above the negative FirstKanji and so take the same face
        // as kanji.
        return code < FirstKanji ? GlyphFace::Mincho : GlyphFace::Gothic;
    case FontMode::KanjiMincho:
        return code < FirstKanji ? GlyphFace::Gothic : GlyphFace::Mincho;
    case FontMode::AlphanumericGothic:
        return (code >= FullWidthDigitZero && code <= FullWidthSmallZ) ? GlyphFace::Gothic : GlyphFace::Mincho;
    default:
        return GlyphFace::Gothic;
    }
}

} // namespace controls
