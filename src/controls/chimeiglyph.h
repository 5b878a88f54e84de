#pragma once

#include "controls/chimeilayout.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <array>

namespace controls {

// The pure black pixels of one printed character: bit i of row j is pixel
// (i, j) of the work surface, each one dot of the strip.
using GlyphDots = std::array<quint32, 18>;

// One 2 × 2 dot on `image` for each set bit (i, j), its top-left at
// x + 3i, y + 3j; dots that fall off the image, or at or beyond column
// `rightEdge` when one is given, are dropped.
void paintDots(const GlyphDots &dots, QImage &image, int x, int y, QRgb color, int rightEdge = -1);

// The tiny off-screen surface on which one character is printed with an
// ordinary Japanese face before it is read back as dots. It keeps its face,
// size, bold flag and print row between characters, as the strip's drawing
// steps rely on.
class GlyphSurface
{
public:
    static constexpr int Size = 18;
    // Positions 0 … 18 are read in each direction; 18 lies off the surface.
    static constexpr int Grid = 19;
    static constexpr int DotPitch = 3;

    GlyphSurface();

    // White again, print row back at 0.
    void clear();

    void setFace(GlyphFace face);
    GlyphFace face() const { return m_face; }
    // 14 or 12 point on the board's 96 dpi screen (19 or 16 pixels).
    void setPointSize(int points);
    int pointSize() const { return m_points; }
    void setBold(bool bold);
    bool bold() const { return m_bold; }
    void setPrintY(int y) { m_printY = y; }
    int printY() const { return m_printY; }

    // Prints in black with the top of the em box at the print row.
    void print(const QString &text);

    const QImage &image() const { return m_image; }
    GlyphDots dots() const;

    // One 2 × 2 dot on `strip`, its top-left at x + 3i, y + 3j, for each pure
    // black pixel (i, j) of the surface; grey pixels give none. Dots that
    // fall off the strip are dropped.
    void sample(QImage &strip, int x, int y, QRgb color) const;

private:
    void updateFont();

    QImage m_image;
    QFont m_font;
    GlyphFace m_face = GlyphFace::Gothic;
    int m_points = 14;
    bool m_bold = false;
    int m_printY = 0;
    int m_baseline = 0; // em-box ascent in pixels of the current font
};

// The face names the board asks for; the application maps them to the
// installed Gothic and Mincho faces.
QString glyphFaceName(GlyphFace face);

} // namespace controls
