#pragma once

#include "plgformat.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace plugin {

// A bar code as its dark modules, in module units (see unitsPerModule),
// without quiet zones.
struct BarcodeShape
{
    Symbology symbology = Symbology::Qr;
    int modulesWide = 0, modulesHigh = 0; // modulesHigh 1 for a one-row code
    QList<QRectF> bars; // in modules; one-row codes span y 0…1
    // The quiet zone each side, in modules, that readers need.
    int quiet() const { return quietModules() * unitsPerModule; }
    // Units of the bars' x and width in one narrow module: 2 when a wide
    // element is a half-and-something narrow ones (a ratio of 2.5).
    int unitsPerModule = 1;
    // The narrowest unit, in device pixels, that readers still tell apart:
    // NW-7's 2:1 bars blur together at one pixel a module.
    int minimumModule() const { return symbology == Symbology::Codabar && unitsPerModule == 1 ? 2 : 1; }
    int quietModules() const { return symbology == Symbology::Qr ? 4 : symbology == Symbology::Ean13 ? 11 : 10; }
    int totalWide() const { return modulesWide + 2 * quiet(); }
    int totalHigh() const { return symbology == Symbology::Qr ? modulesHigh + 2 * quiet() : 1; }
};

// Why the data is not in the symbology's character set (empty when it is):
// checked here rather than left to the library, which would upper-case
// letters or pad an odd ITF silently and so scan as other data.
QString barcodeCharsetError(Symbology symbology, const QString &data);

// The data with the symbology's check digit: NW-7 modulus 16 (before the stop
// letter), ITF modulus 10 (weights 3 and 1, last), JAN/EAN-13 modulus 10 as
// its 13th digit. Code 128 and QR carry theirs inside; Code 39 none.
QString withCheckDigit(Symbology symbology, const QString &data);
bool takesCheckDigit(Symbology symbology);

// What a bar code item carries for its filled-in data: with its check digit
// when it asks for one (a JAN always has one).
QString barcodeContent(const BarcodeItem &item, const QString &filled);

// Encodes the data (UTF-8 for QR) with libzint. Empty, with the reason in
// `error`, when the symbology cannot encode it. `ratio`, when above 0, is
// the wide-to-narrow ratio (2, 2.5 or 3) for the codes of two widths (NW-7,
// ITF, Code 39), which the library draws at 2:1, 3:1 and 2:1.
std::optional<BarcodeShape> encodeBarcode(Symbology symbology, const QString &data, QString *error, double ratio = 0);
bool takesRatio(Symbology symbology);

// The smallest box, in device pixels, that gives every module its minimum.
QSizeF minimumBarcodeBox(const BarcodeShape &shape);

// Draws the code into the box, quiet zones included, centred, each module
// a whole number of device pixels, so that the bars stay sharp; a one-row
// code fills the box's height. `moduleDots`, when above 0, asks for that
// many device pixels a module (a printer's module width) where the box has
// room. Draws nothing and returns false when a module would be narrower
// than its minimum (one device pixel, two for NW-7): no reader decodes it.
bool drawBarcode(QPainter &p, const QRectF &box, const BarcodeShape &shape, const QColor &color, int moduleDots = 0);

QString symbologyName(Symbology s);

} // namespace plugin
