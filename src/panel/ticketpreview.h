#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace panel {

// The ticket date of one stop: 0, the system date at every print
// (mm-dd-yyyy); 1, the date kept by the last route setting; otherwise the
// fixed date of the options (yyyy/mm/dd as shown).
QString ticketDateText(int dateChoice, const QDate &today, const QString &keptDate, const QString &fixedDate);

// The ticket time, hh:mm:ss on the 24-hour clock.
QString ticketTimeText(const QTime &now);

// The route number as a number: its leading digits, 0 when there are none.
qint32 routeNumberValue(const QString &routeNo);

// The panel's width, in pixels, with the ticket preview area open or closed
// (9000 or 5385 twips, the window's frame included).
int panelWidthPx(bool previewOpen);

} // namespace panel
