// The simulator as the executable starts it, with one long stop name put on
// the strip once both windows are shown, so that it scrolls for as long as
// the program runs. Started by bench_idle as the reference beside the idle
// executable.

#include "app/owner.h"
#include "board/form1.h"
#include "controls/chimeictl.h"
#include "host/fonts.h"
#include "host/qttexts.h"
#include "support/control.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

using support::control;

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication qapp(argc, argv);
    host::installJapaneseQtTexts(qapp);
    host::setUpFonts();
    app::Services services;
    QTemporaryDir noSettings; // the executable beside it starts without one too
    services.settingsPath = noSettings.filePath(QStringLiteral("idle.in4"));
    app::Owner sim(std::move(services));
    sim.start();
    QTimer::singleShot(0, [&sim] {
        control<controls::ChimeiCtl_C2>(sim.board, "ChimeiCtl")
            ->SetChimei(QStringLiteral("市役所前・中央図書館・市民病院・総合運動公園入口"));
    });
    return qapp.exec();
}
