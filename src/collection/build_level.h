// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <cstdint>
#include <vector>

#include "collection/level.h"
#include "foundation/counted_string.h"

// Removes the indentation (first '#' over all rows), frames the drawing with
// a border of 0xFF and translates the characters into cell codes. Consumes
// the rows (each used row is released). Returns a new level owned by the
// caller, or null when the drawing is empty.
c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number);

// One drawn row: size bytes at text, not owned.
struct RowText {
  const char* text;
  uint32_t size;
};

// The same level from count rows given as views; the rows are not changed.
c_SokobanLevel* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number);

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

// The level of count coded rows, as BuildLevelFromRows builds it from their
// text; codes is the buffer the rows' offsets point into.
c_SokobanLevel* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                                        int32_t number);
