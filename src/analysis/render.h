// Level text dumps of grids.
#pragma once

#include <cstdint>

#include "analysis/analysis_mode.h"
#include "analysis/playfield.h"
#include "foundation/report_out.h"

// Every dump is printed through out.

// Prints "invalid level xsz %d, ysz %d" without a line end.
void PrintInvalidSize(ReportOut& out, int32_t width, int32_t rows);

// Prints the interior of a grid (rows incl. border, first = row 1 col 1,
// width = full row length) in level characters; X for kCellExtraWall when
// xMarking. manCell may point at any cell not printed for none.
void PrintCells(ReportOut& out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                const uint8_t* manCell);

// The -n / -N dump of the working copy of pf's grid size, with its heading
// naming pf.currentLevel; nothing when man < 0 or dump is off.
void PrintNormalized(ReportOut& out, const Playfield& pf, const uint8_t* cells, int32_t man,
                     DumpMode dump);
