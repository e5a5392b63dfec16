// The fixed texts of the text report (printf formats).
#pragma once

#include <cstdint>

// Refused combinations of options (standard output).
constexpr const char* kMixGroupsExport =
    "Do not mix -C and -u, -U, -l, please use lowercase -c instead\n";
constexpr const char* kMixCheckModes = "Do not mix -T, -E, -i\n";

// Walk (standard error).
constexpr const char* kProcessing = "Processing %s\n";
constexpr const char* kNoFile = "No file (or directory) <%s>!\n";
constexpr const char* kFolderPassEnd = "-------\n";
constexpr const char* kSkipNotRegular = "Skipping <%s>: not a regular file\n";
constexpr const char* kSkipSameFolder = "Skipping <%s>: same folder as <%s>\n";
constexpr const char* kSkipSameFile = "Skipping <%s>: same file as <%s>\n";
constexpr const char* kSkipBackslash = "Skipping <%s>: the name holds a backslash\n";

// Files and levels (standard output).
constexpr const char* kReading = "Reading %s";
constexpr const char* kBinarySkipped = " *** seems like binary file - skipped!\n";
constexpr const char* kLevelCount = " (%u levels)\n";
// After the reading line of a file that could not be opened or read, and for
// a folder that cannot be listed (standard error).
constexpr const char* kCanNotRead = "Can not read <%s>: %s\n";
// At the end of the run, for a -l copy left out (standard error): its level
// number and the folder file, changed since the folder pass read it.
constexpr const char* kCopyFileChanged = "Can not copy level %d of <%s>: the file changed\n";
// For an exported level whose file could not be opened or read again to
// copy it (standard error): its number, the file and the system's reason.
constexpr const char* kCopyFailed = "Can not copy level %d of <%s>: %s\n";
// After the reading line of an SLC file (standard error): malformed XML
// (path, line, reason), a root element other than SokobanLevels.
constexpr const char* kXmlFault = "  ***** XML error in file %s at line %llu: %s\n";
// A line of a text file with control characters: start, one code each, end
// (file, line); in place of the lines a binary file names no more (count, file).
constexpr const char* kControlsStart = "  ***** binary content (";
constexpr const char* kControlCode = " 0x%2x";
constexpr const char* kControlsEnd = " < 0x20 ) in file %s at line %d\n";
constexpr const char* kMoreControls =
    "  ***** ... and %u more lines with control characters in file %s\n";
constexpr const char* kNotSlc = "not an SLC file: root element <%s>\n";
constexpr const char* kNoPerson = "!!! Invalid level %d (no person) lines %d - %d\n";
constexpr const char* kBoxGoal = "!!! Invalid level %d (balls %d != targets %d) lines %d - %d\n";
constexpr const char* kNotClosed = "!!! Invalid level %d (not closed) lines %d - %d\n";
constexpr const char* kTooLarge = "!!! Level %d too large (%llu cells, limit %llu) lines %d - %d\n";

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
// --solutions: the last line of each totals.
constexpr const char* kSolutionTotals =
    "Solutions: %u levels solved, %u carried from copies, %u stored solutions that do not solve\n";
constexpr const char* kUniqueTotal = "Total number of unique levels: %d\n";
constexpr const char* kDuplicateTotal = "Total number of duplicate levels: %d\n";
constexpr const char* kGroupTotal = "Total number of duplicate groups: %d\n";
constexpr const char* kNoLevels =
    "\n\nNo levels found!\nPlease put some levels in Collections directory!\n";
constexpr const char* kNoManTotal = "      levels without man:%7u\n";
constexpr const char* kBoxGoalTotal = "      levels box != target: %4u\n";
constexpr const char* kNotClosedTotal = "      not closed levels:%8u\n";
constexpr const char* kTooLargeTotal = "      too large levels:%9u\n";
constexpr const char* kInvalidTotal = "      all invalid levels:%7u\n";

// Near copies (--near): the heading, then one line per pair:
//   level "in" file  ~distance~  match ("from" file | "***"): changes
constexpr const char* kNearHeading = "\nNear copies (distance <= %d):\n";
constexpr const char* kNearNone = "  none\n";
constexpr const char* kNearLevelPiece = "%10d (%5d -%5d) in %s";
constexpr const char* kNearMatchPiece = " ~%d~ %5d (%5d -%5d) ";
constexpr const char* kNearChangesPiece = ": %s\n";
constexpr uint32_t kNearChangesSpelled = 4;
