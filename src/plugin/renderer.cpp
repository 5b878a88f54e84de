/*
 * Draws a ticket design, filled with one stop's data, through a painter on screen or paper. The
 * constructor prepares a template and a font for each item, and draw() walks the items in order,
 * so later ones cover earlier ones. Text layouts and encoded bar codes are kept between drawings
 * and rebuilt when their expanded content changes. For a PDF, writePdf() calls drawOnPaper(),
 * which sets the scale and the dot density and then calls draw().
 */
#include "renderer.h"

#include "host/fonts.h"
#include "logging.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace plugin {

QString faceName(Face face)
{
    switch (face) {
    case Face::Gothic:
        return QStringLiteral("ＭＳ ゴシック");
    case Face::PGothic:
        return QStringLiteral("ＭＳ Ｐゴシック");
    case Face::Mincho:
        return QStringLiteral("ＭＳ 明朝");
    }
    // Reached for a value that none of the cases handles.
    return QString();
}

QFont itemFont(const TextItem &item)
{
    // The font system would quietly put another face in a missing family's
    // place; the item's own face is the fallback the author chose.
    QFont font = !item.family.isEmpty() && QFontDatabase::hasFamily(item.family) ? QFont(item.family)
                                                                                 : host::faceFont(faceName(item.face));
    // The size is in pixels, not points, so text keeps its proportion to the ticket whatever the
    // device's resolution; on paper the painter's scale enlarges it with the rest.
    font.setPixelSize(item.sizePx);
    font.setBold(item.bold);
    return font;
}

QStringList ticketWarnings(const TicketPlugin &t)
{
    QStringList out;
    if (t.width > PreviewRoomWidth || t.height > PreviewRoomHeight)
        out << QStringLiteral("the ticket (%1 × %2) is larger than the control panel's preview (%3 × %4): "
                              "the preview shows it scaled down")
                   .arg(t.width)
                   .arg(t.height)
                   .arg(PreviewRoomWidth)
                   .arg(PreviewRoomHeight);
    // The index in the message is the item's position in the design, counted from 0.
    for (qsizetype i = 0; i < t.items.size(); ++i)
        if (const auto *x = std::get_if<TextItem>(&t.items[i]);
            x && !x->family.isEmpty() && !QFontDatabase::hasFamily(x->family))
            out << QStringLiteral("items[%1].font: \"%2\" is not installed here: drawn with the face %3")
                       .arg(i)
                       .arg(x->family, faceName(x->face));
    return out;
}

// Each pass appends one entry to all four lists, even for lines, boxes and pictures. Skipping an
// item would shift the indexes that draw() uses for the items after it.
TicketRenderer::TicketRenderer(TicketPlugin plugin) : m_plugin(std::move(plugin))
{
    for (const Item &item : m_plugin.items) {
        QString why;
        std::optional<Template> t;
        QFont font;
        if (const auto *x = std::get_if<TextItem>(&item)) {
            t = parseTemplate(x->text, &why);
            font = itemFont(*x);
            if (!x->family.isEmpty() && !QFontDatabase::hasFamily(x->family))
                qCWarning(fareboard_plugin)
                    << "the ticket's font" << x->family << "is not installed; drawn with" << faceName(x->face);
        } else if (const auto *b = std::get_if<BarcodeItem>(&item))
            t = parseTemplate(b->data, &why);
        // The file was checked: every template here parses.
        m_templates.append(t.value_or(Template{}));
        m_fonts.append(font);
        m_lastBarcode.append(Drawn{});
        m_lastText.append(Laid{});
    }
}

// Numbers too wide for their place are not asked about here, so data is also listed for a code
// that draw() leaves empty for that reason.
QStringList TicketRenderer::barcodeData(const TicketArgs &args) const
{
    QStringList out;
    for (qsizetype i = 0; i < m_plugin.items.size(); ++i)
        if (const auto *b = std::get_if<BarcodeItem>(&m_plugin.items[i]))
            out << barcodeContent(*b, expand(m_templates[i], args, m_plugin.companies));
    return out;
}

void TicketRenderer::draw(QPainter &p, const TicketArgs &args, const DrawTarget &target)
{
    m_notes.clear();
    if (m_plugin.barcode && args.route > m_plugin.barcode->maxRoute)
        m_notes << QStringLiteral("route %1 is above the plug-in's highest route %2")
                       .arg(args.route)
                       .arg(m_plugin.barcode->maxRoute);
    // The caller's pen, brush, hints and clip come back at the matching restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, m_plugin.width, m_plugin.height), m_plugin.background);
    // Intersecting narrows a clip the caller has already set instead of replacing it.
    p.setClipRect(QRectF(0, 0, m_plugin.width, m_plugin.height), Qt::IntersectClip);
    for (qsizetype i = 0; i < m_plugin.items.size(); ++i) {
        const Item &item = m_plugin.items[i];
        if (const auto *x = std::get_if<TextItem>(&item)) {
            Laid &laid = m_lastText[i];
            const QString text = expand(m_templates[i], args, m_plugin.companies);
            // The item and its font stay fixed for the renderer's life, so the expanded text alone
            // decides whether the kept layout still holds.
            if (!laid.valid || text != laid.text) {
                laid.text = text;
                laid.layout = layOutText(*x, m_fonts[i], text);
                laid.valid = true;
            }
            drawLaidOutText(p, *x, laid.layout);
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            p.setPen(QPen(l->color, l->width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(l->line);
        } else if (const auto *b = std::get_if<BoxItem>(&item)) {
            // A zero width needs no pen at all, because Qt draws a pen of width 0 as a one-pixel
            // line.
            p.setPen(b->width > 0 ? QPen(b->color, b->width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                  : QPen(Qt::NoPen));
            p.setBrush(b->fill ? QBrush(*b->fill) : QBrush(Qt::NoBrush));
            // The outline lies inside the box.
            const double in = b->width / 2;
            // A stroke is centred on its path, so the path moves in by half the width: a border of
            // 4 moves in by 2 and covers 0 to 4 from the edge.
            p.drawRect(b->box.adjusted(in, in, -in, -in));
            p.setBrush(Qt::NoBrush);
        } else if (const auto *pic = std::get_if<PictureItem>(&item)) {
            p.drawImage(pic->box, pic->image);
        } else if (const auto *bc = std::get_if<BarcodeItem>(&item)) {
            drawBarcodeItem(p, i, *bc, args, target);
        }
    }
    p.restore();
}

// Failures are kept like shapes: the reason stays in `last`, so each drawing adds its note again
// without another attempt at encoding. Empty data leaves both the shape and the reason empty,
// which draws nothing and adds no note.
void TicketRenderer::drawBarcodeItem(QPainter &p, qsizetype i, const BarcodeItem &bc, const TicketArgs &args,
                                     const DrawTarget &target)
{
    Drawn &last = m_lastBarcode[i];
    bool tooWide = false;
    const QString data = barcodeContent(bc, expand(m_templates[i], args, m_plugin.companies, &tooWide));
    if (!last.valid || data != last.data || tooWide != last.tooWide) {
        last = Drawn{data, true, tooWide, std::nullopt, QString()};
        // A one-row code is checked at its fixed length: a number wider
        // than its place would make another code.
        if (tooWide && bc.symbology != Symbology::Qr)
            last.why = QStringLiteral("a number is wider than its place in \"%1\"").arg(bc.data);
        else if (!data.isEmpty())
            last.shape = encodeBarcode(bc.symbology, data, &last.why, bc.ratio);
    }
    // Data the code cannot carry (a stop name beyond what was checked)
    // leaves the box empty rather than a wrong code.
    const int moduleDots =
        target.dotsPerMm > 0 && bc.moduleMm > 0 ? std::max(1, int(std::lround(bc.moduleMm * target.dotsPerMm))) : 0;
    // With 0 module dots the box decides the module size. On paper the width is rounded to whole
    // dots, at least one: 0.33 mm at 300 dpi is 3.9 dots and becomes 4.
    if (last.shape && !drawBarcode(p, bc.box, *last.shape, bc.color, moduleDots))
        m_notes << QStringLiteral("items[%1]: bar code left empty: its modules would be narrower than a pixel").arg(i);
    else if (!last.shape && !last.why.isEmpty())
        m_notes << QStringLiteral("items[%1]: bar code left empty: %2").arg(i).arg(last.why);
}

void TicketRenderer::drawOnPaper(QPainter &p, int dpi, const TicketArgs &args)
{
    // One scale for both axes, so that a QR module stays square in whole dots.
    const double dotsPerMm = dpi / 25.4;
    // The smaller ratio keeps the ticket within its size in both directions. For 400 × 200 pixels
    // on 80 × 50 mm the ratios are 0.2 and 0.25 mm a pixel; at 254 dpi, 10 dots a millimetre, the
    // scale is 2 and the ticket covers 800 × 400 of 800 × 500 dots.
    const double scale =
        dotsPerMm * std::min(m_plugin.sizeMm.width() / m_plugin.width, m_plugin.sizeMm.height() / m_plugin.height);
    p.save();
    p.scale(scale, scale);
    draw(p, args, DrawTarget{dotsPerMm});
    p.restore();
}

bool TicketRenderer::writePdf(const QString &path, const TicketArgs &args, QString *error)
{
    {
        // The inner block destroys the painter and then the writer, so the file is finished before
        // its size is read below.
        QPdfWriter pdf(path);
        // This must equal the dpi passed to drawOnPaper(), or the ticket would come out at the
        // wrong size.
        pdf.setResolution(PrintDpi);
        pdf.setPageSize(QPageSize(m_plugin.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the page corner, where drawOnPaper() places the
        // ticket.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(QStringLiteral("ticket"));
        QPainter p;
        if (!p.begin(&pdf)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        drawOnPaper(p, PrintDpi, args);
    }
    // A painter that began does not prove that the data reached the disc; a missing file and an
    // empty one both give 0 here.
    if (QFileInfo(path).size() <= 0) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace plugin
