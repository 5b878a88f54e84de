#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace board {

constexpr int PanelWidth = 507;
constexpr int PanelHeight = 281;

// Draws the built-in panel picture, the face that the fare cells, the 整理券
// labels and the stop-name strip are placed on, at a screen's device pixel
// ratio: at 2 it has twice the pixels each way, so its small print stays as
// sharp as the labels drawn over it. The faces must be installed
// (host::installFontSubstitutions).
QImage drawBuiltinPanel(qreal devicePixelRatio = 1);

// Text in the painter's font and pen, aligned in `r` by `flags`. The font
// system thickens a bold face that has no bold design of its own only while
// its glyphs stay small; drawn larger (the board at a scale), such text is
// drawn from its outline and thickened alike, so that it stays as bold.
void drawBoardText(QPainter &p, const QRectF &r, int flags, const QString &text);

} // namespace board
