#include "analysis/drawn_counts.h"

#include "analysis/normal_form.h"
#include "collection/cells.h"

LevelCounts CountsOf(const Level& level) {
  return LevelCounts{level.boxes, level.goals, level.freeBoxes, level.notClosed};
}

void StoreCounts(const LevelCounts& counts, Level& level) {
  level.boxes = counts.boxes;
  level.goals = counts.goals;
  level.freeBoxes = counts.freeBoxes;
  level.notClosed = counts.notClosed;
}

bool FormTakesDrawnCounts(const AnalysisMode& mode) {
  return mode.checkMode != CheckMode::kEmptySpaces && mode.checkMode != CheckMode::kTargets;
}

bool BuildFormWithDrawnCounts(Analysis& a, const AnalysisMode& mode, uint8_t strip, Level& level) {
  if (strip == 0 && FormTakesDrawnCounts(mode)) return BuildNormalForm(a, mode, level);
  // The main turn sees the cells as drawn; its variant turn comes next, on
  // cells a strip may have changed, and keeps what the main turn took.
  if (!IsVariantTurn(level.manPos)) {
    bool boxlessMoved = false;
    const bool boxless =
        strip == kCellBox && FormTakesDrawnCounts(mode) && mode.cleanDump == DumpMode::kOff;
    if (boxless && BuildBoxlessFormFromDrawn(a, mode, level, boxlessMoved)) return boxlessMoved;
    if (!boxless) TakeLevelCounts(a, level);  // else taken already
  }
  const LevelCounts drawn = CountsOf(level);
  if (strip != 0) ClearCellBits(level, strip);
  const bool moved = BuildNormalForm(a, mode, level);
  StoreCounts(drawn, level);
  return moved;
}
