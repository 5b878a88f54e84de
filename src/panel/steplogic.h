#pragma once

#include "controls/modes.h"
#include "route/dataio.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace panel {

// An information digit: on or off, and the 0-based index of its cell list
// (−1 sends the value to the board's hidden cell 0).
struct InfoDigit
{
    bool on = false;
    int cellIndex = -1;

    int cell() const { return cellIndex + 1; }
};

// Everything that decides which value goes into which cell for one stop.
struct StopRules
{
    bool lateNight = false; // 深夜料金
    InfoDigit rowNumber; // the stop's row number
    bool rowFromZero = false;
    InfoDigit seiriNum; // the stop's 整理券 number
    InfoDigit routeNo; // the 系統 as typed
    InfoDigit column; // one data column
    int columnIndex = 0; // 0-based: data column columnIndex + 1
};

struct CellWrite
{
    int cell; // 0…24
    QVariant value;
    bool operator==(const CellWrite &) const = default;
};

// The late-night fare: twice the fare as a 16-bit number; −1 (no fare) stays.
// Empty when the doubled fare does not fit 16 bits.
std::optional<qint16> lateNightFare(qint16 fare);

// The writes of one stop in order: fare cells sectionNo…24, then the
// information digits, which overwrite the fares. Empty when a late-night fare
// overflows; nothing must be written then.
std::optional<QList<CellWrite>> stopCellWrites(const route::FareRecord &rec, int row, int sectionNo,
                                               const QString &routeNo, const StopRules &rules);

// The 次は mode of the stop-name display for a row: the first stop never has it.
controls::TsugiwaMode tsugiwaModeForRow(int row, controls::TsugiwaMode chosen);

// The row index after a step, or empty when the step goes nowhere.
std::optional<int> steppedRow(int currentRow, int rowCount, bool forward);

// The sound field (txtSelectSound index) of a step: one sound always, or one
// of three chosen by a flag 1…3 of the stop's data, or none.
enum class StepSound { Silent = -1, Always = 7, Flag1 = 8, Flag2 = 9, Flag3 = 10 };
StepSound stepSoundField(bool alwaysOneSound, qint16 flag);

} // namespace panel
