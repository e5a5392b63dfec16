// Picks the solution sections out of the text lines of a collection file
// that are no level rows: a header ("Solution", "Solution/Moves ...",
// "Best Solution 230/97 (...)", "Solution: <moves>", "Saved Game",
// "Snapshot"), then move lines up to a blank line, another header, a
// "key: value" line, any other text or a level. Each belongs to the level
// above it. Reading them changes nothing else of the reading.
#pragma once

#include <cstdint>

#include "collection/level.h"

class SolutionScanner {
 public:
  // Takes the text line `lineNumber` (no level row) of the file; level is
  // the last level read before it (null: none yet). Lines not handed over
  // (level rows) end an open section.
  void TakeLine(Level* level, const char* text, uint32_t size, int32_t lineNumber);
  // Ends the open section, if any (at the end of the file).
  void Finish();

 private:
  StoredSolution* open_ = nullptr;  // the section being read: the last of its level's list
  Level* openLevel_ = nullptr;
  bool needMoves_ = false;  // its header came without moves
  int32_t lastLine_ = 0;    // the last line taken
};
