#include "app/simulator.h"
#include "host/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    host::FontSetUp fonts;
    QApplication app(argc, argv);
    fonts.finish();
    app::Simulator simulator;
    simulator.start();
    return app.exec();
}
