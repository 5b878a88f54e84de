#include "setprop.h"

#include "boardsurface/boardsurface.h"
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
