#pragma once

#include "dataio.h"

#include <QList>
#include <QString>
#include <QStringList>

// The readable form of a fare data file: a header
// 停留所名,整理券番号,1,2,…,150 (the numbers may stop early), then one line per
// stop with its name, its ticket number and its data columns.
namespace farecsv {

struct ParseResult
{
    QList<route::FareRecord> records;
    QString error; // empty on success; otherwise names the line and column
    QStringList replaced; // with replaceLookalikes: each look-alike replaced, with its line
};

// A stop name must come back from code page 932 exactly as it is written.
// A character that the code page only has a look-alike for (¥, ‾, 〜, — …)
// is refused, unless `replaceLookalikes` asks for the look-alike instead.
ParseResult parse(const QByteArray &utf8, bool replaceLookalikes = false);

// All 150 columns, header first, CRLF line ends.
QByteArray write(const QList<route::FareRecord> &records);

} // namespace farecsv
