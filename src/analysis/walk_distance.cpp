#include "analysis/walk_distance.h"

#include <vector>

#include "collection/cells.h"

namespace {

// Queues n when the man may enter it and no walk step queued it yet.
inline void QueueIfFree(const uint8_t* cells, uint8_t* seen, int32_t* queue, int32_t n,
                        int32_t& tail) {
  const bool open = !IsBlocking(cells[n]) && !seen[n];
  seen[n] |= open;
  queue[tail] = n;
  tail += open;
}

// Breadth-first walk, one frontier per step: the number of steps to target
// (found as a neighbour of a frontier cell), -1 when it is never reached.
int32_t WalkSteps(const uint8_t* cells, int32_t cellCount, int32_t width, int32_t start,
                  int32_t target) {
  std::vector<uint8_t> seenCells(static_cast<size_t>(cellCount), 0);
  std::vector<int32_t> queueCells(static_cast<size_t>(cellCount));
  uint8_t* seen = seenCells.data();
  int32_t* queue = queueCells.data();
  seen[start] = 1;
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
      QueueIfFree(cells, seen, queue, c - 1, tail);
      QueueIfFree(cells, seen, queue, c + 1, tail);
      QueueIfFree(cells, seen, queue, c - width, tail);
      QueueIfFree(cells, seen, queue, c + width, tail);
    }
  }
  return -1;
}

}  // namespace

int32_t WalkDistance(const Level& level, int32_t start, int32_t target) {
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.width <= 0 || level.height <= 0 || cellCount > INT32_MAX) return -1;
  const uint8_t* cells = level.cells.get();
  if (start < 0 || start >= cellCount || target >= cellCount) return -1;
  if (target >= 0 && (IsBlocking(cells[target]) || IsBlocking(cells[start]))) return -1;
  if (start == target) return 0;
  // A non-blocking cell is never on the border, so its neighbours exist.
  if (IsBlocking(cells[start])) return -1;
  return WalkSteps(cells, static_cast<int32_t>(cellCount), level.width, start, target);
}
