#pragma once

#include "route/dataio.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The editor's rules for one cell and for blocks of cells, apart from any
// widget. A column of the table is its field number minus one: 0 the stop
// name (停留所名), 1 the ticket number (整理券番号), 2 … 151 data columns 1 … 150.
namespace editor {

inline constexpr int NameColumn = 0;
inline constexpr int TicketColumn = 1;
inline constexpr int FirstDataColumn = 2;
inline constexpr int ColumnCount = route::FieldCount;

// The data column number (1 … 150) of a table column, 0 for the name and the ticket number.
constexpr int dataColumnOf(int column)
{
    return column >= FirstDataColumn ? column - FirstDataColumn + 1 : 0;
}

QString columnHeader(int column);
QString columnToolTip(int column);

// A stop as the editor holds it: the record, and the bytes its name had in
// the file while the name is unchanged, so that saving writes them back as
// they were.
struct EditorRow
{
    route::FareRecord record;
    std::optional<QByteArray> nameBytes;
    bool operator==(const EditorRow &) const = default;
};

// The value a cell holds: text for the name, a number for the others.
QVariant cellValue(const EditorRow &row, int column);
// Stores an already checked value; a new name lets go of the file's bytes.
void setCellValue(EditorRow &row, int column, const QVariant &value);

// What typed or pasted text comes to in a cell: the value, or the reason it
// is refused.
struct CellCheck
{
    QVariant value;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};
CellCheck checkCell(int column, const QString &text);

// Rectangular blocks as tab-separated text, as spreadsheets put them on the
// clipboard: one line per row, a field holding a tab, a line break or a
// quote in double quotes.
QString toTsv(const QList<QStringList> &block);
QList<QStringList> fromTsv(const QString &text);

// The fare-stage table: the fare for a ride of 1, 2, … stops, and after the
// last stage the fare rises by `step` for every further stop.
struct FareStages
{
    QList<int> fares;
    int step = 0;
    int fareFor(int stops) const;
};
// Parses "170 170 190 210" (spaces, commas or 、 between them).
std::optional<QList<int>> parseFareList(const QString &text);

// Data column `dataColumn` filled by the stages: a passenger of ticket
// number N boards at the first stop whose own ticket number is N; at that
// stop and before it the cell is 0, after it the fare of the stops ridden.
// When no stop has that ticket number or a fare leaves 16 bits the rows are
// unchanged and `refusal` says why.
enum class StageFill { Filled, NoBoardingStop, OutOfRange };
StageFill fillFareStages(QList<EditorRow> &rows, int dataColumn, const FareStages &stages, QString *refusal);

// The doubled value of a fare, as the late-night rule doubles it: −1 stays.
std::optional<qint16> doubledFare(qint16 value);

} // namespace editor
