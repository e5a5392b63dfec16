// The program: both passes over the command line. Returns the exit status.
#pragma once

#include "app/options.h"
#include "foundation/report_out.h"

// Runs the whole program on an argument vector, its report through out in
// the format a --format argument names (format when none does); 0, 1 (a
// refused setup) or 2 (a write of the report or the export failed: the run
// stops at the next file or level, and one "sokotwin: NAME: REASON" line
// ends standard error). Never calls exit; keeps no state between calls.
int RunProgram(int argc, char** argv, ReportFormat format, ReportOut& out);

// RunProgram on standard output and standard error, text by default.
int RunMain(int argc, char** argv);
