// What the reader notes about a text file's control characters, kept as data
// for the report to show.
#pragma once

#include <cstdint>

// A line with control characters (line > 0: bit c of codes set for each code
// c below 0x20 in it), or the count of such lines the reader names no more
// (line 0, more > 0).
struct ReadDiagnostic {
  int32_t line = 0;
  uint32_t codes = 0;
  uint32_t more = 0;
};
