#include "app/owner.h"
#include "host/fonts.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    host::loadFontConfiguration();
    QApplication app(argc, argv);
    host::setUpFonts();
    app::Owner owner;
    owner.start();
    return app.exec();
}
