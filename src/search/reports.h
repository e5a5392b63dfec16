// The group listing and the totals, sent to the run's sink.
#pragma once

#include "search/run_context.h"

// After the folder pass: group listing (-C), then the folder totals.
void ReportFolder(RunContext& run);
// After one path argument of the second pass.
void ReportArgumentTotals(RunContext& run, const char* argument);
