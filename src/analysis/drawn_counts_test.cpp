#include "analysis/drawn_counts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/normal_form.h"
#include "analysis/testing/mode_letters.h"
#include "collection/cells.h"
#include "collection/testing/test_support.h"

// Found by argument lookup, so beside LevelCounts.
bool operator==(const LevelCounts& x, const LevelCounts& y) {
  return x.boxes == y.boxes && x.goals == y.goals && x.freeBoxes == y.freeBoxes &&
         x.notClosed == y.notClosed;
}

std::ostream& operator<<(std::ostream& os, const LevelCounts& c) {
  return os << "boxes " << c.boxes << " goals " << c.goals << " free " << c.freeBoxes
            << (c.notClosed ? " not closed" : " closed");
}

namespace {

using Rows = std::vector<std::string>;

std::string Show(const Rows& rows) {
  std::string out;
  for (const std::string& row : rows) out += "|" + row + "|\n";
  return out;
}

// Random drawings of every kind the counts must survive: open sides, boxes in
// corners and frozen groups, dead ends, unreachable boxes and goals, rows
// wider than 64 cells. Half of them get a closed outer wall.
Rows RandomDrawing(std::mt19937& engine) {
  auto below = [&](int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); };
  const int w = 3 + below(below(8) == 0 ? 80 : 14);
  const int h = 3 + below(12);
  const int wallShare = 2 + below(5);  // in 10
  Rows rows(h, std::string(w, ' '));
  for (std::string& row : rows) {
    for (char& c : row) {
      const int roll = below(10);
      c = roll < wallShare ? '#' : " $.*"[below(roll == 9 ? 4 : 6) % 4];
    }
  }
  if (below(2) == 0) {
    for (int x = 0; x < w; ++x) rows[0][x] = rows[h - 1][x] = '#';
    for (int y = 0; y < h; ++y) rows[y][0] = rows[y][w - 1] = '#';
  }
  const int y = below(h), x = below(w);
  rows[y][x] = rows[y][x] == '.' || rows[y][x] == '*' ? '+' : '@';
  return rows;
}

// Levels named in the tests below, and their counts in the default mode.
const Rows kFourOnThree = {"#######", "#@    #", "# $$$ #", "#  $  #", "# ... #", "#######"};
const Rows kOpenSide = {"#####", "#@$.#", "#    ", "#####"};
const Rows kCornerBox = {"######", "#$ @.#", "#  $.#", "######"};

// The strips and modes BuildFormWithDrawnCounts is used in, with dumps
// where they take another path.
struct Case {
  uint8_t strip;
  char checkMode;
  char cleanDump;
  char normDump;
};
const Case kCases[] = {{kCellBox, 0, 0, 0},
                       {kCellBox, 0, 0, 'N'},
                       {kCellBox, 'i', 'd', 'n'},
                       {kCellBox | kCellGoal, 0, 0, 0},
                       {kCellBox, 'i', 0, 0},
                       {kCellBox, 'i', 0, 'n'},
                       {kCellBox, 'E', 0, 0},
                       {kCellBox | kCellGoal, 'T', 0, 0},
                       {0, 'E', 0, 'n'},
                       {0, 'T', 0, 0},
                       {0, 'i', 0, 0},
                       {0, 0, 0, 0}};

class DrawnCountsTest : public testing::Test {
 protected:
  // The counts the default normal form stores for the drawing.
  LevelCounts DefaultCounts(const Rows& rows) {
    auto level = MakeLevel(rows);
    BuildNormalForm(analysis_, AnalysisMode{}, *level);
    return CountsOf(*level);
  }
  Analysis analysis_;
  Analysis other_;  // for the reference runs, so no state is shared
};

TEST_F(DrawnCountsTest, TakenCountsAreThoseOfTheDefaultNormalForm) {
  std::mt19937 engine(20261222);
  int seen[4] = {};  // closed, not closed, boxes = goals, boxes != goals
  for (int n = 0; n < 3000; ++n) {
    const Rows rows = RandomDrawing(engine);
    auto level = MakeLevel(rows);
    ASSERT_TRUE(level) << Show(rows);
    TakeLevelCounts(other_, *level);
    ASSERT_EQ(CountsOf(*level), DefaultCounts(rows)) << Show(rows);
    EXPECT_EQ(level->normCells, nullptr);  // no form built
    ++seen[level->notClosed];
    ++seen[2 + (level->boxes != level->goals)];
  }
  for (const int kind : seen) EXPECT_GT(kind, 100);  // the drawings reach every verdict
}

// The form is the mode's own of the stripped cells; the counts the default
// mode's of the cells as drawn, for the main and the variant turn.
TEST_F(DrawnCountsTest, EveryModeKeepsItsFormAndTakesTheDrawnCounts) {
  std::mt19937 engine(7);
  for (int n = 0; n < 1500; ++n) {
    const Rows rows = n < 3 ? (n == 0   ? kFourOnThree
                               : n == 1 ? kOpenSide
                                        : kCornerBox)
                            : RandomDrawing(engine);
    const LevelCounts drawn = DefaultCounts(rows);
    for (const Case& c : kCases) {
      const AnalysisMode mode = ModeOfLetters(c.checkMode, c.cleanDump, c.normDump);
      auto reference = MakeLevel(rows);
      if (c.strip != 0) ClearCellBits(*reference, c.strip);
      testing::internal::CaptureStdout();
      const bool referenceMoved = BuildNormalForm(other_, mode, *reference);
      const std::string referenceDumps = testing::internal::GetCapturedStdout();
      auto level = MakeLevel(rows);
      for (const bool variant : {false, true}) {
        SCOPED_TRACE(Show(rows) + "strip " + std::to_string(c.strip) + " mode " +
                     std::string(1, c.checkMode ? c.checkMode : '0') + (variant ? " variant" : ""));
        if (variant) level->manPos |= kVariantManBit;
        testing::internal::CaptureStdout();
        const bool moved = BuildFormWithDrawnCounts(analysis_, mode, c.strip, *level);
        const std::string dumps = testing::internal::GetCapturedStdout();
        // A variant turn of a form that takes the counts itself takes them as
        // the normal form does (the man ignored); that is BuildNormalForm's.
        if (variant && c.strip == 0 && FormTakesDrawnCounts(mode)) continue;
        EXPECT_EQ(CountsOf(*level), drawn);
        if (variant) continue;  // its form is the normal form's own concern
        EXPECT_EQ(dumps, referenceDumps);
        EXPECT_EQ(moved, referenceMoved);
        ASSERT_EQ(level->normSize, reference->normSize);
        EXPECT_EQ(0, std::memcmp(level->normCells.get(), reference->normCells.get(),
                                 static_cast<size_t>(level->normSize)));
        EXPECT_EQ(level->normWidth, reference->normWidth);
        EXPECT_EQ(level->normHeight, reference->normHeight);
        EXPECT_EQ(level->normManPos, reference->normManPos);
        EXPECT_EQ(level->normTransform, reference->normTransform);
        EXPECT_EQ(level->normOffsetX, reference->normOffsetX);
        EXPECT_EQ(level->normOffsetY, reference->normOffsetY);
        const size_t cells = static_cast<size_t>(level->width) * level->height;
        EXPECT_EQ(0, std::memcmp(level->cells.get(), reference->cells.get(), cells));
      }
    }
  }
}

TEST_F(DrawnCountsTest, CountsOfTheNamedLevels) {
  const struct {
    const Rows& rows;
    LevelCounts counts;
  } kLevels[] = {
      {kFourOnThree, {4, 3, 4, false}},
      {kOpenSide, {1, 1, 1, true}},
      {kCornerBox, {1, 2, 2, false}},  // the corner box is a wall; free boxes as drawn
  };
  for (const auto& l : kLevels) {
    for (const Case& c : kCases) {
      auto level = MakeLevel(l.rows);
      testing::internal::CaptureStdout();
      BuildFormWithDrawnCounts(analysis_, ModeOfLetters(c.checkMode, c.cleanDump, c.normDump),
                               c.strip, *level);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(CountsOf(*level), l.counts) << Show(l.rows) << int(c.strip) << c.checkMode;
    }
  }
}

}  // namespace
