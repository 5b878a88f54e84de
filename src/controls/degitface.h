#pragma once

#include "controls/modes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>

#include <memory>

class QPainter;

namespace controls {

// "K_DegitB" for FaceB, "K_DegitC" for FaceC, "K_DegitA" for any other style.
QString degitFaceName(DegitStyle degitStyle);

// A digit face laid out for drawing. The board's digit faces place their
// figures 16 units tall on a baseline at 19 inside a 24-unit text cell, the
// lowest part of the cell staying empty; the seven-segment faces installed
// here fill their whole cell with ink, so they are set at the figure height
// and put on that baseline.
struct DigitFace
{
    QFont font;
    QFontMetricsF metrics{QFont()};
    qreal cellHeight = 24; // the text cell, in the units the painter uses
    qreal baseline = 19; // from the top of the cell
    qreal advance = 0; // one digit position, from the face's "8"
    QRawFont raw; // the face as resolved, for drawing without layout

    // Laid out in a 24-unit cell; the drawing scales it to the control.
    static DigitFace forCell(DegitStyle degitStyle);
    // Laid out in pixels for a face of `pointSize` points, bold or not.
    static DigitFace forPointSize(DegitStyle degitStyle, int pointSize, bool bold);

    // The same faces, built once and shared by every control that draws in
    // them for as long as one holds it: the 24 fare cells use one face.
    // Styles that name the same face share it.
    static std::shared_ptr<const DigitFace> sharedCell(DegitStyle degitStyle);
    static std::shared_ptr<const DigitFace> sharedPointSize(DegitStyle degitStyle, int pointSize, bool bold);

    // The font a face of this style, cell height and weight is set in.
    static QFont fontFor(DegitStyle degitStyle, qreal cellHeight, bool bold);
};

// Draws `text` one character per position, position i starting at
// x0 + i * step, each character centred on its position (so a character the
// face lacks still stands over its "8"). Spaces are left undrawn: they are
// unlit positions. Characters of the face go out as one glyph run; others
// through the platform's font fallback.
void drawPositions(QPainter &p, const DigitFace &face, const QString &text, qreal x0, qreal step, qreal top);

} // namespace controls
