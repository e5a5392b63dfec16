// The banner and the usage text of the program.
#pragma once

#include <cstddef>

#include "foundation/report_out.h"

constexpr const char* kBannerTitle = "sokotwin - duplicate finder for Sokoban level collections";
constexpr size_t kUsageLineCount = 26;
// The usage lines, without their line ends.
extern const char* const kUsageLines[kUsageLineCount];

// A long option and its one line of --help.
struct LongOption {
  const char* name;  // with its value's placeholder, as "--jobs=N"
  const char* text;
};
extern const LongOption kLongOptions[];
extern const size_t kLongOptionCount;

// Prints the two banner lines (title, version and build) on out.
void PrintBanner(ReportOut& out);
// Prints an empty line and the usage lines on out.
void PrintUsage(ReportOut& out);
// The usage text, then a line per long option (--help).
void PrintHelp(ReportOut& out);
