#pragma once

namespace board {
class BoardSurface;
} // namespace board

namespace panel {

class PanelOptions;
class frmCtl;

// The options' apply step: pushes the display settings into the board, in the
// order the board expects them, and applies the selected backlight state.
void SetProp(const PanelOptions &options, board::BoardSurface &board, frmCtl &panel);

} // namespace panel
