// The validity verdict on a level and the record that carries it.
#pragma once

#include <cstdint>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/report_records.h"
#include "search/run_counters.h"

// The verdict on a level with a man by the counts of its main turn's
// analysis: box/goal count first.
LevelProblem JudgeLevel(const LevelCounts& counts);

// Counts a problem in its counter; None counts nothing.
void CountProblem(RunCounters& counters, LevelProblem problem);

// The record of level `number` (1-based) of file with its counts; entry and
// form: its main entry and the analysis it was built from, or null.
LevelRecord RecordOfLevel(const FileRecord& file, const Level& level, const LevelEntry* entry,
                          const NormalForm* form, int32_t number, const LevelCounts& counts,
                          LevelProblem problem);
