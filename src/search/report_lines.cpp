/*
 * Prints the pieces of duplicate and unique lines straight to standard output with printf. A
 * duplicate line needs its calls in order: counter, level or blank, candidate, pair end; only the
 * pair end writes the newline. The free piece depends on the global runSettings.
 */
#include "search/report_lines.h"

#include <cstdio>

#include "app/run_settings.h"

// A null text becomes "", so the result can go to %s as it is.
const char* NameOf(const LevelEntry& e) {
  const char* name = e.collectionName.Text();
  return name != nullptr ? name : "";
}

void PrintCounterPiece(int32_t duplicateNumber) {
  std::printf(kCounterPiece, duplicateNumber);
}

void PrintLevelPiece(int32_t number, const LevelEntry& e) {
  std::printf(kLevelPiece, number, e.firstLine, e.lastLine);
  if (runSettings.showFree) std::printf(kFreePiece, e.freeBoxes);
}

void PrintBlankPiece() {
  // Padding "" to 25 columns matches the level piece: 10+2+5+2+5+1.
  std::printf(kBlankPiece, "");
}

void PrintCandidatePiece(const char* markText, const LevelEntry& candidate) {
  std::printf(kCandidatePiece, markText, candidate.number, candidate.firstLine, candidate.lastLine);
}

void PrintPairEnd(const LevelEntry& candidate) {
  if (candidate.collectionName.IsEmpty()) {
    std::printf("%s", kSameFilePiece);
  } else {
    std::printf(kSourcePiece, NameOf(candidate));
  }
}

void PrintUniqueLine(int32_t number, const LevelEntry& e) {
  std::printf(kUniqueStart, number, e.firstLine, e.lastLine);
  if (runSettings.showFree) std::printf(kFreePiece, e.freeBoxes);
  std::printf("%s", kUniqueEnd);
}
