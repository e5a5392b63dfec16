// The level loop: one collection file read, its levels handed to the
// search (LevelSearch) one by one.
#pragma once

#include <string>

#include "search/run_context.h"

class ReadAhead;

// Reads one collection file (or takes it from readAhead, when set, which
// read it and made its levels' forms in advance) and hands its levels to
// the search (LevelSearch) one by one; the file records go to run.sink, and
// the search's records after them.
void ProcessFile(RunContext& run, const std::string& path, ReadAhead* readAhead = nullptr);
// ProcessFile of the file at copyPath, reported and registered as path
// (standard input's copy); copyError: the errno of an incomplete copy, or 0.
void ProcessFileCopy(RunContext& run, const std::string& path, const char* copyPath, int copyError);
