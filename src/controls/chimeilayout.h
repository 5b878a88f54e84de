#pragma once

#include "controls/modes.h"

#include <QByteArray>
#include <QString>

namespace controls {

// Geometry of the stop-name strip: an 18 × 18 dot cell, dots 3 pixels apart,
// eight cells across the visible frame.
inline constexpr int ChimeiCellWidth = 54;
inline constexpr int ChimeiFrameWidth = 432;
inline constexpr int ChimeiFrameHeight = 58;
inline constexpr int ChimeiStripHeight = 56;

// Where the pieces of one stop name go on the strip.
struct ChimeiLayout
{
    int x0 = 0; // left edge of the first piece
    int pitch = 0; // pixels from one piece to the next
    int loops = 0; // pieces drawn (those past the name's end draw nothing)
    int stripWidth = ChimeiFrameWidth;
    bool scrolls = false; // more than eight cells, the two 次は cells counted

    int pieceX(int i) const { return x0 + pitch * (i - 1); } // i from 1
    bool operator==(const ChimeiLayout &) const = default;
};

// The layout for a name of `byteCount` code page 932 bytes, with or without
// the 次は prefix. Short names are spread over the frame; with the prefix the
// name starts after the two prefix cells.
ChimeiLayout chimeiLayout(int byteCount, bool prefix);

// Piece i (from 1) of a name already in code page 932: bytes 2i − 1 and 2i,
// cut without regard to character boundaries, so a single-byte character
// shifts the pairing of everything after it. Empty past the end.
QString chimeiPiece(const QByteArray &cp932Name, int i);

// The characters of vertical writing that the strip shows in their
// horizontal forms (丨→ー, ｜→－, ↓→→, ↑→←).
QString horizontalForms(QString text);

// The code page 932 code of the first character of `text` read as a signed
// 16-bit number: double-byte codes are negative, single-byte ones 0 to 255.
// 0 for an empty text.
int cp932SignedCode(const QString &text);

enum class GlyphFace { Gothic, Mincho };

// The face for a name's character by the FontMode list: Gothic, Mincho,
// kanji Gothic and the rest Mincho, the reverse, or full-width digits and
// Latin letters Gothic and the rest Mincho. `code` as cp932SignedCode gives.
GlyphFace chimeiFace(FontMode fontMode, int code);

} // namespace controls
