#pragma once

#include <QImage>
#include <QStringList>

namespace support {

// Every bar code zbar finds in the picture, as "TYPE:data" ("Codabar:A001001B");
// none without libzbar (FAREBOARD_HAVE_ZBAR is defined where it is linked).
QStringList readBarcodes(const QImage &picture);

} // namespace support
