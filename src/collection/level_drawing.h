// A level's grid written back as plain rows, for levels whose file lines are
// not a drawing (RLE lines, SLC elements): made from the grid whenever they
// are written, so a level keeps no copy of them.
#pragma once

#include <cstdint>
#include <string>

#include "collection/level.h"

// Marks the level as drawn (Level::drawn): its exports write DrawingRow's
// rows. Call right after the level is built; a level without grid stays
// unmarked.
void KeepDrawing(Level& level);
// Rows of the drawing of a level with its grid: those inside the border
// (0 without grid).
int32_t DrawingRowCount(const Level& level);
// Row r (0 <= r < DrawingRowCount) of the drawing into out, replacing it:
// '#', ' ', '$', '.', '*', '@', '+', without trailing blanks.
void DrawingRow(const Level& level, int32_t r, std::string& out);
