// The parts of a level's JSON or TSV line that its own turn decides (its
// place, counts, title and identities), rendered where its identity is made
// (a read-ahead worker), so that the report's thread only adds the parts the
// search decides (status, matches, listed) and writes the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_findings.h"
#include "search/level_identity.h"
#include "search/level_line_format.h"
#include "search/report_records.h"

// What a level's line shows of the level as read and judged.
struct LevelFacts {
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  LevelProblem problem = LevelProblem::kNone;
  const char* title = nullptr;  // null: none
  size_t titleSize = 0;
  const char* author = nullptr;  // null: none
  size_t authorSize = 0;
};

// A level's identities as its line shows them, pointing into their owner.
struct IdentityView {
  bool hasIds = false;  // the ids and the canonical rows are set
  const char* id = nullptr;
  size_t idSize = 0;
  const char* exactId = nullptr;
  size_t exactIdSize = 0;
  bool hasScse = false;
  const char* scseUniqueId = nullptr;
  size_t scseUniqueIdSize = 0;
  const char* scseExactId = nullptr;
  size_t scseExactIdSize = 0;
  const char* rows = nullptr;  // rowCount rows of rowWidth bytes, rowStride apart
  size_t rowWidth = 0;
  size_t rowStride = 0;
  size_t rowCount = 0;
};

// Where a level's two pieces are in a byte store: the head (before its
// status) at offset, the body (after it) right behind.
struct LinePieces {
  bool made = false;
  uint32_t offset = 0;
  uint32_t headSize = 0;
  uint32_t bodySize = 0;
};

// The facts of a level whose main turn counted counts (a level with a grid).
LevelFacts FactsOfLevel(const Level& level, const LevelCounts& counts);
// The facts of a level as its findings hold them.
LevelFacts FactsOfFindings(const LevelFindings& l);
// The view of an identity made ahead (store: its rows' store), and of an
// expanded one.
IdentityView ViewOfMade(const MadeIdentity& made, const uint8_t* store);
IdentityView ViewOfIdentity(const LevelIdentity& identity);

// Appends n in decimal, as printf's %d gives it.
void AppendDecimal(std::string& out, int64_t n);
