// Option values of the command line: numbers, ranges, the -T value, the -c
// folder name, and the effect of each option in the two passes.
#pragma once

#include <cstdint>

#include "foundation/counted_string.h"
#include "search/search_settings.h"

// How the findings are shown: the text report, JSON Lines or TSV.
enum class ReportFormat { kText, kJson, kTsv };

// Reads "--format=text", "--format=json" or "--format=tsv" into format: 1.
// 0 when arg is no --format option; -1 for another value (format kept).
int ParseFormatOption(const char* arg, ReportFormat& format);

// The format the last valid --format of the arguments names; fallback when none.
ReportFormat FormatOfArguments(int argc, char** argv, ReportFormat fallback);

// True when "--solutions" is among the arguments (the TSV header depends on it).
bool SolutionsOfArguments(int argc, char** argv);

// Reads "--jobs=N" (N from 1 to 64) into jobs: 1. 0 when arg is no --jobs
// option; -1 for another value (jobs kept).
int ParseJobsOption(const char* arg, int& jobs);

// The largest distance --near=K takes, and K for --near alone.
constexpr int32_t kMaxNearLimit = 8;
constexpr int32_t kDefaultNearLimit = 2;

// Reads "--near" (limit 2) or "--near=K" (K from 0 to 8) into limit: 1. 0
// when arg is no --near option; -1 for another value (limit set to -1).
int ParseNearOption(const char* arg, int32_t& limit);

// The threads that compute the level identities: the last valid --jobs of
// the arguments; else the hardware's threads less one, from 1 to 8.
int JobsOfArguments(int argc, char** argv);

// What the first pass notes besides the settings.
struct OptionNotes {
  CountedString exportName;  // value of the last -u, -U or -l
  CountedString htmlName;    // value of the last --html=
  bool sawTargets = false;   // -T
  bool sawEmpty = false;     // -E
  bool sawInternal = false;  // -i
};

// Reads the leading decimal digits of text into value (0 when none;
// saturates at 2147483647). Digits read, or -1 for null text (value kept).
int32_t ParseNumber(const char* text, int32_t& value);

// Reads "n", "n-m", "-n", "-" or "n-" into low and high. Characters
// consumed; 0 for empty text (bounds kept), -1 for null. "n-" (digits, '-',
// no digit) gives high = openHigh: the value that means "no upper bound".
int32_t ParseRange(const char* text, int32_t& low, int32_t& high, int32_t openHigh = 0);

// The -T value as atoi reads it (white space, sign, digits), saturated to
// the int32 range; 0 when no digit follows.
int32_t ParseThreshold(const char* text);

// The folder name of "-cNAME": NAME with one trailing separator removed
// when that leaves a usable folder name ("Levels\" and "Levels/" give Levels).
void SetFolderName(CountedString& folder, const char* value);

// First-pass effect of one option argument (text starting with '-') on
// the settings. False for an invalid option (an unknown letter, or a value
// of -$, -f, -s or -T that its syntax does not read whole); nothing is printed.
bool ApplyFirstPassOption(const char* arg, SearchSettings& s, OptionNotes& notes);

// Second-pass effect of one option argument (the few that act by position).
void ApplySecondPassOption(const char* arg, SearchSettings& s);
