#pragma once

// Reads a drawn digit cell back from its pixels: samples the seven segments
// of each position and decodes them, "·" for a position showing only the
// unlit "8". Geometry of the faces used here (the DSEG7 stand-in for
// "K_DegitA"): the "8" covers the middle 76 % of its position's width, and
// its segments are about a fifth of that wide.

#include <QColor>
#include <QImage>
#include <QString>

#include <cmath>

namespace segments {

struct Layout
{
    double x0; // left edge of position 0, in pixels
    double step; // width of one position
    double top; // top of the figures
    double height; // height of the figures
    int positions;
};

inline int distance(QRgb a, const QColor &b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// 'L' lit, 'u' unlit, '?' neither (background or a blend), sampled at the
// pixel nearest the point and its four neighbours, the closest colour winning.
inline char sample(const QImage &img, double x, double y, const QColor &lit, const QColor &unlit)
{
    int bestLit = 1000, bestUnlit = 1000;
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    const int d[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto &o : d) {
        const int px = cx + o[0], py = cy + o[1];
        if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
            continue;
        const QRgb c = img.pixel(px, py);
        bestLit = std::min(bestLit, distance(c, lit));
        bestUnlit = std::min(bestUnlit, distance(c, unlit));
    }
    if (bestLit <= 24)
        return 'L';
    if (bestUnlit <= 24)
        return 'u';
    return '?';
}

inline QString read(const QImage &img, const Layout &l, const QColor &lit, const QColor &unlit)
{
    // Segment centres a b c d e f g as fractions of the figure's ink box.
    static const double seg[7][2] = {{0.5, 0.06}, {0.9, 0.27}, {0.9, 0.73}, {0.5, 0.94},
                                     {0.1, 0.73}, {0.1, 0.27}, {0.5, 0.5}};
    struct Glyph
    {
        const char *segments;
        QChar c;
    };
    static const Glyph glyphs[] = {
        {"LLLLLLu", u'0'}, {"uLLuuuu", u'1'}, {"LLuLLuL", u'2'}, {"LLLLuuL", u'3'}, {"uLLuuLL", u'4'},
        {"LuLLuLL", u'5'}, {"LuLLLLL", u'6'}, {"LLLuuuu", u'7'}, {"LLLuuLu", u'7'}, {"LLLLLLL", u'8'},
        {"LLLLuLL", u'9'}, {"uuuuuuL", u'-'}, {"uuuuuuu", u'·'},
    };
    QString out;
    for (int i = 0; i < l.positions; ++i) {
        const double left = l.x0 + i * l.step + 0.12 * l.step;
        const double width = 0.76 * l.step;
        QByteArray pattern;
        for (const auto &s : seg)
            pattern += sample(img, left + s[0] * width, l.top + s[1] * l.height, lit, unlit);
        QChar c = u'?';
        for (const Glyph &g : glyphs)
            if (pattern == g.segments)
                c = g.c;
        out += c;
    }
    return out;
}

// Columns that hold at least one pixel of `colour`: [first, last], or (-1, -1).
inline std::pair<int, int> columnsOf(const QImage &img, const QColor &colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (distance(img.pixel(x, y), colour) <= 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace segments
