#pragma once

// The platform's doubles that the owner is handed when a test runs the whole
// program: boxes recorded, pauses instant, choosers and shell scripted, sound
// calls recorded.

#include "app/owner.h"
#include "settings/frmoption.h"
#include "support/choosers.h"
#include "support/control.h"
#include "support/messagebox.h"
#include "support/panelfixture.h"
#include "support/pause.h"
#include "support/shell.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// The owner with these doubles and its settings file in a folder of its own,
// not yet started.
struct OwnerRig : OwnerDoubles
{
    QTemporaryDir dir;
    app::Owner owner{services(dir.filePath(QStringLiteral("274.in4")))};
    settings::frmOption &dialog = owner.options;
};

namespace support {

// "設定..." on the panel, then, once the dialog shows, `edit` and "OK".
inline void optionsOk(app::Owner &owner, const std::function<void()> &edit = {})
{
    QTimer::singleShot(0, &owner.options, [&owner, edit] {
        if (edit)
            edit();
        QTest::mouseClick(control<QPushButton>(owner.options, "Command4"), Qt::LeftButton);
    });
    QTest::mouseClick(control<QPushButton>(owner.panel, "Command4"), Qt::LeftButton);
}

} // namespace support
