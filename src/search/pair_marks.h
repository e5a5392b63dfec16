// How two equal levels relate: the mark of a (candidate, new level) pair.
#pragma once

#include <cstdint>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/search_settings.h"

constexpr const char* kMarkSame = "==";       // men on one square
constexpr const char* kMarkWalk = "~=";       // one man can walk to the other
constexpr const char* kMarkApart = "##";      // men in different regions, or a variant
constexpr const char* kMarkLoose = "~~";      // -b -t -E -i, or -T below its threshold
constexpr const char* kMarkTargets = "~%u~";  // -T at or above its threshold

struct PairMark {
  char text[16] = {};
  char character = '=';  // '=', '~' or '#'
  bool full = false;     // ends the walk over candidates unless -*
  bool reported = true;  // false: the pair is passed over
};

// Goal cells of the level (with or without a box) that the strip leaves, as
// -T counts them.
uint32_t CountTargets(const Level& level, StripMode strip);

// The candidate's man square in the level's own grid, undoing the
// orientation and trim of the level's form; -1 when it falls outside the grid.
int32_t MapManSquare(const Level& level, const NormalForm& form, const LevelEntry& candidate);

// Marks the pair (candidate, e), e being the entry of `level` built from
// form, under the comparison settings; targets is CountTargets under -T.
PairMark ClassifyPair(const SearchSettings& s, const Level& level, const NormalForm& form,
                      const LevelEntry& e, const LevelEntry& candidate, uint32_t targets);
