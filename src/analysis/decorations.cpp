#include "analysis/decorations.h"

#include "analysis/analysis.h"
#include "analysis/dead_boxes.h"
#include "analysis/dead_ends.h"
#include "analysis/render.h"
#include "analysis/trace_steps.h"
#include "collection/cells.h"

namespace {

// FillDeadEnds, its filled squares noted in the trace.
int32_t TracedFillDeadEnds(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                           int32_t& man) {
  BeginTracedStep(a, cells);
  const int32_t filled = FillDeadEnds(a, cells, width, height, man);
  EndTracedStep(a, cells, &ReductionTrace::corridors);
  return filled;
}

// The cleaning loop after a first dead-end fill that filled `extra` cells;
// the first box scan takes openRows and boxRows (may be null) when that fill
// changed nothing.
bool CleanAfterDeadEnds(Analysis& a, uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                        DumpMode dump, int32_t& changed, int32_t extra,
                        const uint64_t* openRows = nullptr, const uint64_t* boxRows = nullptr) {
  int32_t boxesToWalls = 0;
  int32_t previous = 0;
  for (;;) {
    BeginTracedStep(a, cells);
    boxesToWalls += WallDeadBoxes(a, cells, width, height, openRows, boxRows);
    EndTracedStep(a, cells, &ReductionTrace::deadBoxes);
    openRows = boxRows = nullptr;  // the scan may have changed the cells
    // Dead ends are filled to the end, so without a new wall there is
    // nothing to fill (and the loop ends either way).
    const int32_t d =
        boxesToWalls == previous ? 0 : TracedFillDeadEnds(a, cells, width, height, man);
    extra += d;
    if (boxesToWalls == previous || d == 0) break;
    previous = boxesToWalls;
  }
  KeepCleanedDump(a, cells, width, height, man, dump, boxesToWalls, extra);
  changed = boxesToWalls + extra;
  return boxesToWalls > 0;
}

// The cleaning, counting the cells it turned into walls.
bool CleanDecorationsCounting(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                              int32_t& man, DumpMode dump, int32_t& changed) {
  const int32_t extra = TracedFillDeadEnds(a, cells, width, height, man);
  return CleanAfterDeadEnds(a, cells, width, height, man, dump, changed, extra);
}

}  // namespace

bool CleanDecorations(Analysis& a, uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                      DumpMode dump) {
  int32_t changed = 0;
  return CleanDecorationsCounting(a, cells, width, height, man, dump, changed);
}

bool CleanDecorationsAfterFill(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                               int32_t& man, DumpMode dump, int32_t& changed,
                               const uint64_t* openRows, const uint64_t* boxRows) {
  if (openRows == nullptr || width < 3 || height < 3 || width > 64) {
    return CleanDecorationsCounting(a, cells, width, height, man, dump, changed);
  }
  BeginTracedStep(a, cells);
  const int32_t extra = FillDeadEndsGivenRows(a, cells, width, height, man, openRows);
  EndTracedStep(a, cells, &ReductionTrace::corridors);
  // No dead end filled: the cells are as the rows say.
  const bool rowsHold = extra == 0 && boxRows != nullptr;
  return CleanAfterDeadEnds(a, cells, width, height, man, dump, changed, extra,
                            rowsHold ? openRows : nullptr, rowsHold ? boxRows : nullptr);
}
