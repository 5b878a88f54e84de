// The baseline: a minimal Qt program that opens two windows of the board's
// and the control panel's sizes and reports when both have painted.

#include "paintwatch.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    QWidget one, two;
    one.setFixedSize(507, 281);
    two.setFixedSize(353, 173);
    // Where the simulator puts its windows, apart.
    one.move(0, 0);
    two.move(900, 800);
    PaintWatch watch({&one, &two});
    two.show();
    one.show();
    return qapp.exec();
}
