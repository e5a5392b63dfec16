// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "collection/level.h"
#include "collection/level_line.h"

// One drawn row: size bytes at text, not owned.
struct RowText {
  const char* text;
  uint32_t size;
};

// Most cells a grid may have: every cell index fits an int32.
constexpr uint64_t kMaxGridCells = INT32_MAX;

// The level of count drawn rows (not changed): removes the indentation
// (first '#' over all rows), frames the drawing with a border of 0xFF and
// translates the characters into cell codes. The record comes from pool
// (the heap when null); free it with DeleteLevel(pool, level). Null when
// the drawing is empty or no memory is left. A grid of more than cellLimit
// cells (border included; at most kMaxGridCells) is not built: the level
// then has no cells and says why (refusedCells, cellLimit).
Level* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number, LevelPool* pool,
                          uint64_t cellLimit = kMaxGridCells);

// The cells of the grid BuildLevelFromRows would build of the rows (border
// included), without building it; 0 for an empty drawing.
uint64_t GridCellsOfRows(const RowText* rows, size_t count);

// A level without grid, for a drawing of cells cells (more than limit).
Level* RefusedLevel(uint64_t cells, uint64_t limit, int32_t number, LevelPool* pool);

// The grid cells a file's levels may still take, spent as they are built.
struct CellBudget {
  uint64_t left = 0;
  // Takes the cells of level's grid, if it has one.
  void Spend(const Level& level) {
    const uint64_t cells = level.cells ? uint64_t(level.width) * uint64_t(level.height) : 0;
    left = cells < left ? left - cells : 0;
  }
};

// The same level from count coded rows; codes is the buffer the rows'
// offsets point into.
Level* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                               int32_t number, LevelPool* pool, uint64_t cellLimit = kMaxGridCells);
