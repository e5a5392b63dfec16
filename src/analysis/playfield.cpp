#include "analysis/playfield.h"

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

// The pass scheme over any visit step; onPass runs before every downward
// pass and right after it.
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

// VisitStep as a type of its own, so the passes call it inline.
struct InlineVisitStep {
  bool operator()(int32_t position, int32_t& writePos) const {
    return VisitStep(position, writePos);
  }
};

}  // namespace

bool RunPasses(int32_t count, VisitFn visit, void (*onPass)()) {
  return Passes(count, visit, onPass ? onPass : NoPass);
}

bool RunFill(int32_t start) {
  playfield.workList[0] = start;
  playfield.grid[start] = CellVisited;
  return Passes(1, InlineVisitStep(), NoPass);
}
