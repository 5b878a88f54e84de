#pragma once

class QPrinter;
class QWidget;

namespace plugin {

class Qv4Host;

// Prints the ticket the preview shows last (its plug-in and stop, drawn
// again at the printer's resolution, so that text stays sharp and bar code
// modules fall on whole printer dots), at the plug-in's size on paper, from
// the page's top-left corner. False when no ticket has been drawn.
bool printLastTicket(QPrinter &printer, Qv4Host &host);

// 印刷...: a printer of 600 dpi set to the ticket's paper size, Qt's print
// dialog, then the print.
void printSeiriken(QWidget *parent, Qv4Host &host);

} // namespace plugin
