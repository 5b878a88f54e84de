#include "app/simulator.h"
#include "host/fonts.h"
#include "host/qttexts.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication app(argc, argv);
    host::installJapaneseQtTexts(app);
    QCoreApplication::setApplicationVersion(QStringLiteral(FAREBOARD_VERSION));
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(QStringLiteral("バスの運賃表示器のシミュレーター"));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
    commandLine.process(app);

    host::setUpFonts();
    app::Simulator simulator;
    simulator.start();
    return app.exec();
}
