#pragma once

namespace board {

class BoardSurface;

// The model's routines for its board.

// All 24 fare cells blank.
void ResetAllCells(BoardSurface &board);

} // namespace board
