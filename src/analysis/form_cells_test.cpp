#include "analysis/form_cells.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/encoding.h"
#include "analysis/testing/reference_encoding.h"
#include "collection/cells.h"

namespace {

std::vector<uint8_t> Encode(const std::vector<uint8_t>& classes) {
  static const uint8_t kCodes[5] = {kCellFloor, kCellBox, kCellGoal, kCellBoxOnGoal, kCellWall};
  std::vector<uint8_t> codes;
  for (const uint8_t c : classes) codes.push_back(kCodes[c]);
  const int32_t n = static_cast<int32_t>(codes.size());
  std::vector<uint8_t> out(static_cast<size_t>(EncodedCapacity(n)));
  out.resize(static_cast<size_t>(EncodeCellsInto(n, codes.data(), out.data())));
  return out;
}

}  // namespace

// Grids of every run length the encoding treats apart (1 to 30 cells of
// floor or wall, single boxes and goals) come back from their encoding.
TEST(DecodeNormalForm, ReadsBackEveryEncodedGrid) {
  std::mt19937 random(14);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t width = 1 + static_cast<int32_t>(random() % 40);
    const int32_t height = 1 + static_cast<int32_t>(random() % 12);
    std::vector<uint8_t> classes;
    while (classes.size() < static_cast<size_t>(width * height)) {
      const uint8_t c = static_cast<uint8_t>(random() % 5);
      // Neighbouring runs may draw the same class and merge, so runs longer than 30 cells occur
      // too.
      const size_t run = c == kFormFloor || c == kFormWall ? 1 + random() % 30 : 1;
      classes.insert(classes.end(), run, c);
    }
    // The last run may overshoot the grid, so the excess is cut off.
    classes.resize(static_cast<size_t>(width * height));
    const std::vector<uint8_t> bytes = Encode(classes);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(
        DecodeNormalForm(bytes.data(), static_cast<int32_t>(bytes.size()), width, height, decoded));
    ASSERT_EQ(decoded, classes) << width << " x " << height;
    // Other sizes: refused, or read as a grid these very bytes encode.
    for (const int32_t rows : {height - 1, height + 1, height + 3}) {
      for (const int32_t size :
           {static_cast<int32_t>(bytes.size()) - 1, static_cast<int32_t>(bytes.size())}) {
        // A height of 1 also tries zero rows, which are accepted only with zero bytes.
        if (DecodeNormalForm(bytes.data(), size, width, rows, decoded)) {
          EXPECT_EQ(Encode(decoded), std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
        }
      }
    }
  }
  std::vector<uint8_t> decoded;
  EXPECT_TRUE(DecodeNormalForm(nullptr, 0, 0, 0, decoded));
  EXPECT_TRUE(decoded.empty());
  const uint8_t extra[] = {0x92, 0x49, 0x24, 0x92};  // box symbols past the cells
  // Two symbols already fill the 2 x 1 grid, so plain decoding succeeds; the refusal comes from
  // encoding the result again, which gives fewer than 4 bytes.
  EXPECT_FALSE(DecodeNormalForm(extra, 4, 2, 1, decoded));
}

// The last symbols of an encoding: a run that needs a second symbol past the
// last whole one is cut (refused); one that may take one reads alone there.
// Two bytes hold five symbols (the last bit is padding).
TEST(DecodeBuiltForm, RunsAtTheEndOfTheSymbols) {
  struct Case {
    uint8_t bytes[2];
    int32_t width;
    bool decodes;
    std::vector<uint8_t> classes;
  } cases[] = {
      // 0 0 0 0 4: four floors, then a single wall.
      {{0x00, 0x08}, 5, true, {0, 0, 0, 0, kFormWall}},
      // 0 0 0 0 5: two walls.
      {{0x00, 0x0A}, 6, true, {0, 0, 0, 0, kFormWall, kFormWall}},
      // 0 0 0 0 7: a floor run without its length.
      {{0x00, 0x0E}, 7, false, {}},
      // 0 0 0 4 5: three walls from the last two symbols.
      {{0x00, 0x4A}, 6, true, {0, 0, 0, kFormWall, kFormWall, kFormWall}},
      // 0 0 0 0 1: five cells, so a sixth is missing.
      {{0x00, 0x02}, 6, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> decoded;
    const bool decodes = DecodeBuiltForm(c.bytes, 2, c.width, 1, decoded);
    EXPECT_EQ(decodes, c.decodes) << c.width;
    if (decodes && c.decodes) {
      EXPECT_EQ(decoded, c.classes) << c.width;
    }
  }
}
