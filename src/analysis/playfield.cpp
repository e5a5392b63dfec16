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

namespace {

// Stores n at the next free slot, which only advances when n is enterable
// (no branch on the cell). The free slot never holds an unread entry of the
// current frontier: both frontiers always fit in the list together.
inline void QueueIfOpen(uint8_t* grid, int32_t* list, int32_t n, int32_t& pos, int32_t step) {
  const uint8_t code = grid[n];
  const bool open = (code & BlockMask) == 0;
  grid[n] = open ? CellVisited : code;
  list[pos] = n;
  pos += open ? step : 0;
}

}  // namespace

bool VisitStep(int32_t position, int32_t& writePos) {
  Playfield& pf = playfield;
  int32_t* list = pf.workList.data();
  const int32_t c = list[position];
  const int32_t w = pf.width;
  const int32_t t = pf.target;
  if (t >= 0 && (c - 1 == t || c + 1 == t || c + w == t || c - w == t)) return true;
  uint8_t* grid = pf.grid.get();
  const int32_t step = pf.writeStep;
  int32_t pos = writePos;
  QueueIfOpen(grid, list, c - 1, pos, step);
  QueueIfOpen(grid, list, c + 1, pos, step);
  QueueIfOpen(grid, list, c - w, pos, step);
  QueueIfOpen(grid, list, c + w, pos, step);
  writePos = pos;
  return false;
}

namespace {

// The pass scheme over any visit step; instantiated with VisitStep itself
// so the fills of the walk and of the closed test call it inline.
template <typename Visit, typename OnPass>
bool Passes(int32_t count, Visit visit, OnPass onPass) {
  Playfield& pf = playfield;
  const int32_t last = pf.cellCount - 1;
  while (count > 0) {
    // Downward pass: the frontier at the front, the next one from the back.
    onPass();
    pf.writeStep = -1;
    int32_t writePos = last;
    for (int32_t p = count - 1; p >= 0; --p) {
      if (visit(p, writePos)) return true;
    }
    onPass();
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

void NoPass() {}
void CountPass() {
  ++playfield.passCounter;
}

}  // namespace

bool RunPasses(int32_t count, VisitFn visit, void (*onPass)()) {
  return Passes(count, visit, onPass ? onPass : NoPass);
}

bool RunFill(int32_t start) {
  playfield.workList[0] = start;
  playfield.grid[start] = CellVisited;
  return Passes(
      1, [](int32_t p, int32_t& w) { return VisitStep(p, w); }, NoPass);
}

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
  const bool found = Passes(
      1, [](int32_t p, int32_t& w) { return VisitStep(p, w); }, CountPass);
  pf.grid.reset();
  return found ? pf.passCounter - 1 : -1;
}

namespace {

bool Reached(const uint8_t* grid, int32_t i) {
  return (grid[i] & WallMask) == CellVisited;
}

// True when the fill reached a cell of the interior ring.
bool ReachedRing(const uint8_t* grid, int32_t width, int32_t height) {
  for (int32_t c = 1; c <= width - 2; ++c) {
    if (Reached(grid, width + c) || Reached(grid, (height - 2) * width + c)) return true;
  }
  for (int32_t r = 1; r <= height - 2; ++r) {
    if (Reached(grid, r * width + 1) || Reached(grid, r * width + width - 2)) return true;
  }
  return false;
}

}  // namespace

bool FillOutside(int32_t manPos, uint8_t* cells, bool closedTest) {
  Playfield& pf = playfield;
  const int32_t width = pf.width;
  const int32_t cellCount = pf.cellCount;
  const int32_t height = width > 0 ? cellCount / width : 0;
  uint8_t* grid = pf.grid.get();
  // The copy without box bits: boxes do not stop this fill.
  for (int32_t i = 0; i < cellCount; ++i) grid[i] = cells[i] & static_cast<uint8_t>(~CellBox);
  const int32_t start = manPos & INT32_MAX;
  // A start off the interior (no man) reaches nothing.
  if (IsInteriorCell(start, width, cellCount)) RunFill(start);
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t i = r * width + 1; i <= r * width + width - 2; ++i) {
      if (!Reached(grid, i) && !IsWallLike(cells[i])) cells[i] = CellExtraWall;
    }
  }
  return closedTest && ReachedRing(grid, width, height);
}
