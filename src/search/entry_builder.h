// Entries built from levels: a turn's normal form copied into an entry with
// the level's report data.
#pragma once

#include <cstdint>

#include "analysis/analysis_mode.h"
#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/entry_arena.h"
#include "search/level_entry.h"

// The entry of a level's turn from its analysis, owned by the caller until
// registered; null when memory runs out.
LevelEntry* BuildEntry(const Level& level, const NormalForm& form, LevelTurn turn);

// The same, made in arena (which owns it from the start: registering it
// changes nothing there); null when memory runs out.
LevelEntry* BuildEntryIn(const Level& level, const NormalForm& form, LevelTurn turn,
                         EntryArena& arena);
