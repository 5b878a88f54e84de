#pragma once

#include "host/choosers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace settings {

// The 12 rows of the ticket-number numbering list (`Combo2`): row k is
// numbering mode k of the board's label routine.
QStringList seirikenModeRows();

// "1" … "n", plain decimal, as the cell and column lists show them.
QStringList numberItems(int n);

// The fixed ticket date as the dialog shows it: year, "/", two-digit month,
// "/", two-digit day (2009/03/05).
QString formatFixedDate(const host::SystemTime &date);

// Windows filter lists of the sound and panel picture pickers.
QString soundFilter();
QString panelPictureFilter();
QString pluginFilter();

// A run of blank room (ideographic or plain spaces, two or more) inside a
// caption, where a list is laid over the caption.
struct BlankRun
{
    qsizetype start;
    qsizetype length;
    bool operator==(const BlankRun &o) const { return start == o.start && length == o.length; }
};
QList<BlankRun> blankRuns(const QString &caption);

} // namespace settings
