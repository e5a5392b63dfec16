#include "analysis/scse_ids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/transform_names.h"
#include "collection/testing/build_level_text.h"
#include "foundation/digest.h"

namespace {

using Drawing = std::vector<std::string>;

// The published example of the level-identity service.
const Drawing kExample = {
    "###########",  //
    "##### *. ##",  //
    "####  @# ##",  //
    "#  $.$#####",  //
    "#   #  $ .#",  //
    "##### $  .#",  //
    "###########",  //
};

ScseIds Ids(const Drawing& d) {
  auto level = BuildRows(d);
  ScseIds ids;
  EXPECT_TRUE(level && ComputeScseIds(*level, ids));
  return ids;
}

}  // namespace

// The published example, and the example of doc/identities.md.
TEST(ScseIds, PublishedExample) {
  const ScseIds ids = Ids(kExample);
  EXPECT_EQ(ids.exactId, "4C58C6973860C790");
  EXPECT_EQ(ids.uniqueId, "1674E2D1AC70B61C");
  const ScseIds doc = Ids({
      "  #######",  //
      "  #  #  #",  //
      "  # $.$ #",  //
      "###  #@ #",  //
      "#       #",  //
      "#########",  //
  });
  EXPECT_EQ(doc.exactId, "C0914D60EA34128D");
  EXPECT_EQ(doc.uniqueId, "0843292FD0671CD1");
}

// Every orientation, a shifted copy with thicker walls and space around it,
// and the man elsewhere in his region keep the Unique-Id; the Exact-Id
// follows the drawing.
TEST(ScseIds, UniqueIdIgnoresOrientationPositionWallsAndManSquare) {
  const Drawing thick = {
      "",                    //
      "   ###############",  //
      "   ###############",  //
      "   ###### *. #####",  //
      "   #####  @# #####",  //
      "   ##  $.$########",  //
      "   ##   #  $ .####",  //
      "   ###### $  .####",  //
      "   ###############",  //
  };
  Drawing moved = kExample;
  moved[2][6] = ' ';
  moved[2][5] = '@';
  for (const Drawing& d : {thick, moved}) {
    auto level = BuildRows(d);
    ASSERT_TRUE(level);
    EXPECT_EQ(ScsePlayableRows(*level, true), ScsePlayableRows(*BuildRows(kExample), true));
    EXPECT_EQ(Ids(d).uniqueId, "1674E2D1AC70B61C");
  }
  EXPECT_EQ(Ids(thick).exactId, "4C58C6973860C790");
  EXPECT_NE(Ids(moved).exactId, "4C58C6973860C790");
  for (int32_t t = kRot90; t <= kFlipRot270; ++t) {
    const ScseIds ids = Ids(ApplyTransform(static_cast<NamedTransform>(t), kExample));
    EXPECT_EQ(ids.uniqueId, "1674E2D1AC70B61C") << TransformName(static_cast<NamedTransform>(t));
    EXPECT_NE(ids.exactId, "4C58C6973860C790") << TransformName(static_cast<NamedTransform>(t));
  }
}

// What the man cannot reach becomes wall and is cut away; his region (no
// pushes) is drawn as men, '+' on goals.
TEST(ScseIds, PlayablePartAndManRegion) {
  const Drawing level = {
      "#########",  //
      "#.@ $ ###",  //
      "#########",  //
      "#  #   ##",  //
      "#########",  //
  };
  auto l = BuildRows(level);
  ASSERT_TRUE(l);
  EXPECT_EQ(ScsePlayableRows(*l, false), (Drawing{"#######", "#.@ $ #", "#######"}));
  EXPECT_EQ(ScsePlayableRows(*l, true), (Drawing{"#######", "#+@@$ #", "#######"}));
  l->manPos = -1;
  ScseIds ids;
  EXPECT_FALSE(ComputeScseIds(*l, ids));
  EXPECT_TRUE(ScsePlayableRows(*l, false).empty());
}

namespace {

// rows in orientation code (bit 2 transposes, then bit 0 reverses the rows,
// bit 1 every row), each row ended by a line feed.
std::string TurnedText(const Drawing& rows, uint32_t code) {
  const size_t height = rows.size(), width = rows[0].size();
  const bool transposed = code & 4;
  const size_t outRows = transposed ? width : height, outColumns = transposed ? height : width;
  std::string text;
  for (size_t r = 0; r < outRows; ++r) {
    for (size_t c = 0; c < outColumns; ++c) {
      const size_t along = code & 1 ? outRows - 1 - r : r;
      const size_t across = code & 2 ? outColumns - 1 - c : c;
      text += transposed ? rows[across][along] : rows[along][across];
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// Levels whose turned drawings are megabytes long (digested in pieces): in
// each of the eight orientations the code is that of the eight drawings
// digested whole.
TEST(ScseIds, HugeDrawingGetsTheCodeOfItsWholeTurns) {
  const size_t width = (size_t{3} << 19) + 1;  // turned copies of 6 MiB, a piece more
  const Drawing rows = {std::string(width, '#'), "#@$." + std::string(width - 5, ' ') + "#",
                        std::string(width, '#')};
  std::vector<Drawing> turns;
  uint64_t smallest = UINT64_MAX;
  for (uint32_t code = 0; code < 8; ++code) {
    const std::string text = TurnedText(rows, code);
    uint8_t digest[kMd5Bytes];
    ASSERT_TRUE(Md5(text.data(), text.size(), digest));
    uint64_t leading = 0;
    for (int i = 0; i < 8; ++i) leading = leading << 8 | digest[i];
    smallest = leading < smallest ? leading : smallest;
    turns.emplace_back();
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
      turns.back().push_back(text.substr(at, text.find('\n', at) - at));
    }
  }
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(smallest >> (56 - 8 * i));
  const std::string expected = HexDigits(bytes, 8, true);
  for (uint32_t code = 0; code < 8; ++code) EXPECT_EQ(Ids(turns[code]).uniqueId, expected) << code;
  // The digests on threads of their own: the Exact-Id beside the turns,
  // then the turns split over several threads too.
  auto level = BuildRows(rows);
  ASSERT_TRUE(level);
  uint8_t exact[kMd5Bytes];
  const std::string text = TurnedText(rows, 0);
  ASSERT_TRUE(Md5(text.data(), text.size(), exact));
  IdBuffers buffers;
  for (int threads : {0, 1, 3, 4, 5, 8}) {
    ScseCodes codes;
    ASSERT_TRUE(ComputeScseCodes(buffers, GridOfLevel(*level), codes, threads)) << threads;
    EXPECT_EQ(HexDigits(codes.exactId, 8, true), HexDigits(exact, 8, true)) << threads;
    EXPECT_EQ(HexDigits(codes.uniqueId, 8, true), expected) << threads;
  }
  // Stopped by another thread: no codes.
  const std::atomic<bool> stop{true};
  ScseCodes stopped;
  EXPECT_FALSE(ComputeScseCodes(buffers, GridOfLevel(*level), stopped, 8, &stop));
}

// Narrow levels are filled a row at a time: random levels give the codes
// and drawings they give widened past that with walls (filled cell by cell),
// short ones and ones of about 64 rows.
TEST(ScseIds, NarrowLevelsAsWideOnes) {
  std::mt19937 random(7);
  int compared = 0;
  for (int32_t width : {3, 8, 17, 40, 61, 62}) {
    for (uint32_t density = 1; density <= 4; ++density) {
      for (int round = 0; round < 25; ++round) {
        // Some taller than 64 rows, whose rows to fill again are kept apart.
        const int32_t height = round % 5 == 0 ? 60 + static_cast<int32_t>(random() % 12)
                                              : 3 + static_cast<int32_t>(random() % 12);
        Drawing narrow(height, std::string(width, '#'));
        for (int32_t r = 1; r + 1 < height; ++r) {
          for (int32_t c = 1; c + 1 < width; ++c) {
            const uint32_t pick = random() % 16;
            narrow[r][c] = pick < 2u * density ? '#' : " $.* $. "[pick % 8];
          }
        }
        if (width > 2) narrow[1 + random() % (height - 2)][1 + random() % (width - 2)] = '@';
        Drawing wide = narrow;
        for (std::string& row : wide) row += std::string(70, '#');
        auto n = BuildRows(narrow);
        auto w = BuildRows(wide);
        ASSERT_TRUE(n && w);
        ASSERT_LE(n->width, 64);
        ASSERT_GT(w->width, 64);
        ScseIds narrowIds, wideIds;
        const bool made = ComputeScseIds(*n, narrowIds);
        ASSERT_EQ(made, ComputeScseIds(*w, wideIds));
        if (!made) continue;
        ++compared;
        EXPECT_EQ(narrowIds.exactId, wideIds.exactId);
        EXPECT_EQ(narrowIds.uniqueId, wideIds.uniqueId);
        EXPECT_EQ(ScsePlayableRows(*n, true), ScsePlayableRows(*w, true));
        EXPECT_EQ(ScsePlayableRows(*n, false), ScsePlayableRows(*w, false));
      }
    }
  }
  EXPECT_GT(compared, 400);
}

namespace {

// The codes from the drawings alone, by the library's MD5 of each text.
ScseIds CodesOfDrawings(const Drawing& exact, const Drawing& region) {
  auto leading = [](const std::string& text) {
    uint8_t digest[kMd5Bytes];
    EXPECT_TRUE(Md5(text.data(), text.size(), digest));
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | digest[i];
    return value;
  };
  auto hex = [](uint64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
    return HexDigits(bytes, 8, true);
  };
  uint64_t smallest = UINT64_MAX;
  for (uint32_t code = 0; code < 8; ++code) {
    const uint64_t value = leading(TurnedText(region, code));
    smallest = value < smallest ? value : smallest;
  }
  ScseIds ids;
  ids.exactId = hex(leading(TurnedText(exact, 0)));
  ids.uniqueId = hex(smallest);
  return ids;
}

}  // namespace

// Random levels of every shape, their drawings from a few bytes to past
// the size whose turns are written out whole: both codes are those of the
// playable drawings hashed one by one.
TEST(ScseIds, CodesAreTheDigestsOfTheDrawings) {
  std::mt19937 random(11);
  int compared = 0;
  const std::pair<int32_t, int32_t> kShapes[] = {{3, 3},     {3, 40},    {40, 3},    {5, 11},
                                                 {12, 9},    {20, 64},   {64, 20},   {100, 160},
                                                 {128, 127}, {129, 126}, {130, 130}, {3, 6000}};
  for (const auto& [height, width] : kShapes) {
    for (int round = 0; round < 12; ++round) {
      Drawing rows(height, std::string(width, '#'));
      for (int32_t r = 1; r + 1 < height; ++r) {
        for (int32_t c = 1; c + 1 < width; ++c) rows[r][c] = " $.* $.   #"[random() % 11];
      }
      rows[1 + random() % (height - 2)][1 + random() % (width - 2)] = round % 2 ? '@' : '+';
      auto level = BuildRows(rows);
      ASSERT_TRUE(level);
      ScseIds ids;
      if (!ComputeScseIds(*level, ids)) continue;
      ++compared;
      const ScseIds expected =
          CodesOfDrawings(ScsePlayableRows(*level, false), ScsePlayableRows(*level, true));
      EXPECT_EQ(ids.exactId, expected.exactId) << height << " x " << width << ", " << round;
      EXPECT_EQ(ids.uniqueId, expected.uniqueId) << height << " x " << width << ", " << round;
    }
  }
  EXPECT_GT(compared, 100);
}
