// Turns dead boxes and dead ends into walls on a working copy.
#pragma once

#include <cstdint>

#include "analysis/analysis_mode.h"

struct Analysis;

// One cleaning call: dead ends, then cycles of corner boxes and frozen
// groups; keeps the "Cleaned level" dump when dump is on, and the walled
// squares in the trace when one is kept. True when at least one box became a wall.
bool CleanDecorations(Analysis& a, uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                      DumpMode dump);
// CleanDecorations right after FillOutside on the same cells, given the
// fill's openRows and boxRows (the first dead-end test and box scan read
// them instead of the cells; null: read the cells). changed gets the number
// of cells turned into walls (0: cells and man are untouched).
bool CleanDecorationsAfterFill(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                               int32_t& man, DumpMode dump, int32_t& changed,
                               const uint64_t* openRows, const uint64_t* boxRows);
