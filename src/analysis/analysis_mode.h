// What the analysis is asked to do: the strip (-b, -t), the reduction's
// variant (-i, -E, -T), the level dumps (-d/-D, -n/-N) and whether to keep
// the reduction's trace. Plain values, copied freely.
#pragma once

#include <cstdint>

// -b / -t: what a level loses before its form is built.
enum class StripMode : uint8_t { kNone, kBoxes, kBoxesAndGoals };

// The reduction: the default one, with internal walls removed (-i), the
// empty squares only (-E) or the targets only (-T).
enum class CheckMode : uint8_t { kDefault, kInternalWalls, kEmptySpaces, kTargets };

// A dump of the cleaned (-d/-D) or the reduced (-n/-N) level: off, plain,
// or with the walls the reduction added marked X (the capital options).
enum class DumpMode : uint8_t { kOff, kPlain, kMarked };

// Which turn of a level is analysed: its main turn, or the man-moved turn
// of -m, in which the man is ignored (no man in the form, none moved).
enum class LevelTurn : uint8_t { kMain, kManMoved };

// The settings the analysis reads.
struct AnalysisMode {
  CheckMode checkMode = CheckMode::kDefault;
  DumpMode cleanDump = DumpMode::kOff;  // keep each cleaned level
  DumpMode normDump = DumpMode::kOff;   // keep each reduced level
  StripMode strip = StripMode::kNone;
  bool trace = false;  // keep which squares the reduction changed, and how
};
