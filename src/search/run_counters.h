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
};
