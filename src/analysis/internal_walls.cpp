#include "analysis/internal_walls.h"

#include <cstring>

#include "analysis/cells.h"
#include "analysis/playfield.h"

namespace {

// Walls one cell thick between two non-wall cells become floor, in scan
// order; only wall-like cells are looked at. Every wall left is CellWall.
void ClearThinWalls(uint8_t* cells, uint8_t* grid, int32_t width, int32_t height) {
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      if (!IsWallLike(grid[i])) continue;
      grid[i] = CellWall;
      const bool openAcross = !IsWallLike(grid[i - 1]) && !IsWallLike(grid[i + 1]);
      const bool openAlong = !IsWallLike(grid[i - width]) && !IsWallLike(grid[i + width]);
      if (openAcross || openAlong) grid[i] = cells[i] = CellFloor;
    }
  }
}

// Stores the cells of the interior ring at the front of the work list;
// returns their number.
int32_t SeedInteriorRing(int32_t width, int32_t height) {
  int32_t* list = playfield.workList.data();
  int32_t count = 0;
  for (int32_t r = 1; r <= height - 2; ++r) {
    list[count++] = r * width + 1;
    list[count++] = r * width + width - 2;
  }
  for (int32_t c = width - 3; c >= 2; --c) {
    list[count++] = width + c;
    list[count++] = (height - 2) * width + c;
  }
  return count;
}

}  // namespace

bool WallVisitStep(int32_t position, int32_t& writePos) {
  Playfield& pf = playfield;
  const int32_t c = pf.workList[position];
  uint8_t* grid = pf.grid.get();
  if (grid[c] == CellOutside) return false;
  grid[c] = CellOutside;
  for (const int32_t n : {c - 1, c + 1, c - pf.width, c + pf.width}) {
    if (grid[n] != CellWall) continue;
    grid[n] = CellQueued;
    pf.workList[writePos] = n;
    writePos += pf.writeStep;
  }
  return false;
}

void RemoveInternalWalls(uint8_t* cells) {
  Playfield& pf = playfield;
  const int32_t width = pf.width;
  const int32_t height = width > 0 ? pf.cellCount / width : 0;
  if (width < 3 || height < 3) return;  // no interior
  uint8_t* grid = pf.grid.get();
  std::memcpy(grid, cells, pf.cellCount);
  ClearThinWalls(cells, grid, width, height);
  RunPasses(SeedInteriorRing(width, height), WallVisitStep, nullptr);
  // Walls the search did not reach from the ring stand free inside.
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      if ((grid[i] & WallMask) == CellWall) cells[i] = CellFloor;
    }
  }
}
