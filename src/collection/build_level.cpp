#include "collection/build_level.h"

#include <climits>
#include <cstring>
#include <new>

#include "collection/cells.h"

namespace {

// Characters of row without its trailing blanks, tabs, CRs and LFs.
uint32_t TrimmedLength(const RowText& row) {
  uint32_t n = row.size;
  while (n > 0 && IsTrailingBlank(row.text[n - 1])) --n;
  return n;
}

// What the measuring needs of a row: its length after trimming and the
// position of its first '#' (the length when none).
struct RowShape {
  uint32_t end;
  uint32_t wall;
};

// One row after trimming and indentation removal: [start, end).
struct RowSpan {
  uint32_t start;
  uint32_t end;
  bool Empty() const { return start >= end; }
};

// The drawing's measures: the common indentation (smallest first '#', at
// most row 0's length), the width after it, and the rows from first to
// last that are not empty after trimming and indentation.
struct Drawing {
  uint32_t indent = 0;
  uint32_t width = 0;
  size_t first = 0;
  size_t last = 0;
};

RowSpan SpanOf(RowShape shape, uint32_t indent) {
  return {shape.end < indent ? shape.end : indent, shape.end};
}

template <typename ShapeOf>
Drawing Measure(size_t count, ShapeOf shapeOf) {
  Drawing d;
  d.indent = shapeOf(0).end;
  uint32_t longest = 0;
  for (size_t i = count; i-- > 0;) {
    RowShape shape = shapeOf(i);
    if (shape.end > longest) longest = shape.end;
    if (shape.wall < shape.end && shape.wall < d.indent) d.indent = shape.wall;
  }
  d.width = longest - d.indent;
  d.last = count;
  while (d.last > 0 && SpanOf(shapeOf(d.last - 1), d.indent).Empty()) --d.last;
  while (d.first < d.last && SpanOf(shapeOf(d.first), d.indent).Empty()) ++d.first;
  return d;
}

// Translates n drawn bytes into cell codes at out, the man's squares still
// with kManBit; returns the codes' kManBit bits or-ed together.
uint8_t TranslateRow(uint8_t* __restrict out, const uint8_t* __restrict from, uint32_t n) {
  const uint8_t* code = kCells.code;
  uint8_t seen = 0;
  for (uint32_t j = 0; j < n; ++j) {
    uint8_t v = code[from[j]];
    out[j] = v;
    seen |= v;
  }
  return seen & kManBit;
}

// Clears kManBit in line[1, n]; the leftmost marked square, if any, sets
// manPos (so the lowest row with a man gives it). Eight squares at a time:
// no other code in line[1, n] has the top bit.
void PlaceMan(Level& level, int32_t gridRow, uint8_t* line, uint32_t n) {
  int32_t leftmost = -1;
  uint32_t j = 1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  constexpr uint64_t kTopBits = 0x8080808080808080u;
  for (; j + 8 <= n + 1; j += 8) {
    uint64_t word;
    std::memcpy(&word, line + j, 8);
    uint64_t men = word & kTopBits;
    if (men == 0) continue;
    word &= ~men;
    std::memcpy(line + j, &word, 8);
    if (leftmost < 0) leftmost = static_cast<int32_t>(j + __builtin_ctzll(men) / 8);
  }
#endif
  for (; j <= n; ++j) {
    if (!(line[j] & kManBit)) continue;
    line[j] &= static_cast<uint8_t>(~kManBit);
    if (leftmost < 0) leftmost = static_cast<int32_t>(j);
  }
  if (leftmost >= 0) level.manPos = gridRow * level.width + leftmost;
}

// Copies n bytes in a few wide moves that may overlap (rows are short;
// a call to memcpy would cost more than the copy).
inline void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  if (n >= 16) {
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
    if (i < n) std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Sets n bytes to value in the same way.
inline void SetBytes(uint8_t* to, uint8_t value, uint32_t n) {
  uint8_t block[16];
  std::memset(block, value, sizeof block);
  if (n >= 16) {
    CopyBytes(to, block, 16);
    uint32_t i = 16;
    for (; i + 16 <= n; i += 16) std::memcpy(to + i, block, 16);
    if (i < n) std::memcpy(to + n - 16, block, 16);
  } else {
    CopyBytes(to, block, n);
  }
}

// Grid row gridRow with its two border cells and its floor behind the n
// squares still to be written at line + 1.
inline uint8_t* PrepareRow(Level& level, int32_t gridRow, uint32_t n) {
  uint8_t* line = level.cells.get() + static_cast<size_t>(gridRow) * level.width;
  uint32_t inner = static_cast<uint32_t>(level.width) - 2;
  line[0] = kCellOutside;
  line[inner + 1] = kCellOutside;
  if (n < inner) SetBytes(line + 1 + n, kCellFloor, inner - n);
  return line;
}

// Cells of the grid of a measured drawing, border included; 0 when empty.
uint64_t GridCells(const Drawing& d) {
  if (d.width == 0 || d.first == d.last) return 0;
  return (uint64_t{d.width} + 2) * (uint64_t{d.last - d.first} + 2);
}

// Row i of rows as the measuring sees it.
RowShape ShapeOfText(const RowText* rows, size_t i) {
  uint32_t end = TrimmedLength(rows[i]);
  return RowShape{end, FirstWall(rows[i].text, end)};
}

}  // namespace

Level* RefusedLevel(uint64_t cells, uint64_t limit, int32_t number, LevelPool* pool) {
  Level* level = NewLevel(pool);
  if (!level) return nullptr;
  level->manPos = -1;
  level->number = number;
  level->refusedCells = cells;
  level->cellLimit = limit;
  return level;
}

uint64_t GridCellsOfRows(const RowText* rows, size_t count) {
  if (count == 0) return 0;
  return GridCells(Measure(count, [rows](size_t i) { return ShapeOfText(rows, i); }));
}

namespace {

// The level of a measured drawing with its grid (its record from pool, or
// the heap when null); fillRow(level, gridRow, i, span) writes row i. Null
// when the drawing is empty; a level without grid when it is too large.
template <typename ShapeOf, typename FillRow>
Level* BuildGrid(size_t count, int32_t number, LevelPool* pool, uint64_t cellLimit, ShapeOf shapeOf,
                 FillRow fillRow) {
  if (count == 0) return nullptr;
  Drawing d = Measure(count, shapeOf);
  const uint64_t gridCells = GridCells(d);
  if (gridCells == 0) return nullptr;
  // Every cell index must fit the int32 manPos; larger grids are not built.
  const uint64_t limit = cellLimit < kMaxGridCells ? cellLimit : kMaxGridCells;
  if (gridCells > limit) return RefusedLevel(gridCells, limit, number, pool);
  const uint64_t width = uint64_t{d.width} + 2;
  const uint64_t height = uint64_t{d.last - d.first} + 2;
  size_t size = static_cast<size_t>(gridCells);
  std::unique_ptr<uint8_t[]> cells(new (std::nothrow) uint8_t[size]);
  Level* level = cells ? NewLevel(pool) : nullptr;
  if (!level) return nullptr;
  // The border ring: the top and bottom rows here, the sides in PrepareRow.
  std::memset(cells.get(), kCellOutside, static_cast<size_t>(width));
  std::memset(cells.get() + size - width, kCellOutside, static_cast<size_t>(width));
  level->cells = std::move(cells);
  level->width = static_cast<int32_t>(width);
  level->height = static_cast<int32_t>(height);
  level->manPos = -1;
  level->number = number;
  for (size_t r = d.first; r < d.last; ++r) {
    fillRow(*level, static_cast<int32_t>(r - d.first) + 1, r, SpanOf(shapeOf(r), d.indent));
  }
  return level;
}

}  // namespace

Level* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number, LevelPool* pool,
                          uint64_t cellLimit) {
  auto shapeOf = [rows](size_t i) { return ShapeOfText(rows, i); };
  auto fillRow = [rows](Level& level, int32_t gridRow, size_t i, RowSpan span) {
    uint32_t n = span.end - span.start;
    uint8_t* line = PrepareRow(level, gridRow, n);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(rows[i].text) + span.start;
    if (TranslateRow(line + 1, from, n)) PlaceMan(level, gridRow, line, n);
  };
  return BuildGrid(count, number, pool, cellLimit, shapeOf, fillRow);
}

Level* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                               int32_t number, LevelPool* pool, uint64_t cellLimit) {
  auto shapeOf = [rows](size_t i) { return RowShape{rows[i].size, rows[i].firstWall}; };
  auto fillRow = [rows, codes](Level& level, int32_t gridRow, size_t i, RowSpan span) {
    uint32_t n = span.end - span.start;
    uint8_t* line = PrepareRow(level, gridRow, n);
    CopyBytes(line + 1, codes + rows[i].offset + span.start, n);
    if (rows[i].hasMan) PlaceMan(level, gridRow, line, n);
  };
  return BuildGrid(count, number, pool, cellLimit, shapeOf, fillRow);
}
