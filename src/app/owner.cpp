#include "owner.h"

#include "board/mdl274_000.h"
#include "panel/setprop.h"

#include <QGuiApplication>
#include <QScreen>

namespace app {

Owner::Owner(const Platform &platform)
    : data(platform.boxes), board(platform.boxes),
      panel(panel::frmCtl::Services{data, board, platform.options, platform.sound, platform.boxes, platform.pause}),
      m_p(platform)
{
    board.setPanelWindow(&panel);
}

void Owner::start()
{
    board::ResetAllCells(board);
    panel.Load();
    panel::SetDefaults(m_p.options, board, panel);

    panel.show();
    panel.raise();
    board.move(0, 0);
    const QRect screen = (board.screen() ? board.screen() : QGuiApplication::primaryScreen())->geometry();
    const QSize frame = panel.frameGeometry().size();
    panel.move(screen.left() + screen.width() - frame.width(), screen.top() + screen.height() - frame.height());

    board.applyShape();
    board.show();
    board.update();
}

} // namespace app
