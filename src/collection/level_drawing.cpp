#include "collection/level_drawing.h"

#include <string>

#include "analysis/cells.h"

namespace {

char CharOf(uint8_t code, bool man) {
  switch (code) {
    case CellWall:
      return '#';
    case CellBox:
      return '$';
    case CellGoal:
      return man ? '+' : '.';
    case CellBoxOnGoal:
      return '*';
    default:
      return man ? '@' : ' ';
  }
}

}  // namespace

void KeepDrawing(c_SokobanLevel& level) {
  std::string text;
  for (int32_t r = 1; r + 1 < level.height; ++r) {
    size_t start = text.size();
    for (int32_t c = 1; c + 1 < level.width; ++c) {
      int32_t i = r * level.width + c;
      text += CharOf(level.cells[i], i == level.manPos);
    }
    size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos || end < start ? start : end + 1);
    text += '\n';
  }
  level.drawing.AssignBytes(static_cast<int32_t>(text.size()), text.data());
}
