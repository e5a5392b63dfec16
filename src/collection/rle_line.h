// Run-length encoded level lines: "4#|#@$.#|4#", counts before characters,
// '|' between rows, '-' and '_' for floor, counted groups "2(#-)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Most cells one line may decode to, and the largest grid (widest row times
// rows) a level with RLE rows may have; a line beyond either is text.
constexpr uint32_t kRleMaxCells = 1u << 22;
// Deepest nesting of groups a line may hold.
constexpr uint32_t kRleMaxDepth = 8;

// The rows of a decoded line: row i is cells[begin(i), ends[i]) with
// begin(0) = 0 and begin(i) = ends[i - 1]; floor is ' ', so a row of
// floor only is all blanks.
struct RleRows {
  std::string cells;
  std::vector<uint32_t> ends;
  bool anyLevel = false;  // some row is a level row (not floor only)
  size_t Count() const { return ends.size(); }
  uint32_t Begin(size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
};

// The bytes an RLE line may start with: a digit, '|', '(' or a drawing
// symbol of "#@+$*.-_".
struct RleStartTable {
  bool starts[256];
  constexpr RleStartTable() : starts() {
    for (const char* c = "0123456789|(#@+$*.-_"; *c; ++c) starts[static_cast<uint8_t>(*c)] = true;
  }
};
inline constexpr RleStartTable kRleStarts;

// True for the bytes a line must start with to be worth decoding.
inline bool MayStartRle(uint8_t c) {
  return kRleStarts.starts[c];
}

// Decodes the size bytes at text (leading blanks are floor of the first row,
// trailing blanks are ignored) into rows when they
// are RLE: only digits, '|', '(', ')' and "#@+$*.-_", at least one digit
// or '|', every row a level row or floor only, at most kRleMaxCells cells
// and kRleMaxDepth nested groups. A '|' at the very end adds no row.
// False otherwise (rows undefined).
bool DecodeRleLine(const char* text, uint32_t size, RleRows& rows);
