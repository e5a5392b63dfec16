// The working record of the level analysis and its flood passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "collection/cells.h"
#include "collection/level.h"

// Grid copy, work list and fill state shared by the analysis operations;
// they run one after another and never nest.
struct Playfield {
  int32_t width = 0;
  int32_t cellCount = 0;
  std::unique_ptr<uint8_t[]> grid;  // null between operations
  std::vector<int32_t> workList;    // the fills' queue, kept for the whole run
};

// A scratch grid of `cells` bytes: the lent grid while one of that many
// cells is lent (the operations never nest), else `own`, grown to fit.
inline uint8_t* ScratchGrid(Playfield& pf, std::vector<uint8_t>& own, size_t cells) {
  if (pf.grid && pf.cellCount > 0 && static_cast<size_t>(pf.cellCount) >= cells) {
    return pf.grid.get();
  }
  if (own.size() < cells) own.resize(cells);
  return own.data();
}

// True when index lies inside the border ring of a grid of that width and
// cell count (its four neighbours are then cells of the grid).
bool IsInteriorCell(int32_t index, int32_t width, int32_t cellCount);

// Stores n at the next free slot, which only advances when n is enterable
// (no branch on the cell). The free slot never holds an unread entry of the
// current frontier: both frontiers always fit in the list together.
inline void QueueIfOpen(uint8_t* grid, int32_t* list, int32_t n, int32_t& pos, int32_t step) {
  const uint8_t code = grid[n];
  const bool open = (code & kBlockMask) == 0;
  grid[n] = open ? kCellVisited : code;
  list[pos] = n;
  pos += open ? step : 0;
}
