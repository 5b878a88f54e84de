/*
 * Puts the label settings and the panel pictures to fixed values. SetProp() comes last, so that it
 * works from the options and the board as they are set here.
 */
#include "setdefaults.h"

#include "board/form1.h"
#include "panel/frmctl.h"
#include "panel/paneloptions.h"
#include "panel/setprop.h"

namespace app {

void SetDefaults(panel::PanelOptions &options, board::Form1 &board, panel::frmCtl &panel)
{
    options.setLabelsShown(true);
    options.setLabelColor(panel::Backlight::Off, QColor(0x00, 0x80, 0x00));
    options.setLabelColor(panel::Backlight::On1, QColor(0x00, 0xC0, 0x00));
    options.setLabelColor(panel::Backlight::On2, QColor(0x00, 0xC0, 0x00));
    // This model has one built-in picture for every backlight state.
    const QImage builtin = board.builtinPanel(0);
    board.setPanelPicture(builtin);
    board.setBuiltinPanel(1, builtin);
    board.setBuiltinPanel(2, builtin);
    panel::SetProp(options, board, panel);
}

} // namespace app
