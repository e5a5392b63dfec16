// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collection/level.h"
#include "collection/level_line.h"

// The level of count coded rows (codes is the buffer the rows' offsets
// point into): removes the indentation (first '#' over all rows), frames
// the drawing with a border of 0xFF and places the man. The record comes
// from pool (the heap when null); free it with DeleteLevel(pool, level).
// Null when the drawing is empty or too large.
c_SokobanLevel* BuildLevelFromCodedRows(const CodedRow* rows, size_t count, const uint8_t* codes,
                                        int32_t number, LevelPool* pool);
