// The normal form of a level: reduced, trimmed, best of eight orientations.
#pragma once

#include "analysis/analysis.h"
#include "collection/level.h"

// Stores freeBoxes, (default and -i) boxes, goals, notClosed, and the
// norm* fields and encoding in the level, working in a; mode says how to
// reduce and what to print. Returns true when the cleaning moved the man.
// REQUIRES: level has cells and a man (its variant mark aside).
bool BuildNormalForm(Analysis& a, const AnalysisMode& mode, Level& level);

// Stores freeBoxes, boxes, goals and notClosed as BuildNormalForm in the
// default mode does, and nothing else: no trim, orientation, encoding or
// dump. Works in a. REQUIRES: as for BuildNormalForm.
void TakeLevelCounts(Analysis& a, Level& level);

// -b in the default or -i mode without a cleaning dump: takes the counts as
// TakeLevelCounts does; then, when the boxes cannot have shaped the
// reduction, clears the box bits from the level's cells and builds the form
// BuildNormalForm would build of them (moved: its result) and returns true.
// Otherwise returns false with cells and form untouched.
// REQUIRES: as for BuildNormalForm, and not a variant turn.
bool BuildBoxlessFormFromDrawn(Analysis& a, const AnalysisMode& mode, Level& level, bool& moved);
