// The normal form of a level: reduced, trimmed, best of eight orientations,
// returned as a value with the level's counts and, when asked for, the
// reduction's trace and dumps. The level is only read.
//
// Thread safety: Analyze reads the level and writes only its scratch and its
// result, so any number of threads may analyse levels (the same one too) at
// once, each with an Analysis of its own. A NormalForm is a plain value.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/reduction_trace.h"
#include "collection/level.h"

// The counts a level is judged by (validity, export filters, free boxes).
struct LevelCounts {
  int32_t boxes = 0;       // boxes left on open squares after the cleaning
  int32_t goals = 0;       // goals left on open squares after the cleaning
  int32_t freeBoxes = 0;   // boxes not on a goal, as drawn
  bool notClosed = false;  // the man's area touches the interior ring

  bool operator==(const LevelCounts& o) const {
    return boxes == o.boxes && goals == o.goals && freeBoxes == o.freeBoxes &&
           notClosed == o.notClosed;
  }
};

// A level's normal form (the encoding in encoding.h) and what came with it.
struct NormalForm {
  LevelCounts counts;
  bool manMoved = false;  // the cleaning moved the man (main turn only)
  int32_t width = 0;      // of the form
  int32_t height = 0;
  int32_t manPos = -1;     // the man's cell in the form; -1: none (man-moved turn)
  uint32_t transform = 0;  // 0-7: bit 2 transposes, then bit 0 reverses the rows, bit 1 each row
  int32_t offsetX = 0;     // where the trimmed grid starts in the level's grid
  int32_t offsetY = 0;
  std::vector<uint8_t> encoding;
  ReductionTrace trace;
  std::vector<LevelDump> dumps;  // in the order they were taken
};

// The analysis of one turn of a level, working in scratch (one Analysis per
// thread): the form of the level's cells less mode.strip, reduced by
// mode.checkMode; the counts are those the default mode takes of the cells as
// drawn (a man-moved turn of the default and -i modes: those of its own
// reduction, the man ignored). A level without a usable grid gets the empty
// form. REQUIRES: level has a man.
NormalForm Analyze(const Level& level, const AnalysisMode& mode, Analysis& scratch,
                   LevelTurn turn = LevelTurn::kMain);
// Analyze, and the classes of the form's cells (form_cells.h) into classes,
// row-major as the form is encoded: what decoding the form would give,
// without the decoding (empty for the empty form).
NormalForm Analyze(const Level& level, const AnalysisMode& mode, Analysis& scratch, LevelTurn turn,
                   std::vector<uint8_t>& classes);

// The building blocks of Analyze, for its tests and the fuzzer.

// The form of the level's cells less strip (cell bits) by mode; counts only in
// the default and -i modes (their own reduction's). Returns whether the
// cleaning moved the man.
bool BuildNormalForm(Analysis& a, const AnalysisMode& mode, const Level& level, LevelTurn turn,
                     uint8_t strip, NormalForm& form);

// The counts the default mode takes of the level as drawn, and nothing else.
LevelCounts TakeLevelCounts(Analysis& a, const Level& level);

// -b in the default or -i mode without a cleaning dump: takes the counts as
// TakeLevelCounts does; then, when the boxes cannot have shaped the
// reduction, builds the form BuildNormalForm would build of the boxless cells
// (moved: its result) and returns true. Otherwise returns false; only
// form.counts is then set.
bool BuildBoxlessFormFromDrawn(Analysis& a, const AnalysisMode& mode, const Level& level,
                               NormalForm& form, bool& moved);
