// The solutions and saved games a collection file stores after a level,
// as written there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StoredSolution {
  bool savedGame = false;  // an unfinished game, kept apart from solutions
  int32_t firstLine = 0;   // its header line (for "Solution: ...", the moves' line)
  int32_t lastLine = 0;    // the last line of its moves
  std::string text;        // the moves' lines joined, blanks and line ends left out
  bool cut = false;        // the text passed kMaxStoredSolutionText and was not kept whole
};

// Bytes of move text kept for one solution; a longer one is cut and can only
// be refused as too long.
constexpr size_t kMaxStoredSolutionText = size_t{16} << 20;

using StoredSolutions = std::vector<StoredSolution>;

// The letters of a solution: l u r d walk, L U R D push.
inline bool IsMoveLetter(char c) {
  switch (c) {
    case 'l':
    case 'u':
    case 'r':
    case 'd':
    case 'L':
    case 'U':
    case 'R':
    case 'D':
      return true;
    default:
      return false;
  }
}
