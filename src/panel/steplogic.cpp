/*
 * Works out what a stop or a step does without touching the board: which values go into which
 * cells, which row comes next and which sound belongs to it. The functions depend on their
 * arguments alone, and an empty optional tells the caller to change nothing.
 */
#include "steplogic.h"

namespace panel {

std::optional<qint16> lateNightFare(qint16 fare)
{
    // −1 marks a missing fare; doubled, it would become −2 and lose that meaning.
    if (fare == -1)
        return fare;
    // Doubled as int so the range can be tested: 16383 gives 32766 and fits, 16384 gives 32768 and
    // does not.
    const int doubled = 2 * int(fare);
    if (doubled < -32768 || doubled > 32767)
        return std::nullopt;
    return qint16(doubled);
}

std::optional<QList<CellWrite>> stopCellWrites(const route::FareRecord &rec, int row, int sectionNo,
                                               const QString &routeNo, const StopRules &rules)
{
    QList<CellWrite> writes;
    for (int i = sectionNo; i <= route::FareCellCount; ++i) {
        qint16 v = rec.col(i);
        if (rules.lateNight) {
            const auto doubled = lateNightFare(v);
            if (!doubled)
                return std::nullopt;
            v = *doubled;
        }
        writes.append({i, int(v)});
    }
    // Appended after the fares because the list is applied in order and the last write to a cell
    // stands.
    if (rules.rowNumber.on)
        writes.append({rules.rowNumber.cell(), rules.rowFromZero ? row - 1 : row});
    if (rules.seiriNum.on)
        writes.append({rules.seiriNum.cell(), int(rec.SeiriNum)});
    if (rules.routeNo.on)
        writes.append({rules.routeNo.cell(), routeNo});
    if (rules.column.on) {
        // Index 0 means data column 1; an index outside the columns writes 0.
        const int k = rules.columnIndex + 1;
        const int v = k >= 1 && k <= route::DataColumns ? int(rec.col(k)) : 0;
        writes.append({rules.column.cell(), v});
    }
    return writes;
}

controls::TsugiwaMode tsugiwaModeForRow(int row, controls::TsugiwaMode chosen)
{
    return row < 2 ? controls::TsugiwaMode::None : chosen;
}

std::optional<int> steppedRow(int currentRow, int rowCount, bool forward)
{
    // With 10 rows the last index is 9, so a forward step from 9 goes nowhere.
    if (forward)
        return currentRow >= rowCount - 1 ? std::nullopt : std::optional<int>(currentRow + 1);
    return currentRow <= 0 ? std::nullopt : std::optional<int>(currentRow - 1);
}

StepSound stepSoundField(bool alwaysOneSound, qint16 flag)
{
    if (alwaysOneSound)
        return StepSound::Always;
    switch (flag) {
    case 1:
        return StepSound::Flag1;
    case 2:
        return StepSound::Flag2;
    case 3:
        return StepSound::Flag3;
    default:
        return StepSound::Silent;
    }
}

} // namespace panel
