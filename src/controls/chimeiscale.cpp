/*
 * Draws a character's dots at a fractional scale by rounding both edges of each dot separately,
 * then clipping them to the image. Neighbouring dots may therefore differ by a pixel in width, but
 * their edges never drift from the scaled grid.
 */
#include "chimeiscale.h"

#include <cmath>

namespace controls {

int scaledEdge(int x, qreal scale)
{
    return scale == 1 ? x : int(std::lround(x * scale));
}

void paintScaledDots(const GlyphDots &dots, QImage &image, int x, int y, qreal scale, int firstColumn, QRgb color,
                     int rightEdge)
{
    constexpr int pitch = GlyphSurface::DotPitch;
    const int w = qMin(image.width(), rightEdge);
    const int h = image.height();
    for (int j = 0; j < GlyphSurface::Size; ++j) {
        const quint32 row = dots[size_t(j)];
        if (row == 0)
            continue;
        const int top = qMax(scaledEdge(y + pitch * j, scale), 0);
        const int bottom = qMin(scaledEdge(y + pitch * j + 2, scale), h);
        if (top >= bottom)
            continue;
        for (int i = 0; i < GlyphSurface::Size; ++i) {
            if (!(row & (1u << i)))
                continue;
            // The column offset comes off after rounding, so a dot keeps its device pixels
            // wherever the view begins. At scale 1.5 a dot at x 3 covers columns 5 to 7.
            const int left = qMax(scaledEdge(x + pitch * i, scale) - firstColumn, 0);
            const int right = qMin(scaledEdge(x + pitch * i + 2, scale) - firstColumn, w);
            for (int yy = top; yy < bottom; ++yy) {
                QRgb *dst = reinterpret_cast<QRgb *>(image.scanLine(yy));
                for (int xx = left; xx < right; ++xx)
                    dst[xx] = color;
            }
        }
    }
}

} // namespace controls
