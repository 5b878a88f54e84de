#pragma once

#include "board/form1.h"
#include "panel/frmctl.h"
#include "route/dataio.h"

namespace host {
class MessageBoxService;
class PauseService;
} // namespace host

namespace plugin {
class Qv4Host;
}

namespace panel {
class PanelOptions;
class SoundOut;
} // namespace panel

namespace app {

// Owns the board, the control panel and the route, hands each what it needs,
// and runs the start-up sequence in the order the board expects.
class Owner
{
public:
    struct Platform
    {
        host::MessageBoxService &boxes;
        host::PauseService &pause;
        panel::PanelOptions &options;
        panel::SoundOut &sound;
        plugin::Qv4Host *tickets = nullptr; // the ticket plug-in bridge
    };

    explicit Owner(const Platform &platform);

    // Cells cleared, defaults applied, the panel shown at the bottom-right
    // corner, the board at the top-left, clipped and painted.
    void start();

    route::DataIo data;
    board::Form1 board;
    panel::frmCtl panel;

private:
    Platform m_p;
};

} // namespace app
