#include "collection/level_line.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  if (k > 0) std::memset(out, kCellFloor, k);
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
  __m128i code = Pick(v, '#', kCellWall);
  code = _mm_or_si128(code, Pick(v, '$', kCellBox));
  code = _mm_or_si128(code, Pick(v, '.', kCellGoal));
  code = _mm_or_si128(code, Pick(v, '*', kCellBoxOnGoal));
  code = _mm_or_si128(code, Pick(v, '@', kCellFloor | kManBit));
  code = _mm_or_si128(code, Pick(v, '+', kCellGoal | kManBit));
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
