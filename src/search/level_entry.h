// One registered level: its encoded normal form and report data.
#pragma once

#include <cstdint>
#include <memory>

#include "collection/level.h"
#include "foundation/counted_string.h"

struct LevelEntry {
  int32_t normWidth = 0;
  int32_t normHeight = 0;
  int32_t normManPos = 0;  // -1 for a variant entry
  bool manMoved = false;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t freeBoxes = 0;
  int32_t number = 0;
  int32_t groupNumber = 0;
  int32_t mainIndex = 0;
  int32_t groupSlot = 0;
  LevelEntry* next = nullptr;
  char mark = 0;  // '=', '~', '#' or 0
  std::unique_ptr<uint8_t[]> normCells;
  int32_t normSize = 0;
  CountedString collectionName;  // null for second-pass entries
  bool variant = false;          // built in the variant (-m) turn
  // Next entry of the same form in its registry (filing order), or the next
  // entry the registry could not file; null at the end.
  LevelEntry* nextEqual = nullptr;

  // The encoded normal form, normSize bytes.
  const uint8_t* NormBytes() const { return normCells.get(); }
};

// Builds the entry of a level's turn: -b/-t strip, normal form, moved out
// of the level. Owned by the caller until registered; null when memory runs
// out (the level is then untouched).
LevelEntry* BuildEntry(c_SokobanLevel& level);

// Clears mask in every interior cell of the level.
void ClearCellBits(c_SokobanLevel& level, uint8_t mask);
