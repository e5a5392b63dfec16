#include <algorithm>
#include <vector>

#include "analysis/cells.h"
#include "analysis/playfield.h"

namespace {

// Stamps of the cells a walk has queued: stamp == walkEpoch marks this
// walk's cells, so no walk needs a copy of the grid.
std::vector<uint32_t> walkStamps;
uint32_t walkEpoch = 0;

uint32_t NextWalkEpoch(size_t cellCount) {
  if (walkStamps.size() < cellCount) walkStamps.resize(cellCount, 0);
  if (++walkEpoch == 0) {
    std::fill(walkStamps.begin(), walkStamps.end(), 0);
    walkEpoch = 1;
  }
  return walkEpoch;
}

// Queues n when the man may enter it and no walk step queued it yet.
inline void QueueIfFree(const uint8_t* cells, uint32_t* stamps, uint32_t epoch, int32_t* queue,
                        int32_t n, int32_t& tail) {
  const bool open = !IsBlocking(cells[n]) && stamps[n] != epoch;
  stamps[n] = open ? epoch : stamps[n];
  queue[tail] = n;
  tail += open;
}

// Breadth-first walk, one frontier per step: the number of steps to target
// (found as a neighbour of a frontier cell), -1 when it is never reached.
int32_t WalkSteps(const uint8_t* cells, int32_t width, int32_t start, int32_t target) {
  const uint32_t epoch = NextWalkEpoch(static_cast<size_t>(playfield.cellCount));
  uint32_t* stamps = walkStamps.data();
  int32_t* queue = playfield.workList.data();
  stamps[start] = epoch;
  queue[0] = start;
  int32_t head = 0;
  int32_t tail = 1;
  int32_t steps = 0;
  while (head < tail) {
    ++steps;
    const int32_t frontierEnd = tail;
    for (; head < frontierEnd; ++head) {
      const int32_t c = queue[head];
      if (target >= 0 &&
          (c - 1 == target || c + 1 == target || c + width == target || c - width == target)) {
        return steps;
      }
      QueueIfFree(cells, stamps, epoch, queue, c - 1, tail);
      QueueIfFree(cells, stamps, epoch, queue, c + 1, tail);
      QueueIfFree(cells, stamps, epoch, queue, c - width, tail);
      QueueIfFree(cells, stamps, epoch, queue, c + width, tail);
    }
  }
  return -1;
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
  pf.cellCount = static_cast<int32_t>(cellCount);
  pf.target = target;
  pf.SizeWorkList();
  const int32_t steps = WalkSteps(cells, level.width, start, target);
  pf.passCounter = steps + 1;
  pf.grid.reset();
  return steps;
}
