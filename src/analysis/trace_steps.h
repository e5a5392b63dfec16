// The reduction's trace, step by step: the cells before a step that walls
// squares are kept, and the squares it walled are noted after it. Both do
// nothing unless the form being built keeps a trace (Analysis::trace).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/reduction_trace.h"
#include "collection/cells.h"

inline void BeginTracedStep(Analysis& a, const uint8_t* cells) {
  if (a.trace == nullptr) return;
  a.traceBefore.assign(cells, cells + a.playfield.cellCount);
}

// Appends to the trace's list the interior squares that were open before the
// step and are wall-like now, in cell order.
inline void EndTracedStep(Analysis& a, const uint8_t* cells,
                          std::vector<int32_t> ReductionTrace::*list) {
  if (a.trace == nullptr) return;
  std::vector<int32_t>& squares = a.trace->*list;
  const std::vector<uint8_t>& before = a.traceBefore;
  for (int32_t i = 0; i < a.playfield.cellCount; ++i) {
    if (!IsWallLike(before[i]) && IsWallLike(cells[i])) squares.push_back(i);
  }
}
