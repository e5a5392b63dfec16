// The near-copy findings as records for the report sinks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/near_distance.h"
#include "analysis/transform_names.h"

// One level of a near pair: its file and place.
struct NearSide {
  const char* path;     // the file as the walk names it
  const char* display;  // as the duplicate lines name it
  bool folder;          // a level of the collection folder
  int32_t number;
  int32_t firstLine;
  int32_t lastLine;
};

// Two levels within the distance that are no duplicate pair: the level and
// an earlier one (its match). Changes are squares of the level's drawing
// (row and column from 1, as drawn), with its kind there and the match's.
struct NearPairRecord {
  NearSide level;
  NearSide match;
  bool sameFile;             // the match is an earlier level of the level's own path file
  int32_t distance;          // differing squares
  NamedTransform transform;  // maps the level's drawing onto the match's
  const NearChange* changes;
  uint32_t changeCount;
};

// The near pairs of the folder (argument null) or of one path argument,
// each level's nearest first.
struct NearSectionRecord {
  const char* argument;
  int32_t limit;  // K
  const NearPairRecord* pairs;
  size_t count;
};
