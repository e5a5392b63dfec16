// The folder walk: the files and folders a path names, each file read
// through the level loop.
#pragma once

#include <string>

#include "platform/dir_search.h"
#include "search/run_context.h"

class ReadAhead;

// What a walk does with what it finds. The run's walk reads each file and
// reports where it goes; the read-ahead's only lists the files.
class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  // True once the walk is to look at nothing more.
  virtual bool Stopped() = 0;
  // A message of the walk: a path entered, one naming nothing, ...
  virtual void OnWalk(const WalkRecord& walk) = 0;
  // An input that could not be read (a path naming nothing, ...), before its message.
  virtual void OnInputFailure() = 0;
  // True for an entry the walk passes over (besides hidden and system ones).
  virtual bool Skips(const platform::FindData& data) = 0;
  virtual void OnFile(const std::string& path) = 0;
};

// Finds the files and folders a path (file, folder or pattern) names and
// enters every folder once, telling visitor of each; in the folder pass
// (secondPass false) a file is visited once.
void WalkPath(WalkVisitor& visitor, bool secondPass, const char* path);

// True when data is the export file of t: read while it grows, its own
// levels would be exported into it without end.
bool IsExportFile(const ExportTarget& t, const platform::FindData& data);
// True for the HTML page the run writes.
bool IsWrittenFile(const WrittenFile& f, const platform::FindData& data);

// WalkPath that reads each file (through ahead, when set: the files it read
// in advance) and sends the walk messages to run.sink. Does nothing more
// once the run has stopped (RunStopped).
void ProcessPath(RunContext& run, const char* path, ReadAhead* ahead = nullptr);

// The name standard input is reported by (--stdin).
constexpr char kStandardInputName[] = "<stdin>";
// Reads standard input to its end and takes it as one collection file
// named kStandardInputName; a failed read is reported like a file's and is
// an input failure (the levels before it are kept).
void ProcessStandardInput(RunContext& run);
