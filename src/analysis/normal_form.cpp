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
#include "analysis/trace_steps.h"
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
void CountBoxesAndGoals(LevelCounts& counts, const uint8_t* cells, int32_t cellCount) {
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
    counts.boxes = boxCount.Total();
    counts.goals = goalCount.Total();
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
  counts.boxes = boxes;
  counts.goals = goals;
}

// Applies f to every interior cell code of the working copy.
template <typename F>
void ForEachInterior(uint8_t* cells, int32_t width, int32_t height, F f) {
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) f(cells[r * width + c]);
  }
}

// One build of a form: the level, its turn and where the result goes.
// man is the man the cleaning moves (-1: none, as in the man-moved turn).
struct Build {
  Analysis& a;
  const Level& level;
  LevelTurn turn;
  NormalForm& form;
  uint8_t* work = nullptr;
  int32_t man = -1;
};

// FillOutside from start, the walled squares noted in the trace.
OutsideFill TracedFillOutside(Analysis& a, int32_t start, uint8_t* work, bool closedTest) {
  BeginTracedStep(a, work);
  const OutsideFill fill = FillOutside(a, start, work, closedTest);
  EndTracedStep(a, work, &ReductionTrace::unreachable);
  return fill;
}

// Mode E: reachable space only, every box a wall.
void ReduceEmptySpace(Build& b, const AnalysisMode& mode) {
  const Level& level = b.level;
  TracedFillOutside(b.a, level.manPos, b.work, false);
  ForEachInterior(b.work, level.width, level.height, [](uint8_t& code) {
    if (HasBox(code)) code = kCellExtraWall;
  });
  KeepNormalizedDump(b.a, b.work, b.man, mode.normDump);
}

// Mode T: nothing but the reachable goals, all of them empty.
void ReduceTargets(Build& b) {
  const Level& level = b.level;
  TracedFillOutside(b.a, level.manPos, b.work, false);
  ForEachInterior(b.work, level.width, level.height,
                  [](uint8_t& code) { code = HasGoal(code) ? kCellGoal : kCellExtraWall; });
}

// What the default reduction did to the working copy.
struct Reduction {
  const uint64_t* openRows;  // the fill's open rows while the cells are as it left them, else null
  bool boxWalled;            // a box became a wall
};

// Default and -i: unreachable space, dead boxes and dead ends become walls,
// refilled until no box turns into a wall; then boxes and goals are counted.
Reduction ReduceAndCount(Build& b, DumpMode cleanDump, LevelCounts& counts) {
  Analysis& a = b.a;
  uint8_t* work = b.work;
  int32_t& man = b.man;
  const int32_t width = b.level.width;
  const int32_t height = b.level.height;
  const int32_t cellCount = a.playfield.cellCount;
  const OutsideFill fill = TracedFillOutside(a, b.level.manPos, work, true);
  counts.notClosed = fill.notClosed;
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
      counts.notClosed = manOnFloor ? OpenRingCell(work, width, height)
                                    : TracedFillOutside(a, man, work, true).notClosed;
    }
  } else {
    do {
      if (man >= 0) counts.notClosed = TracedFillOutside(a, man, work, true).notClosed;
    } while (CleanDecorations(a, work, width, height, man, cleanDump));
  }
  CountBoxesAndGoals(counts, work, cellCount);
  return Reduction{changed == 0 ? fill.openRows : nullptr, boxWalled};
}

// The rest of the default and -i reduction after the counts: -i removes the
// internal walls; the dump. Returns the open rows the trim may use, or null.
const uint64_t* FinishPlayable(Build& b, const AnalysisMode& mode, const Reduction& r) {
  if (mode.checkMode != CheckMode::kInternalWalls) {
    KeepNormalizedDump(b.a, b.work, b.man, mode.normDump);
    return r.openRows;
  }
  RemoveInternalWalls(b.a.playfield, b.work);
  KeepNormalizedDump(b.a, b.work, b.man, mode.normDump);
  return nullptr;
}

const uint64_t* ReducePlayable(Build& b, const AnalysisMode& mode, LevelCounts& counts) {
  return FinishPlayable(b, mode, ReduceAndCount(b, mode.cleanDump, counts));
}

// t (the whole grid and the man) cut to rows x columns cells from row top,
// column left; the offsets go to the form.
TrimmedView CutView(NormalForm& form, TrimmedView t, int32_t top, int32_t rows, int32_t left,
                    int32_t columns) {
  t.cells += top * t.stride + left;
  t.rows = rows;
  t.columns = columns;
  t.manRow -= top;
  t.manColumn -= left;
  form.offsetX = left;
  form.offsetY = top;
  return t;
}

// Trim for rows of at most 64 cells: the rows' non-wall cells as bit masks,
// their union giving the columns. t holds the whole grid and the man.
// openRows, when not null, are those masks already.
TrimmedView TrimRows(NormalForm& form, TrimmedView t, int32_t width, int32_t height,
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
  return CutView(form, t, top, bottom + 1 - top, left, right - left);
}

// The smallest box of rows and columns of the working copy that holds every
// non-wall cell, and the man's place in it (man: a cell, or -1 for none);
// stores the offsets in the form. openRows (may be null): the open cells of
// rows of at most 64 cells.
TrimmedView Trim(NormalForm& form, int32_t width, int32_t cellCount, const uint8_t* work,
                 int32_t man, const uint64_t* openRows) {
  TrimmedView t;
  t.cells = work;
  t.stride = width;
  form.offsetX = 0;
  form.offsetY = 0;
  t.manKnown = man >= 0 && man < cellCount;
  if (t.manKnown) {
    t.manRow = man / width;
    t.manColumn = man % width;
  }
  if (width <= 64) return TrimRows(form, t, width, cellCount / width, openRows);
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
  return CutView(form, t, top, rows, left, right - left);
}

void StoreForm(Build& b, const TrimmedView& t, const OrientationChoice& best,
               const uint8_t* encoding) {
  NormalForm& form = b.form;
  const bool transposed = best.code & 4;
  form.width = transposed ? t.rows : t.columns;
  form.height = transposed ? t.columns : t.rows;
  form.manPos = b.turn == LevelTurn::kManMoved || b.level.manPos < 0 ? -1 : best.man;
  form.transform = best.code;
  form.encoding.assign(encoding, encoding + best.length);
}

// A level without a usable grid gets the empty normal form.
void StoreEmptyForm(NormalForm& form) {
  form.counts.freeBoxes = 0;
  form.width = form.height = 0;
  form.manPos = -1;
  form.transform = 0;
  form.offsetX = form.offsetY = 0;
  form.encoding.clear();
}

// Lends a's buffers to the playfield for the level, copies its cells less
// strip into the working copy and counts the free boxes of the copy into
// counts; false (free boxes 0) when the level has no usable grid. EndWork
// undoes it.
bool BeginWork(Build& b, uint8_t strip, LevelCounts& counts) {
  const Level& level = b.level;
  Analysis& a = b.a;
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.width <= 0 || level.height <= 0 || cellCount > INT32_MAX) {
    counts.freeBoxes = 0;
    return false;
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
  b.work = a.workBuffer.data();
  counts.freeBoxes = CopyCountingFreeBoxes(level.cells.get(), b.work, pf.cellCount);
  if (strip != 0) {
    const uint8_t keep = static_cast<uint8_t>(~strip);
    ForEachInterior(b.work, level.width, level.height, [keep](uint8_t& code) { code &= keep; });
  }
  b.man = b.turn == LevelTurn::kMain ? level.manPos : -1;
  return true;
}

void EndWork(Analysis& a) {
  a.spareGrid = std::move(a.playfield.grid);
}

// Trims, orients and encodes the reduced working copy into the form; ends the work.
void FinishForm(Build& b, const uint64_t* openRows) {
  // The man-moved turn's orientation still weighs the man where he was drawn.
  const int32_t man = b.turn == LevelTurn::kMain ? b.man : b.level.manPos;
  const TrimmedView trimmed =
      Trim(b.form, b.level.width, b.a.playfield.cellCount, b.work, man, openRows);
  const uint8_t* encoding = nullptr;
  // The fill grid is free by now: the class grid goes there.
  const Playfield& pf = b.a.playfield;
  const OrientationChoice best = ChooseBestOrientation(b.a.orientation, trimmed, &encoding,
                                                       pf.grid.get(), pf.grid ? pf.cellCount : 0);
  StoreForm(b, trimmed, best, encoding);
  if (b.a.formClasses != nullptr) {
    std::vector<uint8_t>& classes = *b.a.formClasses;
    classes.resize(static_cast<size_t>(trimmed.rows) * static_cast<size_t>(trimmed.columns));
    OrientClasses(best.classes, trimmed.rows, trimmed.columns, best.code, classes.data());
  }
  EndWork(b.a);
}

// True when the man at man has fewer than three wall-like neighbours: the
// dead-end fill never found him in a dead end (wall counts only grow).
bool ManNeverInDeadEnd(const uint8_t* work, int32_t width, int32_t man) {
  const int32_t walls = IsWallLike(work[man - 1]) + IsWallLike(work[man + 1]) +
                        IsWallLike(work[man - width]) + IsWallLike(work[man + width]);
  return walls < 3;
}

// True when mode's own form of the cells as drawn takes the counts itself.
bool FormTakesDrawnCounts(const AnalysisMode& mode) {
  return mode.checkMode != CheckMode::kEmptySpaces && mode.checkMode != CheckMode::kTargets;
}

uint8_t StripBits(StripMode strip) {
  switch (strip) {
    case StripMode::kBoxes:
      return kCellBox;
    case StripMode::kBoxesAndGoals:
      return kCellBox | kCellGoal;
    case StripMode::kNone:
      break;
  }
  return 0;
}

// Points a's dumps and trace at the form for one call; undone when it ends.
class FormOutputs {
 public:
  FormOutputs(Analysis& a, const AnalysisMode& mode, NormalForm& form) : a_(a) {
    const bool dumps = mode.cleanDump != DumpMode::kOff || mode.normDump != DumpMode::kOff;
    a.dumps = dumps ? &form.dumps : nullptr;
    a.trace = mode.trace ? &form.trace : nullptr;
    a.deadEndQueues.manSteps = mode.trace ? &form.trace.manSteps : nullptr;
  }
  FormOutputs(const FormOutputs&) = delete;
  FormOutputs& operator=(const FormOutputs&) = delete;
  ~FormOutputs() {
    a_.dumps = nullptr;
    a_.trace = nullptr;
    a_.deadEndQueues.manSteps = nullptr;
  }

 private:
  Analysis& a_;
};

}  // namespace

bool BuildNormalForm(Analysis& a, const AnalysisMode& mode, const Level& level, LevelTurn turn,
                     uint8_t strip, NormalForm& form) {
  Build b{a, level, turn, form};
  if (!BeginWork(b, strip, form.counts)) {
    StoreEmptyForm(form);
    return false;
  }
  const uint64_t* openRows = nullptr;  // the cells' open rows, when known
  if (mode.checkMode == CheckMode::kEmptySpaces) {
    ReduceEmptySpace(b, mode);
  } else if (mode.checkMode == CheckMode::kTargets) {
    ReduceTargets(b);
  } else {
    openRows = ReducePlayable(b, mode, form.counts);
  }
  FinishForm(b, openRows);
  return turn == LevelTurn::kMain && b.man != level.manPos;
}

LevelCounts TakeLevelCounts(Analysis& a, const Level& level) {
  NormalForm unused;
  LevelCounts counts;
  Build b{a, level, LevelTurn::kMain, unused};
  if (!BeginWork(b, 0, counts)) return counts;
  ReducePlayable(b, AnalysisMode{}, counts);
  EndWork(a);
  return counts;
}

bool BuildBoxlessFormFromDrawn(Analysis& a, const AnalysisMode& mode, const Level& level,
                               NormalForm& form, bool& moved) {
  Build b{a, level, LevelTurn::kMain, form};
  if (!BeginWork(b, 0, form.counts)) return false;
  const Reduction r = ReduceAndCount(b, DumpMode::kOff, form.counts);
  // With no box turned into a wall and no man in a dead end (where a box
  // could hold him), the boxes changed nothing but their own bits: the
  // reduction of the boxless cells is this one without them.
  if (r.boxWalled || !IsInteriorCell(b.man, level.width, a.playfield.cellCount) ||
      !ManNeverInDeadEnd(b.work, level.width, b.man)) {
    EndWork(a);
    return false;
  }
  ForEachInterior(b.work, level.width, level.height,
                  [](uint8_t& code) { code &= static_cast<uint8_t>(~kCellBox); });
  FinishForm(b, FinishPlayable(b, mode, r));
  moved = b.man != level.manPos;
  return true;
}

NormalForm Analyze(const Level& level, const AnalysisMode& mode, Analysis& scratch,
                   LevelTurn turn) {
  NormalForm form;
  const uint8_t strip = StripBits(mode.strip);
  if (strip == 0 && FormTakesDrawnCounts(mode)) {
    FormOutputs outputs(scratch, mode, form);
    form.manMoved = BuildNormalForm(scratch, mode, level, turn, 0, form);
    return form;
  }
  // The counts are those of the cells as drawn, with the man, in every turn.
  const bool boxless = turn == LevelTurn::kMain && strip == kCellBox &&
                       FormTakesDrawnCounts(mode) && mode.cleanDump == DumpMode::kOff;
  {
    FormOutputs outputs(scratch, mode, form);
    if (boxless && BuildBoxlessFormFromDrawn(scratch, mode, level, form, form.manMoved)) {
      return form;
    }
  }
  // The boxless attempt took the counts already (and kept no dump or trace).
  const LevelCounts drawn = boxless ? form.counts : TakeLevelCounts(scratch, level);
  form.trace = ReductionTrace();
  {
    FormOutputs outputs(scratch, mode, form);
    form.manMoved = BuildNormalForm(scratch, mode, level, turn, strip, form);
  }
  form.counts = drawn;
  return form;
}

NormalForm Analyze(const Level& level, const AnalysisMode& mode, Analysis& scratch, LevelTurn turn,
                   std::vector<uint8_t>& classes) {
  classes.clear();  // kept so by the empty form
  scratch.formClasses = &classes;
  NormalForm form = Analyze(level, mode, scratch, turn);
  scratch.formClasses = nullptr;
  return form;
}
