#pragma once

namespace board {
class Form1;
} // namespace board

namespace panel {
class PanelOptions;
class frmCtl;
} // namespace panel

namespace app {

// The board's built-in defaults (the model module's routine): labels shown in
// their three backlight colours, the built-in panel for every state, then the
// options' apply step. It lives with the owner because it reaches the board
// window itself, which the panel sees only as its surface.
void SetDefaults(panel::PanelOptions &options, board::Form1 &board, panel::frmCtl &panel);

} // namespace app
