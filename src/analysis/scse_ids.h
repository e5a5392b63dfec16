// The level codes of the public level-identity service: Unique-Id and
// Exact-Id (MD5 of the playable part's drawing; doc/identities.md).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/id_buffers.h"
#include "collection/level.h"

// 16 uppercase hex digits each (the first 64 bits of MD5).
struct ScseIds {
  std::string uniqueId;  // the man's region drawn as men, smallest of 8 orientations
  std::string exactId;   // the drawing as it stands
};

// The playable part of a level as drawn: what the man reaches (boxes not
// stopping him) in its bounding box with one ring of wall; the man's
// region (no pushes) drawn as men when `region` is set. Empty without man.
std::vector<std::string> ScsePlayableRows(const Level& level, bool region);

// The grid of a level as drawn (as Level keeps it). Not owned.
struct DrawnGrid {
  const uint8_t* cells = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t manPos = -1;
};
DrawnGrid GridOfLevel(const Level& level);

// The codes as the digest bytes they are written from (the first 8 bytes
// of the MD5s).
struct ScseCodes {
  uint8_t uniqueId[8];
  uint8_t exactId[8];
};
// The codes of ScseCodes, as hex digits.
void SetScseIds(const ScseCodes& codes, ScseIds& ids);

// Both codes of a level as drawn, working in b; false without cells or man,
// or when a digest fails.
bool ComputeScseIds(IdBuffers& b, const DrawnGrid& level, ScseIds& ids);
// threads: how many threads a huge drawing's digests may take besides the
// caller's (its Exact-Id on one, its eight turns over the others when
// there are enough); here whatever cannot start.
// stop: set by another thread, the work ends early, false.
bool ComputeScseCodes(IdBuffers& b, const DrawnGrid& level, ScseCodes& codes, int threads = 0,
                      const std::atomic<bool>* stop = nullptr);
// The threads ComputeScseCodes uses at most besides the caller's, and the
// fewest that split the turns (with fewer it uses one).
constexpr int kScseThreadsMost = 8;
constexpr int kScseThreadsSplitting = 4;
bool ComputeScseIds(IdBuffers& b, const Level& level, ScseIds& ids);
// ComputeScseIds in buffers of its own (slower: for a single level).
bool ComputeScseIds(const Level& level, ScseIds& ids);
