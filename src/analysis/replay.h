// Move strings (LURD: l u r d walk, L U R D push) read from their written
// form, turned with a level's orientation, and played on a level as drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection/level.h"

// Longest move string read or played; longer ones are refused.
constexpr uint32_t kMaxSolutionSteps = 10000000;

// Why a move string was refused or stopped (kNone: it solved).
enum class ReplayStop : uint8_t {
  kNone,
  kBadLetter,      // a character outside the moves, counts and groups
  kBadCount,       // a count of 0, or one before nothing to repeat
  kOpenGroup,      // a '(' without ')' or a ')' without '('
  kCountTooLarge,  // a count that does not fit in 32 bits
  kTooLong,        // more than kMaxSolutionSteps steps
  kEmpty,          // no move at all
  kNoMan,          // the level has no man to play
  kIntoWall,       // a move or push into a wall
  kBoxBlocked,     // a push of a box into a wall or another box
  kWalkOntoBox,    // a lowercase move onto a box
  kPushNoBox,      // an uppercase move with no box to push
  kUnsolved,       // played to the end with a box off its goal
  kOtherNotation,  // written as squares and runs of steps, not as LURD moves
};

// A short English reason for a stop ("" for kNone).
const char* ReplayStopText(ReplayStop stop);

// The outcome of reading or playing a move string. failsAt is the 1-based
// step the replay stopped at (a refused letter: the step it would have
// been; kUnsolved: the step count); 0 when it solved.
struct ReplayResult {
  bool solves = false;
  ReplayStop stop = ReplayStop::kNone;
  uint32_t failsAt = 0;
  uint32_t moves = 0;   // steps played (all of them when it solves)
  uint32_t pushes = 0;  // of which pushes
  char letter = 0;      // the refused character for kBadLetter
};

// Expands the written form of a solution into one letter per step: counts
// before a letter or a parenthesised group repeat it ("3r2(lU)"), blanks,
// tabs and line ends are passed over. Returns true with the steps in out,
// or false with the reason in fault (out then holds the steps before it).
// Work is linear in the text and in the steps written (at most
// kMaxSolutionSteps).
bool ExpandMoves(const char* text, size_t size, std::string& out, ReplayResult& fault);

// The move letter c (any case; other characters unchanged) for a level
// whose drawing orientation code is `code` (bit 2 transposes, then bit 0
// reverses the rows, bit 1 every row): toForm maps a move in the drawing
// to the same move in the turned grid, otherwise the reverse.
char TurnMove(char c, uint32_t code, bool toForm);
// Every letter of moves turned by TurnMove.
void TurnMoves(std::string& moves, uint32_t code, bool toForm);

// Plays steps (letters of LURD only) on the level's cells as read, from
// level.manPos, in work (reused). The replay stops at the first
// step that cannot be made as written; it solves when every step was made
// and no box stands off a goal at the end.
ReplayResult ReplayMoves(const Level& level, const std::string& steps, std::vector<uint8_t>& work);

// The shortest walk of the man (no push) from cell `from` to cell `to` as
// lowercase letters into out (empty when they are one cell); false when
// `to` cannot be reached. queue is reused.
bool ShortestWalk(const Level& level, int32_t from, int32_t to, std::string& out,
                  std::vector<int32_t>& queue);
// The same walk on cells (a level's grid of that width and size, boxes where
// they stand now), appended to out; out unchanged when it fails.
bool WalkOnCells(const uint8_t* cells, int32_t width, int64_t cellCount, int32_t from, int32_t to,
                 std::string& out, std::vector<int32_t>& queue);
