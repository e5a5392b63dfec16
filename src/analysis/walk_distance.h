// The man's shortest walk between two cells of a level.
#pragma once

#include <cstdint>

#include "collection/level.h"

// Shortest walk of the man from start to target, boxes blocking; 0 when
// start == target; -1 when blocked, unreachable or the level has no cells.
// Works in buffers of its own (one byte and one index per cell).
int32_t WalkDistance(const Level& level, int32_t start, int32_t target);
