#include "collection/build_level.h"

#include <climits>
#include <cstring>
#include <new>

#include "analysis/cells.h"

namespace {

// Cell code of every byte of a drawn row (floor for anything outside the
// level character set) and whether the byte stands for the man.
struct CellTable {
  uint8_t code[256];
  bool man[256];

  CellTable() : code(), man() {
    Set("#Ww", CellWall, false);
    Set("$b", CellBox, false);
    Set(".o", CellGoal, false);
    Set("*B", CellBoxOnGoal, false);
    Set("@mp", CellFloor, true);
    Set("+MP", CellGoal, true);
  }
  void Set(const char* chars, uint8_t value, bool isMan) {
    for (; *chars; ++chars) {
      code[static_cast<uint8_t>(*chars)] = value;
      man[static_cast<uint8_t>(*chars)] = isMan;
    }
  }
};

const CellTable& Cells() {
  static const CellTable table;
  return table;
}

bool IsTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Characters of row without its trailing blanks, tabs, CRs and LFs.
uint32_t TrimmedLength(const CountedString& row) {
  const char* text = row.Text();
  uint32_t n = row.Size();
  while (n > 0 && IsTrailingBlank(text[n - 1])) --n;
  return n;
}

// Position of the first '#' among the first n characters, or n when none.
uint32_t FirstWall(const char* text, uint32_t n) {
  const void* hit = n > 0 ? std::memchr(text, '#', n) : nullptr;
  return hit ? static_cast<uint32_t>(static_cast<const char*>(hit) - text) : n;
}

// One row after trimming and indentation removal: text[start, end).
struct RowSpan {
  uint32_t start;
  uint32_t end;
  bool Empty() const { return start >= end; }
};

// Trims every row and removes the common indentation (smallest first '#',
// at most row 0's length). Returns the drawing width.
uint32_t MeasureRows(const std::vector<CountedString>& rows, std::vector<RowSpan>& spans) {
  spans.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) spans[i] = {0, TrimmedLength(rows[i])};
  uint32_t indent = spans[0].end;
  uint32_t longest = 0;
  for (size_t i = rows.size(); i-- > 0;) {
    if (spans[i].end > longest) longest = spans[i].end;
    uint32_t wall = FirstWall(rows[i].Text(), spans[i].end);
    if (wall < spans[i].end && wall < indent) indent = wall;
  }
  for (RowSpan& span : spans) span.start = span.end < indent ? span.end : indent;
  return longest - indent;
}

// Writes the squares of one drawn row into grid row gridRow; right to left,
// so the leftmost man of the row sets manPos last.
void FillRow(c_SokobanLevel& level, int32_t gridRow, const char* text, RowSpan span) {
  uint8_t* line = level.cells.get() + static_cast<size_t>(gridRow) * level.width;
  std::memset(line + 1, CellFloor, level.width - 2);
  const CellTable& table = Cells();
  for (uint32_t j = span.end; j-- > span.start;) {
    uint8_t c = static_cast<uint8_t>(text[j]);
    int32_t column = static_cast<int32_t>(j - span.start) + 1;
    line[column] = table.code[c];
    if (table.man[c]) level.manPos = gridRow * level.width + column;
  }
}

void ReleaseAll(std::vector<CountedString>& rows) {
  for (CountedString& row : rows) row.Release();
  rows.clear();
}

}  // namespace

c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number) {
  if (rows.empty()) return nullptr;
  std::vector<RowSpan> spans;
  uint32_t drawingWidth = MeasureRows(rows, spans);
  size_t first = 0;
  size_t last = rows.size();
  while (last > first && spans[last - 1].Empty()) --last;
  while (first < last && spans[first].Empty()) ++first;
  // Every cell index must fit the int32 manPos; larger grids are not built.
  int64_t width = static_cast<int64_t>(drawingWidth) + 2;
  int64_t height = static_cast<int64_t>(last - first) + 2;
  if (drawingWidth == 0 || first == last || width * height > INT32_MAX) {
    ReleaseAll(rows);
    return nullptr;
  }
  size_t size = static_cast<size_t>(width * height);
  std::unique_ptr<uint8_t[]> cells(new (std::nothrow) uint8_t[size]);
  c_SokobanLevel* level = cells ? new (std::nothrow) c_SokobanLevel : nullptr;
  if (!level) {
    ReleaseAll(rows);
    return nullptr;
  }
  std::memset(cells.get(), CellOutside, size);
  level->cells = std::move(cells);
  level->width = static_cast<int32_t>(width);
  level->height = static_cast<int32_t>(height);
  level->manPos = -1;
  level->number = number;
  for (size_t r = first; r < last; ++r) {
    FillRow(*level, static_cast<int32_t>(r - first) + 1, rows[r].Text(), spans[r]);
    rows[r].Release();
  }
  ReleaseAll(rows);
  return level;
}
