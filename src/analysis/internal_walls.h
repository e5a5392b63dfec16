// Removes walls that stand inside the playing area (mode -i).
#pragma once

#include <cstdint>

#include "analysis/playfield.h"

// Clears thin walls and walls not joined to the interior ring on the
// working copy (pf width, cellCount and grid set up); pf.workList is the
// fill's ring, grown to the widest frontier.
void RemoveInternalWalls(Playfield& pf, uint8_t* cells);
