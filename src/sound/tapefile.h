#pragma once

#include <QList>
#include <QString>

class QIODevice;

namespace sound {

// One announcement (放送) of a route.
struct TapeRecord
{
    QString TapeText;
    qint16 LinkFlag = 0; // 1: the fare display steps along with it
    qint16 ChimeFlag = 0; // 1…3: pre-announcement sound 「1」…「3」
    bool operator==(const TapeRecord &) const = default;
};

// What an announcement file holds: its number of lines and the records read
// from it. Lines end in CR LF; a last line without one still counts. Each
// record is three comma-separated fields (the text, quoted when it holds a
// comma, then two decimal integers); a line end also ends a field, so a
// record may run over lines and a line may hold more than one record. The
// text is code page 932, or UTF-8 in a file that begins with its byte-order
// mark.
struct TapeFileContents
{
    int lineCount = 0;
    QList<TapeRecord> records;
    QString error; // empty when the bytes are such records
};

// An announcement file holds a few lines a stop; a larger file is refused
// before it is read, so that its lines cannot fill the memory.
inline constexpr qint64 kMaxTapeFileBytes = 1 << 20;

TapeFileContents readTapeFile(QIODevice &device);
TapeFileContents parseTapeFile(const QByteArray &bytes);

// The bytes of a file holding the records, one per line, in code page 932.
QByteArray encodeTapeFile(const QList<TapeRecord> &records);

// folder + separator (unless the folder is empty or ends in one) + route +
// "tp.csv"; the route is the numeric value of the route number as text.
QString tapeFilePath(const QString &folder, const QString &route);

} // namespace sound
