#include "setprop.h"

#include "board/form1.h"
#include "panel/frmctl.h"
#include "panel/paneloptions.h"

namespace panel {

void SetProp(const PanelOptions &options, board::BoardSurface &board, frmCtl &panel)
{
    board.setLabelsVisible(options.labelsShown());
    board.SeirikenNumSet(options.numberingMode(), options.zeroPad());
    const Backlight k = panel.backlight();
    board.setLabelColor(options.labelColor(k));
    // Cells, clock and the stop-name strip's colours, fonts and 次は settings.
    board.applyLook(options.look());
    panel.Option4_Click(k);
}

} // namespace panel

namespace panel {

void SetDefaults(PanelOptions &options, board::Form1 &board, frmCtl &panel)
{
    options.setLabelsShown(true);
    options.setLabelColor(Backlight::Off, QColor(0x00, 0x80, 0x00));
    options.setLabelColor(Backlight::On1, QColor(0x00, 0xC0, 0x00));
    options.setLabelColor(Backlight::On2, QColor(0x00, 0xC0, 0x00));
    // This model has one built-in picture for every backlight state.
    const QImage builtin = board.builtinPanel(0);
    board.setPanelPicture(builtin);
    board.setBuiltinPanel(1, builtin);
    board.setBuiltinPanel(2, builtin);
    SetProp(options, board, panel);
}

} // namespace panel
