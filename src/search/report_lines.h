// The report's fixed texts and the printers of its per-level lines.
#pragma once

#include <cstdint>

#include "search/level_entry.h"

// Duplicate line, printed piece by piece for each reported pair:
//   [counter] level [free] | blank   candidate   source | same-file
constexpr const char* kCounterPiece = "dup(%d)";
constexpr const char* kLevelPiece = "%10d (%5d -%5d)";
constexpr const char* kFreePiece = " (free %d)";
constexpr const char* kBlankPiece = "%25s";
constexpr const char* kCandidatePiece = " %s %5d (%5d -%5d) ";
constexpr const char* kSourcePiece = "from %s\n";
constexpr const char* kSameFilePiece = "***\n";

// Unique line: kUniqueStart [kFreePiece] kUniqueEnd.
constexpr const char* kUniqueStart = "  ***%5d (%5d -%5d)";
constexpr const char* kUniqueEnd = " is unique\n";

// Group listing (-C) after the folder pass.
constexpr const char* kLonerStart = "  *****%5d (%5d -%5d)";
constexpr const char* kLonerEnd = " from %s is unique\n";
constexpr const char* kHeadStart = "\n  *****%5d (%5d -%5d)";
constexpr const char* kHeadEnd = " from %s\n";
constexpr const char* kMemberLine = "     %c%c%5d (%5d -%5d) from %s\n";

// Totals.
constexpr const char* kFolderTotal = "\nTotal number of levels: %d\n";
constexpr const char* kArgumentTotal = "\nTotal number of levels in %s: %d\n";
constexpr const char* kUniqueTotal = "Total number of unique levels: %d\n";
constexpr const char* kDuplicateTotal = "Total number of duplicate levels: %d\n";
constexpr const char* kGroupTotal = "Total number of duplicate groups: %d\n";
constexpr const char* kNoLevels =
    "\n\nNo levels found!\nPlease put some levels in Collections directory!\n";
constexpr const char* kNoManTotal = "      levels without man:%7u\n";
constexpr const char* kBoxGoalTotal = "      levels box != target: %4u\n";
constexpr const char* kNotClosedTotal = "      not closed levels:%8u\n";
constexpr const char* kInvalidTotal = "      all invalid levels:%7u\n";

// The entry's collection name, "" when it has none.
const char* NameOf(const LevelEntry& e);

// Counter piece with the level's duplicate number.
void PrintCounterPiece(int32_t duplicateNumber);
// Level piece of the level numbered `number` (free piece under -f).
void PrintLevelPiece(int32_t number, const LevelEntry& e);
void PrintBlankPiece();
// Candidate piece with the pair's mark text.
void PrintCandidatePiece(const char* markText, const LevelEntry& candidate);
// Source piece, or the same-file piece when the candidate has no name.
void PrintPairEnd(const LevelEntry& candidate);
// "  ***" line of a unique level numbered `number`.
void PrintUniqueLine(int32_t number, const LevelEntry& e);
