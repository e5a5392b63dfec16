// What the command line asks of the search: one record per run, built by
// the option parsing and read (second-pass options change a few fields)
// while the run goes on.
#pragma once

#include <cstdint>

#include "analysis/analysis_mode.h"
#include "collection/read_formats.h"
#include "foundation/counted_string.h"
#include "search/export_format.h"
#include "search/level_line_format.h"

// -u / -U / -l: which levels go into the export file. kUnique writes a
// unique level with the text after it, kUniqueWithText with the text before.
enum class ExportMode : uint8_t { kNone, kUnique, kUniqueWithText, kDuplicates };

// True for -u and -U.
inline bool ExportsUnique(ExportMode m) {
  return m == ExportMode::kUnique || m == ExportMode::kUniqueWithText;
}

struct SearchSettings {
  CountedString collectionFolder{"Collections"};  // "!" = no folder pass
  bool checkFolder = false;
  bool reducedReport = false;
  bool allMatches = false;
  bool reportManMoved = false;
  bool reportUnique = true;
  bool showDuplicates = true;
  bool showFree = false;
  bool includeInvalid = false;
  StripMode stripMode = StripMode::kNone;
  CheckMode checkMode = CheckMode::kDefault;  // -i, -E, -T
  int32_t targetThreshold = 0;
  ExportMode exportMode = ExportMode::kNone;
  ExportFormat exportFormat = ExportFormat::kPlain;  // --export-format=
  bool readStandardInput = false;                    // --stdin: after the path arguments
  DumpMode cleanDump = DumpMode::kOff;               // -d, -D
  DumpMode normDump = DumpMode::kOff;                // -n, -N
  int32_t boxesMin = -1, boxesMax = -1;
  int32_t freeMin = -1, freeMax = -1;
  int32_t rowsMin = 0, rowsMax = 0;
  int32_t colsMin = 0, colsMax = 0;
  bool secondPass = false;
  ReadFormats formats;  // --formats=LIST: what the reader accepts
  // The report shows level identities and keeps standard output for data:
  // the reader's control-character reports go to standard error.
  bool levelIdentities = false;
  // With them, the format whose level lines are made in pieces with the
  // identities (kNone: a report that has no such lines).
  LineFormat levelLines = LineFormat::kNone;
  int32_t nearLimit = -1;  // --near=K: K (0 to 8); -1 without --near
  // A renderer draws the levels: the main turn keeps a copy of each level
  // as drawn (RunContext::idJob) before -b or -t strips its cells.
  bool levelDrawings = false;
  // --solutions: stored solutions are read, checked and carried to copies.
  bool solutions = false;
};
