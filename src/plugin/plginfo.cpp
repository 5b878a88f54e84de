/*
 * Flattens a ticket design into a record of plain integers, and separately words such a record as
 * Japanese display lines. The wording works from the record alone and never goes back to the
 * design, so anything a line should show has to be stored in the record first.
 */
#include "plginfo.h"

#include "plgformat.h"

namespace plugin {

PlgInfo plgInfoOf(const TicketPlugin &t)
{
    PlgInfo i;
    i.width = t.width;
    i.height = t.height;
    i.date = t.printsDate ? 1 : 0;
    i.time = t.printsTime ? 1 : 0;
    i.route = t.printsRoute ? 1 : 0;
    i.stop = t.printsStop ? 1 : 0;
    // Without a bar code these fields keep their zero defaults, so a scheme of 0 means there is
    // none, as distinct from 1 and 2.
    if (t.barcode) {
        i.barcode = 1;
        i.barcodeCount = t.barcodeCount();
        i.maxRoute = t.barcode->maxRoute;
        i.barcodeScheme = t.barcode->serial ? 1 : 2;
        i.firstStop = t.barcode->firstStop;
        i.lastStop = t.barcode->lastStop;
    }
    i.companies = qint32(t.companies.size());
    return i;
}

QStringList propertyLines(const PlgInfo &info)
{
    // Exactly 1 reads as possible; 0 and anything else read as not possible.
    auto can = [](qint32 v) { return v == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"); };
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + can(info.date);
    lines << QStringLiteral("時刻の印字 ") + can(info.time);
    lines << QStringLiteral("系統番号の印字 ") + can(info.route);
    lines << QStringLiteral("停名の印字 ") + can(info.stop);
    lines << QStringLiteral("バーコード印字 ") + can(info.barcode);
    if (info.barcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.barcodeCount);
        lines << QStringLiteral("バーコード系統方式 ")
                + (info.barcodeScheme == 1 ? QStringLiteral("---> 連番式")
                                           : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.maxRoute);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.firstStop) + QStringLiteral(" ～ ")
                + QString::number(info.lastStop);
    }
    // This field is a count, so can() does not suit it: three companies would read as not
    // possible.
    lines << QStringLiteral("社名切り替え:")
            + (info.companies >= 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return lines;
}

} // namespace plugin
