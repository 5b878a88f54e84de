#include "barcode.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace plugin {

namespace {

int zintSymbology(Symbology s)
{
    switch (s) {
    case Symbology::Codabar:
        return BARCODE_CODABAR;
    case Symbology::Itf:
        return BARCODE_C25INTER;
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Qr:
        return BARCODE_QRCODE;
    }
    return BARCODE_QRCODE;
}

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

QString symbologyName(Symbology s)
{
    switch (s) {
    case Symbology::Codabar:
        return QStringLiteral("codabar");
    case Symbology::Itf:
        return QStringLiteral("itf");
    case Symbology::Code39:
        return QStringLiteral("code39");
    case Symbology::Qr:
        return QStringLiteral("qr");
    }
    return QString();
}

std::optional<BarcodeShape> encodeBarcode(Symbology symbology, const QString &data, QString *error)
{
    if (data.isEmpty()) {
        *error = QStringLiteral("the bar code's data is empty");
        return std::nullopt;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    s->symbology = zintSymbology(symbology);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    // Quiet zones are added here, the same for every symbology.
    s->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector || s->width <= 0) {
        *error = QString::fromUtf8(s->errtxt);
        if (error->isEmpty())
            *error = QStringLiteral("cannot be encoded");
        return std::nullopt;
    }
    BarcodeShape shape;
    shape.symbology = symbology;
    shape.modulesWide = s->width;
    shape.modulesHigh = symbology == Symbology::Qr ? s->rows : 1;
    const double unit = double(s->vector->width) / s->width;
    const double high = symbology == Symbology::Qr ? unit : double(s->vector->height);
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) // foreground or black: the dark modules
            shape.bars.append(QRectF(r->x / unit, r->y / high, r->width / unit, r->height / high));
    return shape;
}

QSizeF minimumBarcodeBox(const BarcodeShape &shape)
{
    if (shape.symbology == Symbology::Qr)
        return QSizeF(shape.totalWide(), shape.totalHigh());
    return QSizeF(shape.totalWide(), 8);
}

void drawBarcode(QPainter &p, const QRectF &box, const BarcodeShape &shape, const QColor &color)
{
    // Module size in device pixels, rounded down to whole pixels where the
    // box has room for one pixel a module.
    const QTransform t = p.worldTransform();
    const double scale = std::hypot(t.m11(), t.m12());
    const bool square = shape.symbology == Symbology::Qr;
    double module = box.width() / shape.totalWide();
    if (square)
        module = std::min(module, box.height() / shape.totalHigh());
    if (scale > 0 && module * scale >= 1)
        module = std::floor(module * scale) / scale;

    const double wide = module * shape.totalWide();
    const double high = square ? module * shape.totalHigh() : box.height();
    double left = box.left() + (box.width() - wide) / 2 + module * shape.quiet();
    double top = box.top() + (box.height() - high) / 2 + (square ? module * shape.quiet() : 0);
    if (scale > 0) {
        left = std::round(left * scale) / scale;
        top = std::round(top * scale) / scale;
    }
    const double barHigh = square ? module : high;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QRectF &r : shape.bars)
        p.drawRect(QRectF(left + r.x() * module, top + r.y() * barHigh, r.width() * module, r.height() * barHigh));
    p.restore();
}

} // namespace plugin
