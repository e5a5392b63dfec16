/*
 * Turns dead-end squares, those with three wall-like neighbours and no goal, into extra wall.
 * Neighbour counts are taken once and then raised by each fill, so a corridor closes square by
 * square. Passes repeat while a fill leaves a new dead end behind the scan. A man standing on such
 * a square steps out first, pushing a box if he must.
 */
#include "analysis/testing/dead_ends_reference.h"

#include <cstddef>
#include <vector>

#include "collection/cells.h"

namespace {

// Fills only raise counts, so a wall, starting at 5, never matches kDeadEnd.
constexpr uint8_t kWallCount = 5;
constexpr uint8_t kDeadEnd = 3;

bool LeaveDeadEnd(uint8_t* cells, int32_t width, int32_t& man) {
  for (const int32_t step : {-1, 1, -width, width}) {
    const int32_t n = man + step;
    if (IsWallLike(cells[n])) continue;
    if (HasBox(cells[n])) {
      const int32_t beyond = n + step;
      if (IsBlocking(cells[beyond])) continue;
      cells[n] &= static_cast<uint8_t>(~CellBox);
      cells[beyond] |= CellBox;
    }
    man = n;
    return true;
  }
  return false;
}

}  // namespace

int32_t FillDeadEndsByPasses(uint8_t* cells, int32_t width, int32_t height, int32_t& man) {
  std::vector<uint8_t> count(static_cast<size_t>(width) * height, 0);
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      const int around = (c > 1 && IsWallLike(cells[i - 1])) +
                         (c < width - 2 && IsWallLike(cells[i + 1])) +
                         (r > 1 && IsWallLike(cells[i - width])) +
                         (r < height - 2 && IsWallLike(cells[i + width]));
      count[i] = IsWallLike(cells[i]) ? kWallCount : static_cast<uint8_t>(around);
    }
  }
  int32_t filled = 0;
  bool repeat = true;
  while (repeat) {
    repeat = false;
    for (int32_t i = width; i < (height - 1) * width; ++i) {
      if (count[i] != kDeadEnd || HasGoal(cells[i])) continue;
      // A man with no way out keeps his square open.
      if (man >= 0 && man == i && !LeaveDeadEnd(cells, width, man)) continue;
      cells[i] = CellExtraWall;
      count[i] = kWallCount;
      ++count[i - 1];
      ++count[i + 1];
      ++count[i - width];
      ++count[i + width];
      ++filled;
      // The right and lower neighbours are still ahead in this pass, so only these two need
      // another.
      if (count[i - 1] == kDeadEnd || count[i - width] == kDeadEnd) repeat = true;
    }
  }
  return filled;
}
