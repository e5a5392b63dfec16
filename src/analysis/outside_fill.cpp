#include "analysis/outside_fill.h"

#include <algorithm>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/byte_lanes.h"
#include "analysis/grid_fill.h"
#include "analysis/playfield.h"
#include "analysis/scratch_limit.h"
#include "collection/cells.h"
#include "collection/level.h"

namespace {

bool Reached(const uint8_t* grid, int32_t i) {
  return (grid[i] & kWallMask) == kCellVisited;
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

namespace {

// Marks with kCellVisited every cell the man reaches from start (start
// included), depth first with `stack` as the stack, grown as the fill needs;
// only the set of cells matters here, not the order. The border ring is
// wall-like, so no step leaves the grid.
void FloodFrom(uint8_t* grid, std::vector<int32_t>& stack, int32_t width, int32_t start) {
  if (stack.size() < kFillRingSlots) stack.resize(kFillRingSlots);
  int32_t* list = stack.data();
  // A pop and its four pushes stay inside the stack while top <= room.
  size_t room = stack.size() - 4;
  grid[start] = kCellVisited;
  list[0] = start;
  int32_t top = 1;
  while (top > 0) {
    if (static_cast<size_t>(top) > room) {
      stack.resize(stack.size() * 2);
      list = stack.data();
      room = stack.size() - 4;
    }
    const int32_t c = list[--top];
    QueueIfOpen(grid, list, c - 1, top, 1);
    QueueIfOpen(grid, list, c + 1, top, 1);
    QueueIfOpen(grid, list, c - width, top, 1);
    QueueIfOpen(grid, list, c + width, top, 1);
  }
}

// FloodFrom breadth first: its queue holds the frontier only, where the
// depth-first stack of an open room holds about half of it.
void FloodWideFrom(uint8_t* grid, std::vector<int32_t>& ring, int32_t width, int32_t cellCount,
                   int32_t start) {
  grid[start] = kCellVisited;
  FillFrom(ring, start, width, cellCount, [grid](int32_t n) {
    const uint8_t code = grid[n];
    const bool open = (code & kBlockMask) == 0;
    grid[n] = open ? kCellVisited : code;
    return open;
  });
}

// The copy without box bits: boxes do not stop the fill.
void CopyWithoutBoxes(const uint8_t* cells, uint8_t* grid, int32_t cellCount) {
  int32_t i = 0;
  for (; i + kLaneCount <= cellCount; i += kLaneCount) {
    StoreLanes(grid + i, LoadLanes(cells + i) & ~(kLanes * kCellBox));
  }
  for (; i < cellCount; ++i) grid[i] = cells[i] & static_cast<uint8_t>(~kCellBox);
}

// Turns the interior cells of one row that are neither wall-like nor
// reached by the fill into kCellExtraWall.
void WallUnreached(const uint8_t* reached, uint8_t* row, int32_t width) {
  auto eight = [&](int32_t c) {
    const uint64_t cells = LoadLanes(row + c);
    const uint64_t marks = LoadLanes(reached + c) & (kLanes * kWallMask);
    const uint64_t cut = AnyBitsLanes(cells, kWallMask) | EqualLanes(marks, kCellVisited);
    const uint64_t mask = MaskOfLanes(cut ^ kLanes);
    StoreLanes(row + c, (cells & ~mask) | (kLanes * kCellExtraWall & mask));
  };
  const int32_t interior = width - 2;
  if (interior < kLaneCount) {
    for (int32_t c = 1; c <= interior; ++c) {
      const bool cut = (reached[c] & kWallMask) != kCellVisited && !IsWallLike(row[c]);
      row[c] = cut ? kCellExtraWall : row[c];
    }
    return;
  }
  // Words of eight, the last one overlapping the one before it: a cell
  // walled by the first word is wall-like and stays as it is.
  for (int32_t c = 1; c < interior + 1 - kLaneCount; c += kLaneCount) eight(c);
  eight(interior + 1 - kLaneCount);
}

}  // namespace

namespace {

// Rows of at most 64 cells are filled as bit masks, column c at bit c.
constexpr int32_t kBitRowWidth = 64;

// seed widened along the runs of open bits, both ways; every run holds at
// most `longest` cells (so shifts below longest reach its ends).
uint64_t SpreadInRow(uint64_t seed, uint64_t open, int32_t longest) {
  uint64_t up = seed;
  uint64_t down = seed;
  uint64_t p = open;
  uint64_t q = open;
  for (int32_t shift = 1; shift < longest; shift *= 2) {
    up |= p & (up << shift);
    p &= p << shift;
    down |= q & (down >> shift);
    q &= q >> shift;
  }
  return up | down;
}

// SpreadInRow for a seed of open bits only: upwards by one addition (the
// carry runs from the lowest seed of a run to the run's end), downwards by
// shifts.
uint64_t SpreadOpenSeed(uint64_t seed, uint64_t open, int32_t longest) {
  // Mostly every seed lies in the run of the lowest one: that run reaches
  // down to just above the highest closed cell under the lowest seed.
  const uint64_t low = seed & (0 - seed);
  const uint64_t closedBelow = ~open & (low - 1);
  const int32_t from = closedBelow == 0 ? 0 : 64 - __builtin_clzll(closedBelow);
  const uint64_t firstRun = (open & ~(open + low)) | ((low - 1) & (~uint64_t{0} << from));
  if ((seed & ~firstRun) == 0) return firstRun;
  const uint64_t up = (open & ~(open + seed)) | seed;
  uint64_t down = seed;
  uint64_t q = open;
  for (int32_t shift = 1; shift < longest; shift *= 2) {
    down |= q & (down >> shift);
    q &= q >> shift;
  }
  return up | down;
}

// Reached cells of a fill from interior cell start over the open cells
// (start itself included), row by row: a row grows from the rows next to it
// until no row grows (the set reached does not depend on the order). Grids
// of at most 64 rows keep the rows to look at as bits, taller ones sweep
// down and up. The border rows are wall-like and stay unreached. Runs of
// open cells hold at most `longest` cells.
void FloodRows(const uint64_t* open, uint64_t* reach, int32_t width, int32_t height, int32_t start,
               int32_t longest) {
  std::fill(reach, reach + height, 0);
  const int32_t startRow = start / width;
  reach[startRow] = SpreadInRow(uint64_t{1} << (start % width), open[startRow], longest);
  // New cells of row r from the rows next to it, spread along the row.
  auto grow = [&](int32_t r) {
    const uint64_t fresh = (reach[r - 1] | reach[r + 1]) & open[r] & ~reach[r];
    if (fresh == 0) return false;
    reach[r] |= SpreadOpenSeed(fresh, open[r], longest);
    return true;
  };
  if (height <= 64) {
    const uint64_t inner = (~uint64_t{0} >> (64 - (height - 2))) << 1;  // rows 1 to height - 2
    uint64_t pending = (uint64_t{5} << (startRow - 1)) & inner;
    while (pending != 0) {
      const int32_t r = __builtin_ctzll(pending);
      pending &= pending - 1;
      if (grow(r)) pending |= (uint64_t{5} << (r - 1)) & inner;
    }
    return;
  }
  int32_t top = startRow;  // reached rows lie in [top, bottom]
  int32_t bottom = startRow;
  auto growRow = [&](int32_t r) {
    if (!grow(r)) return false;
    top = r < top ? r : top;
    bottom = r > bottom ? r : bottom;
    return true;
  };
  for (;;) {
    bool grown = false;
    for (int32_t r = top > 1 ? top - 1 : 1; r <= bottom + 1 && r <= height - 2; ++r)
      grown |= growRow(r);
    if (!grown) return;
    grown = false;
    for (int32_t r = bottom < height - 2 ? bottom + 1 : height - 2; r >= top - 1 && r >= 1; --r) {
      grown |= growRow(r);
    }
    if (!grown) return;
  }
}

// Whether some cell of the grid is coded like the fill mark under kWallMask.
bool AnyFillMarkCode(const uint8_t* cells, int32_t cellCount) {
  int32_t i = 0;
#ifdef __SSE2__
  if (cellCount >= 16) {
    const __m128i wallBits = _mm_set1_epi8(kWallMask);
    const __m128i mark = _mm_set1_epi8(kCellVisited);
    __m128i any = _mm_setzero_si128();
    auto chunk = [&](int32_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + at));
      any = _mm_or_si128(any, _mm_cmpeq_epi8(_mm_and_si128(v, wallBits), mark));
    };
    for (; i + 16 <= cellCount; i += 16) chunk(i);
    if (i < cellCount) chunk(cellCount - 16);
    return _mm_movemask_epi8(any) != 0;
  }
#endif
  for (; i < cellCount; ++i) {
    if ((cells[i] & kWallMask) == kCellVisited) return true;
  }
  return false;
}

// Turns the bits of cut (interior columns of one row) into kCellExtraWall.
// Words of eight cells that hold a cut cell go at once, cells past the last
// whole word one by one.
void WallBits(uint8_t* row, int32_t width, uint64_t cut) {
  uint64_t rest = cut;
  while (rest != 0) {
    const int32_t c = __builtin_ctzll(rest) & ~(kLaneCount - 1);
    if (c + kLaneCount > width) {
      for (; rest != 0; rest &= rest - 1) row[__builtin_ctzll(rest)] = kCellExtraWall;
      return;
    }
    const uint64_t mask = MaskOfLanes(LanesOfBits(cut, c));
    const uint64_t cells = LoadLanes(row + c);
    StoreLanes(row + c, (cells & ~mask) | (kLanes * kCellExtraWall & mask));
    rest &= ~(uint64_t{0xFF} << c);
  }
}

// FillOutside for rows of at most 64 cells: the reached set as row masks;
// the ring test also counts ring cells coded like the fill mark, as the
// marked grid of the cell-by-cell fill does.
bool FillOutsideRows(Analysis& a, int32_t manPos, uint8_t* cells, bool closedTest, int32_t width,
                     int32_t height) {
  const size_t rows = static_cast<size_t>(height);
  if (a.openRows.size() < rows) {
    a.openRows.resize(rows);
    a.reachedRows.resize(rows);
    a.boxRows.resize(rows);
  }
  uint64_t* open = a.openRows.data();
  uint64_t* reach = a.reachedRows.data();
  uint64_t* boxes = a.boxRows.data();
  const uint8_t* end = cells + width * height;
  const uint64_t inRow = width >= kBitRowWidth ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const uint64_t interior = width >= 3 ? ((~uint64_t{0} >> (kBitRowWidth - (width - 2))) << 1) : 0;
  uint64_t openOutside = 0;  // open cells outside the interior columns
  for (int32_t r = 0; r < height; ++r) {
    uint64_t walls = 0;
    GridRowBitsTwice(cells + r * width, width, kWallMask, kCellBox, end, &walls, &boxes[r]);
    open[r] = ~walls & inRow;
    openOutside |= open[r] & ~interior;
  }
  const int32_t start = manPos;
  if (IsInteriorCell(start, width, width * height)) {
    // Runs stay inside the interior columns unless a border cell is open
    // (the border rows count too: a longer bound is never wrong).
    FloodRows(open, reach, width, height, start, openOutside != 0 ? width : width - 2);
  } else {
    std::fill(reach, reach + height, 0);
  }
  const uint64_t ringColumns = width >= 3 ? (uint64_t{1} << 1) | (uint64_t{1} << (width - 2)) : 0;
  uint64_t ringReached = 0;
  for (int32_t r = 1; r <= height - 2; ++r) {
    const uint64_t cut = open[r] & ~reach[r] & interior;
    WallBits(cells + r * width, width, cut);
    open[r] &= ~cut;
    boxes[r] &= ~cut;
    ringReached |= reach[r] & ringColumns;
  }
  if (!closedTest || height < 3 || width < 3) return false;
  if ((reach[1] | reach[height - 2]) & interior) return true;
  if (ringReached != 0) return true;
  // A ring cell coded like the fill mark counts as reached: rare, so the
  // ring is only looked at when the grid has such a cell.
  if (!AnyFillMarkCode(cells, width * height)) return false;
  auto marked = [cells](int32_t i) { return (cells[i] & kWallMask) == kCellVisited; };
  for (int32_t c = 1; c <= width - 2; ++c) {
    if (marked(width + c) || marked((height - 2) * width + c)) return true;
  }
  for (int32_t r = 1; r <= height - 2; ++r) {
    if (marked(r * width + 1) || marked(r * width + width - 2)) return true;
  }
  return false;
}

}  // namespace

OutsideFill FillOutside(Analysis& a, int32_t manPos, uint8_t* cells, bool closedTest) {
  Playfield& pf = a.playfield;
  const int32_t width = pf.width;
  const int32_t cellCount = pf.cellCount;
  const int32_t height = width > 0 ? cellCount / width : 0;
  OutsideFill result;
  if (width > 0 && width <= kBitRowWidth) {
    result.notClosed = FillOutsideRows(a, manPos, cells, closedTest, width, height);
    result.openRows = a.openRows.data();
    result.boxRows = a.boxRows.data();
    return result;
  }
  uint8_t* grid = pf.grid.get();
  CopyWithoutBoxes(cells, grid, cellCount);
  const int32_t start = manPos;
  // A start off the interior (no man) reaches nothing.
  if (IsInteriorCell(start, width, cellCount)) {
    // A huge level's fill takes memory for its frontier only; the stack is
    // a little faster on the levels drawn by hand.
    if (cellCount > kSmallLevelCells) {
      FloodWideFrom(grid, pf.workList, width, cellCount, start);
    } else {
      FloodFrom(grid, pf.workList, width, start);
    }
  }
  for (int32_t r = 1; r <= height - 2; ++r)
    WallUnreached(grid + r * width, cells + r * width, width);
  result.notClosed = closedTest && ReachedRing(grid, width, height);
  return result;
}

bool OpenRingCell(const uint8_t* cells, int32_t width, int32_t height) {
  auto counts = [cells](int32_t i) {
    return !IsWallLike(cells[i]) || (cells[i] & kWallMask) == kCellVisited;
  };
  for (int32_t c = 1; c <= width - 2; ++c) {
    if (counts(width + c) || counts((height - 2) * width + c)) return true;
  }
  for (int32_t r = 1; r <= height - 2; ++r) {
    if (counts(r * width + 1) || counts(r * width + width - 2)) return true;
  }
  return false;
}
