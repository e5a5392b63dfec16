/*
 * Gathers what a level's line shows into two flat shapes, facts and identity, each filled from
 * either of two sources: the level or identity as just made, or the findings and expanded identity
 * kept for the report. Code that renders from these shapes need not know which source it got. Text
 * is passed as pointer and size without copying, so the source must outlive the result.
 */
#include "search/level_line.h"

#include <charconv>
#include <cstring>

#include "search/level_verdict.h"

LevelFacts FactsOfLevel(const Level& level, const LevelCounts& counts) {
  LevelFacts f;
  f.firstLine = level.firstLine;
  f.lastLine = level.lastLine;
  // A level without grid (too large to build) has no rows to speak of.
  f.rows = level.cells ? level.height - 2 : 0;
  // The grid has a border ring, so a grid 7 cells wide gives 5 columns.
  f.columns = level.cells ? level.width - 2 : 0;
  f.boxes = counts.boxes;
  f.goals = counts.goals;
  f.problem = JudgeLevel(counts);
  f.title = level.Title();
  // The title ends at its first NUL, while the author below keeps its stored size and may hold
  // NULs.
  f.titleSize = f.title != nullptr ? std::strlen(f.title) : 0;
  if (!level.author.IsEmpty()) {
    f.author = level.author.Text();
    f.authorSize = level.author.Size();
  }
  return f;
}

LevelFacts FactsOfFindings(const LevelFindings& l) {
  LevelFacts f;
  f.firstLine = l.firstLine;
  f.lastLine = l.lastLine;
  f.rows = l.rows;
  f.columns = l.columns;
  f.boxes = l.boxes;
  f.goals = l.goals;
  f.problem = l.problem;
  if (l.hasTitle) {
    f.title = l.title.data();
    f.titleSize = l.title.size();
  }
  if (l.hasAuthor) {
    f.author = l.author.data();
    f.authorSize = l.author.size();
  }
  return f;
}

IdentityView ViewOfMade(const MadeIdentity& made, const uint8_t* store) {
  IdentityView v;
  v.hasIds = made.hasIds;
  if (made.hasIds) {
    v.id = made.id;
    // sizeof gives the id's full length only while the field is an array, not a pointer.
    v.idSize = sizeof made.id;
    v.exactId = made.exactId;
    v.exactIdSize = sizeof made.exactId;
    // This points into the store, so appending to the store afterwards may move the bytes and
    // leave the view dangling.
    v.rows = reinterpret_cast<const char*>(store + made.rowsOffset);
    v.rowWidth = made.rowWidth > 0 ? static_cast<size_t>(made.rowWidth) : 0;
    v.rowStride = v.rowWidth + 1;  // each row ends with a line feed
    v.rowCount = v.rowWidth > 0 && made.rowCount > 0 ? static_cast<size_t>(made.rowCount) : 0;
  }
  v.hasScse = made.hasScse;
  if (made.hasScse) {
    v.scseUniqueId = made.scseUniqueId;
    v.scseUniqueIdSize = sizeof made.scseUniqueId;
    v.scseExactId = made.scseExactId;
    v.scseExactIdSize = sizeof made.scseExactId;
  }
  return v;
}

IdentityView ViewOfIdentity(const LevelIdentity& identity) {
  IdentityView v;
  v.hasIds = identity.hasIds;
  if (identity.hasIds) {
    v.id = identity.ids.id.data();
    v.idSize = identity.ids.id.size();
    v.exactId = identity.ids.exactId.data();
    v.exactIdSize = identity.ids.exactId.size();
    v.rows = identity.canonical.data();
    v.rowWidth = identity.canonicalWidth > 0 ? static_cast<size_t>(identity.canonicalWidth) : 0;
    // Rows lie end to end here, without line feeds: 12 bytes at width 4 give (12 + 3) / 4 = 3
    // rows.
    v.rowStride = v.rowWidth;
    // A last row cut short is still one.
    v.rowCount = v.rowWidth > 0 ? (identity.canonical.size() + v.rowWidth - 1) / v.rowWidth : 0;
  }
  v.hasScse = identity.hasScse;
  if (identity.hasScse) {
    v.scseUniqueId = identity.scse.uniqueId.data();
    v.scseUniqueIdSize = identity.scse.uniqueId.size();
    v.scseExactId = identity.scse.exactId.data();
    v.scseExactIdSize = identity.scse.exactId.size();
  }
  return v;
}

void AppendDecimal(std::string& out, int64_t n) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room.
  char text[24];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, n);
  out.append(text, static_cast<size_t>(r.ptr - text));
}
