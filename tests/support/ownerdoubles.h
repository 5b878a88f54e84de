#pragma once

// The platform's doubles that the owner is handed when a test runs the whole
// program: boxes recorded, pauses instant, choosers and shell scripted, sound
// calls recorded.

#include "app/owner.h"
#include "support/choosers.h"
#include "support/messagebox.h"
#include "support/panelfixture.h"
#include "support/pause.h"
#include "support/shell.h"

#include <functional>

struct OwnerDoubles
{
    host::RecordingMessageBoxService boxes;
    host::InstantPause pause;
    host::ScriptedChooserService choosers;
    host::RecordingShellService shell;
    RecordingSound sound;

    // The owner's services: these doubles, the settings file at
    // `settingsPath` and, when given, the end of the program.
    app::Services services(const QString &settingsPath, std::function<void()> endProgram = {})
    {
        return {.boxes = &boxes,
                .pause = &pause,
                .choosers = &choosers,
                .shell = &shell,
                .sound = &sound,
                .settingsPath = settingsPath,
                .endProgram = std::move(endProgram)};
    }
};
