#include "collection/level_drawing.h"

#include <string>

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
  const int32_t inner = level.width - 2;
  std::string text(static_cast<size_t>(inner + 1) * (level.height - 2), '\0');
  char* out = &text[0];
  for (int32_t r = 1; r + 1 < level.height; ++r) {
    const uint8_t* row = level.cells.get() + static_cast<size_t>(r) * level.width + 1;
    char* start = out;
    for (int32_t c = 0; c < inner; ++c) *out++ = kDraw.of[row[c]];
    if (level.manPos >= 0 && level.manPos / level.width == r) {
      char& man = start[level.manPos % level.width - 1];
      man = man == '.' ? '+' : '@';
    }
    while (out > start && out[-1] == ' ') --out;
    *out++ = '\n';
  }
  level.drawing.AssignBytes(static_cast<int32_t>(out - text.data()), text.data());
}
