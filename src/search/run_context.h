// Everything one run of the search owns: settings, counters, registries,
// the export target, and the sink its records go to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "collection/level.h"
#include "foundation/export_writer.h"
#include "foundation/report_out.h"
#include "foundation/source_lines.h"
#include "search/duplicate_copies.h"
#include "search/level_identity.h"
#include "search/level_registry.h"
#include "search/near_copies.h"
#include "search/report_sink.h"
#include "search/run_counters.h"
#include "search/run_progress.h"
#include "search/search_settings.h"
#include "search/solution_carry.h"

// The export file (-u -U -l) of a run and its identity, taken once it
// exists so that the walk never reads it as a collection.
struct ExportTarget {
  std::unique_ptr<ExportWriter> writer;
  SourceLines source;  // the collection file the levels are copied from
  std::string path;    // as named on the command line
  bool identityKnown = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  DuplicateCopies duplicates;  // -l: the copies, written at the end of the run
};

// A file the run writes other than the export file, by its identity, so
// that the walk never reads it as a collection.
struct WrittenFile {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// The first write of a run that failed: the file it went to ("standard
// output" for the report) and errno; error 0 while none failed.
struct WriteFailure {
  std::string name;
  int error = 0;
};

// One run's state, handed to the walk, the matching, the registries, the
// exports and the reports. Two contexts never share anything.
struct RunContext {
  RunContext() = default;
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;
  ~RunContext() { DestroyAllRegistries(registries); }

  SearchSettings settings;
  RunCounters counters;
  Analysis analysis;    // the normal form's buffers, kept for the whole run
  LevelPool levelPool;  // level records, recycled from file to file
  Registries registries;
  ExportTarget exportTarget;
  WrittenFile htmlFile;             // the --html page
  ReportSink* sink = nullptr;       // not owned; set before the run starts
  RunProgress* progress = nullptr;  // the progress line's counts; null: none
  ReportOut* out = nullptr;         // the report's writer; not owned; set with sink
  // Where the renderers write the reader's diagnostics and the dumps: out
  // itself for the text report, a writer onto standard error when standard
  // output holds data.
  ReportOut* messages = nullptr;
  WriteFailure writeFailure;
  // Inputs that could not be read: paths naming nothing, folders and files
  // that cannot be read, named entries that are no file, malformed XML, -l
  // copies whose file changed. The run goes on; its status becomes 1.
  uint32_t inputFailures = 0;
  IdJob idJob;                       // what the current level's identities come from (reused)
  SolutionBook solutions;            // --solutions: the levels' checked and kept solutions
  std::unique_ptr<NearCopies> near;  // under --near
};

// True once a write of the report (through out) or of the export file has
// failed; the first such failure is noted in writeFailure. The run then
// reads no further level or file.
bool RunStopped(RunContext& run);

// What the analysis reads of the settings.
inline AnalysisMode AnalysisModeOf(const SearchSettings& s) {
  return AnalysisMode{s.checkMode, s.cleanDump, s.normDump, s.stripMode, false};
}
