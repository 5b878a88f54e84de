/*
 * Passes each write to the board and records it, so the contents can be read back without asking
 * the board.
 */
#include "shownboard.h"

#include "route/dataio.h"

namespace panel {

void ShownBoard::writeCell(int cell, const QVariant &value)
{
    m_board.setCellValue(cell, value);
    bool number = false;
    // Text that reads as a number counts too: "12" is remembered as 12, "12A" as −1.
    const int n = value.toInt(&number);
    m_cells[size_t(cell)] = number ? n : -1;
}

void ShownBoard::resetCell(int cell, bool lit)
{
    m_board.resetCell(cell, lit);
    m_cells[size_t(cell)] = -1;
}

void ShownBoard::showName(const QString &name)
{
    m_name = name;
    m_board.setChimei(name);
}

void ShownBoard::showName(const QString &name, controls::TsugiwaMode tsugiwaMode)
{
    m_name = name;
    m_board.setChimei(name, tsugiwaMode);
}

QList<int> ShownBoard::fares() const
{
    QList<int> fares;
    // Slot 0 takes writes to the hidden cell and is left out.
    for (int i = 1; i <= route::FareCellCount; ++i)
        fares << m_cells[size_t(i)];
    return fares;
}

} // namespace panel
