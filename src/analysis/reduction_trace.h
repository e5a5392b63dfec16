// What a reduction leaves besides the form: the -d/-D and -n/-N dumps of
// the working grid, and the trace of the squares it turned into walls.
#pragma once

#include <cstdint>
#include <vector>

// One -d/-D or -n/-N dump: the working grid at that point, whole (border
// ring included), with the man's cell (cells.size() or more: none drawn).
struct LevelDump {
  enum class Kind : uint8_t { kCleaned, kNormalized };
  Kind kind = Kind::kCleaned;
  bool marked = false;       // the walls the reduction added are drawn X
  int32_t boxesToWalls = 0;  // kCleaned: boxes the cleaning turned into walls
  int32_t extraWalls = 0;    // kCleaned: dead-end squares it filled
  int32_t width = 0;
  int32_t height = 0;
  int32_t man = -1;
  std::vector<uint8_t> cells;
};

// What the reduction changed, as cell indexes of the level's grid, each
// list in the order the squares changed. Kept when AnalysisMode::trace is set.
struct ReductionTrace {
  std::vector<int32_t> unreachable;  // walled: the man cannot reach them
  std::vector<int32_t> deadBoxes;    // boxes that can never move, walled
  std::vector<int32_t> corridors;    // dead-end squares filled
  std::vector<int32_t> manSteps;     // where the man stepped, leaving dead ends
};
