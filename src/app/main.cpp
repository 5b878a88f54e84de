#include "app/commandline.h"
#include "app/owner.h"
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
    const app::CommandLine line = app::checkCommandLine(app);
    host::setUpFonts();
    if (!line.editPath.isEmpty()) {
        // The editor alone: the board, the panel and the settings file stay untouched.
        host::QtMessageBoxService boxes;
        editor::FareEditor window(boxes);
        if (!window.openFile(line.editPath))
            return 1;
        window.show();
        window.activateWindow();
        return app.exec();
    }
    app::Owner owner;
    owner.start();
    return app.exec();
}
