/*
 * Checks SpellChanges against a table of change lists and the exact text expected for each.
 */
#include "search/near_spelling.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/form_cells.h"

namespace {

// The kind in the level's drawing comes before the match's, so floor then wall reads as a wall
// added.
NearChange Square(int32_t row, int32_t column, uint8_t mine, uint8_t other) {
  return NearChange{row, column, mine, other};
}

}  // namespace

TEST(SpellChanges, NamesEachKindOfChange) {
  // The goal swap lists its squares in reverse, yet the text starts with 2,3, the square that lost
  // the goal.
  struct Case {
    std::vector<NearChange> changes;
    const char* text;
  } cases[] = {
      {{}, "men apart"},
      {{Square(4, 7, kFormBox, kFormFloor), Square(4, 8, kFormFloor, kFormBox)}, "box 4,7 -> 4,8"},
      {{Square(5, 2, kFormFloor, kFormGoal), Square(2, 3, kFormGoal, kFormFloor)},
       "goal 2,3 <-> floor 5,2"},
      {{Square(1, 7, kFormFloor, kFormWall)}, "wall added 1,7"},
      {{Square(3, 3, kFormWall, kFormGoal)}, "wall removed 3,3"},
      {{Square(9, 9, kFormFloor, kFormBoxOnGoal)}, "box on goal added 9,9"},
      {{Square(2, 2, kFormBox, kFormFloor)}, "box removed 2,2"},
      {{Square(2, 2, kFormBox, kFormGoal)}, "box removed 2,2, goal added 2,2"},
      // A box moved off its goal: the goal stays, the box moves.
      {{Square(3, 1, kFormBoxOnGoal, kFormGoal), Square(3, 2, kFormFloor, kFormBox)},
       "box 3,1 -> 3,2"},
      {{Square(1, 1, kFormFloor, kFormWall), Square(1, 2, kFormFloor, kFormWall),
        Square(1, 3, kFormFloor, kFormWall), Square(1, 4, kFormFloor, kFormWall),
        Square(2, 1, kFormFloor, kFormWall), Square(2, 2, kFormBox, kFormFloor),
        Square(2, 3, kFormFloor, kFormBox)},
       "wall added 1,1, wall added 1,2, wall added 1,3, wall added 1,4 (+2 more)"},
  };
  // With the limit at 4, the last case's seven changes make six items, five walls and one moved
  // box; the fifth wall and the box fall under "(+2 more)".
  for (const Case& c : cases) {
    EXPECT_EQ(SpellChanges(c.changes.data(), static_cast<uint32_t>(c.changes.size()), 4), c.text);
  }
}
