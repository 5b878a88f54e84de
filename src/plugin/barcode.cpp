/*
 * Checks a bar code's data, adds check digits, encodes through libzint and paints the result. Data
 * passes withCheckDigit first, by way of barcodeContent, and then encodeBarcode, which refuses
 * whatever barcodeCharsetError objects to and copies the library's rectangles into a BarcodeShape
 * measured in modules. minimumBarcodeBox and drawBarcode work from that shape alone. EAN-13 data
 * must have its 13th digit before it reaches encodeBarcode. Nothing is kept between calls.
 */
#include "barcode.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <cstring>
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
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::Ean13:
        return BARCODE_EANX;
    }
    // Reached only by a value outside the enumeration.
    return BARCODE_QRCODE;
}

// Lets the unique_ptr in encodeBarcode free the symbol with the library's own function on every
// return.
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
    case Symbology::Code128:
        return QStringLiteral("code128");
    case Symbology::Ean13:
        return QStringLiteral("ean13");
    }
    return QString();
}

namespace {

// A character's position is its value in the modulus 16 sum: "-" is 10, "+" is 15, "A" is 16. The
// first 16 are the possible check characters, so the order must stay.
constexpr char CodabarChars[] = "0123456789-$:/.+ABCD";

bool allIn(QStringView data, const char *set)
{
    // The ASCII test comes before the cast to char, which would fold a wider character onto an
    // ASCII one: U+0131 would pass as "1".
    for (QChar c : data)
        if (c.unicode() > 0x7f || !std::strchr(set, char(c.unicode())))
            return false;
    return true;
}

bool allDigits(QStringView data)
{
    return allIn(data, "0123456789");
}

} // namespace

QString barcodeCharsetError(Symbology symbology, const QString &data)
{
    switch (symbology) {
    case Symbology::Codabar: {
        auto isStart = [](QChar c) { return c >= u'A' && c <= u'D'; };
        // The size is tested first, so that front() and back() have something to read.
        if (data.size() < 3 || !isStart(data.front()) || !isStart(data.back())
            || !allIn(QStringView(data).mid(1, data.size() - 2), "0123456789-$:/.+"))
            return QStringLiteral("NW-7 takes a start and a stop letter A to D (capitals) around digits and -$:/.+");
        return QString();
    }
    case Symbology::Itf:
        if (!allDigits(data))
            return QStringLiteral("ITF takes digits only");
        if (data.size() % 2 != 0)
            return QStringLiteral("ITF carries digits in pairs: %1 digits is odd (add a digit or the check digit)")
                .arg(data.size());
        return QString();
    case Symbology::Code39:
        if (!allIn(data, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"))
            return QStringLiteral("Code 39 takes capitals, digits and -. $/+% only");
        return QString();
    case Symbology::Code128:
        for (QChar c : data)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return QStringLiteral("Code 128 takes printable ASCII only");
        return QString();
    case Symbology::Ean13:
        // Computes the 13th digit again from the first 12, so a wrong check digit is refused like
        // a wrong length.
        if (data.size() == 13 && allDigits(data) && withCheckDigit(symbology, data.left(12)) == data)
            return QString();
        return QStringLiteral("JAN/EAN-13 takes 12 digits (its 13th, the check digit, is added)");
    case Symbology::Qr:
        break;
    }
    return QString();
}

bool takesCheckDigit(Symbology symbology)
{
    return symbology == Symbology::Codabar || symbology == Symbology::Itf;
}

QString withCheckDigit(Symbology symbology, const QString &data)
{
    // Data outside the character set stays as it is, to be refused as such.
    if (symbology == Symbology::Codabar && barcodeCharsetError(symbology, data).isEmpty()) {
        int sum = 0;
        // Start and stop letters count too: A12B sums to 16 + 1 + 2 + 17 = 36, which leaves 4, so
        // the check value is 12, ":", and the result A12:B.
        for (QChar c : data)
            sum += int(std::strchr(CodabarChars, char(c.unicode())) - CodabarChars);
        const int check = (16 - sum % 16) % 16;
        return data.left(data.size() - 1) + QLatin1Char(CodabarChars[check]) + data.back();
    }
    if (symbology == Symbology::Itf && allDigits(data)) {
        int sum = 0;
        // Weights run 3, 1, 3 from the right end: 123 gives 9 + 2 + 3 = 14, check digit 6, result
        // 1236. An odd count of digits thus becomes the even one that ITF needs.
        for (qsizetype i = 0; i < data.size(); ++i)
            sum += data[data.size() - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
        return data + QChar(u'0' + (10 - sum % 10) % 10);
    }
    if (symbology == Symbology::Ean13 && data.size() == 12 && allDigits(data)) {
        int sum = 0;
        // Weights run 1, 3, 1 from the left: 490123456789 gives 24 + 3 * 34 = 126, so the check
        // digit is 4.
        for (qsizetype i = 0; i < 12; ++i)
            sum += data[i].digitValue() * (i % 2 == 0 ? 1 : 3);
        return data + QChar(u'0' + (10 - sum % 10) % 10);
    }
    // EAN-13 data of another length than 12 also ends here unchanged; barcodeCharsetError judges
    // it later.
    return data;
}

QString barcodeContent(const BarcodeItem &item, const QString &filled)
{
    // The conditional binds last: either the item's wish or EAN-13 leads to withCheckDigit.
    return item.checkDigit || item.symbology == Symbology::Ean13 ? withCheckDigit(item.symbology, filled) : filled;
}

bool takesRatio(Symbology symbology)
{
    return symbology == Symbology::Codabar || symbology == Symbology::Itf || symbology == Symbology::Code39;
}

namespace {

// The bars again with every wide element (bar or space) `ratio` times a
// narrow one, in units of half a module where the ratio needs halves.
void widenTo(BarcodeShape &shape, double ratio)
{
    // Ratios 2 and 3 keep one unit a module. 2.5 takes two, so that a narrow element is 2 units
    // and a wide one 5, both whole.
    const int units = ratio == std::floor(ratio) ? 1 : 2;
    const int narrow = units, wide = int(std::lround(ratio * units));
    // The library's narrow elements are one module and its wide ones two or three, so 1.5 parts
    // them.
    auto width = [&](double modules) { return modules > 1.5 ? wide : narrow; };
    QList<QRectF> bars;
    double end = 0; // in the library's modules
    int x = 0; // in units
    for (const QRectF &r : std::as_const(shape.bars)) {
        // The gap since the last bar is a space and is widened by the same rule; this needs the
        // bars in order from left to right. At 2.5, bars at 0 to 1 and 3 to 4 become 0 to 2 and 7
        // to 9. The 1e-6 absorbs rounding from the division by `unit`.
        if (r.x() > end + 1e-6)
            x += width(r.x() - end);
        const int w = width(r.width());
        bars.append(QRectF(x, r.y(), w, r.height()));
        x += w;
        end = r.x() + r.width();
    }
    shape.bars = bars;
    shape.modulesWide = x;
    shape.unitsPerModule = units;
}

} // namespace

// Each failure writes its reason through `error`, which therefore must not be null; success leaves
// it untouched.
std::optional<BarcodeShape> encodeBarcode(Symbology symbology, const QString &data, QString *error, double ratio)
{
    if (data.isEmpty()) {
        *error = QStringLiteral("the bar code's data is empty");
        return std::nullopt;
    }
    if (const QString why = barcodeCharsetError(symbology, data); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        *error = QStringLiteral("out of memory");
        return std::nullopt;
    }
    s->symbology = zintSymbology(symbology);
    // Matches the bytes from toUtf8 below.
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    // Quiet zones are added here, the same for every symbology.
    s->output_options |= BARCODE_NO_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // The library's warnings lie below ZINT_ERROR and still come with a symbol, so they pass.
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
    // The vector is drawn at the library's own scale; dividing by this brings it back to modules.
    // A one-row code is divided by its full height instead, so that its bars span 0 to 1.
    const double unit = double(s->vector->width) / s->width;
    const double high = symbology == Symbology::Qr ? unit : double(s->vector->height);
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) // foreground or black: the dark modules
            shape.bars.append(QRectF(r->x / unit, r->y / high, r->width / unit, r->height / high));
    // Comes last, since it rebuilds the finished list of bars and the width with it.
    if (ratio > 0 && takesRatio(symbology))
        widenTo(shape, ratio);
    return shape;
}

QSizeF minimumBarcodeBox(const BarcodeShape &shape)
{
    // For example, an NW-7 code of 50 modules at 2:1 needs (50 + 2 * 10) * 2 = 140 pixels of
    // width.
    const int m = shape.minimumModule();
    if (shape.symbology == Symbology::Qr)
        return QSizeF(m * shape.totalWide(), m * shape.totalHigh());
    return QSizeF(m * shape.totalWide(), 8);
}

bool drawBarcode(QPainter &p, const QRectF &box, const BarcodeShape &shape, const QColor &color, int moduleDots)
{
    // Module size in device pixels, rounded down to whole pixels.
    const QTransform t = p.worldTransform();
    // The length of a unit step along x in device pixels, which holds under rotation too.
    const double scale = std::hypot(t.m11(), t.m12());
    // Written as a negation so that NaN is refused as well.
    if (!(scale > 0))
        return false;
    const bool square = shape.symbology == Symbology::Qr;
    double room = box.width() / shape.totalWide();
    if (square)
        room = std::min(room, box.height() / shape.totalHigh());
    // The 1e-9 keeps a quotient such as 2.9999999999 from losing a whole pixel to rounding.
    int dots = int(std::floor(room * scale + 1e-9));
    if (dots < shape.minimumModule())
        return false;
    // `moduleDots` counts pixels of a narrow element, which may be two units: 5 asked at ratio 2.5
    // gives 5 / 2 = 2 pixels a unit, so 4 for a narrow and 10 for a wide bar. The box's room
    // remains the upper limit.
    if (moduleDots > 0)
        dots = std::min(dots, std::max(1, moduleDots / shape.unitsPerModule));
    const double module = dots / scale;

    const double wide = module * shape.totalWide();
    const double high = square ? module * shape.totalHigh() : box.height();
    // The whole code with its quiet zones is centred; the first bar starts one quiet zone further
    // in.
    double left = box.left() + (box.width() - wide) / 2 + module * shape.quiet();
    double top = box.top() + (box.height() - high) / 2 + (square ? module * shape.quiet() : 0);
    // The origin is rounded to a pixel step as well, or whole-pixel modules would still have edges
    // between pixels.
    left = std::round(left * scale) / scale;
    top = std::round(top * scale) / scale;
    const double barHigh = square ? module : high;

    p.save();
    // Smoothing would turn bar edges grey.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const QRectF &r : shape.bars)
        p.drawRect(QRectF(left + r.x() * module, top + r.y() * barHigh, r.width() * module, r.height() * barHigh));
    p.restore();
    return true;
}

} // namespace plugin
