#include "renderer.h"

#include "host/fonts.h"

#include <QFontMetricsF>
#include <QPainter>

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
    return QString();
}

TicketRenderer::TicketRenderer(TicketPlugin plugin) : m_plugin(std::move(plugin))
{
    for (const Item &item : m_plugin.items) {
        QString why;
        std::optional<Template> t;
        QFont font;
        if (const auto *x = std::get_if<TextItem>(&item)) {
            t = parseTemplate(x->text, &why);
            font = host::faceFont(faceName(x->face));
            font.setPixelSize(x->sizePx);
            font.setBold(x->bold);
        } else if (const auto *b = std::get_if<BarcodeItem>(&item))
            t = parseTemplate(b->data, &why);
        // The file was checked: every template here parses.
        m_templates.append(t.value_or(Template{}));
        m_fonts.append(font);
        m_lastBarcode.append(Drawn{});
        m_lastText.append(Laid{});
    }
}

QStringList TicketRenderer::barcodeData(const TicketArgs &args) const
{
    QStringList out;
    for (qsizetype i = 0; i < m_plugin.items.size(); ++i)
        if (std::holds_alternative<BarcodeItem>(m_plugin.items[i]))
            out << expand(m_templates[i], args, m_plugin.companies);
    return out;
}

void TicketRenderer::draw(QPainter &p, const TicketArgs &args)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, m_plugin.width, m_plugin.height), m_plugin.background);
    p.setClipRect(QRectF(0, 0, m_plugin.width, m_plugin.height));
    for (qsizetype i = 0; i < m_plugin.items.size(); ++i) {
        const Item &item = m_plugin.items[i];
        if (const auto *x = std::get_if<TextItem>(&item)) {
            Laid &laid = m_lastText[i];
            const QString text = expand(m_templates[i], args, m_plugin.companies);
            if (!laid.valid || text != laid.text) {
                laid.text = text;
                laid.line.setText(text);
                laid.line.setTextFormat(Qt::PlainText);
                laid.line.prepare(QTransform(), m_fonts[i]);
                laid.valid = true;
            }
            const QSizeF size = laid.line.size();
            const QRectF &box = x->box;
            const double left = x->align == HAlign::Left ? box.left()
                : x->align == HAlign::Center             ? box.left() + (box.width() - size.width()) / 2
                                                         : box.right() - size.width();
            const double top = x->valign == VAlign::Top ? box.top()
                : x->valign == VAlign::Middle           ? box.top() + (box.height() - size.height()) / 2
                                                        : box.bottom() - size.height();
            p.setFont(m_fonts[i]);
            p.setPen(x->color);
            // Clipped to its box only when it does not fit.
            const bool fits = size.width() <= box.width() && size.height() <= box.height();
            if (!fits) {
                p.save();
                p.setClipRect(box, Qt::IntersectClip);
            }
            p.drawStaticText(QPointF(left, top), laid.line);
            if (!fits)
                p.restore();
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            p.setPen(QPen(l->color, l->width, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(l->line);
        } else if (const auto *b = std::get_if<BoxItem>(&item)) {
            p.setPen(b->width > 0 ? QPen(b->color, b->width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                  : QPen(Qt::NoPen));
            p.setBrush(b->fill ? QBrush(*b->fill) : QBrush(Qt::NoBrush));
            // The outline lies inside the box.
            const double in = b->width / 2;
            p.drawRect(b->box.adjusted(in, in, -in, -in));
            p.setBrush(Qt::NoBrush);
        } else if (const auto *pic = std::get_if<PictureItem>(&item)) {
            p.drawImage(pic->box, pic->image);
        } else if (const auto *bc = std::get_if<BarcodeItem>(&item)) {
            Drawn &last = m_lastBarcode[i];
            const QString data = expand(m_templates[i], args, m_plugin.companies);
            if (data != last.data || (!last.shape && last.data.isEmpty())) {
                QString why;
                last.data = data;
                last.shape = encodeBarcode(bc->symbology, data, &why);
            }
            // Data the code cannot carry (a stop name beyond what was
            // checked) leaves the box empty rather than a wrong code.
            if (last.shape)
                drawBarcode(p, bc->box, *last.shape, bc->color);
        }
    }
    p.restore();
}

} // namespace plugin
