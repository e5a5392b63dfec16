/*
 * Checks the marks of level pairs on small drawn rooms and on entries made by hand. Drawings go
 * through the same steps as real levels, from cells to normal form to entry, so mapping a man back
 * is tested against real orientations and offsets. Handmade entries cover shapes and flags that no
 * drawing here yields. The tests change the fixture's settings in place, and each call of
 * ClassifyPair reads them as they stand at that moment.
 */
#include "search/pair_marks.h"

#include "analysis/testing/mode_letters.h"
#include "search/search_test_util.h"

namespace {

using Drawing = std::vector<std::string>;

// An asymmetric room: every orientation of it has its own normal form view.
const Drawing kRoom = {
    "########",  //
    "#  .   #",  //
    "# $ #  #",  //
    "#   ## #",  //
    "##     #",  //
    "########",  //
};

// Works on its own copy, so kRoom stays without a man. The man replaces whatever stood on the
// square, so callers pick a blank one to keep boxes and goals as drawn.
Drawing WithMan(Drawing d, size_t row, size_t column) {
  d[row][column] = '@';
  return d;
}

std::unique_ptr<Level> Draw(const Drawing& d) {
  std::vector<CountedString> rows;
  for (const std::string& row : d) rows.emplace_back(row.c_str());
  return std::unique_ptr<Level>(BuildLevel(rows, 1));
}

// Build needs its order: the form is analyzed from the level, and the entry is built from both.
// The analysis mode comes from the settings at the time of the call, so a test that changes them
// later keeps the forms it already has.
class PairMarksTest : public SearchTest {
 protected:
  // Level and entry of a drawing, as the run driver builds them.
  struct Built {
    std::unique_ptr<Level> level;
    std::unique_ptr<LevelEntry> entry;
    NormalForm form;
  };
  Built Build(const Drawing& d) {
    Built b{Draw(d), nullptr, {}};
    b.form = Analyze(*b.level, AnalysisModeOf(ctx.settings), ctx.analysis);
    b.entry.reset(BuildEntry(*b.level, b.form, LevelTurn::kMain));
    return b;
  }
};

// The candidate's man, drawn in any orientation, maps back onto the very
// square of the level's own drawing.
TEST_F(PairMarksTest, ManSquareMapsBackThroughEveryOrientation) {
  Built level = Build(WithMan(kRoom, 1, 1));
  // The grid has one more row above and one more column to the left than the drawing, hence the +
  // 1 on each: drawing (4, 6) lies at grid (5, 7).
  const int32_t expected = (4 + 1) * level.level->width + (6 + 1);  // drawing (4, 6)
  for (int t = 0; t < 8; ++t) {
    // Turn 5 also varies the level's own orientation. The expected square is counted in the
    // unturned drawing, so it is compared for turn 0 only, while the mark must hold for both.
    for (int levelTurn : {0, 5}) {
      Built turned = Build(OrientDrawing(WithMan(kRoom, 1, 1), levelTurn));
      Built candidate = Build(OrientDrawing(WithMan(kRoom, 4, 6), t));
      // ClassifyPair takes the equality of the levels for granted, so it is asserted first. The
      // men differ here, which must not make the entries unequal.
      ASSERT_EQ(CompareEntries(turned.entry.get(), candidate.entry.get()), 0) << t;
      const int32_t square = MapManSquare(*turned.level, turned.form, *candidate.entry);
      if (levelTurn == 0) {
        EXPECT_EQ(square, expected) << "orientation " << t;
      }
      const PairMark m = ClassifyPair(ctx.settings, *turned.level, turned.form, *turned.entry,
                                      *candidate.entry, 0);
      // The man at (1, 1) reaches (4, 6) without touching the box: five steps right along row 1,
      // then three down column 6.
      EXPECT_STREQ(m.text, "~=") << t;
      EXPECT_EQ(m.character, '~');
      EXPECT_TRUE(m.full && m.reported);
    }
  }
}

// A candidate of another shape (a -C -m group head) can map beyond the
// level's rows or columns, also where the index would wrap into the grid.
TEST_F(PairMarksTest, ManSquareOutsideTheGridIsApart) {
  Built level = Build(WithMan(kRoom, 1, 1));
  struct Case {
    // The first man is at row 1, column 20 of a 40 by 3 form. A flip keeps row 3 - 1 - 1 = 1 and
    // gives column 19, so in any orientation one coordinate fits the room and the other does not.
    // The second has both too large, and -5 is turned away before any division.
    int32_t width, height, manPos;
  } cases[] = {{40, 3, 1 * 40 + 20}, {40, 30, 15 * 40 + 20}, {40, 30, -5}};
  for (const Case& c : cases) {
    std::unique_ptr<LevelEntry> big(MakeEntry("x", c.width, c.height));
    big->normManPos = c.manPos;
    EXPECT_EQ(MapManSquare(*level.level, level.form, *big), -1) << c.manPos;
    const PairMark m = ClassifyPair(ctx.settings, *level.level, level.form, *level.entry, *big, 0);
    EXPECT_STREQ(m.text, "##");
    EXPECT_FALSE(m.reported);
  }
}

TEST_F(PairMarksTest, MenOnOneSquareOrBehindBoxes) {
  // The three boxes in column 3 fill the room from wall to wall, so a man on the left cannot walk
  // to the right.
  const Drawing split = {
      "#######",  //
      "#  $  #",  //
      "#  $ .#",  //
      "#  $..#",  //
      "#######",  //
  };
  Built left = Build(WithMan(split, 2, 1));
  Built right = Build(WithMan(split, 1, 5));
  Built same = Build(OrientDrawing(WithMan(split, 2, 1), 3));
  PairMark m = ClassifyPair(ctx.settings, *left.level, left.form, *left.entry, *same.entry, 0);
  EXPECT_STREQ(m.text, "==");
  EXPECT_TRUE(m.full);
  m = ClassifyPair(ctx.settings, *left.level, left.form, *left.entry, *right.entry, 0);
  EXPECT_STREQ(m.text, "##");
  EXPECT_EQ(m.character, '#');
  EXPECT_FALSE(m.full || m.reported);
  // Only reported changes with this setting; full stays false, so the pair does not end the walk
  // over candidates.
  ctx.settings.reportManMoved = true;
  m = ClassifyPair(ctx.settings, *left.level, left.form, *left.entry, *right.entry, 0);
  EXPECT_TRUE(m.reported && !m.full);
}

// Marks that do not depend on the men, and variants on either side.
TEST_F(PairMarksTest, MarksTable) {
  constexpr StripMode kKeep = StripMode::kNone;
  constexpr StripMode kBoxes = StripMode::kBoxes;
  constexpr StripMode kBoxesAndGoals = StripMode::kBoxesAndGoals;
  struct Case {
    const char* what;
    StripMode stripMode;
    // A letter for CheckModeOfLetter; 0 stands for the default mode.
    char checkMode;
    int32_t threshold;
    bool reportManMoved;
    bool eVariant, cVariant;
    // Handed to ClassifyPair as it is, not counted from the room, so 900 goals need no drawing.
    uint32_t targets;
    const char* text;
    char character;
    bool full, reported;
  } cases[] = {
      {"-b", kBoxes, 0, 0, false, false, false, 0, "~~", '=', true, true},
      {"-t with a variant", kBoxesAndGoals, 0, 0, false, true, false, 0, "~~", '=', true, true},
      {"-E", kKeep, 'E', 0, false, false, false, 0, "~~", '=', true, true},
      {"-i", kKeep, 'i', 0, false, false, true, 0, "~~", '=', true, true},
      {"-T5 with 6 goals", kKeep, 'T', 5, false, false, false, 6, "~6~", '=', true, true},
      {"-T5 with 5 goals", kBoxes, 'T', 5, false, false, false, 5, "~5~", '=', true, true},
      {"-T5 with 4 goals", kKeep, 'T', 5, false, false, false, 4, "~~", '=', false, false},
      {"-T5 -m with 4 goals", kKeep, 'T', 5, true, false, false, 4, "~~", '=', false, true},
      {"-T-1 is above every count", kKeep, 'T', -1, false, false, false, 900, "~~", '=', false,
       false},
      {"variant new level", kKeep, 0, 0, false, true, false, 0, "##", '#', false, false},
      {"variant candidate -m", kKeep, 0, 0, true, false, true, 0, "##", '#', false, true},
  };
  // Only fills the parameters: each row ends in a loose mark or at a variant, before the grid is
  // looked at.
  Built level = Build(WithMan(kRoom, 1, 1));
  for (const Case& c : cases) {
    // All four settings are written for each row, so none carries over from the row before.
    ctx.settings.stripMode = c.stripMode;
    ctx.settings.checkMode = CheckModeOfLetter(c.checkMode);
    ctx.settings.targetThreshold = c.threshold;
    ctx.settings.reportManMoved = c.reportManMoved;
    // Equal man indices: only the variant turn keeps them from "==".
    std::unique_ptr<LevelEntry> e(MakeEntry("x"));
    std::unique_ptr<LevelEntry> candidate(MakeEntry("x"));
    e->normManPos = candidate->normManPos = 3;
    e->variant = c.eVariant;
    candidate->variant = c.cVariant;
    const PairMark m =
        ClassifyPair(ctx.settings, *level.level, level.form, *e, *candidate, c.targets);
    EXPECT_STREQ(m.text, c.text) << c.what;
    EXPECT_EQ(m.character, c.character) << c.what;
    EXPECT_EQ(m.full, c.full) << c.what;
    EXPECT_EQ(m.reported, c.reported) << c.what;
  }
}

TEST_F(PairMarksTest, TargetsCountGoalCellsWithOrWithoutBoxes) {
  Built level = Build(Drawing{
      "######",  //
      "#@*..#",  //
      "# $$ #",  //
      "######",  //
  });
  // The box on a goal and the two bare goals make 3; the two boxes on plain floor add nothing.
  EXPECT_EQ(CountTargets(*level.level, StripMode::kNone), 3u);
  EXPECT_EQ(CountTargets(*level.level, StripMode::kBoxes), 3u);
  EXPECT_EQ(CountTargets(*level.level, StripMode::kBoxesAndGoals), 0u);  // -t took the goals
}

}  // namespace
