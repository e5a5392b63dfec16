#include "collection/build_level.h"

#include <climits>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/cells.h"

namespace {

// Cell code of every byte of a drawn row (floor for anything outside the
// level character set), with kManBit added where the byte stands for the man.
struct CellTable {
  uint8_t code[256];

  CellTable() : code() {
    Set("#Ww", CellWall, false);
    Set("$b", CellBox, false);
    Set(".o", CellGoal, false);
    Set("*B", CellBoxOnGoal, false);
    Set("@mp", CellFloor, true);
    Set("+MP", CellGoal, true);
  }
  void Set(const char* chars, uint8_t value, bool isMan) {
    for (; *chars; ++chars) code[static_cast<uint8_t>(*chars)] = value | (isMan ? kManBit : 0);
  }
};

const CellTable kCells;

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters of row without its trailing blanks, tabs, CRs and LFs.
uint32_t TrimmedLength(const RowText& row) {
  uint32_t n = row.size;
  while (n > 0 && IsTrailingBlank(row.text[n - 1])) --n;
  return n;
}

// Position of the first '#' among the first n characters, or n when none.
uint32_t FirstWall(const char* text, uint32_t n) {
  const void* hit = n > 0 ? std::memchr(text, '#', n) : nullptr;
  return hit ? static_cast<uint32_t>(static_cast<const char*>(hit) - text) : n;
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
void PlaceMan(c_SokobanLevel& level, int32_t gridRow, uint8_t* line, uint32_t n) {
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
inline uint8_t* PrepareRow(c_SokobanLevel& level, int32_t gridRow, uint32_t n) {
  uint8_t* line = level.cells.get() + static_cast<size_t>(gridRow) * level.width;
  uint32_t inner = static_cast<uint32_t>(level.width) - 2;
  line[0] = CellOutside;
  line[inner + 1] = CellOutside;
  if (n < inner) SetBytes(line + 1 + n, CellFloor, inner - n);
  return line;
}

// The level of a measured drawing with its grid; fillRow(level, gridRow, i,
// span) writes row i. Null when the drawing is empty or too large.
template <typename ShapeOf, typename FillRow>
c_SokobanLevel* BuildGrid(size_t count, int32_t number, ShapeOf shapeOf, FillRow fillRow) {
  if (count == 0) return nullptr;
  Drawing d = Measure(count, shapeOf);
  // Every cell index must fit the int32 manPos; larger grids are not built.
  int64_t width = static_cast<int64_t>(d.width) + 2;
  int64_t height = static_cast<int64_t>(d.last - d.first) + 2;
  if (d.width == 0 || d.first == d.last || width * height > INT32_MAX) return nullptr;
  size_t size = static_cast<size_t>(width * height);
  std::unique_ptr<uint8_t[]> cells(new (std::nothrow) uint8_t[size]);
  c_SokobanLevel* level = cells ? new (std::nothrow) c_SokobanLevel : nullptr;
  if (!level) return nullptr;
  // The border ring: the top and bottom rows here, the sides in PrepareRow.
  std::memset(cells.get(), CellOutside, static_cast<size_t>(width));
  std::memset(cells.get() + size - width, CellOutside, static_cast<size_t>(width));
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

c_SokobanLevel* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number) {
  auto shapeOf = [rows](size_t i) {
    uint32_t end = TrimmedLength(rows[i]);
    return RowShape{end, FirstWall(rows[i].text, end)};
  };
  auto fillRow = [rows](c_SokobanLevel& level, int32_t gridRow, size_t i, RowSpan span) {
    uint32_t n = span.end - span.start;
    uint8_t* line = PrepareRow(level, gridRow, n);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(rows[i].text) + span.start;
    if (TranslateRow(line + 1, from, n)) PlaceMan(level, gridRow, line, n);
  };
  return BuildGrid(count, number, shapeOf, fillRow);
}

c_SokobanLevel* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                                        int32_t number) {
  auto shapeOf = [rows](size_t i) { return RowShape{rows[i].size, rows[i].firstWall}; };
  auto fillRow = [rows, codes](c_SokobanLevel& level, int32_t gridRow, size_t i, RowSpan span) {
    uint32_t n = span.end - span.start;
    uint8_t* line = PrepareRow(level, gridRow, n);
    CopyBytes(line + 1, codes + rows[i].offset + span.start, n);
    if (rows[i].hasMan) PlaceMan(level, gridRow, line, n);
  };
  return BuildGrid(count, number, shapeOf, fillRow);
}

// Per byte: its cell code (with kManBit) in the low byte, kLevelChar when it
// is a level character.
struct LineCodeTable {
  static constexpr uint16_t kLevelChar = 0x100;
  uint16_t entry[256];

  LineCodeTable() : entry() {
    LevelLineTable classes;
    for (uint32_t c = 0; c < 256; ++c) {
      entry[c] = static_cast<uint16_t>(kCells.code[c] | (classes.level[c] ? kLevelChar : 0));
    }
  }
};

namespace {

// The bytes that may open a level line: floor characters, '#' and '*'.
struct LineStartTable {
  bool opens[256];

  LineStartTable() : opens() {
    LevelLineTable classes;
    for (uint32_t c = 0; c < 256; ++c) opens[c] = classes.floor[c];
    opens[static_cast<uint8_t>('#')] = true;
    opens[static_cast<uint8_t>('*')] = true;
  }
};

const LineStartTable kLineStarts;

// CodeLevelLine byte by byte, for any level character; out has room for
// size codes.
bool CodeLineBytes(const uint8_t* p, uint32_t size, uint8_t* out, CodedRow& row) {
  static const LevelLineTable table;
  static const LineCodeTable lineCodes;
  uint32_t k = 0;
  while (k < size && table.floor[p[k]]) ++k;
  if (k == size || (p[k] != '#' && p[k] != '*')) return false;
  if (k > 0) std::memset(out, CellFloor, k);
  // and-ed: kLevelChar stays when every byte is a level character; or-ed:
  // kManBit shows a man.
  uint16_t all = LineCodeTable::kLevelChar;
  uint16_t seen = 0;
  for (uint32_t i = k; i < size; ++i) {
    uint16_t e = lineCodes.entry[p[i]];
    out[i] = static_cast<uint8_t>(e);
    all &= e;
    seen |= e;
  }
  if (!all) return false;
  uint32_t end = size;
  while (end > 0 && IsTrailingBlank(static_cast<char>(p[end - 1]))) --end;
  row.size = end;
  row.firstWall = p[k] == '#' ? k : FirstWall(reinterpret_cast<const char*>(p), end);
  row.hasMan = (seen & kManBit) != 0;
  return true;
}

#ifdef __SSE2__

// Outcome of coding a line sixteen bytes at a time.
enum class Coded { kRefused, kCoded, kUncommon };

inline __m128i Lanes(char c) {
  return _mm_set1_epi8(c);
}

inline __m128i Pick(__m128i v, char c, uint8_t code) {
  return _mm_and_si128(_mm_cmpeq_epi8(v, Lanes(c)), _mm_set1_epi8(static_cast<char>(code)));
}

inline uint32_t Bits(__m128i lanes) {
  return static_cast<uint32_t>(_mm_movemask_epi8(lanes));
}

// Writes the cell codes of the sixteen bytes v to out (0 for bytes outside
// the common set " -_#$.*@+", which nearly every collection keeps to), ors
// the codes into seen and 0xFF into outside where a byte is not of the set.
// Returns 0xFF in the lanes of floor characters.
__attribute__((always_inline)) inline __m128i CodeLanes(__m128i v, uint8_t* out, __m128i& seen,
                                                        __m128i& outside) {
  __m128i code = Pick(v, '#', CellWall);
  code = _mm_or_si128(code, Pick(v, '$', CellBox));
  code = _mm_or_si128(code, Pick(v, '.', CellGoal));
  code = _mm_or_si128(code, Pick(v, '*', CellBoxOnGoal));
  code = _mm_or_si128(code, Pick(v, '@', CellFloor | kManBit));
  code = _mm_or_si128(code, Pick(v, '+', CellGoal | kManBit));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), code);
  seen = _mm_or_si128(seen, code);
  __m128i floor = _mm_or_si128(_mm_cmpeq_epi8(v, Lanes(' ')), _mm_cmpeq_epi8(v, Lanes('-')));
  floor = _mm_or_si128(floor, _mm_cmpeq_epi8(v, Lanes('_')));
  // Every byte of the set but the floor ones has a code other than 0.
  __m128i none = _mm_andnot_si128(floor, _mm_cmpeq_epi8(code, _mm_setzero_si128()));
  outside = _mm_or_si128(outside, none);
  return floor;
}

// 0xFF bytes, then 0x00 bytes: the load at 16 - n keeps n bytes.
alignas(16) const uint8_t kKeepFirst[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Sixteen bytes of a line from p, where n bytes of the line are left and
// readable bytes may be loaded; bytes behind the line's end read as blanks.
__attribute__((always_inline)) inline __m128i LoadLine(const uint8_t* p, uint32_t n,
                                                       uint32_t readable) {
  if (n >= 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i v;
  if (readable >= 16) {
    v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else {
    alignas(16) uint8_t tail[16];
    std::memcpy(tail, p, n);
    v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
  }
  __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + 16 - n));
  return _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, Lanes(' ')));
}

// Position of the first byte from `from` on that is not a floor character,
// or size when none.
uint32_t FirstSolid(const uint8_t* p, uint32_t from, uint32_t size) {
  static const LevelLineTable table;
  while (from < size && table.floor[p[from]]) ++from;
  return from;
}

// CodeLevelLine for lines drawn with the common set, sixteen bytes at a
// time; readable bytes at p may be loaded and out has room for size codes
// rounded up to 16. kUncommon when a byte is outside the set.
Coded CodeCommonLine(const uint8_t* p, uint32_t size, uint32_t readable, uint8_t* out,
                     CodedRow& row) {
  __m128i seen = _mm_setzero_si128();
  __m128i outside = _mm_setzero_si128();
  __m128i floor = CodeLanes(LoadLine(p, size, readable), out, seen, outside);
  for (uint32_t i = 16; i < size; i += 16) {
    CodeLanes(LoadLine(p + i, size - i, readable - i), out + i, seen, outside);
  }
  if (Bits(outside) != 0) return Coded::kUncommon;
  // Bytes behind the end load as blanks, so solid lanes lie inside the line.
  uint32_t solid = ~Bits(floor) & 0xFFFFu;
  uint32_t k = solid ? __builtin_ctz(solid) : FirstSolid(p, size < 16 ? size : 16, size);
  if (k == size || (p[k] != '#' && p[k] != '*')) return Coded::kRefused;
  // The only trailing blank a line of the set can have is ' '; p[k] is none.
  uint32_t end = size;
  while (p[end - 1] == ' ') --end;
  row.size = end;
  row.firstWall = p[k] == '#' ? k : FirstWall(reinterpret_cast<const char*>(p), end);
  row.hasMan = Bits(seen) != 0;
  return Coded::kCoded;
}

#endif

}  // namespace

bool CodeLevelLine(const char* text, uint32_t size, std::vector<uint8_t>& codes, CodedRow& row) {
  return CodeLevelLineIn(text, size, size, codes, row);
}

bool CodeLevelLineIn(const char* text, uint32_t size, uint32_t readable,
                     std::vector<uint8_t>& codes, CodedRow& row) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  if (size == 0 || !kLineStarts.opens[p[0]]) return false;  // most text lines end here
  size_t need = size_t{row.offset} + size + 16;
  if (codes.size() < need) codes.resize(need > 2 * codes.size() ? need : 2 * codes.size());
  uint8_t* out = codes.data() + row.offset;
#ifdef __SSE2__
  Coded coded = CodeCommonLine(p, size, readable, out, row);
  if (coded != Coded::kUncommon) return coded == Coded::kCoded;
#else
  (void)readable;
#endif
  return CodeLineBytes(p, size, out, row);
}

LevelLineTable::LevelLineTable() : floor(), level() {
  for (const char* c = "-=_ "; *c; ++c) floor[static_cast<uint8_t>(*c)] = true;
  for (const char* c = "-=_ wW#o.b$B*MP+mp@"; *c; ++c) level[static_cast<uint8_t>(*c)] = true;
}

c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number) {
  std::vector<RowText> views(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    views[i] = {rows[i].Text() ? rows[i].Text() : "", rows[i].Size()};
  }
  c_SokobanLevel* level = BuildLevelFromRows(views.data(), views.size(), number);
  for (CountedString& row : rows) row.Release();
  rows.clear();
  return level;
}
