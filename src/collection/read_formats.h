// Which forms of level the collection reader accepts.
#pragma once

// Plain drawings, run-length encoded lines, SLC (XML) files; all by default.
struct ReadFormats {
  bool plain = true;
  bool rle = true;
  bool slc = true;
  // False for a file read again (the -l export): its control-character
  // reports and XML faults were printed at the first reading.
  bool reports = true;
  // The solution sections of text files are kept with their levels
  // (--solutions); the levels themselves are read the same either way.
  bool solutions = false;
};

// Reads a comma-separated list of "plain", "rle" and "slc" into formats
// (only the named ones on). False for an empty list or an unknown name;
// formats is then unchanged.
bool ParseReadFormats(const char* list, ReadFormats& formats);
