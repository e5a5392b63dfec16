#include "analysis/playfield.h"

#include "collection/cells.h"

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

bool RunPasses(Playfield& pf, int32_t count, VisitFn visit) {
  const int32_t last = pf.cellCount - 1;
  while (count > 0) {
    // Downward pass: the frontier at the front, the next one from the back.
    pf.writeStep = -1;
    int32_t writePos = last;
    for (int32_t p = count - 1; p >= 0; --p) {
      if (visit(pf, p, writePos)) return true;
    }
    if (writePos >= last) return false;
    // Upward pass: the frontier at the back, the next one from the front.
    pf.writeStep = 1;
    int32_t frontPos = 0;
    for (int32_t p = writePos + 1; p <= last; ++p) {
      if (visit(pf, p, frontPos)) return true;
    }
    count = frontPos;
  }
  return false;
}
