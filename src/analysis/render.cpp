/*
 * Turns grids of cell codes into level characters and keeps copies of the working grid to be drawn
 * later. KeepCleanedDump and KeepNormalizedDump decide whether a dump is wanted and then share
 * Keep, which copies the cells along with their size and man index, so a dump still draws the same
 * after the working grid changes. DumpText and DumpRows both draw such a copy through AppendCells,
 * so their rows agree.
 */
#include "analysis/render.h"

#include <cstdio>

#include "collection/cells.h"

namespace {

// Level character of one cell; the man's cell is never drawn as a wall.
char CellChar(uint8_t code, bool isMan, bool xMarking) {
  // The goal bit is read first so that a box can turn '.' into '*' and a blank into '$'. The man
  // test asks only whether c is still blank, so a man on a box cell also draws as '+'.
  char c = HasGoal(code) ? '.' : ' ';
  if (HasBox(code)) c = c == '.' ? '*' : '$';
  if (isMan) return c != ' ' ? '+' : '@';
  if (IsWallLike(code)) return xMarking && code == kCellExtraWall ? 'X' : '#';
  return c;
}

void AppendInvalidSize(std::string& out, int32_t width, int32_t rows) {
  char text[64];
  std::snprintf(text, sizeof text, "invalid level xsz %d, ysz %d", width, rows);
  out += text;
}

void Keep(Analysis& a, LevelDump::Kind kind, const uint8_t* cells, int32_t width, int32_t height,
          int32_t man, DumpMode dump, int32_t boxesToWalls, int32_t extraWalls) {
  a.dumps->emplace_back();
  LevelDump& d = a.dumps->back();
  d.kind = kind;
  d.marked = dump == DumpMode::kMarked;
  d.boxesToWalls = boxesToWalls;
  d.extraWalls = extraWalls;
  d.width = width;
  d.height = height;
  d.man = man;
  // A side of zero or less gives an empty copy, and ManCellOf then returns null for it.
  d.cells.assign(cells, cells + static_cast<size_t>(width > 0 && height > 0 ? width * height : 0));
}

}  // namespace

void AppendCells(std::string& out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                 const uint8_t* manCell) {
  if (rows <= 2) {
    AppendInvalidSize(out, width, rows);
    return;
  }
  for (int32_t r = 0; r < rows - 2; ++r) {
    const uint8_t* row = first + static_cast<int64_t>(r) * width;
    for (int32_t c = 0; c < width - 2; ++c) {
      out += CellChar(row[c], row + c == manCell, xMarking);
    }
    out += '\n';
  }
}

void KeepCleanedDump(Analysis& a, const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                     DumpMode dump, int32_t boxesToWalls, int32_t extraWalls) {
  if (a.dumps == nullptr || man <= 0 || boxesToWalls + extraWalls <= 0 || dump == DumpMode::kOff) {
    return;
  }
  Keep(a, LevelDump::Kind::kCleaned, cells, width, height, man, dump, boxesToWalls, extraWalls);
}

void KeepNormalizedDump(Analysis& a, const uint8_t* cells, int32_t man, DumpMode dump) {
  if (a.dumps == nullptr || man < 0 || dump == DumpMode::kOff) return;
  const Playfield& pf = a.playfield;
  // The height is derived from the cell count: 20 cells at width 5 give 4 rows. A width of 0 gives
  // 0 instead of a division by zero.
  const int32_t height = pf.width > 0 ? pf.cellCount / pf.width : 0;
  Keep(a, LevelDump::Kind::kNormalized, cells, pf.width, height, man, dump, 0, 0);
}

namespace {

const uint8_t* ManCellOf(const LevelDump& d) {
  const int64_t cellCount = static_cast<int64_t>(d.cells.size());
  return d.man >= 0 && d.man < cellCount ? d.cells.data() + d.man : nullptr;
}

}  // namespace

std::vector<std::string> DumpRows(const LevelDump& d) {
  std::vector<std::string> rows;
  if (d.width <= 2 || d.height <= 2) return rows;
  std::string text;
  // Index width + 1 is row 1, column 1: cell 6 in a grid 5 wide.
  AppendCells(text, d.height, d.cells.data() + d.width + 1, d.width, d.marked, ManCellOf(d));
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

std::string DumpText(const LevelDump& d, int32_t number, int32_t firstLine, int32_t lastLine) {
  char heading[160];
  if (d.kind == LevelDump::Kind::kCleaned) {
    std::snprintf(heading, sizeof heading,
                  "Cleaned level %d (%d - %d), number of boxes changed to walls = %d, extra "
                  "walls %d\n",
                  number, firstLine, lastLine, d.boxesToWalls, d.extraWalls);
  } else {
    std::snprintf(heading, sizeof heading, "Normalized level %d (%d - %d)\n", number, firstLine,
                  lastLine);
  }
  std::string text = heading;
  // AppendCells checks only the rows, so a grid too narrow to have an interior is caught here.
  if (d.width <= 2) {
    AppendInvalidSize(text, d.width, d.height);
    return text;
  }
  AppendCells(text, d.height, d.cells.data() + d.width + 1, d.width, d.marked, ManCellOf(d));
  return text;
}
