/*
 * Runs WalkDistance and FillOutside on small drawn levels and compares step counts, ring results
 * and redrawn grids with the expected ones. The drawings carry no border ring, so positions in
 * them are shifted by one row and one column to get grid indexes. The fill tests share one
 * analysis state: each case sets its sizes and grid, lets FillOutside wall a copy of the cells in
 * place, and compares that copy with the drawing expected. The grid is released at the end of each
 * fill test.
 */
#include "analysis/playfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/outside_fill.h"
#include "analysis/walk_distance.h"
#include "collection/cells.h"
#include "collection/testing/test_support.h"

namespace {

// The analysis state the tests here work in.
Analysis testAnalysis;
// Refers into testAnalysis, so the sizes set through it are the ones FillOutside reads.
Playfield& playfield = testAnalysis.playfield;

using Rows = std::vector<std::string>;

// Grid index of drawing row r, column c.
int32_t At(const Level& level, int32_t r, int32_t c) {
  // The added ones skip the border ring: with a grid width of 9, row 1, column 2 gives 2 * 9 + 3 =
  // 21.
  return (r + 1) * level.width + c + 1;
}

struct WalkCase {
  const char* name;
  Rows rows;
  int32_t startRow, startColumn, targetRow, targetColumn;
  int32_t expected;
};

TEST(WalkDistance, CountsStepsOfTheShortestWalkWithBoxesBlocking) {
  const Rows open = {
      "#######", "#  #  #", "#  #  #", "#     #", "#######",
  };
  // The box stands in the only gap below the wall of column 3, so the two halves are cut off from
  // each other.
  const Rows boxed = {
      "#######", "#  #  #", "#  #  #", "#  $  #", "#######",
  };
  const Rows onBox = {
      "####",
      "#$ #",
      "####",
  };
  // The last number is the steps expected, -1 for no walk. The detour from column 2 to column 4
  // takes two steps down, two right and two up, which makes 6.
  const std::vector<WalkCase> cases = {
      {"start is target", open, 1, 1, 1, 1, 0},
      {"beside", open, 1, 1, 1, 2, 1},
      {"below", open, 1, 1, 2, 1, 1},
      {"detour round the wall", open, 1, 2, 1, 4, 6},
      {"far corner", open, 1, 1, 1, 5, 8},
      {"box on the only way", boxed, 1, 2, 1, 4, -1},
      {"beside the box", boxed, 1, 2, 3, 2, 2},
      {"target is a box", boxed, 1, 2, 3, 3, -1},
      {"target is a wall", open, 1, 1, 0, 0, -1},
      {"start is a wall", open, 0, 1, 1, 1, -1},
      {"start on a box equals target", onBox, 0, 0, 0, 0, -1},
      {"start on a box", onBox, 0, 0, 0, 1, -1},
  };
  for (const WalkCase& c : cases) {
    auto level = MakeLevel(c.rows);
    ASSERT_TRUE(level) << c.name;
    const int32_t start = At(*level, c.startRow, c.startColumn);
    const int32_t target = At(*level, c.targetRow, c.targetColumn);
    EXPECT_EQ(WalkDistance(*level, start, target), c.expected) << c.name;
    EXPECT_EQ(playfield.grid, nullptr) << c.name;
  }
}

TEST(WalkDistance, WalksThroughClearedBoxes) {
  auto level = MakeLevel({
      "#######",
      "#  #  #",
      "#  $  #",
      "#  $  #",
      "#######",
  });
  ASSERT_TRUE(level);
  for (int32_t i = 0; i < level->width * level->height; ++i) {
    // Clears the box bit only, so a goal under a box would stay; border cells are skipped to keep
    // their code whole.
    if (level->cells[i] != kCellOutside) level->cells[i] &= static_cast<uint8_t>(~kCellBox);
  }
  // Down, right, right and up through the upper cleared square; with the boxes in place both ways
  // round the wall would be shut.
  EXPECT_EQ(WalkDistance(*level, At(*level, 1, 2), At(*level, 1, 4)), 4);
}

TEST(WalkDistance, BadArgumentsGiveMinusOne) {
  Level empty;
  EXPECT_EQ(WalkDistance(empty, 0, 0), -1);
  auto level = MakeLevel({"@ "});
  ASSERT_TRUE(level);
  const int32_t cellCount = level->width * level->height;
  // cellCount is the first index past the grid, so this checks the upper bound exactly.
  EXPECT_EQ(WalkDistance(*level, level->manPos, cellCount), -1);
  EXPECT_EQ(WalkDistance(*level, cellCount + 5, level->manPos), -1);
  EXPECT_EQ(WalkDistance(*level, -1, level->manPos), -1);
  // A valid pair on the same level shows that the -1 results come from the arguments and not from
  // the level.
  EXPECT_EQ(WalkDistance(*level, level->manPos, level->manPos + 1), 1);
}

// Sets up the playfield for a fill over the level, as the normal form does.
std::vector<uint8_t> PrepareFill(const Level& level) {
  // FillOutside derives the height as cellCount / width, so both must come from the same level.
  playfield.width = level.width;
  playfield.cellCount = level.width * level.height;
  playfield.grid.reset(new uint8_t[playfield.cellCount]);
  // The fill writes into this copy, which leaves the level's own cells as the reference to compare
  // with.
  return std::vector<uint8_t>(level.cells.get(), level.cells.get() + playfield.cellCount);
}

// In `after`, X marks a cell the fill turned into a wall; boxes and goals the man can reach stay
// as drawn.
struct FillCase {
  const char* name;
  Rows rows;
  bool notClosed;
  Rows after;
};

// In the edge case the man gets through the gap in the top row onto the interior ring and no
// further: the result is not closed, yet the squares left of the room are still walled.
TEST(FillOutside, WallsInWhatTheManCannotReachAndTestsTheRing) {
  const std::vector<FillCase> cases = {
      {"closed",
       {
           "$ ######## ",
           "  #@ $#. # ",
           "  #  .#$ # ",
           "  ######## ",
           "    .      ",
       },
       false,
       {
           "XX########X",
           "XX#@ $#XX#X",
           "XX#  .#XX#X",
           "XX########X",
           "XXXXXXXXXXX",
       }},
      {"gap in the outer wall",
       {
           "$ ######## ",
           "   @ $#. # ",
           "  #  .#$ # ",
           "  ######## ",
           "    .      ",
       },
       true,
       {
           "$ ######## ",
           "   @ $#XX# ",
           "  #  .#XX# ",
           "  ######## ",
           "    .      ",
       }},
      {"box in the gap",
       {
           "$ ######## ",
           "  $@ $#. # ",
           "  #  .#$ # ",
           "  ######## ",
           "    .      ",
       },
       true,
       {
           "$ ######## ",
           "  $@ $#XX# ",
           "  #  .#XX# ",
           "  ######## ",
           "    .      ",
       }},
      {"gap at the edge of the drawing",
       {
           "$ ## ##### ",
           "  #@ $#. # ",
           "  #  .#$ # ",
           "  ######## ",
       },
       true,
       {
           "XX## #####X",
           "XX#@ $#XX#X",
           "XX#  .#XX#X",
           "XX########X",
       }},
      {"man on the interior ring", {"@ ", " #"}, true, {"@ ", " #"}},
  };
  for (const FillCase& c : cases) {
    auto level = MakeLevel(c.rows);
    ASSERT_TRUE(level) << c.name;
    std::vector<uint8_t> cells = PrepareFill(*level);
    EXPECT_EQ(FillOutside(testAnalysis, level->manPos, cells.data(), true).notClosed, c.notClosed)
        << c.name;
    EXPECT_EQ(DrawInterior(cells.data(), level->width, level->height, level->manPos), c.after)
        << c.name;
    // The border is never written.
    for (int32_t i = 0; i < playfield.cellCount; ++i) {
      if (level->cells[i] == kCellOutside) {
        EXPECT_EQ(cells[i], kCellOutside) << c.name << " " << i;
      }
    }
    // Without the closed test the result is always false; the fill is the same.
    std::vector<uint8_t> again(level->cells.get(), level->cells.get() + playfield.cellCount);
    // Works on a fresh copy, because the first call has already walled the unreached squares of
    // `cells`.
    EXPECT_FALSE(FillOutside(testAnalysis, level->manPos, again.data(), false).notClosed) << c.name;
    EXPECT_EQ(again, cells) << c.name;
  }
  // Back to null, the state the grid has between operations; ScratchGrid lends it out for as long
  // as it is set.
  playfield.grid.reset();
}

TEST(FillOutside, StartOffTheInteriorReachesNothing) {
  auto level = MakeLevel({"@ .", "$# "});
  ASSERT_TRUE(level);
  // Two negative indexes, the top left corner, and column 0 of row 1, which is inside the grid but
  // on the border.
  for (const int32_t man : {INT32_MIN, -1, 0, level->width + 0}) {
    std::vector<uint8_t> cells = PrepareFill(*level);
    // With nothing reached, even the square the man was drawn on becomes a wall, and the ring
    // counts as closed.
    EXPECT_FALSE(FillOutside(testAnalysis, man, cells.data(), true).notClosed) << man;
    EXPECT_EQ(DrawInterior(cells.data(), level->width, level->height, -1), (Rows{"XXX", "X#X"}))
        << man;
  }
  playfield.grid.reset();
}

}  // namespace
