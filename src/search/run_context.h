// Everything one run of the search owns: settings, counters, registries,
// the export target, and the sink its records go to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/analysis.h"
#include "collection/level.h"
#include "foundation/dump_lines.h"
#include "search/level_registry.h"
#include "search/report_sink.h"
#include "search/run_counters.h"
#include "search/search_settings.h"

// The export file (-u -U -l) of a run and its identity, taken once it
// exists so that the walk never reads it as a collection.
struct ExportTarget {
  std::unique_ptr<DumpLines> writer;
  bool identityKnown = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  // The folder file last read again for the grids of its RLE and SLC levels
  // (-l), kept while its duplicates follow one another.
  std::unique_ptr<c_SokobanCollection> drawnSource;
  std::string drawnPath;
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
  ReportSink* sink = nullptr;  // not owned; set before the run starts
};

// What the analysis reads of the settings.
inline AnalysisMode AnalysisModeOf(const SearchSettings& s) {
  return AnalysisMode{s.checkMode, s.cleanDump, s.normDump};
}
