/*
 * Tests move strings from their written form through turning to play, and the walk search.
 * Expansion and replay run over tables of cases that give the expected stop reason and failing
 * step. One turning test and the walk test feed their strings into ReplayMoves, so these count as
 * right when they play on a level and not by their letters. Levels come from MakeLevel, drawn as
 * rows of text.
 */
#include "analysis/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/testing/test_support.h"

namespace {

struct ExpandCase {
  const char* text;
  const char* steps;  // null: refused
  ReplayStop stop;
  uint32_t failsAt;
};

TEST(ExpandMoves, CountsGroupsBlanksAndFaults) {
  // For these refusals failsAt is one more than the steps written before the fault. The nested
  // thousands write 1000, then 1000000 steps, and only the outermost group would pass the limit,
  // hence 1000001. 4294967295 still fits a 32-bit count and so fails as too long, while
  // 99999999999 fails as a count.
  const ExpandCase cases[] = {
      {"lurdLURD", "lurdLURD", ReplayStop::kNone, 0},
      {"3r2U", "rrrUU", ReplayStop::kNone, 0},
      {"r 2\t(lU)\r\n d", "rlUlUd", ReplayStop::kNone, 0},
      {"2(r3(u))l", "ruuuruuul", ReplayStop::kNone, 0},
      {"12r", "rrrrrrrrrrrr", ReplayStop::kNone, 0},
      {"rrx", nullptr, ReplayStop::kBadLetter, 3},
      {"1-3r1", nullptr, ReplayStop::kBadLetter, 1},
      {"r1", nullptr, ReplayStop::kBadCount, 2},
      {"0r", nullptr, ReplayStop::kBadCount, 1},
      {"(r2)", nullptr, ReplayStop::kBadCount, 2},
      {"(rr", nullptr, ReplayStop::kOpenGroup, 3},
      {"rr)", nullptr, ReplayStop::kOpenGroup, 3},
      {"99999999999r", nullptr, ReplayStop::kCountTooLarge, 1},
      {"4294967295r", nullptr, ReplayStop::kTooLong, 1},
      {"10000001u", nullptr, ReplayStop::kTooLong, 1},
      {"1000(1000(1000(r)))", nullptr, ReplayStop::kTooLong, 1000001},
      {"  ", nullptr, ReplayStop::kEmpty, 1},
  };
  for (const ExpandCase& c : cases) {
    std::string out;
    ReplayResult fault;
    const std::string text = c.text;
    const bool ok = ExpandMoves(text.data(), text.size(), out, fault);
    EXPECT_EQ(ok, c.steps != nullptr) << c.text;
    if (c.steps != nullptr) {
      EXPECT_EQ(out, c.steps) << c.text;
      continue;
    }
    EXPECT_EQ(fault.stop, c.stop) << c.text;
    EXPECT_FALSE(fault.solves) << c.text;
    EXPECT_EQ(fault.failsAt, c.failsAt) << c.text;
  }
}

TEST(ExpandMoves, TheLongestSolutionIsRead) {
  std::string out;
  ReplayResult fault;
  // Exactly kMaxSolutionSteps steps are still accepted; the table above refuses one more.
  const std::string text = "10000000L";
  ASSERT_TRUE(ExpandMoves(text.data(), text.size(), out, fault));
  EXPECT_EQ(out.size(), kMaxSolutionSteps);
}

TEST(TurnMove, QuarterTurnAndInverses) {
  // The clockwise quarter turn (transpose, then every row reversed).
  EXPECT_EQ(TurnMove('u', 6, true), 'r');
  EXPECT_EQ(TurnMove('r', 6, true), 'd');
  EXPECT_EQ(TurnMove('D', 6, true), 'L');
  EXPECT_EQ(TurnMove('l', 6, true), 'u');
  EXPECT_EQ(TurnMove('x', 6, true), 'x');
  // Each of the eight codes is applied and undone again; the uppercase half of the string shows
  // that pushes stay pushes.
  for (uint32_t code = 0; code < 8; ++code) {
    std::string moves = "lurdLURD";
    TurnMoves(moves, code, true);
    TurnMoves(moves, code, false);
    EXPECT_EQ(moves, "lurdLURD") << code;
  }
}

// Every orientation of a level turns its solution into one of the turned
// level (drawn with the test helpers' own orientation).
TEST(TurnMove, TurnedSolutionSolvesTheTurnedLevel) {
  // The second row of boxes makes the solution use a vertical step besides left and right, and two
  // pushes in each row give the 4 checked below.
  const std::vector<std::string> rows = {"#######", "#@ $ .#", "#  $ .#", "#######"};
  for (int code = 0; code < 8; ++code) {
    std::unique_ptr<Level> level = MakeLevel(OrientDrawing(rows, code));
    ASSERT_TRUE(level);
    std::string moves = "rRRlldRR";
    TurnMoves(moves, static_cast<uint32_t>(code), true);
    std::vector<uint8_t> work;
    const ReplayResult r = ReplayMoves(*level, moves, work);
    EXPECT_TRUE(r.solves) << code << " " << moves << " stop " << ReplayStopText(r.stop);
    EXPECT_EQ(r.pushes, 4u) << code;
  }
}

struct ReplayCase {
  const char* steps;
  bool solves;
  ReplayStop stop;
  uint32_t failsAt;
  uint32_t moves;
  uint32_t pushes;
};

TEST(ReplayMoves, StopRulesAndCounts) {
  std::unique_ptr<Level> level = MakeLevel({
      "######",
      "#@$ .#",
      "# $$ #",
      "#  . #",
      "#   .#",
      "######",
  });
  ASSERT_TRUE(level);
  // The man starts with a wall above, a box to the right and floor below. In "dR" the pushed box
  // meets its neighbour, and "RRR" fails on its third push at the right wall after two played
  // steps. "RR" brings one box home but leaves two off their goals, where failsAt is the step
  // count and not one more.
  const ReplayCase cases[] = {
      {"u", false, ReplayStop::kIntoWall, 1, 0, 0},
      {"U", false, ReplayStop::kIntoWall, 1, 0, 0},
      {"r", false, ReplayStop::kWalkOntoBox, 1, 0, 0},
      {"d", false, ReplayStop::kUnsolved, 1, 1, 0},
      {"dR", false, ReplayStop::kBoxBlocked, 2, 1, 0},
      {"dd", false, ReplayStop::kUnsolved, 2, 2, 0},
      {"D", false, ReplayStop::kPushNoBox, 1, 0, 0},
      {"RR", false, ReplayStop::kUnsolved, 2, 2, 2},
      {"RRR", false, ReplayStop::kBoxBlocked, 3, 2, 2},
      {"RRl", false, ReplayStop::kUnsolved, 3, 3, 2},
  };
  std::vector<uint8_t> work;
  for (const ReplayCase& c : cases) {
    const ReplayResult r = ReplayMoves(*level, c.steps, work);
    EXPECT_EQ(r.solves, c.solves) << c.steps;
    EXPECT_EQ(r.stop, c.stop) << c.steps;
    EXPECT_EQ(r.failsAt, c.failsAt) << c.steps;
    EXPECT_EQ(r.moves, c.moves) << c.steps;
    EXPECT_EQ(r.pushes, c.pushes) << c.steps;
  }
}

TEST(ReplayMoves, SolvesAndCountsMovesAndPushes) {
  std::unique_ptr<Level> level = MakeLevel({"#######", "#@ $ .#", "#######"});
  ASSERT_TRUE(level);
  std::vector<uint8_t> work;
  ReplayResult r = ReplayMoves(*level, "rRR", work);
  EXPECT_TRUE(r.solves);
  EXPECT_EQ(r.stop, ReplayStop::kNone);
  EXPECT_EQ(r.failsAt, 0u);
  EXPECT_EQ(r.moves, 3u);
  EXPECT_EQ(r.pushes, 2u);
  // Solved, then a push off the goal: boxes left off goals at the end.
  r = ReplayMoves(*level, "rRRl", work);
  // A walk after the last push changes nothing, as the boxes are checked only at the end.
  EXPECT_TRUE(r.solves);
  // The box stands on the goal when the fourth step fails, yet a string that stops early does not
  // solve.
  r = ReplayMoves(*level, "rRRR", work);
  EXPECT_FALSE(r.solves);
  EXPECT_EQ(r.stop, ReplayStop::kBoxBlocked);
  EXPECT_EQ(r.failsAt, 4u);
  // The level's cells are not changed by a replay.
  r = ReplayMoves(*level, "rRR", work);
  EXPECT_TRUE(r.solves);
}

TEST(ReplayMoves, LevelWithoutManAndEmptyMoves) {
  std::unique_ptr<Level> noMan = MakeLevel({"#####", "# $.#", "#####"});
  ASSERT_TRUE(noMan);
  std::vector<uint8_t> work;
  EXPECT_EQ(ReplayMoves(*noMan, "R", work).stop, ReplayStop::kNoMan);
  std::unique_ptr<Level> level = MakeLevel({"#####", "#@$.#", "#####"});
  ASSERT_TRUE(level);
  EXPECT_EQ(ReplayMoves(*level, "", work).stop, ReplayStop::kEmpty);
}

TEST(ReplayMoves, AnOpenLevelStopsAtItsBorder) {
  // Floor at the drawing's edge: the border ring stops the man.
  std::unique_ptr<Level> level = MakeLevel({"  @$. "});
  ASSERT_TRUE(level);
  std::vector<uint8_t> work;
  ReplayResult r = ReplayMoves(*level, "u", work);
  EXPECT_EQ(r.stop, ReplayStop::kIntoWall);
  // Two pushes bring the box over the goal to the last floor cell; the third would press it into
  // the border.
  r = ReplayMoves(*level, "RRR", work);
  EXPECT_EQ(r.stop, ReplayStop::kBoxBlocked);
  EXPECT_EQ(r.failsAt, 3u);
}

TEST(ShortestWalk, FindsAShortestPathAroundBoxes) {
  std::unique_ptr<Level> level = MakeLevel({
      "######",
      "#@$  #",
      "#  # #",
      "#    #",
      "######",
  });
  ASSERT_TRUE(level);
  // Row and column of the drawing to a cell index (the border ring around it).
  const auto cell = [&level](int32_t r, int32_t c) { return (r + 1) * level->width + c + 1; };
  std::string walk;
  std::vector<int32_t> queue;
  ASSERT_TRUE(ShortestWalk(*level, level->manPos, cell(1, 1), walk, queue));
  EXPECT_EQ(walk, "");
  // Past the box: down and around the pillar, 7 steps.
  ASSERT_TRUE(ShortestWalk(*level, level->manPos, cell(1, 4), walk, queue));
  // Several walks of 7 steps exist, such as ddrrruu and drdrruu, so the length is compared and not
  // the letters.
  EXPECT_EQ(walk.size(), 7u);
  std::vector<uint8_t> work;
  const ReplayResult r = ReplayMoves(*level, walk, work);
  // Seven moves played mean that no step hit a wall or box. The box is still off a goal, so solves
  // is not asked for.
  EXPECT_EQ(r.moves, 7u);
  EXPECT_EQ(r.pushes, 0u);
  // Both targets are blocked themselves, so they are refused before the search starts.
  EXPECT_FALSE(ShortestWalk(*level, level->manPos, cell(1, 2), walk, queue));  // the box
  EXPECT_FALSE(ShortestWalk(*level, level->manPos, cell(2, 3), walk, queue));  // a wall
}

}  // namespace
