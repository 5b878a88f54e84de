#pragma once

#include "boardsurface/boardsurface.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace panel {

// The board's cells and strip as the panel writes them: each write goes on
// to the board and is remembered, so that a caller outside reads back what
// the board shows.
class ShownBoard
{
public:
    explicit ShownBoard(board::BoardSurface &board) : m_board(board) { m_cells.fill(-1); }

    void writeCell(int cell, const QVariant &value);
    void resetCell(int cell, bool lit);
    void showName(const QString &name);
    void showName(const QString &name, controls::TsugiwaMode tsugiwaMode);

    // Cells 1…24 as last written; −1 where a cell holds no number.
    QList<int> fares() const;
    QString name() const { return m_name; }

private:
    board::BoardSurface &m_board;
    std::array<int, 25> m_cells;
    QString m_name;
};

} // namespace panel
