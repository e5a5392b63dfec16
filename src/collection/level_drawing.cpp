/*
 * Turns a built grid back into text rows: each inner cell's code is looked up in a 256-entry
 * table, the man is drawn over the result, and trailing blanks are cut.
 */
#include "collection/level_drawing.h"

#include "collection/cells.h"

namespace {

// Character of each cell code of a built grid; the man is placed apart.
struct DrawTable {
  char of[256];
  constexpr DrawTable() : of() {
    for (char& c : of) c = ' ';
    of[kCellWall] = '#';
    of[kCellBox] = '$';
    of[kCellGoal] = '.';
    of[kCellBoxOnGoal] = '*';
  }
};

constexpr DrawTable kDraw;

}  // namespace

void KeepDrawing(Level& level) {
  level.drawn = level.cells != nullptr;
}

int32_t DrawingRowCount(const Level& level) {
  // A height of 2 is border alone; a height of 7 gives 5 rows.
  return level.cells && level.height > 2 ? level.height - 2 : 0;
}

void DrawingRow(const Level& level, int32_t r, std::string& out) {
  const int32_t inner = level.width - 2;
  const int32_t gridRow = r + 1;
  const uint8_t* row = level.cells.get() + static_cast<size_t>(gridRow) * level.width + 1;
  out.resize(static_cast<size_t>(inner));
  char* start = &out[0];
  char* end = start;
  for (int32_t c = 0; c < inner; ++c) *end++ = kDraw.of[row[c]];
  // With width 10, manPos 34 is grid row 3, column 4: drawn when r is 2, at start[3], as the left
  // border is dropped.
  if (level.manPos >= 0 && level.manPos / level.width == gridRow) {
    char& man = start[level.manPos % level.width - 1];
    man = man == '.' ? '+' : '@';
  }
  while (end > start && end[-1] == ' ') --end;
  out.resize(static_cast<size_t>(end - start));
}
