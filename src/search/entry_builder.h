// Entries built from levels: the strip of -b/-t, the normal form, and the
// move of the form into the entry.
#pragma once

#include <cstdint>

#include "analysis/analysis.h"
#include "collection/level.h"
#include "search/entry_arena.h"
#include "search/level_entry.h"
#include "search/search_settings.h"

// Builds the entry of a level's turn: strip (-b: boxes, -t: boxes and
// goals), normal form (worked out in a, by mode; the level keeps the
// counts of its cells as drawn, BuildFormWithDrawnCounts), moved out of the
// level. Owned by the caller until registered; null when memory runs out
// (the level is then untouched).
LevelEntry* BuildEntry(Analysis& a, const AnalysisMode& mode, Level& level,
                       StripMode stripMode = StripMode::kNone);

// The same, made in arena (which owns it from the start: registering it
// changes nothing there); null when memory runs out.
LevelEntry* BuildEntryIn(Analysis& a, const AnalysisMode& mode, Level& level, StripMode stripMode,
                         EntryArena& arena);
