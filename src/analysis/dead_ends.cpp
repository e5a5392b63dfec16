#include "analysis/dead_ends.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/byte_lanes.h"
#include "collection/cells.h"

namespace {

constexpr uint8_t kWallCount = 5;  // counter of a wall-like cell (5 or more)
constexpr uint8_t kDeadEnd = 3;    // three wall-like interior neighbours

// Adds 1 to the counters of the four neighbours of i.
void BumpNeighbours(uint8_t* count, int32_t i, int32_t width) {
  ++count[i - 1];
  ++count[i + 1];
  ++count[i - width];
  ++count[i + width];
}

// Wall-like interior neighbours of interior cell i in row r, column c (the
// border does not count).
uint8_t InteriorWallsAround(const uint8_t* cells, int32_t i, int32_t r, int32_t c, int32_t width,
                            int32_t height) {
  // Bitwise, not short-circuit: the neighbours of an interior cell exist,
  // and branches on walls are not predictable.
  return static_cast<uint8_t>(
      ((c > 1) & IsWallLike(cells[i - 1])) + ((c < width - 2) & IsWallLike(cells[i + 1])) +
      ((r > 1) & IsWallLike(cells[i - width])) + ((r < height - 2) & IsWallLike(cells[i + width])));
}

// Counters of the interior cells of row r: kWallCount for a wall-like
// cell, else its wall-like interior neighbours. Columns 2 to width - 3 go
// eight at a time (their left and right neighbours are interior).
void CountRow(const uint8_t* cells, int32_t r, int32_t width, int32_t height, uint8_t* count) {
  const int32_t base = r * width;
  const uint64_t upCounts = r > 1 ? kLanes : 0;
  const uint64_t downCounts = r < height - 2 ? kLanes : 0;
  auto one = [&](int32_t c) {
    const int32_t i = base + c;
    const uint8_t wall = IsWallLike(cells[i]);
    const uint8_t around = InteriorWallsAround(cells, i, r, c, width, height);
    count[i] = static_cast<uint8_t>(around + wall * (kWallCount - around));
  };
  auto eight = [&](int32_t c) {
    const uint8_t* at = cells + base + c;
    const uint64_t around = AnyBitsLanes(LoadLanes(at - 1), kWallMask) +
                            AnyBitsLanes(LoadLanes(at + 1), kWallMask) +
                            (AnyBitsLanes(LoadLanes(at - width), kWallMask) & upCounts) +
                            (AnyBitsLanes(LoadLanes(at + width), kWallMask) & downCounts);
    const uint64_t wall = MaskOfLanes(AnyBitsLanes(LoadLanes(at), kWallMask));
    StoreLanes(count + base + c, (kLanes * kWallCount & wall) | (around & ~wall));
  };
  if (width >= 3) one(1);
  const int32_t last = width - 2;  // last interior column
  if (last - 2 < kLaneCount) {
    for (int32_t c = 2; c <= last; ++c) one(c);
    return;
  }
  // Columns 2 to last - 1 in words of eight, the last word overlapping the
  // one before it (the same counters again).
  for (int32_t c = 2; c < last - kLaneCount; c += kLaneCount) eight(c);
  eight(last - kLaneCount);
  one(last);
}

// CountRow for rows of at most 64 cells from the wall-like cells of row r
// and the rows next to it as bits.
void CountRowFromWalls(uint64_t above, uint64_t here, uint64_t below, int32_t r, int32_t width,
                       int32_t height, uint8_t* count) {
  const uint64_t interior = (~uint64_t{0} >> (64 - (width - 2))) << 1;
  const uint64_t walls = here & interior;
  const uint64_t up = r > 1 ? above & interior : 0;
  const uint64_t down = r < height - 2 ? below & interior : 0;
  const uint64_t left = walls << 1;  // bit c: cell c - 1
  const uint64_t right = walls >> 1;
  uint8_t* row = count + r * width;
  auto eight = [&](int32_t c) {
    const uint64_t around =
        LanesOfBits(left, c) + LanesOfBits(right, c) + LanesOfBits(up, c) + LanesOfBits(down, c);
    const uint64_t wall = MaskOfLanes(LanesOfBits(walls, c));
    StoreLanes(row + c, (kLanes * kWallCount & wall) | (around & ~wall));
  };
  const int32_t last = width - 2;  // last interior column
  if (last < kLaneCount) {
    for (int32_t c = 1; c <= last; ++c) {
      const uint64_t around = (left >> c & 1) + (right >> c & 1) + (up >> c & 1) + (down >> c & 1);
      row[c] = static_cast<uint8_t>((walls >> c & 1) ? kWallCount : around);
    }
    return;
  }
  // Words of eight from column 1, the last one ending at the last column
  // (overlapping the one before it: the same counters again).
  int32_t c = 1;
  for (; c + kLaneCount <= last + 1; c += kLaneCount) eight(c);
  if (c <= last) eight(last + 1 - kLaneCount);
}

// Moves the man out of a dead end at `man` (pushing a box when the cell
// beyond it is free). False when no neighbour lets him out.
bool LeaveDeadEnd(uint8_t* cells, int32_t width, int32_t& man) {
  for (const int32_t step : {-1, 1, -width, width}) {
    const int32_t n = man + step;
    if (IsWallLike(cells[n])) continue;
    if (HasBox(cells[n])) {
      const int32_t beyond = n + step;
      if (IsBlocking(cells[beyond])) continue;
      cells[n] &= static_cast<uint8_t>(~kCellBox);
      cells[beyond] |= kCellBox;
    }
    man = n;
    return true;
  }
  return false;
}

// Fills the dead ends as repeated row-major passes over the interior do,
// each pass filling the cells whose counter is 3 when it reaches them and
// another pass following while a fill made a dead end behind the scan.
// Only the cells that became dead ends are visited: a pass takes them in
// rising order from three lists that each rise (the pass's own list and the
// dead ends made right of and below a fill, in fill order); the dead ends
// made left of and above a fill, merged, are the next pass's list. Skipped
// cells (goals, the man stuck) stay skipped, so no pass needs them again.
int32_t FillDeadEndsInOrder(uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                            uint8_t* count, DeadEndQueues& q) {
  q.pass.clear();
  const int32_t end = (height - 1) * width;  // start of the bottom border row
  for (int32_t i = width; i < end; ++i) {
    const void* hit = std::memchr(count + i, kDeadEnd, end - i);
    if (!hit) break;
    i = static_cast<int32_t>(static_cast<const uint8_t*>(hit) - count);
    q.pass.push_back(i);
  }
  int32_t filled = 0;
  while (!q.pass.empty()) {
    q.right.clear();
    q.below.clear();
    q.left.clear();
    q.above.clear();
    size_t p = 0, r = 0, b = 0;
    for (;;) {
      int32_t i = INT32_MAX;
      if (p < q.pass.size()) i = q.pass[p];
      if (r < q.right.size() && q.right[r] < i) i = q.right[r];
      if (b < q.below.size() && q.below[b] < i) i = q.below[b];
      if (i == INT32_MAX) break;
      // A cell reaches a counter of 3 once, so it is in one list only.
      p += p < q.pass.size() && q.pass[p] == i;
      r += r < q.right.size() && q.right[r] == i;
      b += b < q.below.size() && q.below[b] == i;
      if (count[i] != kDeadEnd || HasGoal(cells[i])) continue;
      if (man >= 0 && man == i) {
        if (!LeaveDeadEnd(cells, width, man)) continue;
        if (q.manSteps != nullptr) q.manSteps->push_back(man);
      }
      cells[i] = kCellExtraWall;
      count[i] = kWallCount;
      BumpNeighbours(count, i, width);
      ++filled;
      if (count[i - 1] == kDeadEnd) q.left.push_back(i - 1);
      if (count[i - width] == kDeadEnd) q.above.push_back(i - width);
      if (count[i + 1] == kDeadEnd) q.right.push_back(i + 1);
      if (count[i + width] == kDeadEnd) q.below.push_back(i + width);
    }
    q.pass.resize(q.left.size() + q.above.size());
    std::merge(q.left.begin(), q.left.end(), q.above.begin(), q.above.end(), q.pass.begin());
  }
  return filled;
}

// Wall-like cells of a row as bits (rows of at most 64 cells).
uint64_t WallBitsOf(const uint8_t* row, int32_t width, const uint8_t* end) {
  return GridRowBits(row, width, kWallMask, end);
}

// Goal cells of a row as bits (rows of at most 64 cells).
uint64_t GoalBitsOf(const uint8_t* row, int32_t width, const uint8_t* end) {
  return GridRowBits(row, width, kCellGoal, end);
}

// Whether some non-goal, non-wall interior cell has exactly three wall-like
// interior neighbours, the cells a dead-end fill starts from; rows of at
// most 64 cells, tested as bit masks. wallsOf(r) gives the wall-like cells
// of row r (any bits outside the interior columns).
template <typename WallsOf>
bool HasDeadEndStartIn(const uint8_t* cells, int32_t width, int32_t height, WallsOf wallsOf) {
  const uint64_t interior = (~uint64_t{0} >> (64 - (width - 2))) << 1;
  uint64_t above = 0;  // wall-like interior cells of the row above
  uint64_t here = wallsOf(1) & interior;
  for (int32_t r = 1; r <= height - 2; ++r) {
    const uint8_t* row = cells + r * width;
    const uint64_t below = r < height - 2 ? wallsOf(r + 1) & interior : 0;
    const uint64_t a = here << 1;
    const uint64_t b = here >> 1;
    // Three of four: one pair both walls, the other pair one wall.
    const uint64_t exactlyThree = (a & b & (above ^ below)) | (above & below & (a ^ b));
    const uint64_t starts = exactlyThree & interior & ~here;
    if (starts != 0 && (starts & ~GoalBitsOf(row, width, cells + width * height)) != 0) return true;
    above = here;
    here = below;
  }
  return false;
}

bool HasDeadEndStart(const uint8_t* cells, int32_t width, int32_t height) {
  return HasDeadEndStartIn(cells, width, height, [=](int32_t r) {
    return WallBitsOf(cells + r * width, width, cells + width * height);
  });
}

// The dead-end fill itself: counters, then the fills.
int32_t FillDeadEndsByCounts(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                             int32_t& man) {
  const size_t cellCount = static_cast<size_t>(width) * height;
  uint8_t* count = ScratchGrid(a.playfield, a.wallCounts, cellCount);
  std::memset(count, 0, cellCount);
  if (width >= 3 && width <= 64) {
    const uint8_t* end = cells + cellCount;
    uint64_t above = 0;
    uint64_t here = GridRowBits(cells + width, width, kWallMask, end);
    for (int32_t r = 1; r <= height - 2; ++r) {
      const uint64_t below = GridRowBits(cells + (r + 1) * width, width, kWallMask, end);
      CountRowFromWalls(above, here, below, r, width, height, count);
      above = here;
      here = below;
    }
  } else {
    for (int32_t r = 1; r <= height - 2; ++r) CountRow(cells, r, width, height, count);
  }
  return FillDeadEndsInOrder(cells, width, height, man, count, a.deadEndQueues);
}

}  // namespace

int32_t FillDeadEnds(Analysis& a, uint8_t* cells, int32_t width, int32_t height, int32_t& man) {
  // Without a cell to start from no fill happens: cells and man stay.
  if (width >= 3 && height >= 3 && width <= 64 && !HasDeadEndStart(cells, width, height)) return 0;
  return FillDeadEndsByCounts(a, cells, width, height, man);
}

int32_t FillDeadEndsGivenRows(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                              int32_t& man, const uint64_t* openRows) {
  const bool start =
      HasDeadEndStartIn(cells, width, height, [openRows](int32_t r) { return ~openRows[r]; });
  return start ? FillDeadEndsByCounts(a, cells, width, height, man) : 0;
}
