#include "app/commandline.h"
#include "app/owner.h"
#include "host/fonts.h"
#include "host/qttexts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    app::answerHelpOrVersion(argc, argv);
    host::loadFontConfiguration();
    QApplication app(argc, argv);
    host::installJapaneseQtTexts(app);
    const app::CommandLine line = app::checkCommandLine(app);
    host::setUpFonts();
    app::Owner owner({.busInstance = line.instance});
    owner.start();
    return app.exec();
}
