#include "simulator.h"

#include "panel/setprop.h"

namespace app {

Simulator::Simulator(panel::SoundOut &sound)
    : options(boxes, choosers, shell), optionsReader(options), owner({boxes, pause, optionsReader, sound})
{
    options.setApplyStep([this] { panel::SetProp(optionsReader, owner.board, owner.panel); });
}

} // namespace app
