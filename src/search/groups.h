// Duplicate groups of the folder pass (-C): chains of entries from a head.
#pragma once

#include "search/level_entry.h"
#include "search/run_context.h"

// The first candidate to try for a main-registry hit under -C -m: the head
// of the hit's group (the hit itself when it heads or has no group).
LevelEntry* GroupHeadOf(const Registries& r, LevelEntry* hit);

// Joins the level of e to the group of candidate (a variant candidate leads
// to its level's main entry), opening the group when the head has none.
// markChar becomes the joining member's mark; a new group takes the next
// number of run.counters.
void JoinGroup(RunContext& run, LevelEntry& candidate, bool candidateIsVariant, LevelEntry& e,
               char markChar);
