// The level loop: one collection file read, its levels handed to the
// search (LevelSearch) one by one.
#pragma once

#include <string>

#include "search/run_context.h"

class ReadAhead;

// Reads one collection file (or takes it from readAhead, when set, which
// read it and made its levels' forms in advance) and takes its levels
// through the search; the file, level and match records go to run.sink.
void ProcessFile(RunContext& run, const std::string& path, ReadAhead* readAhead = nullptr);
