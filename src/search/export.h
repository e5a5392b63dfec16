// Decisions of the level export (-u, -U, -l) and the filter (-$ -f -s -I).
#pragma once

#include <cstdint>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/run_context.h"

// True when the level's boxes and free boxes (counts, of the turn's
// analysis), rows and columns lie within the -$ -f -s bounds and it is valid
// (problem: its main turn's verdict; or -I is given).
bool PassesExportFilter(const SearchSettings& s, const Level& level, const LevelCounts& counts,
                        LevelProblem problem);
// Copies unique level `index` of the collection at path with its text (-u:
// up to the next level, -U: from the previous one), then two line ends.
void ExportUnique(RunContext& run, const LevelEntry& e, int32_t index, const Collection& collection,
                  const char* path);
// -l: copies the candidate's lines from its folder file (kept open, its line
// starts indexed, while the same file follows), then the label naming its
// collection and the matching level e (number index + 1).
void ExportDuplicate(RunContext& run, const LevelEntry& candidate, const LevelEntry& e,
                     int32_t index);
// A new collection file: the unique export must open it afresh.
void ResetCopySource(RunContext& run);
