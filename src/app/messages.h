// Fixed texts printed by the entry and the run driver (printf formats).
#pragma once

// Entry (standard error unless noted).
constexpr const char* kInvalidOption = "invalid option >>>%s<<<\n";
constexpr const char* kMixGroupsExport =  // standard output
    "Do not mix -C and -u, -U, -l, please use lowercase -c instead\n";
constexpr const char* kMixCheckModes = "Do not mix -T, -E, -i\n";  // standard output
constexpr const char* kFolderPassEnd = "-------\n";

// Walk (standard error).
constexpr const char* kProcessing = "Processing %s\n";
constexpr const char* kNoFile = "No file (or directory) <%s>!\n";

// Files and levels (standard output).
constexpr const char* kReading = "Reading %s";
constexpr const char* kBinarySkipped = " *** seems like binary file - skipped!\n";
constexpr const char* kLevelCount = " (%u levels)\n";
constexpr const char* kNoPerson = "!!! Invalid level %d (no person) lines %d - %d\n";
constexpr const char* kBoxGoal = "!!! Invalid level %d (balls %d != targets %d) lines %d - %d\n";
constexpr const char* kNotClosed = "!!! Invalid level %d (not closed) lines %d - %d\n";
