// Boxes that can never move again: corner boxes and frozen groups.
#pragma once

#include <cstdint>

struct Analysis;

// One cycle of the box scan: corner boxes become walls at once, then the
// groups of boxes that hold each other in both directions. Uses
// a.playfield.workList for the candidates (grown as they need) and the
// playfield's lent grid, else a.blockingMap, for the blocking map. openRows
// and boxRows, when not null, give each row's open and box cells as bits
// (rows of 3 to 64 cells; else the cells are read). Returns the number of
// boxes turned into kCellExtraWall.
int32_t WallDeadBoxes(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                      const uint64_t* openRows, const uint64_t* boxRows);
