#include "analysis/internal_walls.h"

#include <cstring>

#include "analysis/grid_fill.h"
#include "analysis/playfield.h"
#include "collection/cells.h"

namespace {

// Walls one cell thick between two non-wall cells become floor, in scan
// order; only wall-like cells are looked at. Every wall left is kCellWall.
void ClearThinWalls(uint8_t* cells, uint8_t* grid, int32_t width, int32_t height) {
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      if (!IsWallLike(grid[i])) continue;
      grid[i] = kCellWall;
      const bool openAcross = !IsWallLike(grid[i - 1]) && !IsWallLike(grid[i + 1]);
      const bool openAlong = !IsWallLike(grid[i - width]) && !IsWallLike(grid[i + width]);
      if (openAcross || openAlong) grid[i] = cells[i] = kCellFloor;
    }
  }
}

}  // namespace

void RemoveInternalWalls(Playfield& pf, uint8_t* cells) {
  const int32_t width = pf.width;
  const int32_t height = width > 0 ? pf.cellCount / width : 0;
  if (width < 3 || height < 3) return;  // no interior
  uint8_t* grid = pf.grid.get();
  std::memcpy(grid, cells, pf.cellCount);
  ClearThinWalls(cells, grid, width, height);
  // The walls joined to the interior ring: each cell of the ring is marked
  // and the walls beside it filled from it, breadth first in the fills'
  // ring, which holds the frontier only (the border cells are no walls, so
  // no step leaves the grid or wraps to another row).
  auto enterWall = [grid](int32_t n) {
    const bool wall = grid[n] == kCellWall;
    grid[n] = wall ? kCellOutside : grid[n];
    return wall;
  };
  auto fromRingCell = [&](int32_t c) {
    if (grid[c] == kCellOutside) return;  // a wall reached already
    grid[c] = kCellOutside;
    FillFrom(pf.workList, c, width, pf.cellCount, enterWall);
  };
  for (int32_t r = 1; r <= height - 2; ++r) {
    fromRingCell(r * width + 1);
    fromRingCell(r * width + width - 2);
  }
  for (int32_t c = width - 3; c >= 2; --c) {
    fromRingCell(width + c);
    fromRingCell((height - 2) * width + c);
  }
  // Walls the search did not reach from the ring stand free inside.
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      if ((grid[i] & kWallMask) == kCellWall) cells[i] = kCellFloor;
    }
  }
}
