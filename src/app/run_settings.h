// All settings taken from the command line: one record for the whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/analysis.h"
#include "collection/read_formats.h"
#include "foundation/counted_string.h"
#include "foundation/dump_lines.h"

struct RunSettings {
  CountedString collectionFolder;  // "Collections"; "!" = no folder pass
  bool checkFolder = false;
  bool reducedReport = false;
  bool allMatches = false;
  bool reportManMoved = false;
  bool reportUnique = true;
  bool showDuplicates = true;
  bool showFree = false;
  bool includeInvalid = false;
  int32_t stripMode = 0;  // 1: boxes removed (-b), 2: boxes and goals (-t)
  char checkMode = 0;     // 'E', 'T', 'i' or 0
  int32_t targetThreshold = 0;
  int32_t exportMode = 0;  // 1 -u, 2 -U, -1 -l
  std::unique_ptr<DumpLines> exportWriter;
  char cleanDump = 0;  // 'd', 'D' or 0
  char normDump = 0;   // 'n', 'N' or 0
  int32_t boxesMin = -1, boxesMax = -1;
  int32_t freeMin = -1, freeMax = -1;
  int32_t rowsMin = 0, rowsMax = 0;
  int32_t colsMin = 0, colsMax = 0;
  bool secondPass = false;
  ReadFormats formats;  // --formats=LIST
  // Identity of the export file, taken once it exists; the walk never
  // reads that file as a collection.
  bool exportIdentityKnown = false;
  uint64_t exportDevice = 0;
  uint64_t exportInode = 0;

  // The level analysis' buffers, kept for the whole run (not reset).
  Analysis analysis;

  // Every field back to its default (collectionFolder "Collections").
  void Reset();
  // The settings the analysis reads.
  AnalysisMode Mode() const { return AnalysisMode{checkMode, cleanDump, normDump}; }
};

extern RunSettings runSettings;
