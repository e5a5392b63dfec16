#include "analysis/playfield.h"

#include <algorithm>
#include <cstring>

#include "analysis/byte_lanes.h"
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

namespace {

// Marks with CellVisited every cell the man reaches from start (start
// included), depth first with the work list as the stack; only the set of
// cells matters here, not the order.
void FloodFrom(uint8_t* grid, int32_t* stack, int32_t width, int32_t start) {
  grid[start] = CellVisited;
  stack[0] = start;
  int32_t top = 1;
  while (top > 0) {
    const int32_t c = stack[--top];
    QueueIfOpen(grid, stack, c - 1, top, 1);
    QueueIfOpen(grid, stack, c + 1, top, 1);
    QueueIfOpen(grid, stack, c - width, top, 1);
    QueueIfOpen(grid, stack, c + width, top, 1);
  }
}

// The copy without box bits: boxes do not stop the fill.
void CopyWithoutBoxes(const uint8_t* cells, uint8_t* grid, int32_t cellCount) {
  int32_t i = 0;
  for (; i + kLaneCount <= cellCount; i += kLaneCount) {
    StoreLanes(grid + i, LoadLanes(cells + i) & ~(kLanes * CellBox));
  }
  for (; i < cellCount; ++i) grid[i] = cells[i] & static_cast<uint8_t>(~CellBox);
}

// Turns the interior cells of one row that are neither wall-like nor
// reached by the fill into CellExtraWall.
void WallUnreached(const uint8_t* reached, uint8_t* row, int32_t width) {
  auto eight = [&](int32_t c) {
    const uint64_t cells = LoadLanes(row + c);
    const uint64_t marks = LoadLanes(reached + c) & (kLanes * WallMask);
    const uint64_t cut = AnyBitsLanes(cells, WallMask) | EqualLanes(marks, CellVisited);
    const uint64_t mask = MaskOfLanes(cut ^ kLanes);
    StoreLanes(row + c, (cells & ~mask) | (kLanes * CellExtraWall & mask));
  };
  const int32_t interior = width - 2;
  if (interior < kLaneCount) {
    for (int32_t c = 1; c <= interior; ++c) {
      const bool cut = (reached[c] & WallMask) != CellVisited && !IsWallLike(row[c]);
      row[c] = cut ? CellExtraWall : row[c];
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

// Row bit masks of the open (not wall-like) cells and of the reached ones.
std::vector<uint64_t> openRows;
std::vector<uint64_t> reachedRows;
std::vector<uint64_t> boxRows;
// Whether the last FillOutside filled by row masks (and left openRows and
// boxRows as the grid is after it).
bool lastFillByRows = false;

// 0xFF in byte i where bit i of the index is set.
struct ByteMaskTable {
  uint64_t of[256];
  constexpr ByteMaskTable() : of() {
    for (int32_t b = 0; b < 256; ++b) {
      for (int32_t i = 0; i < 8; ++i) {
        if (b >> i & 1) of[b] |= uint64_t{0xFF} << (8 * i);
      }
    }
  }
};
constexpr ByteMaskTable kByteMasks;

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

// Whether some cell of the grid is coded like the fill mark under WallMask.
bool AnyFillMarkCode(const uint8_t* cells, int32_t cellCount) {
  int32_t i = 0;
#ifdef __SSE2__
  if (cellCount >= 16) {
    const __m128i wallBits = _mm_set1_epi8(WallMask);
    const __m128i mark = _mm_set1_epi8(CellVisited);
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
    if ((cells[i] & WallMask) == CellVisited) return true;
  }
  return false;
}

// Turns the bits of cut (interior columns of one row) into CellExtraWall.
// Words of eight cells that hold a cut cell go at once, cells past the last
// whole word one by one.
void WallBits(uint8_t* row, int32_t width, uint64_t cut) {
  uint64_t rest = cut;
  while (rest != 0) {
    const int32_t c = __builtin_ctzll(rest) & ~(kLaneCount - 1);
    if (c + kLaneCount > width) {
      for (; rest != 0; rest &= rest - 1) row[__builtin_ctzll(rest)] = CellExtraWall;
      return;
    }
    const uint64_t mask = kByteMasks.of[(cut >> c) & 0xFF];
    const uint64_t cells = LoadLanes(row + c);
    StoreLanes(row + c, (cells & ~mask) | (kLanes * CellExtraWall & mask));
    rest &= ~(uint64_t{0xFF} << c);
  }
}

// FillOutside for rows of at most 64 cells: the reached set as row masks;
// the ring test also counts ring cells coded like the fill mark, as the
// marked grid of the cell-by-cell fill does.
bool FillOutsideRows(int32_t manPos, uint8_t* cells, bool closedTest, int32_t width,
                     int32_t height) {
  const size_t rows = static_cast<size_t>(height);
  if (openRows.size() < rows) {
    openRows.resize(rows);
    reachedRows.resize(rows);
    boxRows.resize(rows);
  }
  uint64_t* open = openRows.data();
  uint64_t* reach = reachedRows.data();
  uint64_t* boxes = boxRows.data();
  const uint8_t* end = cells + width * height;
  const uint64_t inRow = width >= kBitRowWidth ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const uint64_t interior = width >= 3 ? ((~uint64_t{0} >> (kBitRowWidth - (width - 2))) << 1) : 0;
  uint64_t openOutside = 0;  // open cells outside the interior columns
  for (int32_t r = 0; r < height; ++r) {
    uint64_t walls = 0;
    GridRowBitsTwice(cells + r * width, width, WallMask, CellBox, end, &walls, &boxes[r]);
    open[r] = ~walls & inRow;
    openOutside |= open[r] & ~interior;
  }
  const int32_t start = manPos & INT32_MAX;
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
  auto marked = [cells](int32_t i) { return (cells[i] & WallMask) == CellVisited; };
  for (int32_t c = 1; c <= width - 2; ++c) {
    if (marked(width + c) || marked((height - 2) * width + c)) return true;
  }
  for (int32_t r = 1; r <= height - 2; ++r) {
    if (marked(r * width + 1) || marked(r * width + width - 2)) return true;
  }
  return false;
}

}  // namespace

bool FillOutside(int32_t manPos, uint8_t* cells, bool closedTest) {
  Playfield& pf = playfield;
  const int32_t width = pf.width;
  const int32_t cellCount = pf.cellCount;
  const int32_t height = width > 0 ? cellCount / width : 0;
  lastFillByRows = width > 0 && width <= kBitRowWidth;
  if (lastFillByRows) return FillOutsideRows(manPos, cells, closedTest, width, height);
  uint8_t* grid = pf.grid.get();
  CopyWithoutBoxes(cells, grid, cellCount);
  const int32_t start = manPos & INT32_MAX;
  // A start off the interior (no man) reaches nothing.
  if (IsInteriorCell(start, width, cellCount)) FloodFrom(grid, pf.workList.data(), width, start);
  for (int32_t r = 1; r <= height - 2; ++r)
    WallUnreached(grid + r * width, cells + r * width, width);
  return closedTest && ReachedRing(grid, width, height);
}

const uint64_t* OpenRowsAfterFill() {
  return lastFillByRows ? openRows.data() : nullptr;
}

const uint64_t* BoxRowsAfterFill() {
  return lastFillByRows ? boxRows.data() : nullptr;
}

bool OpenRingCell(const uint8_t* cells, int32_t width, int32_t height) {
  auto counts = [cells](int32_t i) {
    return !IsWallLike(cells[i]) || (cells[i] & WallMask) == CellVisited;
  };
  for (int32_t c = 1; c <= width - 2; ++c) {
    if (counts(width + c) || counts((height - 2) * width + c)) return true;
  }
  for (int32_t r = 1; r <= height - 2; ++r) {
    if (counts(r * width + 1) || counts(r * width + width - 2)) return true;
  }
  return false;
}
