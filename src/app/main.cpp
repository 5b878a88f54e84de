/*
 * Runs the start-up in order: help and version first, the font configuration before the
 * application object, then either the fare editor alone or the whole simulator under one Owner.
 */
#include "app/commandline.h"
#include "app/owner.h"
#include "app/termsignals.h"
#include "editor/fareeditor.h"
#include "host/fonts.h"
#include "host/messagebox.h"
#include "host/qttexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::answerHelpOrVersion(argc, argv);
    host::loadFontConfiguration();
    QApplication app(argc, argv);
    host::installJapaneseQtTexts(app);
    const app::CommandLine asked = app::checkCommandLine(app);
    host::setUpFonts();
    if (!asked.editPath.isEmpty()) {
        // The editor alone: the board, the panel and the settings file stay untouched.
        host::QtMessageBoxService boxes;
        editor::FareEditor window(boxes);
        if (!window.openFile(asked.editPath))
            return 1;
        window.show();
        window.activateWindow();
        return app.exec();
    }
    // busInstance is filled even when no name was given, so the board still goes on the bus, under
    // its plain name.
    app::Owner owner({.busInstance = asked.instance});
    owner.askBoardView(asked.boardScale, asked.boardScreen);
    app::exitOnTerminationSignals(&app, [&owner] { owner.exit(); });
    owner.start();
    return app.exec();
}
