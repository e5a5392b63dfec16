// Removes walls that stand inside the playing area (mode -i).
#pragma once

#include <cstdint>

// Clears thin walls and walls not joined to the interior ring on the
// working copy (playfield width/cellCount/grid/workList set up).
void RemoveInternalWalls(uint8_t* cells);

// Visit step of the wall search, used with the pass scheme.
bool WallVisitStep(int32_t position, int32_t& writePos);
