// Decisions of the level export (-u, -U, -l) and the filter (-$ -f -s -I).
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "search/level_entry.h"

// True when the level's boxes, free boxes, rows and columns lie within the
// -$ -f -s bounds and it is valid (or -I is given).
bool PassesExportFilter(const c_SokobanLevel& level);
// Copies unique level `index` of the collection at path with its text (-u:
// up to the next level, -U: from the previous one), then two line ends. A
// level read from RLE or SLC is written as its drawing and title line.
void ExportUnique(const c_SokobanLevel& level, const LevelEntry& e, int32_t index,
                  const c_SokobanCollection& collection, const char* path);
// -l: copies the candidate's lines from its folder file (kept open, its line
// starts indexed, while the same file follows; an RLE or SLC level is written
// as its drawing and title line), then the label naming its collection and
// the matching level e (number index + 1).
void ExportDuplicate(const LevelEntry& candidate, const LevelEntry& e, int32_t index);
