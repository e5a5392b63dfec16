// SLC collection files: XML with a SokobanLevels root, one Level element
// per level and one L element per row, read with expat.
#pragma once

#include "collection/build_level.h"
#include "collection/level.h"
#include "foundation/stream.h"

// True when the bytes at the stream's position begin an XML declaration or
// a SokobanLevels element, after an optional UTF-8 byte-order mark. The
// position does not move.
bool StartsLikeSlc(Stream& stream);

// Reads the rest of the stream as an SLC file into collection: a level per
// Level element that holds a drawing (title: its Id; author: its Copyright,
// else the LevelCollection's), first and last line those of its first and
// last L element; the Title element becomes the collection's title, the
// root element's name is kept in rootElement. On malformed XML the levels
// before the fault are kept, its reason and line go into xmlFault and
// xmlFaultLine (nothing is printed); false then. The levels' grids spend
// cells; a level past what is left gets none.
bool ReadSlcFrom(Collection& collection, Stream& stream,
                 CellBudget cells = CellBudget{kMaxGridCells});
