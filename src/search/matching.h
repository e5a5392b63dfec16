// Matching of a new entry against the registered ones; its findings go to
// the run's sink as pair and unique records.
#pragma once

#include <cstdint>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/report_records.h"
#include "search/run_context.h"

// State the search keeps for the level being processed, over its turns.
struct LevelTurnState {
  LevelEntry* previousMain = nullptr;          // the main entry of the current level
  bool duplicateCounted = false;               // counted as a duplicate already
  LevelProblem problem = LevelProblem::kNone;  // the main turn's verdict
};

// The turn being matched: level `index` of collection, read from file.path,
// the analysis its entry was built from, and the entry's HashForm.
struct MatchSubject {
  const Level& level;
  int32_t index;
  const Collection& collection;
  const FileRecord& file;
  const NormalForm& form;
  uint32_t hash;
};

// Finds e's duplicates (or e as unique), groups (-C), exports (-u -U -l).
// Returns whether any candidate was examined (for RegisterEntry).
bool MatchLevel(RunContext& run, const MatchSubject& subject, LevelEntry* e, LevelTurnState& turn);
