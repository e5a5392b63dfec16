#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "analysis/render.h"
#include "analysis/testing/mode_letters.h"
#include "collection/cells.h"
#include "collection/testing/test_support.h"

// Found by argument lookup, so beside LevelCounts.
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

// The strips and modes Analyze is used in, with dumps where they take
// another path.
struct Case {
  StripMode strip;
  char checkMode;
  char cleanDump;
  char normDump;
};
constexpr StripMode kBoxes = StripMode::kBoxes;
constexpr StripMode kBoxesAndGoals = StripMode::kBoxesAndGoals;
constexpr StripMode kKeep = StripMode::kNone;
const Case kCases[] = {
    {kBoxes, 0, 0, 0},         {kBoxes, 0, 0, 'N'},         {kBoxes, 'i', 'd', 'n'},
    {kBoxesAndGoals, 0, 0, 0}, {kBoxes, 'i', 0, 0},         {kBoxes, 'i', 0, 'n'},
    {kBoxes, 'E', 0, 0},       {kBoxesAndGoals, 'T', 0, 0}, {kKeep, 'E', 0, 'n'},
    {kKeep, 'T', 0, 0},        {kKeep, 'i', 0, 0},          {kKeep, 0, 0, 0}};

AnalysisMode ModeOf(const Case& c) {
  AnalysisMode mode = ModeOfLetters(c.checkMode, c.cleanDump, c.normDump);
  mode.strip = c.strip;
  return mode;
}

// The level drawn, with the strip's bits taken off its interior cells.
std::unique_ptr<Level> StrippedLevel(const Rows& rows, StripMode strip) {
  auto level = MakeLevel(rows);
  const uint8_t bits = strip == kBoxes           ? kCellBox
                       : strip == kBoxesAndGoals ? kCellBox | kCellGoal
                                                 : 0;
  for (int32_t r = 1; r < level->height - 1; ++r) {
    for (int32_t c = 1; c < level->width - 1; ++c) {
      level->cells[r * level->width + c] &= static_cast<uint8_t>(~bits);
    }
  }
  return level;
}

std::string DumpsOf(const NormalForm& form, const Level& level) {
  std::string text;
  for (const LevelDump& d : form.dumps) {
    text += DumpText(d, level.number, level.firstLine, level.lastLine);
  }
  return text;
}

class AnalyzeTest : public testing::Test {
 protected:
  // The counts the default normal form takes of the drawing.
  LevelCounts DefaultCounts(const Rows& rows) {
    auto level = MakeLevel(rows);
    return Analyze(*level, AnalysisMode{}, analysis_).counts;
  }
  Analysis analysis_;
  Analysis other_;  // for the reference runs, so no state is shared
};

TEST_F(AnalyzeTest, TakenCountsAreThoseOfTheDefaultNormalForm) {
  std::mt19937 engine(20261222);
  int seen[4] = {};  // closed, not closed, boxes = goals, boxes != goals
  for (int n = 0; n < 3000; ++n) {
    const Rows rows = RandomDrawing(engine);
    auto level = MakeLevel(rows);
    ASSERT_TRUE(level) << Show(rows);
    const LevelCounts counts = TakeLevelCounts(other_, *level);
    ASSERT_EQ(counts, DefaultCounts(rows)) << Show(rows);
    ++seen[counts.notClosed];
    ++seen[2 + (counts.boxes != counts.goals)];
  }
  for (const int kind : seen) EXPECT_GT(kind, 100);  // the drawings reach every verdict
}

// The form is the mode's own of the stripped cells; the counts the default
// mode's of the cells as drawn, for the main and the man-moved turn. The
// level itself is never changed.
TEST_F(AnalyzeTest, EveryModeKeepsItsFormAndTakesTheDrawnCounts) {
  std::mt19937 engine(7);
  for (int n = 0; n < 1500; ++n) {
    const Rows rows = n < 3 ? (n == 0   ? kFourOnThree
                               : n == 1 ? kOpenSide
                                        : kCornerBox)
                            : RandomDrawing(engine);
    const LevelCounts drawn = DefaultCounts(rows);
    for (const Case& c : kCases) {
      const AnalysisMode mode = ModeOf(c);
      AnalysisMode ownMode = mode;
      ownMode.strip = StripMode::kNone;
      auto reference = StrippedLevel(rows, c.strip);
      const NormalForm expected = Analyze(*reference, ownMode, other_);
      auto level = MakeLevel(rows);
      const auto asDrawn = MakeLevel(rows);
      const size_t cells = static_cast<size_t>(level->width) * level->height;
      for (const LevelTurn turn : {LevelTurn::kMain, LevelTurn::kManMoved}) {
        const bool manMoved = turn == LevelTurn::kManMoved;
        SCOPED_TRACE(Show(rows) + "strip " + std::to_string(static_cast<int>(c.strip)) + " mode " +
                     std::string(1, c.checkMode ? c.checkMode : '0') +
                     (manMoved ? " man-moved" : ""));
        const NormalForm form = Analyze(*level, mode, analysis_, turn);
        EXPECT_EQ(0, std::memcmp(level->cells.get(), asDrawn->cells.get(), cells));
        // A man-moved turn of a form that takes the counts itself takes them as
        // the normal form does (the man ignored).
        if (manMoved && c.strip == kKeep && c.checkMode != 'E' && c.checkMode != 'T') continue;
        EXPECT_EQ(form.counts, drawn);
        if (manMoved) continue;  // its form is the normal form's own concern
        EXPECT_EQ(DumpsOf(form, *level), DumpsOf(expected, *reference));
        EXPECT_EQ(form.manMoved, expected.manMoved);
        EXPECT_EQ(form.encoding, expected.encoding);
        EXPECT_EQ(form.width, expected.width);
        EXPECT_EQ(form.height, expected.height);
        EXPECT_EQ(form.manPos, expected.manPos);
        EXPECT_EQ(form.transform, expected.transform);
        EXPECT_EQ(form.offsetX, expected.offsetX);
        EXPECT_EQ(form.offsetY, expected.offsetY);
      }
    }
  }
}

// The classes Analyze gives beside a form are what decoding the form gives,
// in every orientation and mode, for both turns, and the form is the one
// Analyze gives without them.
TEST_F(AnalyzeTest, ClassesAreThoseTheFormDecodesTo) {
  std::mt19937 engine(33);
  int transforms[8] = {};
  int thin = 0;  // forms of one row or one column (their own orientation choice)
  std::vector<uint8_t> classes = {9, 9, 9};  // left over: replaced
  std::vector<uint8_t> decoded;
  for (int n = 0; n < 1500; ++n) {
    const Rows rows = RandomDrawing(engine);
    for (const Case& c : kCases) {
      for (const LevelTurn turn : {LevelTurn::kMain, LevelTurn::kManMoved}) {
        SCOPED_TRACE(Show(rows) + "strip " + std::to_string(static_cast<int>(c.strip)) + " mode " +
                     std::string(1, c.checkMode ? c.checkMode : '0'));
        auto level = MakeLevel(rows);
        const NormalForm form = Analyze(*level, ModeOf(c), analysis_, turn, classes);
        const NormalForm plain = Analyze(*level, ModeOf(c), other_, turn);
        ASSERT_EQ(form.encoding, plain.encoding);
        ASSERT_EQ(form.transform, plain.transform);
        ASSERT_TRUE(DecodeBuiltForm(form.encoding.data(),
                                    static_cast<int32_t>(form.encoding.size()), form.width,
                                    form.height, decoded));
        ASSERT_EQ(classes, decoded);
        ++transforms[form.transform];
        thin += (form.width == 1) != (form.height == 1);
      }
    }
  }
  for (const int seen : transforms) EXPECT_GT(seen, 100);
  EXPECT_GT(thin, 10);
}

TEST_F(AnalyzeTest, CountsOfTheNamedLevels) {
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
      EXPECT_EQ(Analyze(*level, ModeOf(c), analysis_).counts, l.counts)
          << Show(l.rows) << int(c.strip) << c.checkMode;
    }
  }
}

}  // namespace
