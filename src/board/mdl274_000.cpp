/*
 * Blanks fare cells 1 to 24 and leaves cell 0 alone.
 */
#include "mdl274_000.h"

#include "boardsurface/boardsurface.h"

namespace board {

void ResetAllCells(BoardSurface &board)
{
    for (int i = 1; i <= 24; ++i)
        board.resetCell(i, false);
}

} // namespace board
