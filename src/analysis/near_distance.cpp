/*
 * Finds the best fit of one grid of square kinds on another by trying eight turns and the shifts
 * at which the two overlap, and lists the squares that differ under a given fit. NearDistance
 * turns a, sums its open squares by row and column, and keeps the shifts whose overhang alone
 * could still beat the best fit so far; CountDifferences then compares the cells at those. A
 * better fit tightens the bound for whatever is tried after it. ListChanges repeats the turn from
 * the alignment's code and maps differing squares back through UnturnSquare, which OrientGrid also
 * builds with.
 */
#include "analysis/near_distance.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "analysis/form_cells.h"

namespace {

bool IsOpen(uint8_t kind) {
  return kind != kFormWall;
}

// Running sums of the open squares of g: rows[0..height], then columns[0..width].
void SumOpen(const NearGrid& g, int32_t* rows, int32_t* columns) {
  std::fill(columns, columns + g.width + 1, 0);
  rows[0] = 0;
  const uint8_t* cell = g.cells.data();
  for (int32_t r = 0; r < g.height; ++r) {
    int32_t open = 0;
    for (int32_t c = 0; c < g.width; ++c, ++cell) {
      const int32_t o = IsOpen(*cell);
      open += o;
      // Column counts are gathered one slot to the right, so that the last loop can turn them into
      // running sums in place with columns[0] staying 0.
      columns[c + 1] += o;
    }
    rows[r + 1] = rows[r] + open;
  }
  for (int32_t c = 0; c < g.width; ++c) columns[c + 1] += columns[c];
}

// Open squares among indexes [from, to) of a line of n with running sums sums.
int32_t OpenBetween(const int32_t* sums, int32_t n, int32_t from, int32_t to) {
  // Callers pass ranges that may reach past either end or run backwards; clamping makes those
  // parts count as 0.
  from = std::max(from, 0);
  to = std::min(to, n);
  return to > from ? sums[to] - sums[from] : 0;
}

// Open squares that lie outside the other grid along one axis when index 0
// of a (length na) lies on index shift of b (length nb): each differs.
int32_t OutsideOpen(const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t shift) {
  // With na = 3, nb = 5 and shift = 3, a covers indexes 3 to 5 of b: a's index 2 sticks out, and
  // b's indexes 0 to 2 are uncovered. The other two ranges come out empty.
  return OpenBetween(a, na, 0, -shift) + OpenBetween(a, na, nb - shift, na) +
         OpenBetween(b, nb, 0, shift) + OpenBetween(b, nb, shift + na, nb);
}

// The shifts along one axis whose outside squares alone stay within limit.
void ShiftsWithin(const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t limit,
                  std::vector<std::pair<int32_t, int32_t>>& out) {
  out.clear();
  // The range stops where the lines still share one index. Shifts are stored in rising order,
  // which the tie rule of NearDistance relies on.
  for (int32_t shift = -(na - 1); shift <= nb - 1; ++shift) {
    const int32_t outside = OutsideOpen(a, na, b, nb, shift);
    if (outside <= limit) out.emplace_back(shift, outside);
  }
}

// The open squares of cells [from, to) of one row.
int32_t OpenInRow(const uint8_t* row, int32_t from, int32_t to) {
  int32_t open = 0;
  for (int32_t c = from; c < to; ++c) open += IsOpen(row[c]);
  return open;
}

// Differing squares of t at (dx, dy) on b, counted until more than bound.
int32_t CountDifferences(const NearGrid& t, const NearGrid& b, int32_t dx, int32_t dy,
                         int32_t bound) {
  const int32_t top = std::min(0, dy);
  const int32_t bottom = std::max(b.height, dy + t.height);
  const int32_t left = std::max(0, dx);                   // the columns both cover
  const int32_t right = std::min(b.width, dx + t.width);  // (may be empty)
  int32_t count = 0;
  // The bound is tested between rows, so a count above it may be partial, while a count within it
  // is exact.
  for (int32_t y = top; y < bottom && count <= bound; ++y) {
    const int32_t ty = y - dy;
    const bool inT = ty >= 0 && ty < t.height;
    const bool inB = y >= 0 && y < b.height;
    const uint8_t* tRow = inT ? t.cells.data() + static_cast<size_t>(ty) * t.width : nullptr;
    const uint8_t* bRow = inB ? b.cells.data() + static_cast<size_t>(y) * b.width : nullptr;
    // At an overlapping shift the rows of both grids leave no gap, so a row outside b is a row of
    // t and tRow is not null.
    if (!inB) {
      count += OpenInRow(tRow, 0, t.width);
      continue;
    }
    if (!inT || left >= right) {
      count += OpenInRow(bRow, 0, b.width) + (inT ? OpenInRow(tRow, 0, t.width) : 0);
      continue;
    }
    // Squares beyond the shared columns face wall, so they differ exactly when they are open.
    // Subtracting dx turns b's columns into t's.
    count += OpenInRow(tRow, 0, left - dx) + OpenInRow(tRow, right - dx, t.width);
    count += OpenInRow(bRow, 0, left) + OpenInRow(bRow, right, b.width);
    const uint8_t* tp = tRow + (left - dx);
    const uint8_t* bp = bRow + left;
    const size_t span = static_cast<size_t>(right - left);
    if (std::memcmp(tp, bp, span) == 0) continue;
    for (size_t k = 0; k < span; ++k) count += tp[k] != bp[k];
  }
  return count;
}

}  // namespace

int32_t DifferencesAt(const NearGrid& t, const NearGrid& b, int32_t dx, int32_t dy, int32_t bound) {
  return CountDifferences(t, b, dx, dy, bound);
}

namespace {

int32_t OpenCount(const NearGrid& g) {
  return static_cast<int32_t>(
      std::count_if(g.cells.begin(), g.cells.end(), [](uint8_t k) { return IsOpen(k); }));
}

}  // namespace

uint8_t NearGrid::At(int32_t row, int32_t column) const {
  if (row < 0 || row >= height || column < 0 || column >= width) return kFormWall;
  return cells[static_cast<size_t>(row) * width + column];
}

void UnturnSquare(uint32_t code, int32_t width, int32_t height, int32_t& row, int32_t& column) {
  // The reversals are undone before the transpose, as they were applied after it. For code 5 and a
  // turned grid 3 wide and 4 high, (0, 1) becomes row 3, then swaps to (1, 3). Squares outside the
  // turned grid land outside the unturned one.
  if (code & 1) row = height - 1 - row;
  if (code & 2) column = width - 1 - column;
  if (code & 4) std::swap(row, column);
}

void OrientGrid(const NearGrid& in, uint32_t code, NearGrid& out) {
  const bool transposed = (code & 4) != 0;
  out.width = transposed ? in.height : in.width;
  out.height = transposed ? in.width : in.height;
  // in and out must be different grids, since out is overwritten while in is still being read.
  out.cells.resize(in.cells.size());
  uint8_t* to = out.cells.data();
  for (int32_t r = 0; r < out.height; ++r) {
    for (int32_t c = 0; c < out.width; ++c) {
      int32_t row = r;
      int32_t column = c;
      UnturnSquare(code, out.width, out.height, row, column);
      *to++ = in.cells[static_cast<size_t>(row) * in.width + column];
    }
  }
}

NearAlignment NearDistance(const NearGrid& a, const NearGrid& b, int32_t limit, NearScratch& s) {
  NearAlignment best;
  // This is both the answer when nothing fits and the first value to beat.
  best.distance = limit + 1;
  // Each differing square changes the number of open squares by one at most.
  if (std::abs(OpenCount(a) - OpenCount(b)) > limit) return best;
  const size_t bSize = static_cast<size_t>(b.width) + b.height + 2;
  const size_t aSize = static_cast<size_t>(a.width) + a.height + 2;
  s.profiles.resize(bSize + aSize);
  int32_t* bRows = s.profiles.data();
  int32_t* bColumns = bRows + b.height + 1;
  // One block holds b's sums, then those of the turned grid. A transpose swaps width and height
  // but keeps their sum, so aSize fits all turns; only the start of tColumns moves.
  int32_t* tRows = bRows + bSize;
  SumOpen(b, bRows, bColumns);
  std::vector<std::pair<int32_t, int32_t>> rowShifts;
  std::vector<std::pair<int32_t, int32_t>> columnShifts;
  for (uint32_t code = 0; code < 8 && best.distance > 0; ++code) {
    OrientGrid(a, code, s.turned);
    const NearGrid& t = s.turned;
    int32_t* tColumns = tRows + t.height + 1;
    SumOpen(t, tRows, tColumns);
    ShiftsWithin(tRows, t.height, bRows, b.height, best.distance - 1, rowShifts);
    if (rowShifts.empty()) continue;
    ShiftsWithin(tColumns, t.width, bColumns, b.width, best.distance - 1, columnShifts);
    for (const auto& [dy, rowsOut] : rowShifts) {
      for (const auto& [dx, columnsOut] : columnShifts) {
        // The larger overhang is a lower bound on the distance. Their sum is not, because a corner
        // square can stick out along both axes and would count twice. The test is needed again
        // here since best.distance may have dropped after the lists were made.
        if (std::max(rowsOut, columnsOut) >= best.distance) continue;
        const int32_t d = CountDifferences(t, b, dx, dy, best.distance - 1);
        // Strictly less, so the first of equal fits stays.
        if (d < best.distance) best = NearAlignment{d, code, dx, dy};
      }
    }
  }
  return best;
}

void ListChanges(const NearGrid& a, const NearGrid& b, const NearAlignment& al,
                 std::vector<NearChange>& out) {
  out.clear();
  NearGrid t;
  OrientGrid(a, al.code, t);
  // The area spans both grids whole; At supplies wall wherever one of them does not reach.
  const int32_t top = std::min(0, al.dy);
  const int32_t bottom = std::max(b.height, al.dy + t.height);
  const int32_t left = std::min(0, al.dx);
  const int32_t right = std::max(b.width, al.dx + t.width);
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const uint8_t mine = t.At(y - al.dy, x - al.dx);
      const uint8_t other = b.At(y, x);
      if (mine == other) continue;
      NearChange change{y - al.dy, x - al.dx, mine, other};
      UnturnSquare(al.code, t.width, t.height, change.row, change.column);
      out.push_back(change);
    }
  }
}
