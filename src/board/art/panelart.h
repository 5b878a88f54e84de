#pragma once

#include <QImage>

namespace board {

constexpr int PanelWidth = 507;
constexpr int PanelHeight = 281;

// Draws the built-in panel picture, the face that the fare cells, the 整理券
// labels and the stop-name strip are placed on, at a screen's device pixel
// ratio: at 2 it has twice the pixels each way, so its small print stays as
// sharp as the labels drawn over it. The faces must be installed
// (host::installFontSubstitutions).
QImage DrawBuiltinPanel(qreal devicePixelRatio = 1);

} // namespace board
