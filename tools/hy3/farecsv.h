#pragma once

#include "route/dataio.h"

#include <QList>
#include <QString>

// The readable form of a fare data file: a header
// 停留所名,整理券番号,1,2,…,150 (the numbers may stop early), then one line per
// stop with its name, its ticket number and its data columns.
namespace farecsv {

struct ParseResult
{
    QList<route::FareRecord> records;
    QString error; // empty on success; otherwise names the line and column
};

ParseResult parse(const QByteArray &utf8);

// All 150 columns, header first, CRLF line ends.
QByteArray write(const QList<route::FareRecord> &records);

} // namespace farecsv
