// A level's grid written back as plain rows, for levels whose file lines are
// not a drawing (RLE lines, SLC elements).
#pragma once

#include "collection/level.h"

// Sets level.drawing to the rows of its grid ('#', ' ', '$', '.', '*', '@',
// '+'; no trailing blanks), each ended by '\n'. Call right after the level
// is built, before any analysis changes its cells.
void KeepDrawing(Level& level);
