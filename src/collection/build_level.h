// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <cstdint>
#include <vector>

#include "collection/level.h"
#include "collection/level_line.h"
#include "collection/level_pool.h"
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

// The level of count coded rows, as BuildLevelFromRows builds it from their
// text; codes is the buffer the rows' offsets point into. The record comes
// from pool (the heap when null); free it with DeleteLevel(pool, level).
c_SokobanLevel* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                                        int32_t number, LevelPool* pool);
