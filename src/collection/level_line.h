// Level lines of a collection file: the cell code of every drawing
// character, and the test and coding of a line as a row of cell codes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "collection/cells.h"

// Marks the man's squares among the cell codes of a coded row; no cell code
// of a drawing uses this bit.
constexpr uint8_t kManBit = 0x80;

// A level line as cell codes: `size` codes from `offset` in the block's
// code buffer (the line without its trailing blanks, tabs, CRs and LFs),
// the position of its first '#' (size when none), and whether a man is
// among the codes (marked with kManBit).
struct CodedRow {
  uint32_t offset;
  uint32_t size;
  uint32_t firstWall;
  bool hasMan;
};

// The byte classes of level lines: floor characters and level characters.
struct LevelLineTable {
  bool floor[256];
  bool level[256];
  LevelLineTable();
};

// When the size bytes at text form a level line (the rule of IsLevelLine),
// writes their cell codes into codes from row.offset on (growing it as
// needed), fills row's size, firstWall and hasMan and returns true; else
// false, with the bytes from row.offset on undefined.
bool CodeLevelLine(const char* text, uint32_t size, std::vector<uint8_t>& codes, CodedRow& row);

// CodeLevelLine where the readable bytes at text (at least size) may all be
// loaded, so the line is coded sixteen bytes at a time up to its end.
bool CodeLevelLineIn(const char* text, uint32_t size, uint32_t readable,
                     std::vector<uint8_t>& codes, CodedRow& row);

// Cell code of every byte of a drawn row (floor for anything outside the
// level character set), with kManBit added where the byte stands for the man.
struct CellTable {
  uint8_t code[256];

  constexpr CellTable() : code() {
    Set("#Ww", kCellWall, false);
    Set("$b", kCellBox, false);
    Set(".o", kCellGoal, false);
    Set("*B", kCellBoxOnGoal, false);
    Set("@mp", kCellFloor, true);
    Set("+MP", kCellGoal, true);
  }
  constexpr void Set(const char* chars, uint8_t value, bool isMan) {
    for (; *chars; ++chars) code[static_cast<uint8_t>(*chars)] = value | (isMan ? kManBit : 0);
  }
};

inline constexpr CellTable kCells;

inline bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Position of the first '#' among the first n characters, or n when none.
inline uint32_t FirstWall(const char* text, uint32_t n) {
  const void* hit = n > 0 ? std::memchr(text, '#', n) : nullptr;
  return hit ? static_cast<uint32_t>(static_cast<const char*>(hit) - text) : n;
}
