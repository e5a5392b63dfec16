// Which forms of level the collection reader accepts.
#pragma once

#include <cstdint>

// Plain drawings, run-length encoded lines, SLC (XML) files; all by default.
struct ReadFormats {
  bool plain = true;
  bool rle = true;
  bool slc = true;
  // False for a file read again (the -l export): its control-character
  // reports and XML faults were printed at the first reading.
  bool reports = true;
  // Most grid cells (borders included) the levels of one file may take
  // together; 0: CellBudgetOf the file's size. A level past what is left
  // gets no grid.
  uint64_t cellBudget = 0;
  // The solution sections of text files are kept with their levels
  // (--solutions); the levels themselves are read the same either way.
  bool solutions = false;
  // Plain levels are marked drawn too (Level::drawn), for an export in
  // another form than the file lines.
  bool keepDrawings = false;
};

// The default cell budget of a file of size bytes: the larger of 2^24 and
// four cells per byte (a plain file takes about one per byte, a file of
// one row three). An RLE line may expand a thousandfold; so may rows of
// very different lengths.
uint64_t CellBudgetOf(int64_t size);

// Reads a comma-separated list of "plain", "rle" and "slc" into formats
// (only the named ones on). False for an empty list or an unknown name;
// formats is then unchanged.
bool ParseReadFormats(const char* list, ReadFormats& formats);
