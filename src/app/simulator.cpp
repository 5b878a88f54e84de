#include "simulator.h"

#include "panel/setprop.h"
#include "sound/openjtalk.h"

#include <QLineEdit>
#include <QTimer>

namespace app {

Simulator::Simulator(sound::EngineOptions soundOptions)
    : engine(std::move(soundOptions)), player(engine), soundOut(player), options(boxes, choosers, shell),
      optionsReader(options), owner({boxes, pause, optionsReader, soundOut})
{
    options.setApplyStep([this] { panel::SetProp(optionsReader, owner.board, owner.panel); });
    // A sound named in the options (by the settings file or the user) gets
    // what it needs ready on the engine's loader, the synthesiser and its
    // soundfont for a MIDI file, once the windows have had their turn: its
    // first play then never waits for them.
    for (int i : options.txtSelectSound.indices()) {
        QLineEdit *field = options.txtSelectSound(i);
        QObject::connect(field, &QLineEdit::textChanged, field, [this, field](const QString &path) {
            if (sound::mdlSndAPI::deviceFor(path) != sound::mdlSndAPI::Device::None)
                QTimer::singleShot(0, field, [this, path] { engine.prepare(path); });
        });
    }
    owner.panel.createSpeech = [this] { return sound::OpenJTalkEngine::create(engine); };
}

} // namespace app
