#pragma once

#include "barcode.h"
#include "placeholders.h"
#include "plgformat.h"
#include "textlayout.h"

#include <QFont>

#include <optional>

class QPainter;

namespace plugin {

// Where a ticket is drawn: on screen (each bar code module as many whole
// pixels as its box allows) or on paper, at so many printer dots a
// millimetre (the modules at the width the plug-in asks for).
struct DrawTarget
{
    double dotsPerMm = 0; // 0 for the screen
};

// A plug-in ready to draw: its design with the templates parsed once, and
// each text and bar code of the last stop kept, so that a stop whose texts
// and bar code data did not change is not laid out or encoded again.
class TicketRenderer
{
public:
    explicit TicketRenderer(TicketPlugin plugin);

    const TicketPlugin &plugin() const { return m_plugin; }

    // Draws the ticket with its top-left corner at the painter's origin, in
    // ticket pixels (the painter's transform may scale it).
    void draw(QPainter &p, const TicketArgs &args, const DrawTarget &target = {});

    // The data each bar code carries for these arguments, in item order,
    // check digits included.
    QStringList barcodeData(const TicketArgs &args) const;

    // What the last drawing could not show as asked: a route above the
    // plug-in's highest route, a bar code box left empty and why.
    const QStringList &notes() const { return m_notes; }

    // Draws the ticket on a PDF page of the plug-in's size in millimetres,
    // at the printing resolution. False, with the reason, when it cannot be
    // written.
    bool writePdf(const QString &path, const TicketArgs &args, QString *error);

    // Draws the ticket on paper: the painter's device is a page whose
    // resolution is `dpi`; the ticket takes its size in millimetres at the
    // page's top-left corner.
    void drawOnPaper(QPainter &p, int dpi, const TicketArgs &args);

private:
    struct Drawn
    {
        QString data;
        bool valid = false;
        bool tooWide = false;
        std::optional<BarcodeShape> shape;
        QString why;
    };
    struct Laid
    {
        QString text;
        LaidOutText layout;
        bool valid = false;
    };

    void drawBarcodeItem(QPainter &p, qsizetype i, const BarcodeItem &bc, const TicketArgs &args,
                         const DrawTarget &target);

    TicketPlugin m_plugin;
    QList<Template> m_templates; // per item; empty for items without text
    QList<QFont> m_fonts; // per item; made once, not at every stop
    QList<Drawn> m_lastBarcode; // per item
    QList<Laid> m_lastText; // per item
    QStringList m_notes;
};

// The face a ticket's text item names, as the board names its faces.
QString faceName(Face face);

// The font a text item is drawn with: its family when installed, else its face.
QFont itemFont(const TextItem &item);

// What a valid plug-in may still do wrong on this machine: a ticket larger
// than the control panel's preview room (shown scaled down), a font family
// that is not installed (drawn with the fallback face).
QStringList ticketWarnings(const TicketPlugin &t);

} // namespace plugin
