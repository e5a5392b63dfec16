// Decisions of the level export (-u, -U, -l) and the filter (-$ -f -s -I).
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "search/level_entry.h"

bool PassesExportFilter(const c_SokobanLevel& level);
void ExportUnique(const c_SokobanLevel& level, const LevelEntry& e, int32_t index,
                  const c_SokobanCollection& collection, const char* path);
void ExportDuplicate(const LevelEntry& candidate, const LevelEntry& e, int32_t index);
