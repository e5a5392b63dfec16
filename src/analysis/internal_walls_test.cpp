/*
 * Checks wall removal on small drawn levels, each paired with the drawing expected afterwards. A
 * drawing is turned into level cells, the shared playfield is set to its size, the removal edits
 * those cells in place, and they are drawn again for comparison. The playfield outlives each case,
 * so its size and grid must be set before every call.
 */
#include "analysis/internal_walls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/dead_ends.h"
#include "analysis/outside_fill.h"
#include "analysis/playfield.h"
#include "analysis/walk_distance.h"
#include "collection/testing/test_support.h"

namespace {

// The analysis state the tests here work in.
Analysis testAnalysis;
// The fill's work list in here keeps its room from case to case; a fill starts its queue afresh,
// so old entries do no harm.
Playfield& playfield = testAnalysis.playfield;

using Rows = std::vector<std::string>;

struct WallCase {
  const char* name;
  Rows before;
  Rows after;
};

// Removes the internal walls of the drawn level; returns the result drawn.
Rows RemoveFrom(const Rows& drawn) {
  auto level = MakeLevel(drawn);
  // A drawing that gives no level yields a row no case expects, so the comparison fails under the
  // case's name instead of dereferencing null.
  if (!level) return {"bad drawing"};
  playfield.width = level->width;
  // The removal gets the height back as cellCount / width, so this must be a whole number of rows.
  playfield.cellCount = level->width * level->height;
  // Left uninitialized: the removal copies the cells over it before reading, or returns early
  // without reading it when a side is under 3.
  playfield.grid.reset(new uint8_t[playfield.cellCount]);
  RemoveInternalWalls(playfield, level->cells.get());
  playfield.grid.reset();
  return DrawInterior(level->cells.get(), level->width, level->height, level->manPos);
}

TEST(RemoveInternalWalls, ClearsWallsInsideKeepsTheOuterWall) {
  // In the scan order case, the lower row's left wall has floor above and below and is cleared;
  // its right neighbour, with a wall above, then has floor on both sides and goes too. Tested
  // against the unchanged drawing, it would stay.
  const std::vector<WallCase> cases = {
      {"thin wall standing free",
       {
           "#########",
           "# $     #",
           "#  ###  #",
           "#     . #",
           "#########",
       },
       {
           "#########",
           "# $     #",
           "#       #",
           "#     . #",
           "#########",
       }},
      {"thin wall joined to the outer wall",
       {
           "#########",
           "#       #",
           "####    #",
           "#       #",
           "#########",
       },
       {
           "#########",
           "#       #",
           "#       #",
           "#       #",
           "#########",
       }},
      {"2 x 2 block standing free; boxes and goals between walls stay",
       {
           "########",
           "#      #",
           "#  ##  #",
           "#  ##  #",
           "#$#  #.#",
           "########",
       },
       {
           "########",
           "#      #",
           "#      #",
           "#      #",
           "#$    .#",
           "########",
       }},
      {"thick part of the outer wall",
       {
           "#######",
           "###   #",
           "###   #",
           "#     #",
           "#######",
       },
       {
           "#######",
           "###   #",
           "###   #",
           "#     #",
           "#######",
       }},
      {"scan order: the left wall goes first, then the right one",
       {
           "#######",
           "#  ## #",
           "# ##  #",
           "#     #",
           "#######",
       },
       {
           "#######",
           "#  ## #",
           "#     #",
           "#     #",
           "#######",
       }},
      {"open level: a block beside floor on the ring is reached",
       {
           "     ",
           " ##  ",
           " ##  ",
           "     ",
       },
       {
           "     ",
           " ##  ",
           " ##  ",
           "     ",
       }},
      {"one cell", {"#"}, {"#"}},
      {"one column", {"#", "#", " ", "#"}, {"#", "#", " ", "#"}},
  };
  for (const WallCase& c : cases) {
    // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
    EXPECT_EQ(RemoveFrom(c.before), c.after) << c.name;
  }
}

}  // namespace
