/*
 * Paints the last drawn ticket again on paper: the host gives the drawing and its plug-in's
 * renderer, which runs with the same arguments. printSeiriken prepares the printer and asks the
 * user, then leaves the painting to printLastTicket.
 */
#include "ticketprint.h"

#include "logging.h"
#include "qv4host.h"
#include "renderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace plugin {

bool printLastTicket(QPrinter &printer, Qv4Host &host)
{
    const auto &drawing = host.lastDrawing();
    const auto renderer = drawing ? host.renderer(drawing->path) : nullptr;
    if (!renderer)
        return false;
    QPainter p;
    if (!p.begin(&printer)) {
        qCWarning(fareboard_plugin) << "the printer did not start:" << printer.printerName();
        return false;
    }
    // The resolution is read back from the printer, since the dialog may have changed it.
    renderer->drawOnPaper(p, printer.resolution(), drawing->args);
    return p.end();
}

void printSeiriken(QWidget *parent, Qv4Host &host)
{
    const auto &drawing = host.lastDrawing();
    const auto renderer = drawing ? host.renderer(drawing->path) : nullptr;
    if (!renderer)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(PrintDpi);
    // The origin becomes the paper's corner, not that of the printable area.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(renderer->plugin().sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printLastTicket(printer, host);
}

} // namespace plugin
