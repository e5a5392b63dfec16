// The folder walk: the files and folders a path names, each file read
// through the level loop.
#pragma once

#include "search/run_context.h"

// Finds the files and folders a path (file, folder or pattern) names,
// enters every folder and reads each file; walk messages go to run.sink.
void ProcessPath(RunContext& run, const char* path);
