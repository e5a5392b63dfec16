// Turns dead boxes and dead ends into walls on a working copy.
#pragma once

#include <cstdint>

// One cleaning call: dead ends, then cycles of corner boxes and frozen
// groups; prints the "Cleaned level" dump when dump is 'd' or 'D'.
// True when at least one box became a wall.
bool CleanDecorations(uint8_t* cells, int32_t width, int32_t height, int32_t& man, char dump);
// The same, also giving the number of cells it turned into walls (0: cells
// and man are untouched).
bool CleanDecorationsCounting(uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                              char dump, int32_t& changed);
// CleanDecorationsCounting right after FillOutside on the same cells, given
// OpenRowsAfterFill() and BoxRowsAfterFill() (the first dead-end test and
// box scan read them instead of the cells; null: read the cells).
bool CleanDecorationsAfterFill(uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                               char dump, int32_t& changed, const uint64_t* openRows,
                               const uint64_t* boxRows);

// Fills dead ends (non-goal cells with three walls around); moves the man
// out (pushing a box when possible). Returns the number of cells filled.
int32_t FillDeadEnds(uint8_t* cells, int32_t width, int32_t height, int32_t& man);
// FillDeadEnds right after FillOutside, the wall-like cells of row r being
// ~openRows[r] (rows of 3 to 64 cells): no counting when no cell starts one.
int32_t FillDeadEndsGivenRows(uint8_t* cells, int32_t width, int32_t height, int32_t& man,
                              const uint64_t* openRows);
