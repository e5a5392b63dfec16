// The normal form of a level: reduced, trimmed, best of eight orientations.
#pragma once

#include "analysis/analysis.h"
#include "collection/level.h"

// Stores freeBoxes, (default and -i) boxes, goals, notClosed, and the
// norm* fields and encoding in the level, working in a; mode says how to
// reduce and what to print. Returns true when the cleaning moved the man.
// REQUIRES: level has cells and a man (bit 31 aside).
bool BuildNormalForm(Analysis& a, const AnalysisMode& mode, c_SokobanLevel& level);
