#pragma once

namespace board {
class BoardSurface;
class Form1;
} // namespace board

namespace panel {

class PanelOptions;
class frmCtl;

// The options' apply step: pushes the display settings into the board, in the
// order the board expects them, and applies the selected backlight state.
void SetProp(const PanelOptions &options, board::BoardSurface &board, frmCtl &panel);

// The board's built-in defaults: labels shown in their three backlight
// colours, the built-in panel for every state, then the apply step.
void SetDefaults(PanelOptions &options, board::Form1 &board, frmCtl &panel);

} // namespace panel
