// What the command line asks of the search: one record per run, built by
// the option parsing and read (second-pass options change a few fields)
// while the run goes on.
#pragma once

#include <cstdint>

#include "collection/read_formats.h"
#include "foundation/counted_string.h"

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
  int32_t stripMode = 0;  // 1: boxes removed (-b), 2: boxes and goals (-t)
  char checkMode = 0;     // 'E', 'T', 'i' or 0
  int32_t targetThreshold = 0;
  int32_t exportMode = 0;  // 1 -u, 2 -U, -1 -l
  char cleanDump = 0;      // 'd', 'D' or 0
  char normDump = 0;       // 'n', 'N' or 0
  int32_t boxesMin = -1, boxesMax = -1;
  int32_t freeMin = -1, freeMax = -1;
  int32_t rowsMin = 0, rowsMax = 0;
  int32_t colsMin = 0, colsMax = 0;
  bool secondPass = false;
  ReadFormats formats;  // --formats=LIST: what the reader accepts
  // The report shows level identities and keeps standard output for data:
  // the reader's control-character reports go to standard error.
  bool levelIdentities = false;
  int32_t nearLimit = -1;  // --near=K: K (0 to 8); -1 without --near
};
