// A level's line of the JSON report (doc/json.md), in pieces: the file's
// names once per file, the head and body that the level's own turn decides
// (made ahead, see level_line.h), and the parts the search decides.
#pragma once

#include <cstddef>
#include <string>

#include "search/level_findings.h"
#include "search/level_line.h"

// "path":...,"display":... of a file, as a level or a match names it.
void AppendJsonFileNames(const FileNames& file, std::string& out);
// ,"first_line" to "problem" of a level.
void AppendJsonLevelHead(const LevelFacts& facts, std::string& out);
// ,"id" to "canonical" of a level (its ids only when valid).
void AppendJsonLevelBody(bool valid, const IdentityView& identity, std::string& out);
// The start of a line of a level of file up to its number (kept per file:
// FileNames::levelOpening).
void AppendJsonLevelOpening(const FileNames& file, bool secondPass, std::string& line);
// The level's line, line feed included, appended to line: its head and body
// from pieces (headSize bytes, then bodySize) or, when pieces is null,
// rendered from the level's findings.
void AppendJsonLevelLine(const LevelFindings& level, const char* pieces, size_t headSize,
                         size_t bodySize, std::string& line);
