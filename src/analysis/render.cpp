/*
 * Draws grids as level text. PrintNormalized writes a heading and works out the row count and the
 * first interior cell, then PrintCells walks the interior and asks CellChar for each character.
 * Sizes without an interior print a size message instead.
 */
#include "analysis/render.h"

#include <cstdio>

#include "collection/cells.h"

namespace {

// Level character of one cell; the man's cell is never drawn as a wall.
char CellChar(uint8_t code, bool isMan, bool xMarking) {
  char c = HasGoal(code) ? '.' : ' ';
  if (HasBox(code)) c = c == '.' ? '*' : '$';
  // Tested before the wall so that the man always shows; + stands for a box under him as well as a
  // goal.
  if (isMan) return c != ' ' ? '+' : '@';
  if (IsWallLike(code)) return xMarking && code == CellExtraWall ? 'X' : '#';
  return c;
}

}  // namespace

void PrintInvalidSize(FILE* out, int32_t width, int32_t rows) {
  std::fprintf(out, "invalid level xsz %d, ysz %d", width, rows);
}

void PrintCells(FILE* out, int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                const uint8_t* manCell) {
  if (rows <= 2) {
    PrintInvalidSize(out, width, rows);
    return;
  }
  for (int32_t r = 0; r < rows - 2; ++r) {
    // Widened to 64 bits so that the product cannot overflow int32_t.
    const uint8_t* row = first + static_cast<int64_t>(r) * width;
    for (int32_t c = 0; c < width - 2; ++c) {
      std::fputc(CellChar(row[c], row + c == manCell, xMarking), out);
    }
    std::fputc('\n', out);
  }
}

void PrintNormalized(const Playfield& pf, const uint8_t* cells, int32_t man, char dump) {
  // A man index with bit 31 set is negative, so variant turns print nothing either.
  if (man < 0 || dump == 0) return;
  const c_SokobanLevel* level = pf.currentLevel;
  std::fprintf(pf.dumpOut, "Normalized level %d (%d - %d)\n", level ? level->number : 0,
               level ? level->firstLine : 0, level ? level->lastLine : 0);
  const int32_t width = pf.width;
  const int32_t rows = width > 0 ? pf.cellCount / width : 0;
  if (width <= 2) {
    PrintInvalidSize(pf.dumpOut, width, rows);
    return;
  }
  // An index past the grid draws no man.
  const uint8_t* manCell = man < pf.cellCount ? cells + man : nullptr;
  PrintCells(pf.dumpOut, rows, cells + width + 1, width, dump == 'N', manCell);
}
