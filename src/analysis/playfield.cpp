#include "analysis/playfield.h"

#include <cstring>

#include "analysis/cells.h"

Playfield playfield;

void Playfield::SizeWorkList() {
  workList.resize(cellCount > 0 ? cellCount : 0);
}

bool IsInteriorCell(int32_t index, int32_t width, int32_t cellCount) {
  if (width < 3 || index < 0 || index >= cellCount) return false;
  const int32_t row = index / width;
  const int32_t column = index % width;
  const int32_t height = cellCount / width;
  return row >= 1 && row <= height - 2 && column >= 1 && column <= width - 2;
}

bool VisitStep(int32_t position, int32_t& writePos) {
  Playfield& pf = playfield;
  const int32_t c = pf.workList[position];
  const int32_t w = pf.width;
  if (c - 1 == pf.target || c + 1 == pf.target || c + w == pf.target || c - w == pf.target) {
    return true;
  }
  uint8_t* grid = pf.grid.get();
  for (const int32_t n : {c - 1, c + 1, c - w, c + w}) {
    if (IsBlocking(grid[n])) continue;
    grid[n] = CellVisited;
    pf.workList[writePos] = n;
    writePos += pf.writeStep;
  }
  return false;
}

bool RunPasses(int32_t count, VisitFn visit, void (*onPass)()) {
  Playfield& pf = playfield;
  const int32_t last = pf.cellCount - 1;
  while (count > 0) {
    // Downward pass: the frontier at the front, the next one from the back.
    if (onPass) onPass();
    pf.writeStep = -1;
    int32_t writePos = last;
    for (int32_t p = count - 1; p >= 0; --p) {
      if (visit(p, writePos)) return true;
    }
    if (onPass) onPass();
    if (writePos >= last) return false;
    // Upward pass: the frontier at the back, the next one from the front.
    pf.writeStep = 1;
    int32_t frontPos = 0;
    for (int32_t p = writePos + 1; p <= last; ++p) {
      if (visit(p, frontPos)) return true;
    }
    count = frontPos;
  }
  return false;
}

bool RunFill(int32_t start) {
  playfield.workList[0] = start;
  playfield.grid[start] = CellVisited;
  return RunPasses(1, VisitStep, nullptr);
}

namespace {

void CountPass() {
  ++playfield.passCounter;
}

}  // namespace

int32_t WalkDistance(const c_SokobanLevel& level, int32_t start, int32_t target) {
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.width <= 0 || level.height <= 0 || cellCount > INT32_MAX) return -1;
  const uint8_t* cells = level.cells.get();
  if (start < 0 || start >= cellCount || target >= cellCount) return -1;
  if (target >= 0 && (IsBlocking(cells[target]) || IsBlocking(cells[start]))) return -1;
  Playfield& pf = playfield;
  pf.width = level.width;
  if (start == target) return 0;
  // A non-blocking cell is never on the border, so its neighbours exist.
  if (IsBlocking(cells[start])) return -1;
  pf.passCounter = 1;
  pf.cellCount = static_cast<int32_t>(cellCount);
  pf.target = target;
  pf.grid.reset(new uint8_t[pf.cellCount]);
  std::memcpy(pf.grid.get(), cells, pf.cellCount);
  pf.SizeWorkList();
  pf.workList[0] = start;
  pf.grid[start] = CellVisited;
  const bool found = RunPasses(1, VisitStep, CountPass);
  pf.grid.reset();
  return found ? pf.passCounter - 1 : -1;
}

bool FillOutside(int32_t manPos, uint8_t* cells, bool closedTest) {
  Playfield& pf = playfield;
  const int32_t width = pf.width;
  const int32_t cellCount = pf.cellCount;
  uint8_t* grid = pf.grid.get();
  std::memcpy(grid, cells, cellCount);
  const int32_t start = manPos & INT32_MAX;
  for (int32_t i = 0; i < cellCount; ++i) grid[i] &= static_cast<uint8_t>(~CellBox);
  // A start off the interior (no man) reaches nothing.
  if (IsInteriorCell(start, width, cellCount)) RunFill(start);
  const int32_t height = width > 0 ? cellCount / width : 0;
  bool touchesRing = false;
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      const bool reached = (grid[i] & WallMask) == CellVisited;
      if (!reached && !IsWallLike(cells[i])) cells[i] = CellExtraWall;
      if (reached && (r == 1 || r == height - 2 || c == 1 || c == width - 2)) touchesRing = true;
    }
  }
  return closedTest && touchesRing;
}
