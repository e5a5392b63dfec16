// The counters behind the totals; the run context holds one.
#pragma once

#include <cstdint>

struct RunCounters {
  int32_t totalLevels = 0;
  int32_t uniqueLevels = 0;
  int32_t duplicateLevels = 0;
  int32_t duplicateGroups = 0;
  int32_t lastGroupNumber = 0;
  int32_t noManLevels = 0;
  int32_t boxGoalLevels = 0;
  int32_t notClosedLevels = 0;
  int32_t tooLargeLevels = 0;
  // --solutions: stored solutions read (saved games apart), those that do
  // not solve, levels with a solving one of their own, levels that gained
  // one from a copy.
  int32_t storedSolutions = 0;
  int32_t failedSolutions = 0;
  int32_t solvedLevels = 0;
  int32_t carriedLevels = 0;
};
