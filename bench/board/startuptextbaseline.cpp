// A reference next to the baseline, not the target's measure: the same two
// plain windows, each with one line of Japanese text, so that the share of the
// font set-up (the font database, the first faces and their fallbacks), which
// any program showing text pays and the plain baseline never does, can be
// read off.

#include "paintwatch.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    QLabel one(QStringLiteral("次は　中央通り　整理券 1 2 3")), two(QStringLiteral("系統設定　リセット"));
    one.setFixedSize(507, 281);
    two.setFixedSize(353, 173);
    PaintWatch watch({&one, &two});
    two.show();
    one.show();
    return qapp.exec();
}
