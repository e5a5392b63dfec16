// The level loop: one collection file read, its levels handed to the
// search (LevelSearch) one by one.
#pragma once

#include <string>

#include "search/run_context.h"

// Reads one collection file and hands its levels to the search; the file
// records go to run.sink, and the search's records after them.
void ProcessFile(RunContext& run, const std::string& path);
