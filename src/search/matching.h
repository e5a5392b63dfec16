// Matching of a new entry against the registered ones, with its report.
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "search/level_entry.h"

// State the run driver keeps for the level being processed.
struct LevelTurnState {
  LevelEntry* previousMain = nullptr;  // the main entry of the current level
  bool duplicateCounted = false;       // counted as a duplicate already
};

// Reports E's duplicates (or E as unique), groups (-C), exports (-u -U -l).
// Returns whether any candidate was examined (for RegisterEntry).
bool MatchLevel(c_SokobanLevel& level, LevelEntry* e, int32_t index,
                c_SokobanCollection& collection, const char* path, LevelTurnState& turn);
