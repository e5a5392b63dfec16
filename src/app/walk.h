// The folder walk: the files and folders a path names, each file read
// through the level loop.
#pragma once

#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "search/run_context.h"

class ReadAhead;

// One search of a walk: what the folder search gave for a pattern, every
// entry of it with its attributes.
struct WalkListing {
  std::string pattern;
  bool found = false;  // false: the pattern matched nothing, or could not be listed
  int error = 0;       // then the errno of the failure, 0 for "no such entry"
  std::vector<platform::FindData> entries;
};

// The searches another walk of the same paths made, in its order.
class ListingSource {
 public:
  virtual ~ListingSource() = default;
  // Its next search into out when that is of pattern; false when it has no
  // next one or went elsewhere (from then on, always false).
  virtual bool TakeListing(const std::string& pattern, WalkListing& out) = 0;
};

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
  // A search this walk made, before any of its entries is looked at.
  virtual void OnListing(const WalkListing&) {}
  // The search of pattern as another walk of the same paths made it, into
  // out; false when there is none, and the walk searches itself.
  virtual bool ListingOf(const std::string& /*pattern*/, WalkListing& /*out*/) { return false; }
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
// in advance), takes its searches from listings when it has them, and
// sends the walk messages to run.sink. Does nothing more once the run has
// stopped (RunStopped).
void ProcessPath(RunContext& run, const char* path, ReadAhead* ahead = nullptr,
                 ListingSource* listings = nullptr);

// The name standard input is reported by (--stdin).
constexpr char kStandardInputName[] = "<stdin>";
// Reads standard input to its end and takes it as one collection file
// named kStandardInputName; a failed read is reported like a file's and is
// an input failure (the levels before it are kept).
void ProcessStandardInput(RunContext& run);
