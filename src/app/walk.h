// The folder walk: the files and folders a path names, each file read
// through the level loop.
#pragma once

#include "search/run_context.h"

// Finds the files and folders a path (file, folder or pattern) names,
// enters every folder and reads each file; walk messages go to run.sink.
// Does nothing more once the run has stopped (RunStopped).
void ProcessPath(RunContext& run, const char* path);

// The name standard input is reported by (--stdin).
constexpr char kStandardInputName[] = "<stdin>";
// Reads standard input to its end and takes it as one collection file
// named kStandardInputName; a failed read is reported like a file's and is
// an input failure (the levels before it are kept).
void ProcessStandardInput(RunContext& run);
