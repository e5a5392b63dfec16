/*
 * Checks the search in near_distance.cpp against a plain count over all turns and shifts, first on
 * named drawings with known distances, then on random small grids. Where a fit within the limit
 * exists, the alignment found is also passed to ListChanges, whose list must be as long as the
 * distance.
 */
#include "analysis/near_distance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/form_cells.h"

namespace {

// A grid from rows of '#', ' ', '$', '.', '*'.
NearGrid Grid(const std::vector<std::string>& rows) {
  NearGrid g;
  g.height = static_cast<int32_t>(rows.size());
  g.width = g.height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
  for (const std::string& row : rows) {
    EXPECT_EQ(row.size(), static_cast<size_t>(g.width));
    for (char c : row) {
      // A character's place in this string becomes its kind, so the order has to follow the
      // numbers in form_cells.h.
      const std::string kinds = " $.*#";
      g.cells.push_back(static_cast<uint8_t>(kinds.find(c)));
    }
  }
  return g;
}

// The distance by its definition: every orientation, every shift that lets
// the grids touch, every square of both.
int32_t BruteDistance(const NearGrid& a, const NearGrid& b) {
  int32_t best = 1 << 30;
  for (uint32_t code = 0; code < 8; ++code) {
    NearGrid t;
    OrientGrid(a, code, t);
    // The shifts go one step past touching, leaving a gap between the grids; At reads the gap as
    // wall in both, so it adds nothing.
    for (int32_t dy = -t.height - 1; dy <= b.height + 1; ++dy) {
      for (int32_t dx = -t.width - 1; dx <= b.width + 1; ++dx) {
        int32_t d = 0;
        for (int32_t y = std::min(0, dy); y < std::max(b.height, dy + t.height); ++y) {
          for (int32_t x = std::min(0, dx); x < std::max(b.width, dx + t.width); ++x) {
            d += t.At(y - dy, x - dx) != b.At(y, x);
          }
        }
        best = std::min(best, d);
      }
    }
  }
  return best;
}

NearGrid RandomGrid(std::mt19937& random) {
  NearGrid g;
  // Sides run from 1 to 5, so a grid is never empty. Of ten draws, four give wall, three floor,
  // and 7, 8 and 9 give kinds 1, 2 and 3.
  g.width = 1 + static_cast<int32_t>(random() % 5);
  g.height = 1 + static_cast<int32_t>(random() % 5);
  for (int32_t i = 0; i < g.width * g.height; ++i) {
    const uint32_t r = random() % 10;
    g.cells.push_back(static_cast<uint8_t>(r < 4   ? uint32_t{kFormWall}
                                           : r < 7 ? uint32_t{kFormFloor}
                                                   : r - 6));
  }
  return g;
}

}  // namespace

TEST(NearDistance, NamedChanges) {
  const NearGrid room = Grid({"#   #", " $.  ", "     ", "#   #"});
  // The added floor column costs 4, one open square against outside wall in each of four rows. The
  // lone "*" has 1 open square against the room's 16, a gap of 15, so the limit of 8 is passed
  // before any shift is tried.
  struct Case {
    const char* what;
    std::vector<std::string> other;
    int32_t distance;
  } cases[] = {
      {"the same", {"#   #", " $.  ", "     ", "#   #"}, 0},
      {"turned half round", {"#   #", "     ", "  .$ ", "#   #"}, 0},
      {"on its side", {"#  #", " $  ", " .  ", "    ", "#  #"}, 0},
      {"a box moved down", {"#   #", "  .  ", " $   ", "#   #"}, 2},
      {"goal swapped with floor", {"#   #", " $   ", "   . ", "#   #"}, 2},
      {"a wall added", {"#   #", " $.# ", "     ", "#   #"}, 1},
      {"a column of floor more", {"#   # ", " $.   ", "      ", "#   # "}, 4},
      {"nothing alike", {"*"}, 8 + 1},
  };
  // One scratch serves grids of different sizes, so leftovers from an earlier call would show up
  // as wrong distances.
  NearScratch s;
  for (const Case& c : cases) {
    const NearGrid other = Grid(c.other);
    const NearAlignment al = NearDistance(room, other, 8, s);
    EXPECT_EQ(al.distance, c.distance) << c.what;
    EXPECT_EQ(al.distance, std::min(BruteDistance(room, other), 8 + 1)) << c.what;
    // Over the limit the result holds no real alignment to list changes from.
    if (al.distance > 8) continue;
    std::vector<NearChange> changes;
    ListChanges(room, other, al, changes);
    EXPECT_EQ(changes.size(), static_cast<size_t>(c.distance)) << c.what;
  }
}

// Over random small grids the search of shifts and turns finds the least
// distance the definition gives, or says it is over the limit; its
// alignment's changes count that distance.
TEST(NearDistance, AgreesWithTheDefinition) {
  std::mt19937 random(20);
  NearScratch s;
  for (int trial = 0; trial < 3000; ++trial) {
    const NearGrid a = RandomGrid(random);
    const NearGrid b = RandomGrid(random);
    // Limits from 0 to 8 exercise both outcomes, an exact distance and limit + 1.
    const int32_t limit = static_cast<int32_t>(random() % 9);
    const int32_t brute = BruteDistance(a, b);
    const NearAlignment al = NearDistance(a, b, limit, s);
    ASSERT_EQ(al.distance, brute <= limit ? brute : limit + 1) << "trial " << trial;
    if (brute > limit) continue;
    std::vector<NearChange> changes;
    ListChanges(a, b, al, changes);
    ASSERT_EQ(changes.size(), static_cast<size_t>(brute)) << "trial " << trial;
    for (const NearChange& c : changes) {
      // Rows and columns are in a's unturned grid, so this fails if a turn is undone wrongly;
      // places outside a read as wall.
      EXPECT_EQ(a.At(c.row, c.column), c.thisKind);
      EXPECT_NE(c.thisKind, c.otherKind);
    }
  }
}
