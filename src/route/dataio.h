#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class QIODevice;

namespace route {

inline constexpr int FareTableRows = 301;
inline constexpr int DataColumns = 150;
inline constexpr int FareCellCount = 24;
// SetFareCell's column numbers: 1 the name, 2 the ticket number, 3…152 the data columns.
inline constexpr int FieldCount = 2 + DataColumns;

// The title of every route message box.
inline const QString ApplicationTitle = QStringLiteral("コルネアVav4");

// One stop of a route.
struct FareRecord
{
    QString Chimei;
    qint16 SeiriNum = 0;
    // Cols(i) of the data file, i = 1…150; use col(i) to read by that number.
    std::array<qint16, DataColumns> Cols{};

    qint16 col(int i) const { return Cols[size_t(i - 1)]; }
    bool operator==(const FareRecord &) const = default;
};

// The route number as a file name: its numeric value without leading zeros
// ("00123" → "123", "" → "0").
QString routeFileStem(const QString &routeNo);

// folder + separator (when the folder is not empty and has none at its end)
// + route file stem + ".hy3". An empty folder means the working folder.
QString fareFilePath(const QString &folder, const QString &routeNo);

// What a fare data file holds, read exactly as the board reads it: records
// past the end of the bytes come out as an empty name and zeros.
struct FareFileContents
{
    qint16 count = 0;
    QList<FareRecord> records; // max(count, 0) records, at most FareTableRows + 1
    bool truncated = false; // the bytes ended before the last record did
    int present = 0; // records whose bytes began in the file
    // Each record's name as its bytes in the file (empty where they were cut
    // off), and the bytes after the last record, which nothing reads: what a
    // writer keeps so that an unchanged record goes back exactly as it was.
    QList<QByteArray> nameBytes;
    QByteArray tail;
};

// Reads the count and up to `maxRecords` records from the bytes.
FareFileContents parseFareFile(QByteArrayView bytes, int maxRecords = FareTableRows);

// The file layout: count, then per record length, name bytes, SeiriNum and
// the 150 columns, little-endian. Names are written in code page 932.
QByteArray encodeFareFile(const QList<FareRecord> &records);

// The same layout, with the bytes a record's name had in the file where
// `keptNames` holds them (a name the code page would not give back byte for
// byte, such as bytes outside it, survives), then `tail`.
QByteArray encodeFareFile(const QList<FareRecord> &records, const QList<std::optional<QByteArray>> &keptNames,
                          QByteArrayView tail = {});

// What a load of the fare data file came to: the route loaded, or the
// message route setting shows in its box.
struct FareLoad
{
    bool loaded = false;
    QString message;
    explicit operator bool() const { return loaded; }
};

// The fare table of the loaded route and the route state.
class DataIo
{
public:
    // Rows 1…301; row(r) is the r-th stop of the route.
    const FareRecord &row(int r) const { return m_table[size_t(r - 1)]; }
    const std::array<FareRecord, FareTableRows> &FareTable() const { return m_table; }

    QString RouteNo;
    qint16 SectionNo = 0;
    qint16 RowCount = 0;
    qint16 CurrentRow = 0;

    // Stores one field; false for a row outside 1…301, a column outside
    // 1…152 or a number that does not fit 16 bits (the table is unchanged).
    bool SetFareCell(int row, int column, const QVariant &value);
    void ClearFareTable();

    // The table and the route state, as a refused route setting puts them back.
    struct RouteState
    {
        std::array<FareRecord, FareTableRows> table;
        QString RouteNo;
        qint16 SectionNo = 0, RowCount = 0, CurrentRow = 0;
    };
    RouteState saveRoute() const { return {m_table, RouteNo, SectionNo, RowCount, CurrentRow}; }
    void restoreRoute(const RouteState &state);

    // Reads the route's file into the table. On refusal the route loaded
    // before stays in force.
    FareLoad LoadFareFile(const QString &path);
    // Steps 2 onwards of the load, from an open device.
    FareLoad LoadFareFile(QIODevice &device);

private:
    std::array<FareRecord, FareTableRows> m_table;
};

} // namespace route
