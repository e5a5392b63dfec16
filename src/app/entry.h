// The program: both passes over the command line. Returns the exit status.
#pragma once

#include "app/options.h"
#include "foundation/report_out.h"

// Runs the whole program on an argument vector, its report through out in
// the format a --format argument names (format when none does); 0 or 1.
// Never calls exit; keeps no state between calls.
int RunProgram(int argc, char** argv, ReportFormat format, ReportOut& out);

// RunProgram on standard output and standard error, text by default.
int RunMain(int argc, char** argv);
