/*
 * Sends a level's drawing to a line target row by row, through one reused string, with the title
 * last.
 */
#include "search/drawing_lines.h"

#include <string>

#include "collection/level_drawing.h"

void WriteDrawingLines(const Level& level, LineTarget& target) {
  std::string row;
  for (int32_t r = 0, rows = DrawingRowCount(level); r < rows; ++r) {
    DrawingRow(level, r, row);
    target.PutLine(row.data(), static_cast<uint32_t>(row.size()));
  }
  const char* title = level.Title();
  // A null or empty title adds no line.
  if (title == nullptr || *title == '\0') return;
  std::string line = "Title: ";
  line += title;
  target.PutLine(line.data(), static_cast<uint32_t>(line.size()));
}
