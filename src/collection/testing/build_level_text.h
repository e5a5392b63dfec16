// Levels built from drawn text rows, as the reader builds them from the
// rows it coded. Built only into the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/build_level.h"
#include "foundation/counted_string.h"

// One drawn row: size bytes at text, not owned.
struct RowText {
  const char* text;
  uint32_t size;
};

// The level of count rows given as views (the rows are not changed): each
// row coded through the cell table, then built by BuildLevelFromCodedRows.
// Null when the drawing is empty; the caller owns the level.
c_SokobanLevel* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number);

// The same from strings; consumes the rows (each is released).
c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number);

// The level BuildLevel makes of the drawn rows as level 1 (null likewise).
std::unique_ptr<c_SokobanLevel> BuildRows(const std::vector<std::string>& rows);
