// Writes the board's built-in panel picture (507 × 281) as a PNG file.
//
//   makepanel panel.png
//
// The picture in this folder, which the program embeds, was made with it; run
// it again after a change to panelart.cpp.

#include "board/art/panelart.h"
#include "host/fonts.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    host::installFontSubstitutions();
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepanel OUT.png\n");
        return 2;
    }
    const QImage img = board::drawBuiltinPanel(1);
    if (!img.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "makepanel: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
