// A level's line of the TSV report (doc/json.md), in pieces as the JSON
// line's (json_level_line.h).
#pragma once

#include <cstddef>
#include <string>

#include "search/level_findings.h"
#include "search/level_line.h"

// Appends bytes as one TSV field: '\\' '\t' '\n' '\r' and NUL become the
// two-character escapes "\\\\" "\\t" "\\n" "\\r" "\\0"; other bytes are kept.
void AppendTsvField(std::string& out, const char* bytes, size_t size);
inline void AppendTsvField(std::string& out, const std::string& bytes) {
  AppendTsvField(out, bytes.data(), bytes.size());
}

// The path field of a file, as a level or a match names it.
void AppendTsvFileNames(const FileNames& file, std::string& out);
// The first and last line fields of a level, each after a tab.
void AppendTsvLevelHead(const LevelFacts& facts, std::string& out);
// The id fields to the problem field of a level (its ids only when valid).
void AppendTsvLevelBody(const LevelFacts& facts, bool valid, const IdentityView& identity,
                        std::string& out);
// The start of a line of a level of file up to its number (kept per file:
// FileNames::levelOpening).
void AppendTsvLevelOpening(const FileNames& file, std::string& line);
// The level's line as AppendJsonLevelLine's; solutions: the solution count
// columns end it.
void AppendTsvLevelLine(const LevelFindings& level, bool solutions, const char* pieces,
                        size_t headSize, size_t bodySize, std::string& line);
