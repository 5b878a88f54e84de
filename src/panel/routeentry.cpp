/*
 * Turns keypad presses, list selections and typed text into route digits and a section number from
 * 1 to 300.
 */
#include "routeentry.h"

namespace panel {

QString keypadAppend(const QString &readOut, int limit, int digit)
{
    if (readOut.size() == limit)
        return readOut;
    return readOut + QString::number(digit);
}

QString joinListDigits(const QList<int> &selectedIndexes)
{
    QString text;
    // The index is itself the digit: 1, −1, 0 gives "10".
    for (int i : selectedIndexes)
        if (i >= 0 && i <= 9)
            text += QString::number(i);
    return text;
}

qint16 sectionFromText(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1)
        return 1;
    if (v >= 301)
        return 300;
    return qint16(v);
}

} // namespace panel
