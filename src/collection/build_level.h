// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collection/level.h"
#include "collection/level_line.h"

// One drawn row: size bytes at text, not owned.
struct RowText {
  const char* text;
  uint32_t size;
};

// The level of count drawn rows (not changed): removes the indentation
// (first '#' over all rows), frames the drawing with a border of 0xFF and
// translates the characters into cell codes. The record comes from pool
// (the heap when null); free it with DeleteLevel(pool, level). Null when
// the drawing is empty or too large.
Level* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number, LevelPool* pool);

// The same level from count coded rows; codes is the buffer the rows'
// offsets point into.
Level* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                               int32_t number, LevelPool* pool);
