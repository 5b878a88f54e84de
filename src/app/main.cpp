#include "host/fonts.h"
#include "host/messagebox.h"
#include "route/dataio.h"
#include "routeviewer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    host::installFontSubstitutions();

    host::QtMessageBoxService boxes;
    route::DataIo data(boxes);
    RouteViewer viewer(data);
    viewer.show();
    viewer.loadRoute();
    return app.exec();
}
