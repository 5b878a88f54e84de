#pragma once

#include "controls/chimeiglyph.h"

#include <QImage>

namespace controls {

// The strip drawn at the board's scale: a dot at x, y of the strip (in its
// 3-pixel pitch) covers the device pixels from round(x × scale) up to, not
// including, round((x + 2) × scale), so that every dot lies on whole device
// pixels and the pitch stays as even as the scale allows. At scale 1 these
// are the 2 × 2 dots of paintDots.
int scaledEdge(int x, qreal scale);

// The dots of one character whose top-left dot is at x, y of the strip, on
// `image` whose first column is strip column `firstColumn` in device
// pixels; dots at or beyond device column `rightEdge` of the image are dropped.
void paintScaledDots(const GlyphDots &dots, QImage &image, int x, int y, qreal scale, int firstColumn, QRgb color,
                     int rightEdge);

} // namespace controls
