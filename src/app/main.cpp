#include "app/simulator.h"
#include "host/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication app(argc, argv);
    host::setUpFonts();
    app::Simulator simulator;
    simulator.start();
    return app.exec();
}
