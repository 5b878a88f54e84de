/*
 * Supplies the date, time and route number that the ticket preview shows, and the panel's width;
 * plain functions without shared state.
 */
#include "ticketpreview.h"

namespace panel {

QString ticketDateText(int dateChoice, const QDate &today, const QString &keptDate, const QString &fixedDate)
{
    if (dateChoice == 0)
        return today.toString(QStringLiteral("MM-dd-yyyy"));
    if (dateChoice == 1)
        return keptDate;
    return fixedDate;
}

QString ticketTimeText(const QTime &now)
{
    return now.toString(QStringLiteral("HH:mm:ss"));
}

qint32 routeNumberValue(const QString &routeNo)
{
    qint64 v = 0;
    for (const QChar c : routeNo) {
        // Reading stops at the first other character, so "12A" gives 12 and "A12" gives 0.
        if (c < u'0' || c > u'9')
            break;
        // Capped at every digit, so a long number stays at 2147483647 and never overflows.
        v = std::min<qint64>(v * 10 + (c.unicode() - u'0'), std::numeric_limits<qint32>::max());
    }
    return qint32(v);
}

int panelWidthPx(bool previewOpen)
{
    // The fixed dialog frame takes 90 twips of the width: 3 pixels a side.
    constexpr int FrameTwips = 90;
    const int outer = previewOpen ? 9000 : 5385;
    // Adding 7 rounds to the nearest pixel of 15 twips: 9000 gives 594, 5385 gives 353.
    return (outer - FrameTwips + 7) / 15;
}

} // namespace panel
