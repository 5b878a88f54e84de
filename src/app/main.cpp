#include "app/commandline.h"
#include "app/owner.h"
#include "app/termsignals.h"
#include "host/fonts.h"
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
    app::Owner owner({.busInstance = asked.instance});
    owner.askBoardView(asked.boardScale, asked.boardScreen);
    app::exitOnTerminationSignals(&app, [&owner] { owner.exit(); });
    owner.start();
    return app.exec();
}
