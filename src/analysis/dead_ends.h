// Fills dead ends: non-goal cells with three wall-like interior neighbours.
#pragma once

#include <cstdint>

struct Analysis;

// Fills dead ends until none is left; moves the man out of one (pushing a
// box when possible). Returns the number of cells filled.
int32_t FillDeadEnds(Analysis& a, uint8_t* cells, int32_t width, int32_t height, int32_t& man);
// FillDeadEnds right after FillOutside, the wall-like cells of row r being
// ~openRows[r] (rows of 3 to 64 cells): no counting when no cell starts one.
int32_t FillDeadEndsGivenRows(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                              int32_t& man, const uint64_t* openRows);
