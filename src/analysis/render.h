// Level text dumps of grids.
#pragma once

#include <cstdint>
#include <cstdio>

#include "analysis/playfield.h"

// Prints "invalid level xsz %d, ysz %d" onto out without a line end.
void PrintInvalidSize(FILE* out, int32_t width, int32_t rows);

// Prints onto out the interior of a grid (rows incl. border, first = row 1 col 1,
// width = full row length) in level characters; X for CellExtraWall when
// xMarking. manCell may point at any cell not printed for none.
void PrintCells(FILE* out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                const uint8_t* manCell);

// The -n / -N dump (onto pf.dumpOut) of the working copy of pf's grid size, with its heading
// naming pf.currentLevel; nothing when man < 0 or dump is 0.
void PrintNormalized(const Playfield& pf, const uint8_t* cells, int32_t man, char dump);
