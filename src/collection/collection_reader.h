// Reads one collection text file into its levels.
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "foundation/counted_string.h"
#include "foundation/stream.h"

// ReadLine results.
constexpr uint8_t kLineClean = 0;
constexpr uint8_t kLineControl = '?';  // 1 to 11 control characters
constexpr uint8_t kLineBinary = 'b';   // 12 or more

// Replaces line with the next line of stream (terminator removed, tabs
// expanded); mask gets bit c per control character c. A binary line keeps
// the whole 256-byte loads before its twelfth control character. Scans the
// stream's window where it has one, else reads 256-byte loads.
uint8_t ReadLine(KStream& stream, CountedString& line, uint32_t& mask);

// True when line is a level line (floor characters, then '#' or '*', then
// only level characters up to the last non-floor character).
bool IsLevelLine(const char* text, uint32_t length);

// Reads the file at path into collection (freshly constructed). A file that
// cannot be opened leaves the collection untouched, without a message.
void ReadCollection(c_SokobanCollection& collection, const char* path);

// The reading of ReadCollection over a stream that is already open; path is
// stored in the collection and shown in the reports. The caller owns both.
void ReadCollectionFrom(c_SokobanCollection& collection, KStream& stream, const char* path);
