// Turns the rows of one level block into a level with its bordered grid.
#pragma once

#include <cstdint>
#include <vector>

#include "collection/level.h"
#include "foundation/counted_string.h"

// Removes the indentation (first '#' over all rows), frames the drawing with
// a border of 0xFF and translates the characters into cell codes. Consumes
// the rows (each used row is released). Returns a new level owned by the
// caller, or null when the drawing is empty.
c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number);
