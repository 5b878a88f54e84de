#pragma once

#include "barcode.h"
#include "placeholders.h"
#include "plgformat.h"

#include <QFont>
#include <QStaticText>

#include <optional>

class QPainter;

namespace plugin {

// A plug-in ready to draw: its design with the templates parsed once, and
// each bar code of the last stop kept, so that a stop whose bar code data did
// not change is not encoded again.
class TicketRenderer
{
public:
    explicit TicketRenderer(TicketPlugin plugin);

    const TicketPlugin &plugin() const { return m_plugin; }

    // Draws the ticket with its top-left corner at the painter's origin, in
    // ticket pixels (the painter's transform may scale it).
    void draw(QPainter &p, const TicketArgs &args);

    // The data each bar code carries for these arguments, in item order.
    QStringList barcodeData(const TicketArgs &args) const;

private:
    struct Drawn
    {
        QString data;
        std::optional<BarcodeShape> shape;
    };
    // A text item's line as laid out for the last stop: most of a ticket's
    // texts (the company, the date, the captions) stay the same from stop to
    // stop and are not laid out again.
    struct Laid
    {
        QString text;
        QStaticText line;
        bool valid = false;
    };

    TicketPlugin m_plugin;
    QList<Template> m_templates; // per item; empty for items without text
    QList<QFont> m_fonts; // per item; made once, not at every stop
    QList<Drawn> m_lastBarcode; // per item
    QList<Laid> m_lastText; // per item
};

// The face a ticket's text item names, as the board names its faces.
QString faceName(Face face);

} // namespace plugin
