// Turns the built-in panel picture into the form the board embeds: a header
// of width and height (two little-endian 32-bit words) followed by the rows
// as 32-bit RGB pixels, ready to be shown without decoding at start-up.
//
//   rawpanel panel.png panel.rgb32

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rawpanel picture output\n");
        return 2;
    }
    const QImage picture = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "rawpanel: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "rawpanel: cannot write %s\n", argv[2]);
        return 1;
    }
    const quint32 header[2] = {qToLittleEndian(quint32(picture.width())), qToLittleEndian(quint32(picture.height()))};
    bool ok = out.write(reinterpret_cast<const char *>(header), sizeof header) == qint64(sizeof header);
    for (int y = 0; ok && y < picture.height(); ++y)
        ok = out.write(reinterpret_cast<const char *>(picture.constScanLine(y)), picture.width() * 4)
            == qint64(picture.width()) * 4;
    if (!ok || !out.flush()) {
        std::fprintf(stderr, "rawpanel: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
