// The helpers the unit tests from the collection layer up share: the
// temporary folder, levels drawn inline (as cells or through the reader's
// builder), and grids drawn back as rows. Header-only; built only into the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "collection/cells.h"
#include "collection/level.h"
#include "collection/testing/build_level_text.h"
#include "platform/testing/temp_dir.h"

// Orientation t of drawn rows: bit 2 transposes, bit 0 reverses the rows,
// bit 1 the columns.
inline std::vector<std::string> OrientDrawing(const std::vector<std::string>& d, int t) {
  std::vector<std::string> out = d;
  if (t & 4) {
    out.assign(d[0].size(), std::string(d.size(), ' '));
    for (size_t r = 0; r < d.size(); ++r) {
      for (size_t c = 0; c < d[0].size(); ++c) out[c][r] = d[r][c];
    }
  }
  if (t & 1) std::reverse(out.begin(), out.end());
  if (t & 2) {
    for (std::string& row : out) std::reverse(row.begin(), row.end());
  }
  return out;
}

// A level of the given rows framed by a border of 0xFF, with the usual
// characters ('#' wall, '$' box, '.' goal, '*' box on goal, '@' man, '+' man
// on goal, ' ' and '-' floor). Null when the rows differ in width (a missing
// comma joins two rows) or a character is unknown. Last man in reading
// order counts; none gives manPos -1.
inline std::unique_ptr<Level> MakeLevel(const std::vector<std::string>& rows) {
  if (rows.empty()) return nullptr;
  const size_t columns = rows[0].size();
  auto level = std::make_unique<Level>();
  level->width = static_cast<int32_t>(columns) + 2;
  level->height = static_cast<int32_t>(rows.size()) + 2;
  const size_t cellCount = static_cast<size_t>(level->width) * level->height;
  level->cells.reset(new uint8_t[cellCount]);
  std::memset(level->cells.get(), kCellOutside, cellCount);
  level->manPos = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].size() != columns) return nullptr;
    for (size_t c = 0; c < columns; ++c) {
      const int32_t i = static_cast<int32_t>((r + 1) * level->width + c + 1);
      uint8_t code = 0;
      switch (rows[r][c]) {
        case ' ':
        case '-':
          code = kCellFloor;
          break;
        case '#':
          code = kCellWall;
          break;
        case '$':
          code = kCellBox;
          break;
        case '.':
          code = kCellGoal;
          break;
        case '*':
          code = kCellBoxOnGoal;
          break;
        case '@':
          code = kCellFloor;
          level->manPos = i;
          break;
        case '+':
          code = kCellGoal;
          level->manPos = i;
          break;
        default:
          return nullptr;
      }
      level->cells[i] = code;
    }
  }
  return level;
}

// The interior of a grid as rows: walls '#', walls made by the analysis
// 'X', '$' '.' '*' as drawn, the man '@' or '+'. man < 0: none.
inline std::vector<std::string> DrawInterior(const uint8_t* cells, int32_t width, int32_t height,
                                             int32_t man) {
  std::vector<std::string> rows;
  for (int32_t r = 1; r <= height - 2; ++r) {
    std::string row;
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      const uint8_t code = cells[i];
      char ch = HasGoal(code) ? (HasBox(code) ? '*' : '.') : (HasBox(code) ? '$' : ' ');
      if (IsWallLike(code)) ch = code == kCellExtraWall ? 'X' : '#';
      if (i == man) ch = HasGoal(code) ? '+' : '@';
      row += ch;
    }
    rows.push_back(row);
  }
  return rows;
}

// Draws a level from rows of equal width (checked: a missing comma joins
// two rows silently); lines start at firstLine.
inline std::unique_ptr<Level> DrawLevel(std::initializer_list<const char*> rows,
                                        int32_t firstLine = 1) {
  std::vector<CountedString> texts;
  size_t width = std::strlen(*rows.begin());
  for (const char* row : rows) {
    EXPECT_EQ(std::strlen(row), width) << "row \"" << row << "\"";
    texts.emplace_back(row);
  }
  std::unique_ptr<Level> level(BuildLevel(texts, 1));
  if (level) {
    level->firstLine = firstLine;
    level->lastLine = firstLine + static_cast<int32_t>(rows.size()) - 1;
  }
  return level;
}
