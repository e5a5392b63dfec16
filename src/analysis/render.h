// The -d/-D and -n/-N dumps: taken from the working grid while the form is
// built, drawn as text by whoever shows them. Nothing here prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/reduction_trace.h"

// Appends the interior of a grid (rows incl. border, first = row 1 col 1,
// width = full row length) in level characters, each row ended by '\n'; X for
// kCellExtraWall when xMarking. manCell may point at any cell not drawn for
// none. Fewer than three rows: "invalid level xsz W, ysz R" without line end.
void AppendCells(std::string& out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                 const uint8_t* manCell);

// Keeps the "Cleaned level" dump of the width x height working copy in
// a.dumps (when set): only with a man, a change and the dump on.
void KeepCleanedDump(Analysis& a, const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                     DumpMode dump, int32_t boxesToWalls, int32_t extraWalls);
// Keeps the "Normalized level" dump of the working copy in a.dumps (when
// set): nothing when man < 0 (no man, or the man-moved turn) or dump is off.
void KeepNormalizedDump(Analysis& a, const uint8_t* cells, int32_t man, DumpMode dump);

// The text of a dump of level `number` (lines firstLine - lastLine): its
// heading line, then the grid as AppendCells draws it.
std::string DumpText(const LevelDump& dump, int32_t number, int32_t firstLine, int32_t lastLine);
// The rows of a dump's grid as DumpText draws them, without line ends; none
// for a grid of fewer than three rows or columns.
std::vector<std::string> DumpRows(const LevelDump& dump);
