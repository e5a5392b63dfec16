#include "analysis/render.h"

#include <string>

#include "collection/cells.h"

namespace {

// Level character of one cell; the man's cell is never drawn as a wall.
char CellChar(uint8_t code, bool isMan, bool xMarking) {
  char c = HasGoal(code) ? '.' : ' ';
  if (HasBox(code)) c = c == '.' ? '*' : '$';
  if (isMan) return c != ' ' ? '+' : '@';
  if (IsWallLike(code)) return xMarking && code == kCellExtraWall ? 'X' : '#';
  return c;
}

}  // namespace

void PrintInvalidSize(ReportOut& out, int32_t width, int32_t rows) {
  out.Print("invalid level xsz %d, ysz %d", width, rows);
}

void PrintCells(ReportOut& out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                const uint8_t* manCell) {
  if (rows <= 2) {
    PrintInvalidSize(out, width, rows);
    return;
  }
  std::string line;
  for (int32_t r = 0; r < rows - 2; ++r) {
    const uint8_t* row = first + static_cast<int64_t>(r) * width;
    line.clear();
    for (int32_t c = 0; c < width - 2; ++c) {
      line += CellChar(row[c], row + c == manCell, xMarking);
    }
    line += '\n';
    out.Write(line.c_str());
  }
}

void PrintNormalized(ReportOut& out, const Playfield& pf, const uint8_t* cells, int32_t man,
                     DumpMode dump) {
  if (man < 0 || dump == DumpMode::kOff) return;
  const Level* level = pf.currentLevel;
  out.Print("Normalized level %d (%d - %d)\n", level ? level->number : 0,
            level ? level->firstLine : 0, level ? level->lastLine : 0);
  const int32_t width = pf.width;
  const int32_t rows = width > 0 ? pf.cellCount / width : 0;
  if (width <= 2) {
    PrintInvalidSize(out, width, rows);
    return;
  }
  const uint8_t* manCell = man < pf.cellCount ? cells + man : nullptr;
  PrintCells(out, rows, cells + width + 1, width, dump == DumpMode::kMarked, manCell);
}
