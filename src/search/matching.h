// Matching of a new entry against the registered ones; its findings go to
// the run's sink as pair and unique records.
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "search/level_entry.h"
#include "search/report_records.h"
#include "search/run_context.h"

// State the level loop keeps for the level being processed.
struct LevelTurnState {
  LevelEntry* previousMain = nullptr;  // the main entry of the current level
  bool duplicateCounted = false;       // counted as a duplicate already
};

// Finds e's duplicates (or e as unique), groups (-C), exports (-u -U -l);
// e is the entry of level `index` of collection, read from file.path.
// Returns whether any candidate was examined (for RegisterEntry).
bool MatchLevel(RunContext& run, Level& level, LevelEntry* e, int32_t index,
                const Collection& collection, const FileRecord& file, LevelTurnState& turn);
