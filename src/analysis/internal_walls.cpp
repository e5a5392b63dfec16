#include "analysis/internal_walls.h"

#include <cstring>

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

// Stores the cells of the interior ring at the front of the work list;
// returns their number.
int32_t SeedInteriorRing(Playfield& pf, int32_t width, int32_t height) {
  int32_t* list = pf.workList.data();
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

// Visit step of the wall search from the ring.
bool WallVisitStep(Playfield& pf, int32_t position, int32_t& writePos) {
  const int32_t c = pf.workList[position];
  uint8_t* grid = pf.grid.get();
  if (grid[c] == kCellOutside) return false;
  grid[c] = kCellOutside;
  for (const int32_t n : {c - 1, c + 1, c - pf.width, c + pf.width}) {
    if (grid[n] != kCellWall) continue;
    grid[n] = kCellQueued;
    pf.workList[writePos] = n;
    writePos += pf.writeStep;
  }
  return false;
}

}  // namespace

void RemoveInternalWalls(Playfield& pf, uint8_t* cells) {
  const int32_t width = pf.width;
  const int32_t height = width > 0 ? pf.cellCount / width : 0;
  if (width < 3 || height < 3) return;  // no interior
  uint8_t* grid = pf.grid.get();
  std::memcpy(grid, cells, pf.cellCount);
  pf.SizeWorkList();  // the two frontiers share the list: room for every cell
  ClearThinWalls(cells, grid, width, height);
  RunPasses(pf, SeedInteriorRing(pf, width, height), WallVisitStep);
  // Walls the search did not reach from the ring stand free inside.
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      if ((grid[i] & kWallMask) == kCellWall) cells[i] = kCellFloor;
    }
  }
}
