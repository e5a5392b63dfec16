#include "analysis/normal_form.h"

#include <cstring>
#include <vector>

#include "analysis/cells.h"
#include "analysis/decorations.h"
#include "analysis/encoding.h"
#include "analysis/internal_walls.h"
#include "analysis/playfield.h"
#include "analysis/render.h"
#include "app/run_settings.h"

namespace {

// The trimmed grid at the front of the working copy, and the man's row and
// column in it (they may lie outside it; none when manKnown is false).
struct TrimmedGrid {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t manRow = 0;
  int32_t manColumn = 0;
  bool manKnown = false;
};

// Encodings of the best candidate so far and of the one being tried;
// reused from level to level.
std::vector<uint8_t> bestCode;
std::vector<uint8_t> candidateCode;

int32_t CountFreeBoxes(const uint8_t* cells, int32_t cellCount) {
  int32_t count = 0;
  for (int32_t i = 0; i < cellCount; ++i) {
    if (!IsWallLike(cells[i]) && (cells[i] & CellBoxOnGoal) == CellBox) ++count;
  }
  return count;
}

// Applies f to every interior cell code of the working copy.
template <typename F>
void ForEachInterior(uint8_t* cells, int32_t width, int32_t height, F f) {
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) f(cells[r * width + c]);
  }
}

// Mode E: reachable space only, every box a wall.
void ReduceEmptySpace(c_SokobanLevel& level, uint8_t* work) {
  FillOutside(level.manPos, work, false);
  ForEachInterior(work, level.width, level.height, [](uint8_t& code) {
    if (HasBox(code)) code = CellExtraWall;
  });
  PrintNormalized(work, level.manPos, runSettings.normDump);
}

// Mode T: nothing but the reachable goals, all of them empty.
void ReduceTargets(c_SokobanLevel& level, uint8_t* work) {
  FillOutside(level.manPos, work, false);
  ForEachInterior(work, level.width, level.height,
                  [](uint8_t& code) { code = HasGoal(code) ? CellGoal : CellExtraWall; });
}

// Default and -i: unreachable space, dead boxes and dead ends become walls,
// refilled until no box turns into a wall; then boxes and goals are counted.
void ReducePlayable(c_SokobanLevel& level, uint8_t* work, int32_t& man) {
  const int32_t width = level.width;
  const int32_t height = level.height;
  level.notClosed = FillOutside(level.manPos, work, true);
  CleanDecorations(work, width, height, man, runSettings.cleanDump);
  do {
    if (man >= 0) level.notClosed = FillOutside(man, work, true);
  } while (CleanDecorations(work, width, height, man, runSettings.cleanDump));
  level.boxes = 0;
  level.goals = 0;
  for (int32_t i = 0; i < playfield.cellCount; ++i) {
    if (IsWallLike(work[i])) continue;
    if (HasBox(work[i])) ++level.boxes;
    if (HasGoal(work[i])) ++level.goals;
  }
  if (runSettings.checkMode == 'i') RemoveInternalWalls(work);
  PrintNormalized(work, man, runSettings.normDump);
}

// Cuts the working copy in place to the smallest box of rows and columns
// that holds every non-wall cell; stores the offsets in the level.
TrimmedGrid Trim(c_SokobanLevel& level, uint8_t* work, int32_t man) {
  TrimmedGrid t;
  const int32_t width = level.width;
  const int32_t cellCount = playfield.cellCount;
  level.normOffsetX = 0;
  level.normOffsetY = 0;
  const int32_t m = man & INT32_MAX;
  t.manKnown = m < cellCount;
  if (t.manKnown) {
    t.manRow = m / width;
    t.manColumn = m % width;
  }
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
    for (int32_t c = 0; c < width; ++c) {
      if (IsWallLike(row[c])) continue;
      if (c < left) left = c;
      if (c + 1 > right) right = c + 1;
    }
  }
  t.rows = rows;
  t.columns = right - left;
  for (int32_t r = 0; r < rows; ++r) {
    std::memmove(work + r * t.columns, work + (top + r) * width + left, t.columns);
  }
  t.manRow -= top;
  t.manColumn -= left;
  level.normOffsetX = left;
  level.normOffsetY = top;
  return t;
}

// The man's index in orientation `code` of the trimmed grid; -1 without man.
int32_t ManIndex(const TrimmedGrid& t, uint32_t code) {
  if (!t.manKnown) return -1;
  const bool transposed = code & 4;
  int64_t rows = transposed ? t.columns : t.rows;
  int64_t columns = transposed ? t.rows : t.columns;
  int64_t r = transposed ? t.manColumn : t.manRow;
  int64_t c = transposed ? t.manRow : t.manColumn;
  if (code & 1) r = rows - 1 - r;
  if (code & 2) c = columns - 1 - c;
  return static_cast<int32_t>(r * columns + c);
}

// The orientation chosen so far.
struct Best {
  uint32_t code = 0;
  int32_t length = 0;
  int32_t width = 0;
  int32_t man = 0;
};

// Encodes one candidate and keeps it when it beats the best: smaller
// encoding; on equal encodings the narrower grid, then the smaller man index.
void TryCandidate(const uint8_t* grid, const TrimmedGrid& t, uint32_t code, Best& best) {
  const int32_t cellCount = t.rows * t.columns;
  const int32_t length = EncodeCellsInto(cellCount, grid, candidateCode.data());
  const int32_t width = code & 4 ? t.rows : t.columns;
  const int32_t man = ManIndex(t, code);
  const int32_t order = CompareEncoded(candidateCode.data(), length, bestCode.data(), best.length);
  if (order > 0) return;
  if (order == 0 && (width > best.width || (width == best.width && man >= best.man))) return;
  bestCode.swap(candidateCode);
  best = Best{code, length, width, man};
}

// Tries the eight orientations in their fixed order; the winner's encoding
// ends in bestCode. The trimmed grid is left flipped and mirrored.
Best ChooseOrientation(uint8_t* grid, const TrimmedGrid& t) {
  const int32_t rows = t.rows;
  const int32_t columns = t.columns;
  const int32_t cellCount = rows * columns;
  const size_t capacity = static_cast<size_t>(EncodedCapacity(cellCount));
  bestCode.resize(capacity);
  candidateCode.resize(capacity);
  Best best{0, EncodeCellsInto(cellCount, grid, bestCode.data()), columns, ManIndex(t, 0)};
  std::unique_ptr<uint8_t[]> turned(new uint8_t[cellCount > 0 ? cellCount : 1]);
  AntiTransposeInto(rows, columns, grid, turned.get());
  TryCandidate(turned.get(), t, 7, best);
  FlipRows(columns, rows, turned.get());
  TryCandidate(turned.get(), t, 6, best);
  TransposeInto(rows, columns, grid, turned.get());
  TryCandidate(turned.get(), t, 4, best);
  FlipRows(columns, rows, turned.get());
  TryCandidate(turned.get(), t, 5, best);
  FlipRows(rows, columns, grid);
  TryCandidate(grid, t, 1, best);
  MirrorRows(rows, grid, columns);
  TryCandidate(grid, t, 3, best);
  FlipRows(rows, columns, grid);
  TryCandidate(grid, t, 2, best);
  return best;
}

void StoreForm(c_SokobanLevel& level, const TrimmedGrid& t, const Best& best) {
  const bool transposed = best.code & 4;
  level.normWidth = transposed ? t.rows : t.columns;
  level.normHeight = transposed ? t.columns : t.rows;
  level.normManPos = level.manPos < 0 ? -1 : best.man;
  level.normTransform = best.code;
  level.normCells.reset(new uint8_t[best.length > 0 ? best.length : 1]);
  std::memcpy(level.normCells.get(), bestCode.data(), best.length);
  level.normSize = best.length;
}

// A level without a usable grid gets the empty normal form.
void StoreEmptyForm(c_SokobanLevel& level) {
  level.freeBoxes = 0;
  level.normWidth = level.normHeight = 0;
  level.normManPos = -1;
  level.normTransform = 0;
  level.normOffsetX = level.normOffsetY = 0;
  level.normCells.reset(new uint8_t[1]);
  level.normSize = 0;
}

}  // namespace

bool BuildNormalForm(c_SokobanLevel& level) {
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.width <= 0 || level.height <= 0 || cellCount > INT32_MAX) {
    StoreEmptyForm(level);
    return false;
  }
  Playfield& pf = playfield;
  pf.width = level.width;
  pf.cellCount = static_cast<int32_t>(cellCount);
  pf.target = -1;
  pf.grid.reset(new uint8_t[pf.cellCount]);
  std::unique_ptr<uint8_t[]> work(new uint8_t[pf.cellCount]);
  std::memcpy(work.get(), level.cells.get(), pf.cellCount);
  pf.SizeWorkList();
  pf.currentLevel = &level;
  int32_t man = level.manPos;
  level.freeBoxes = CountFreeBoxes(work.get(), pf.cellCount);
  if (runSettings.checkMode == 'E') {
    ReduceEmptySpace(level, work.get());
  } else if (runSettings.checkMode == 'T') {
    ReduceTargets(level, work.get());
  } else {
    ReducePlayable(level, work.get(), man);
  }
  const TrimmedGrid trimmed = Trim(level, work.get(), man);
  const Best best = ChooseOrientation(work.get(), trimmed);
  StoreForm(level, trimmed, best);
  pf.grid.reset();
  return man != level.manPos;
}
