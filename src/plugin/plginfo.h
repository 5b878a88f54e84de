#pragma once

#include <QStringList>
#include <QtGlobal>

#include <array>

namespace plugin {

struct TicketPlugin;

// The property record the plug-in bridge fills: fourteen 32-bit fields,
// laid out as the callers read them by offset.
struct PlgInfo
{
    qint32 reserved = 0; // 0
    qint32 width = 0; // 4: ticket picture width, pixels
    qint32 height = 0; // 8
    qint32 date = 0; // 12: 1 = prints the date
    qint32 time = 0; // 16
    qint32 route = 0; // 20
    qint32 stop = 0; // 24
    qint32 barcode = 0; // 28
    qint32 barcodeCount = 0; // 32
    qint32 maxRoute = 0; // 36
    qint32 barcodeScheme = 0; // 40: 1 = serial numbering
    qint32 firstStop = 0; // 44
    qint32 lastStop = 0; // 48
    qint32 companies = 0; // 52: 1 or more = switches company names

    bool operator==(const PlgInfo &) const = default;
};
static_assert(sizeof(PlgInfo) == 56);

PlgInfo plgInfoOf(const TicketPlugin &t);

// The property list's lines for the record: six, or ten with bar codes.
QStringList propertyLines(const PlgInfo &info);

} // namespace plugin
