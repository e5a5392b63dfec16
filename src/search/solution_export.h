// The solution sections the export (-u -U -l, under --solutions) writes
// after a level: "Solution" and the moves on one line, which collection
// programs (and this one) read back.
#pragma once

#include <string>
#include <vector>

#include "foundation/export_writer.h"
#include "search/level_entry.h"
#include "search/run_context.h"

// After the unique level whose lines first .. last (last < 0: to the end)
// were copied (or whose drawing was written: first 0, last 0): its solving
// solutions not among those lines, and those carried to it.
void ExportLevelSolutions(RunContext& run, ExportWriter& writer, int32_t first, int32_t last);
// -l, the lines to follow folder level candidate's copy: its solving
// solutions, and the current level's (e the entry of its turn) carried to
// it, each line ended by "\r\n"; empty without --solutions.
std::string CopySolutionSections(RunContext& run, const LevelEntry& candidate, const LevelEntry& e);
