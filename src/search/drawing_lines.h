// A level without a drawing in its file (RLE, SLC) written as plain lines.
#pragma once

#include "collection/level.h"
#include "foundation/source_lines.h"

// Writes the level's drawing (its grid as read, which it must still have) as
// plain rows, then its title as a "Title:" line when it has one.
void WriteDrawingLines(const Level& level, LineTarget& target);
