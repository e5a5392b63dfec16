#include "analysis/normal_form.h"

#include <cstring>
#include <vector>

#include "analysis/byte_lanes.h"
#include "analysis/decorations.h"
#include "analysis/internal_walls.h"
#include "analysis/orientation.h"
#include "analysis/outside_fill.h"
#include "analysis/playfield.h"
#include "analysis/render.h"
#include "collection/cells.h"

namespace {

#ifdef __SSE2__
// Bytes of 16 cells: 0xFF where code & mask equals value.
inline __m128i MatchLanes16(__m128i v, uint8_t mask, uint8_t value) {
  const __m128i masked = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(mask)));
  return _mm_cmpeq_epi8(masked, _mm_set1_epi8(static_cast<char>(value)));
}

// Sixteen byte counters, each taking 0xFF bytes as one more, emptied into a
// sum before they can overflow.
class LaneCounter {
 public:
  void Add(__m128i hits) {
    lanes_ = _mm_sub_epi8(lanes_, hits);
    if (++added_ == 255) Empty();
  }
  int32_t Total() {
    Empty();
    const __m128i high = _mm_unpackhi_epi64(sums_, sums_);
    return static_cast<int32_t>(_mm_cvtsi128_si64(_mm_add_epi64(sums_, high)));
  }

 private:
  void Empty() {
    sums_ = _mm_add_epi64(sums_, _mm_sad_epu8(lanes_, _mm_setzero_si128()));
    lanes_ = _mm_setzero_si128();
    added_ = 0;
  }
  __m128i lanes_ = _mm_setzero_si128();
  __m128i sums_ = _mm_setzero_si128();
  int32_t added_ = 0;
};

// Calls f(at, cells, keep) for the grid in chunks of sixteen cells at `at`: keep is 0xFF
// in the bytes of cells not seen before (the last chunk ends at the grid's
// end, overlapping the one before it). REQUIRES: cellCount >= 16.
template <typename F>
void ForEachChunk16(const uint8_t* cells, int32_t cellCount, F f) {
  static const uint8_t kNewFrom[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                       0,    0,    0,    0,    0,    0,    0,    0,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  int32_t i = 0;
  for (; i + 16 <= cellCount; i += 16) f(cells + i, load(cells + i), _mm_set1_epi8(-1));
  if (i < cellCount) {
    const uint8_t* last = cells + cellCount - 16;
    f(last, load(last), load(kNewFrom + (cellCount - i)));
  }
}
#endif

// Boxes not on a goal on cells that are not wall-like.
int32_t CountFreeBoxes(const uint8_t* cells, int32_t cellCount) {
  int32_t count = 0;
  int32_t i = 0;
  for (; i + kLaneCount <= cellCount; i += kLaneCount) {
    const uint64_t word = LoadLanes(cells + i);
    const uint64_t open = AnyBitsLanes(word, kWallMask) ^ kLanes;
    count += CountLanes(open & EqualLanes(word & (kLanes * kCellBoxOnGoal), kCellBox));
  }
  for (; i < cellCount; ++i) {
    count += !IsWallLike(cells[i]) && (cells[i] & kCellBoxOnGoal) == kCellBox;
  }
  return count;
}

// Copies cellCount cells from `from` to `to`; returns CountFreeBoxes of them
// (sixteen at a time: code & 0x7F is a free box's, as bit 7 comes only with
// wall-like bits).
int32_t CopyCountingFreeBoxes(const uint8_t* from, uint8_t* to, int32_t cellCount) {
#ifdef __SSE2__
  if (cellCount >= 16) {
    LaneCounter free;
    ForEachChunk16(from, cellCount, [&](const uint8_t* at, __m128i v, __m128i keep) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (at - from)), v);
      free.Add(_mm_and_si128(MatchLanes16(v, 0x7F, kCellBox), keep));
    });
    return free.Total();
  }
#endif
  std::memcpy(to, from, static_cast<size_t>(cellCount));
  return CountFreeBoxes(to, cellCount);
}

// Boxes and goals on cells that are not wall-like.
void CountBoxesAndGoals(Level& level, const uint8_t* cells, int32_t cellCount) {
  int32_t boxes = 0;
  int32_t goals = 0;
#ifdef __SSE2__
  if (cellCount >= 16) {
    LaneCounter boxCount;
    LaneCounter goalCount;
    ForEachChunk16(cells, cellCount, [&](const uint8_t*, __m128i v, __m128i keep) {
      const __m128i open = _mm_and_si128(MatchLanes16(v, kWallMask, 0), keep);
      boxCount.Add(_mm_andnot_si128(MatchLanes16(v, kCellBox, 0), open));
      goalCount.Add(_mm_andnot_si128(MatchLanes16(v, kCellGoal, 0), open));
    });
    level.boxes = boxCount.Total();
    level.goals = goalCount.Total();
    return;
  }
#endif
  int32_t i = 0;
  for (; i + kLaneCount <= cellCount; i += kLaneCount) {
    const uint64_t word = LoadLanes(cells + i);
    const uint64_t open = AnyBitsLanes(word, kWallMask) ^ kLanes;
    boxes += CountLanes(open & AnyBitsLanes(word, kCellBox));
    goals += CountLanes(open & AnyBitsLanes(word, kCellGoal));
  }
  for (; i < cellCount; ++i) {
    const bool open = !IsWallLike(cells[i]);
    boxes += open && HasBox(cells[i]);
    goals += open && HasGoal(cells[i]);
  }
  level.boxes = boxes;
  level.goals = goals;
}

// Applies f to every interior cell code of the working copy.
template <typename F>
void ForEachInterior(uint8_t* cells, int32_t width, int32_t height, F f) {
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) f(cells[r * width + c]);
  }
}

// Mode E: reachable space only, every box a wall.
void ReduceEmptySpace(Analysis& a, const AnalysisMode& mode, Level& level, uint8_t* work) {
  FillOutside(a, level.manPos, work, false);
  ForEachInterior(work, level.width, level.height, [](uint8_t& code) {
    if (HasBox(code)) code = kCellExtraWall;
  });
  PrintNormalized(a.DumpOut(), a.playfield, work, level.manPos, mode.normDump);
}

// Mode T: nothing but the reachable goals, all of them empty.
void ReduceTargets(Analysis& a, Level& level, uint8_t* work) {
  FillOutside(a, level.manPos, work, false);
  ForEachInterior(work, level.width, level.height,
                  [](uint8_t& code) { code = HasGoal(code) ? kCellGoal : kCellExtraWall; });
}

// What the default reduction did to the working copy.
struct Reduction {
  const uint64_t* openRows;  // the fill's open rows while the cells are as it left them, else null
  bool boxWalled;            // a box became a wall
};

// Default and -i: unreachable space, dead boxes and dead ends become walls,
// refilled until no box turns into a wall; then boxes and goals are counted.
Reduction ReduceAndCount(Analysis& a, DumpMode cleanDump, Level& level, uint8_t* work,
                         int32_t& man) {
  const int32_t width = level.width;
  const int32_t height = level.height;
  const int32_t cellCount = a.playfield.cellCount;
  const OutsideFill fill = FillOutside(a, level.manPos, work, true);
  level.notClosed = fill.notClosed;
  int32_t changed = 0;
  const bool boxWalled = CleanDecorationsAfterFill(a, work, width, height, man, cleanDump, changed,
                                                   fill.openRows, fill.boxRows);
  if (!boxWalled) {
    // No box became a wall: refilling cuts nothing off (filled dead ends
    // had one open neighbour at most) and cleaning again changes nothing
    // (dead ends are filled to the end). Only whether the man's area
    // touches the ring can change, and all open cells are in that area.
    if (changed > 0 && man >= 0) {
      const bool manOnFloor = IsInteriorCell(man, width, cellCount) && !IsWallLike(work[man]);
      level.notClosed = manOnFloor ? OpenRingCell(work, width, height)
                                   : FillOutside(a, man, work, true).notClosed;
    }
  } else {
    do {
      if (man >= 0) level.notClosed = FillOutside(a, man, work, true).notClosed;
    } while (CleanDecorations(a, work, width, height, man, cleanDump));
  }
  CountBoxesAndGoals(level, work, cellCount);
  return Reduction{changed == 0 ? fill.openRows : nullptr, boxWalled};
}

// The rest of the default and -i reduction after the counts: -i removes the
// internal walls; the dump. Returns the open rows the trim may use, or null.
const uint64_t* FinishPlayable(Analysis& a, const AnalysisMode& mode, uint8_t* work, int32_t man,
                               const Reduction& r) {
  if (mode.checkMode != CheckMode::kInternalWalls) {
    PrintNormalized(a.DumpOut(), a.playfield, work, man, mode.normDump);
    return r.openRows;
  }
  RemoveInternalWalls(a.playfield, work);
  PrintNormalized(a.DumpOut(), a.playfield, work, man, mode.normDump);
  return nullptr;
}

const uint64_t* ReducePlayable(Analysis& a, const AnalysisMode& mode, Level& level, uint8_t* work,
                               int32_t& man) {
  return FinishPlayable(a, mode, work, man, ReduceAndCount(a, mode.cleanDump, level, work, man));
}

// t (the whole grid and the man) cut to rows x columns cells from row top,
// column left; the offsets go to the level.
TrimmedView CutView(Level& level, TrimmedView t, int32_t top, int32_t rows, int32_t left,
                    int32_t columns) {
  t.cells += top * t.stride + left;
  t.rows = rows;
  t.columns = columns;
  t.manRow -= top;
  t.manColumn -= left;
  level.normOffsetX = left;
  level.normOffsetY = top;
  return t;
}

// Trim for rows of at most 64 cells: the rows' non-wall cells as bit masks,
// their union giving the columns. t holds the whole grid and the man.
// openRows, when not null, are those masks already.
TrimmedView TrimRows(Level& level, TrimmedView t, int32_t width, int32_t height,
                     const uint64_t* openRows) {
  int32_t top = -1;
  int32_t bottom = -1;
  uint64_t columns = 0;
  const uint8_t* end = t.cells + width * height;
  const uint64_t inRow = width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  for (int32_t r = 0; r < height; ++r) {
    const uint64_t open = openRows != nullptr
                              ? openRows[r] & inRow
                              : ~GridRowBits(t.cells + r * width, width, kWallMask, end) & inRow;
    if (open == 0) continue;
    top = top < 0 ? r : top;
    bottom = r;
    columns |= open;
  }
  if (top < 0) return t;  // nothing left: 0 x 0, offsets 0
  const int32_t left = __builtin_ctzll(columns);
  const int32_t right = 64 - __builtin_clzll(columns);
  return CutView(level, t, top, bottom + 1 - top, left, right - left);
}

// The smallest box of rows and columns of the working copy that holds every
// non-wall cell, and the man's place in it; stores the offsets in the level.
// openRows (may be null): the open cells of rows of at most 64 cells.
TrimmedView Trim(Level& level, int32_t cellCount, const uint8_t* work, int32_t man,
                 const uint64_t* openRows) {
  TrimmedView t;
  const int32_t width = level.width;
  t.cells = work;
  t.stride = width;
  level.normOffsetX = 0;
  level.normOffsetY = 0;
  const int32_t m = ManCell(man);
  t.manKnown = m < cellCount;
  if (t.manKnown) {
    t.manRow = m / width;
    t.manColumn = m % width;
  }
  if (width <= 64) return TrimRows(level, t, width, cellCount / width, openRows);
  int32_t lastCell = cellCount - 1;
  while (lastCell >= 0 && IsWallLike(work[lastCell])) --lastCell;
  if (lastCell < 0) return t;  // nothing left: 0 x 0, offsets 0
  int32_t firstCell = 0;
  while (IsWallLike(work[firstCell])) ++firstCell;
  const int32_t top = firstCell / width;
  const int32_t rows = lastCell / width + 1 - top;
  int32_t left = width;
  int32_t right = 0;  // one past the last column used
  for (int32_t r = top; r < top + rows; ++r) {
    const uint8_t* row = work + r * width;
    int32_t c = 0;
    while (c < left && IsWallLike(row[c])) ++c;
    left = c < left ? c : left;
    c = width;
    while (c > right && IsWallLike(row[c - 1])) --c;
    right = c > right ? c : right;
  }
  return CutView(level, t, top, rows, left, right - left);
}

void StoreForm(Level& level, const TrimmedView& t, const OrientationChoice& best,
               const uint8_t* encoding) {
  const bool transposed = best.code & 4;
  level.normWidth = transposed ? t.rows : t.columns;
  level.normHeight = transposed ? t.columns : t.rows;
  level.normManPos = level.manPos < 0 ? -1 : best.man;
  level.normTransform = best.code;
  level.normCells.reset(new uint8_t[best.length > 0 ? best.length : 1]);
  std::memcpy(level.normCells.get(), encoding, best.length);
  level.normSize = best.length;
}

// A level without a usable grid gets the empty normal form.
void StoreEmptyForm(Level& level) {
  level.freeBoxes = 0;
  level.normWidth = level.normHeight = 0;
  level.normManPos = -1;
  level.normTransform = 0;
  level.normOffsetX = level.normOffsetY = 0;
  level.normCells.reset(new uint8_t[1]);
  level.normSize = 0;
}

// Lends a's buffers to the playfield for level and copies its cells into
// the working copy, storing its free boxes; returns the working copy, or
// null (free boxes 0) when the level has no usable grid. EndWork undoes it.
uint8_t* BeginWork(Analysis& a, Level& level) {
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.width <= 0 || level.height <= 0 || cellCount > INT32_MAX) {
    level.freeBoxes = 0;
    return nullptr;
  }
  Playfield& pf = a.playfield;
  pf.width = level.width;
  pf.cellCount = static_cast<int32_t>(cellCount);
  const size_t cells = static_cast<size_t>(pf.cellCount);
  if (a.spareGridSize < cells) {
    a.spareGrid.reset(new uint8_t[cells]);
    a.spareGridSize = cells;
  }
  pf.grid = std::move(a.spareGrid);
  if (a.workBuffer.size() < cells) a.workBuffer.resize(cells);
  uint8_t* work = a.workBuffer.data();
  level.freeBoxes = CopyCountingFreeBoxes(level.cells.get(), work, pf.cellCount);
  pf.SizeWorkList();
  pf.currentLevel = &level;
  return work;
}

void EndWork(Analysis& a) {
  a.playfield.currentLevel = nullptr;
  a.spareGrid = std::move(a.playfield.grid);
}

// Trims, orients and encodes the reduced working copy into the level; ends the work.
void FinishForm(Analysis& a, Level& level, const uint8_t* work, int32_t man,
                const uint64_t* openRows) {
  const TrimmedView trimmed = Trim(level, a.playfield.cellCount, work, man, openRows);
  const uint8_t* encoding = nullptr;
  const OrientationChoice best = ChooseBestOrientation(a.orientation, trimmed, &encoding);
  StoreForm(level, trimmed, best, encoding);
  EndWork(a);
}

// True when the man at man has fewer than three wall-like neighbours: the
// dead-end fill never found him in a dead end (wall counts only grow).
bool ManNeverInDeadEnd(const uint8_t* work, int32_t width, int32_t man) {
  const int32_t walls = IsWallLike(work[man - 1]) + IsWallLike(work[man + 1]) +
                        IsWallLike(work[man - width]) + IsWallLike(work[man + width]);
  return walls < 3;
}

}  // namespace

bool BuildNormalForm(Analysis& a, const AnalysisMode& mode, Level& level) {
  uint8_t* work = BeginWork(a, level);
  if (work == nullptr) {
    StoreEmptyForm(level);
    return false;
  }
  int32_t man = level.manPos;
  const uint64_t* openRows = nullptr;  // the cells' open rows, when known
  if (mode.checkMode == CheckMode::kEmptySpaces) {
    ReduceEmptySpace(a, mode, level, work);
  } else if (mode.checkMode == CheckMode::kTargets) {
    ReduceTargets(a, level, work);
  } else {
    openRows = ReducePlayable(a, mode, level, work, man);
  }
  FinishForm(a, level, work, man, openRows);
  return man != level.manPos;
}

void TakeLevelCounts(Analysis& a, Level& level) {
  uint8_t* work = BeginWork(a, level);
  if (work == nullptr) return;
  int32_t man = level.manPos;
  ReducePlayable(a, AnalysisMode{}, level, work, man);
  EndWork(a);
}

bool BuildBoxlessFormFromDrawn(Analysis& a, const AnalysisMode& mode, Level& level, bool& moved) {
  uint8_t* work = BeginWork(a, level);
  if (work == nullptr) return false;
  int32_t man = level.manPos;
  const Reduction r = ReduceAndCount(a, DumpMode::kOff, level, work, man);
  // With no box turned into a wall and no man in a dead end (where a box
  // could hold him), the boxes changed nothing but their own bits: the
  // reduction of the boxless cells is this one without them.
  if (r.boxWalled || !IsInteriorCell(man, level.width, a.playfield.cellCount) ||
      !ManNeverInDeadEnd(work, level.width, man)) {
    EndWork(a);
    return false;
  }
  ClearCellBits(level, kCellBox);
  ForEachInterior(work, level.width, level.height,
                  [](uint8_t& code) { code &= static_cast<uint8_t>(~kCellBox); });
  FinishForm(a, level, work, man, FinishPlayable(a, mode, work, man, r));
  moved = man != level.manPos;
  return true;
}
