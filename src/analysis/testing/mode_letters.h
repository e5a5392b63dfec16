// Test tables name analysis modes by their option letters: 'i', 'E', 'T'
// (0: the default reduction) and 'd'/'D', 'n'/'N' (0: no dump).
#pragma once

#include "analysis/analysis_mode.h"

inline CheckMode CheckModeOfLetter(char letter) {
  switch (letter) {
    case 'i':
      return CheckMode::kInternalWalls;
    case 'E':
      return CheckMode::kEmptySpaces;
    case 'T':
      return CheckMode::kTargets;
    default:
      return CheckMode::kDefault;
  }
}

// 0: off; a small letter: plain; a capital: the added walls marked X.
inline DumpMode DumpModeOfLetter(char letter) {
  if (letter == 0) return DumpMode::kOff;
  return letter >= 'a' && letter <= 'z' ? DumpMode::kPlain : DumpMode::kMarked;
}

inline AnalysisMode ModeOfLetters(char check, char clean, char norm) {
  return AnalysisMode{CheckModeOfLetter(check), DumpModeOfLetter(clean), DumpModeOfLetter(norm)};
}
