#pragma once

#include "plgformat.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace plugin {

// A bar code as its dark modules, in module units, without quiet zones.
struct BarcodeShape
{
    Symbology symbology = Symbology::Qr;
    int modulesWide = 0, modulesHigh = 0; // modulesHigh 1 for a one-row code
    QList<QRectF> bars; // in modules; one-row codes span y 0…1
    // The quiet zone each side, in modules, that readers need.
    int quiet() const { return symbology == Symbology::Qr ? 4 : 10; }
    int totalWide() const { return modulesWide + 2 * quiet(); }
    int totalHigh() const { return symbology == Symbology::Qr ? modulesHigh + 2 * quiet() : 1; }
};

// Encodes the data (UTF-8 for QR) with libzint. Empty, with the library's
// reason in `error`, when the symbology cannot encode it.
std::optional<BarcodeShape> encodeBarcode(Symbology symbology, const QString &data, QString *error);

// The smallest box, in device pixels, that gives every module a whole pixel.
QSizeF minimumBarcodeBox(const BarcodeShape &shape);

// Draws the code into the box, quiet zones included, centred, each module
// a whole number of device pixels where the box allows, so that the bars
// stay sharp; a one-row code fills the box's height.
void drawBarcode(QPainter &p, const QRectF &box, const BarcodeShape &shape, const QColor &color);

QString symbologyName(Symbology s);

} // namespace plugin
