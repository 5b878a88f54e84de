#pragma once

#include <QColor>
#include <QImage>

namespace board {

// The built-in panel picture, shown straight from the program's own data.
// Null if the embedded picture is missing or cut short.
QImage builtinPanelPicture();

// The picture as the board shows it: drawn from the top-left corner at its own
// size, cut at the right and bottom, the rest grey.
QImage panelOnBoard(const QImage &picture, int width, int height, const QColor &margin);

} // namespace board
