// What the analysis is asked to do: the reduction's variant (-i, -E, -T)
// and the level dumps (-d/-D, -n/-N). Plain values, copied freely.
#pragma once

#include <cstdint>

// The reduction: the default one, with internal walls removed (-i), the
// empty squares only (-E) or the targets only (-T).
enum class CheckMode : uint8_t { kDefault, kInternalWalls, kEmptySpaces, kTargets };

// A dump of the cleaned (-d/-D) or the reduced (-n/-N) level: off, plain,
// or with the walls the reduction added marked X (the capital options).
enum class DumpMode : uint8_t { kOff, kPlain, kMarked };

// The settings the analysis reads.
struct AnalysisMode {
  CheckMode checkMode = CheckMode::kDefault;
  DumpMode cleanDump = DumpMode::kOff;  // print each cleaned level
  DumpMode normDump = DumpMode::kOff;   // print each reduced level
};
