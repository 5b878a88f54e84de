/*
 * Connects the program's parts. Members are built in the header's order, so what owner is given
 * exists before it; both callbacks capture this and need the object to stay in place.
 */
#include "simulator.h"

#include "panel/setprop.h"
#include "sound/openjtalk.h"

namespace app {

Simulator::Simulator(sound::EngineOptions soundOptions)
    : engine(std::move(soundOptions)), player(engine), soundOut(player), options(boxes, choosers, shell),
      optionsReader(options), owner({boxes, pause, optionsReader, soundOut})
{
    options.setApplyStep([this] { panel::SetProp(optionsReader, owner.board, owner.panel); });
    owner.panel.createSpeech = [this] { return sound::OpenJTalkEngine::create(engine); };
}

} // namespace app
