#pragma once

#include "app/optionsadapter.h"
#include "app/owner.h"
#include "app/soundadapter.h"
#include "host/choosers.h"
#include "host/messagebox.h"
#include "host/pause.h"
#include "host/shell.h"
#include "plugin/qv4host.h"
#include "settings/frmoption.h"
#include "sound/engine.h"
#include "sound/mdlsndapi.h"

namespace app {

// The whole simulator as the executable runs it: the real message boxes,
// choosers and waits, the sound player with its channels, the options dialog
// (created hidden, living to the end) and the owner of the board and the
// control panel.
class Simulator
{
public:
    explicit Simulator(sound::EngineOptions soundOptions = {});

    void start() { owner.start(); }

    host::QtMessageBoxService boxes;
    host::EventLoopPause pause;
    host::QtChooserService choosers;
    host::DesktopShellService shell;
    plugin::Qv4Host tickets;
    sound::Engine engine;
    sound::mdlSndAPI player;
    SoundAdapter soundOut;
    settings::frmOption options;
    OptionsAdapter optionsReader;
    Owner owner;
};

} // namespace app
