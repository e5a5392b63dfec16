// The program: both passes over the command line. Returns the exit status.
#pragma once

#include "foundation/report_out.h"

// How the findings are shown.
enum class ReportFormat { Text };

// Runs the whole program on an argument vector, its report in the given
// format through out; 0 or 1. Never calls exit; keeps no state between calls.
int RunProgram(int argc, char** argv, ReportFormat format, ReportOut& out);

// RunProgram with the text report on standard output and standard error.
int RunMain(int argc, char** argv);
