// The counts a level is judged by (validity, export filters, free boxes):
// those the default analysis takes of the level as drawn, in every mode.
#pragma once

#include <cstdint>

#include "analysis/analysis.h"
#include "collection/level.h"

// The level's counts as stored in its record.
struct LevelCounts {
  int32_t boxes = 0;
  int32_t goals = 0;
  int32_t freeBoxes = 0;
  bool notClosed = false;
};

LevelCounts CountsOf(const Level& level);
void StoreCounts(const LevelCounts& counts, Level& level);

// True when mode's own normal form of the level's cells as drawn (strip 0)
// takes the default counts itself: the default and -i modes.
bool FormTakesDrawnCounts(const AnalysisMode& mode);

// BuildNormalForm by mode after clearing strip (0, kCellBox, or kCellBox |
// kCellGoal) from the level's own interior cells. The level's counts end as
// the default analysis takes them of the cells as drawn: by the form itself
// where strip and mode allow, else before the strip (under -b by the same
// reduction as the form where the boxes cannot have shaped it); a variant
// turn (kVariantManBit) there keeps the counts its main turn stored.
// Returns what BuildNormalForm returns. REQUIRES: as for BuildNormalForm.
bool BuildFormWithDrawnCounts(Analysis& a, const AnalysisMode& mode, uint8_t strip, Level& level);
