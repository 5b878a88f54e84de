/*
 * Turns the picture into 8-bit grey, has zbar scan it and returns type and data of each symbol
 * found, or an empty list when built without zbar.
 */
#include "barcodes.h"

#ifdef FAREBOARD_HAVE_ZBAR
#include <zbar.h>
#endif

namespace support {

QStringList readBarcodes(const QImage &picture)
{
    QStringList found;
#ifdef FAREBOARD_HAVE_ZBAR
    using namespace zbar;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray y800;
    // QImage pads its rows to multiples of 4 bytes, zbar expects them packed: at width 10 a row
    // takes 12 bytes, of which 10 are copied.
    for (int y = 0; y < grey.height(); ++y)
        y800.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
    // With no cleanup handler zbar neither copies nor frees the bytes, so y800 has to outlive the
    // image.
    zbar_image_set_data(image, y800.constData(), unsigned(y800.size()), nullptr);
    if (zbar_scan_image(scanner, image) > 0)
        for (const zbar_symbol_t *s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            found << QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s))) + u':'
                    + QString::fromUtf8(zbar_symbol_get_data(s));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
#else
    Q_UNUSED(picture);
#endif
    return found;
}

} // namespace support
