/*
 * Runs the cleaning and the dead-end fill on small drawn levels and compares the cells drawn back,
 * the counts, the man and the dump text with what is expected. The cleaning tables go through one
 * helper, which copies the level's cells, so one level can be cleaned several times from the same
 * start. The fill is tested directly, first on drawn corridors and then on random grids against a
 * second implementation that works by repeated passes. All tests share one Analysis object, so
 * whatever a test hangs on it must be taken off again.
 */
#include "analysis/decorations.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/dead_ends.h"
#include "analysis/outside_fill.h"
#include "analysis/playfield.h"
#include "analysis/render.h"
#include "analysis/testing/dead_ends_reference.h"
#include "analysis/testing/mode_letters.h"
#include "analysis/walk_distance.h"
#include "collection/testing/test_support.h"

namespace {

// The analysis state the tests here work in.
Analysis testAnalysis;
Playfield& playfield = testAnalysis.playfield;

using Rows = std::vector<std::string>;

// One drawing of the result serves every dump mode: the cells drawn back and the marked dump must
// show it as it stands, and the plain dump shows each X as an ordinary wall. When both counts are
// 0 the cleaning must print nothing.
struct CleanCase {
  const char* name;
  Rows before;
  Rows after;  // X: wall made by the cleaning
  // Counts only boxes walled by the box scan, and the call must return true just when it is above
  // 0. A box swallowed by the dead-end fill belongs to extraWalls.
  int32_t boxesToWalls;
  int32_t extraWalls;
};

// Expected -d / -D output of a cleaning call that changed something.
std::string CleanedDump(const CleanCase& c, bool xMarking) {
  // The 7, 10 and 20 here must stay equal to the level number and line range that Clean stores in
  // the level.
  std::string out = "Cleaned level 7 (10 - 20), number of boxes changed to walls = " +
                    std::to_string(c.boxesToWalls) + ", extra walls " +
                    std::to_string(c.extraWalls) + "\n";
  // The row is taken by value because the replacement below must not touch the case, which is used
  // again for the other modes.
  for (std::string row : c.after) {
    if (!xMarking) {
      for (char& ch : row) ch = ch == 'X' ? '#' : ch;
    }
    out += row + "\n";
  }
  return out;
}

// Runs one CleanDecorations call on a copy of the level's cells.
struct Cleaned {
  // The value CleanDecorations returned. It stays false when cells were filled but the box scan
  // walled no box.
  bool converted = false;
  Rows rows;
  int32_t man = 0;
  std::string out;
};

// Cleans a copy of the level's cells with the given man and gathers everything the call leaves
// behind: its return value, the man, the redrawn rows and the dumps as text. The level's own cells
// stay as they were, but its number and line range are overwritten.
Cleaned Clean(Level& level, char dump, int32_t man) {
  level.number = 7;
  level.firstLine = 10;
  level.lastLine = 20;
  std::vector<uint8_t> cells(level.cells.get(), level.cells.get() + level.width * level.height);
  Cleaned result;
  result.man = man;
  std::vector<LevelDump> dumps;
  // The analysis holds a bare pointer to this local vector while the call runs. It has to be
  // cleared before the function returns, or later tests sharing the analysis would write through a
  // dangling pointer.
  testAnalysis.dumps = &dumps;
  result.converted = CleanDecorations(testAnalysis, cells.data(), level.width, level.height,
                                      result.man, DumpModeOfLetter(dump));
  testAnalysis.dumps = nullptr;
  for (const LevelDump& d : dumps) {
    // The dumps are collected as records and turned into text only here, which is why the level's
    // number and lines are passed again.
    result.out += DumpText(d, level.number, level.firstLine, level.lastLine);
  }
  // The X marks come from the cell codes and not from the dump mode, so even a run with dumps off
  // draws them.
  result.rows = DrawInterior(cells.data(), level.width, level.height, result.man);
  return result;
}

// In the second case the corner box becomes a wall, which gives the cell below it a third wall, so
// the next fill takes that cell too: 1 box and 1 extra wall. In the dropped-candidates case the
// right box can move up or down, which frees the box to its left, which in turn frees the one
// below, so nothing is walled. In the row under the wall only the fourth box has floor above and
// below it, so the other three are walled. In the last case the fill runs before the box scan and
// takes the box first, hence 0 and 1.
TEST(CleanDecorations, DeadBoxesBecomeWallsLiveOnesStay) {
  const std::vector<CleanCase> cases = {
      {"corner box on a goal",
       {
           "######",
           "#*   #",
           "#    #",
           "#  @ #",
           "######",
       },
       {
           "######",
           "#X   #",
           "#    #",
           "#  @ #",
           "######",
       },
       1,
       0},
      {"corner box, and the dead end it makes",
       {
           "#####",
           "#$ @#",
           "#   #",
           "#####",
       },
       {
           "#####",
           "#X @#",
           "#X  #",
           "#####",
       },
       1,
       1},
      {"two boxes side by side under a wall",
       {
           "########",
           "#@     #",
           "#  ##  #",
           "#  $*  #",
           "#      #",
           "########",
       },
       {
           "########",
           "#@     #",
           "#  ##  #",
           "#  XX  #",
           "#      #",
           "########",
       },
       2,
       0},
      {"two boxes side by side in open floor",
       {
           "########",
           "#@     #",
           "#      #",
           "#  $$  #",
           "#      #",
           "########",
       },
       {
           "########",
           "#@     #",
           "#      #",
           "#  $$  #",
           "#      #",
           "########",
       },
       0,
       0},
      {"square of four boxes in open floor",
       {
           "########",
           "#@     #",
           "#  $$  #",
           "#  *$  #",
           "#      #",
           "########",
       },
       {
           "########",
           "#@     #",
           "#  XX  #",
           "#  XX  #",
           "#      #",
           "########",
       },
       4,
       0},
      {"candidates dropped one after another",
       {
           "##########",
           "#@       #",
           "#  #     #",
           "#  $$    #",
           "# #$     #",
           "#        #",
           "##########",
       },
       {
           "##########",
           "#@       #",
           "#  #     #",
           "#  $$    #",
           "# #$     #",
           "#        #",
           "##########",
       },
       0,
       0},
      {"row of boxes under a wall, held by each other",
       {
           "##########",
           "#@       #",
           "#  ###   #",
           "#  $$$$  #",
           "#        #",
           "##########",
       },
       {
           "##########",
           "#@       #",
           "#  ###   #",
           "#  XXX$  #",
           "#        #",
           "##########",
       },
       3,
       0},
      {"box in a dead end counts as an extra wall",
       {
           "#######",
           "#@  $##",
           "#   ###",
           "#######",
       },
       {
           "#######",
           "#@  X##",
           "#   ###",
           "#######",
       },
       0,
       1},
  };
  for (const CleanCase& c : cases) {
    auto level = MakeLevel(c.before);
    ASSERT_TRUE(level) << c.name;
    // Either kind of wall is enough for a dump, while the return value depends on the boxes alone.
    const bool changed = c.boxesToWalls + c.extraWalls > 0;
    const Cleaned marked = Clean(*level, 'D', level->manPos);
    EXPECT_EQ(marked.rows, c.after) << c.name;
    EXPECT_EQ(marked.converted, c.boxesToWalls > 0) << c.name;
    EXPECT_EQ(marked.out, changed ? CleanedDump(c, true) : "") << c.name;
    const Cleaned plain = Clean(*level, 'd', level->manPos);
    EXPECT_EQ(plain.out, changed ? CleanedDump(c, false) : "") << c.name;
    // With dumps off the cells must still come out the same, so the dump mode may affect the
    // output but never the cleaning.
    const Cleaned quiet = Clean(*level, 0, level->manPos);
    EXPECT_EQ(quiet.out, "") << c.name;
    EXPECT_EQ(quiet.rows, c.after) << c.name;
  }
}

// The same kind of corridor with a man in it would make him push the box out. Without a man
// nothing is moved, so the box is filled over along with the floor on both sides of it, three
// cells in all.
TEST(CleanDecorations, WithoutManFillsRegardlessAndPrintsNothing) {
  auto level = MakeLevel({
      "########",
      "#   ####",
      "#    $ #",
      "#   ####",
      "########",
  });
  ASSERT_TRUE(level);
  const Cleaned c = Clean(*level, 'D', -1);  // the man-moved turn: no man
  // False although a box disappeared, because the fill took it and not the box scan.
  EXPECT_FALSE(c.converted);
  // Three cells changed, yet no dump may appear when there is no man.
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.rows, (Rows{
                        "########",
                        "#   ####",
                        "#   XXX#",
                        "#   ####",
                        "########",
                    }));
}

struct DeadEndCase {
  const char* name;
  Rows before;
  Rows after;  // the man drawn where he ends up
  int32_t filled;
};

// In the pushing case the man starts in column 6 with the box in column 5. Each fill of his cell
// moves him one column left and the box ahead of him, so after filling columns 6, 5 and 4 he
// stands in column 3 and the box in column 2. In the stuck case the box is against a wall, so he
// cannot leave and his cell must stay open; the box's cell is a goal and stays as well. The last
// case has four walls around a cell, and a dead end needs exactly three.
TEST(FillDeadEnds, FillsBlindCorridorsUpToACrossingOrGoal) {
  const std::vector<DeadEndCase> cases = {
      {"corridor of three opening to the left (repeat passes)",
       {
           "########",
           "#@  ####",
           "#      #",
           "#   ####",
           "########",
       },
       {
           "########",
           "#@  ####",
           "#   XXX#",
           "#   ####",
           "########",
       },
       3},
      {"goal at the end keeps the corridor",
       {
           "########",
           "#@  ####",
           "#     .#",
           "#   ####",
           "########",
       },
       {
           "########",
           "#@  ####",
           "#     .#",
           "#   ####",
           "########",
       },
       0},
      {"corridor opening to the right (one pass)",
       {
           "########",
           "####  @#",
           "#      #",
           "####   #",
           "########",
       },
       {
           "########",
           "####  @#",
           "#XXX   #",
           "####   #",
           "########",
       },
       3},
      {"corridor opening upwards (repeat passes)",
       {
           "######",
           "#@   #",
           "#    #",
           "### ##",
           "### ##",
           "######",
       },
       {
           "######",
           "#@   #",
           "#    #",
           "###X##",
           "###X##",
           "######",
       },
       2},
      {"man walks out, pushing a box ahead",
       {
           "########",
           "#   ####",
           "#    $@#",
           "#   ####",
           "########",
       },
       {
           "########",
           "#   ####",
           "# $@XXX#",
           "#   ####",
           "########",
       },
       3},
      {"man stuck behind a box that cannot move",
       {
           "########",
           "#   ####",
           "#   #*@#",
           "#   ####",
           "########",
       },
       {
           "########",
           "#   ####",
           "#   #*@#",
           "#   ####",
           "########",
       },
       0},
      {"a walled-in cell is no dead end",
       {
           "#####",
           "#@# #",
           "#####",
       },
       {
           "#####",
           "#@# #",
           "#####",
       },
       0},
  };
  for (const DeadEndCase& c : cases) {
    auto level = MakeLevel(c.before);
    ASSERT_TRUE(level) << c.name;
    std::vector<uint8_t> cells(level->cells.get(),
                               level->cells.get() + level->width * level->height);
    int32_t man = level->manPos;
    // The man is passed by reference and drawn below, so a wrong final position shows up as a
    // difference in the rows.
    EXPECT_EQ(FillDeadEnds(testAnalysis, cells.data(), level->width, level->height, man), c.filled)
        << c.name;
    EXPECT_EQ(DrawInterior(cells.data(), level->width, level->height, man), c.after) << c.name;
  }
}

// The work-list fill gives what restarted passes give: the same cells, man
// and count, on random grids of both row paths (up to 64 cells and wider),
// dense with walls so that corridors fill into each other both ways.
TEST(FillDeadEnds, SameAsRestartedPassesOnRandomGrids) {
  // The fixed seed repeats the same grids in every run. Adding, removing or reordering a draw
  // changes all the grids after it.
  std::mt19937 dice(20261222);
  for (int n = 0; n < 600; ++n) {
    // Gives widths of 3 to 82, so both sides of the 64-cell limit are reached.
    const int32_t width = 3 + static_cast<int32_t>(dice() % 80);
    const int32_t height = 3 + static_cast<int32_t>(dice() % 30);
    // The loops below set interior cells only, so the outermost rows and columns keep the outside
    // code.
    std::vector<uint8_t> cells(static_cast<size_t>(width) * height, kCellOutside);
    const uint32_t wallShare = 20 + dice() % 50;
    for (int32_t r = 1; r <= height - 2; ++r) {
      for (int32_t c = 1; c <= width - 2; ++c) {
        const uint32_t roll = dice() % 100;
        uint8_t code = roll < wallShare ? kCellWall : kCellFloor;
        // The one roll decides everything about the cell: with a wall share of 30, a roll of 36
        // gives a box, 39 a floor goal and 12 a wall.
        if (code == kCellFloor && roll % 9 == 0) code = kCellBox;
        if (code != kCellWall && roll % 13 == 0) code |= kCellGoal;
        cells[r * width + c] = code;
      }
    }
    int32_t man = dice() % 4 == 0 ? -1 : static_cast<int32_t>(dice() % cells.size());
    // A man drawn onto a blocking cell is treated as no man, since he could not stand there.
    if (man >= 0 && IsBlocking(cells[man])) man = -1;
    // The copies must be taken before either fill runs, because both change the cells and the man
    // in place.
    std::vector<uint8_t> expected = cells;
    int32_t expectedMan = man;
    const int32_t expectedFilled =
        FillDeadEndsByPasses(expected.data(), width, height, expectedMan);
    const int32_t filled = FillDeadEnds(testAnalysis, cells.data(), width, height, man);
    // The first difference ends the test, and the size and grid number in the message tell which
    // grid to look at.
    ASSERT_EQ(filled, expectedFilled) << width << " x " << height << " #" << n;
    ASSERT_EQ(man, expectedMan) << width << " x " << height << " #" << n;
    ASSERT_EQ(cells, expected) << width << " x " << height << " #" << n;
  }
}

}  // namespace
