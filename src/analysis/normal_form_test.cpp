#include "analysis/normal_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/render.h"
#include "analysis/testing/mode_letters.h"
#include "collection/testing/test_support.h"

namespace {

using Rows = std::vector<std::string>;

// What two copies of one puzzle must share.
struct Form {
  int32_t width = 0;
  int32_t height = 0;
  int32_t manPos = 0;
  std::vector<uint8_t> cells;

  bool operator==(const Form& o) const {
    return width == o.width && height == o.height && manPos == o.manPos && cells == o.cells;
  }
};

std::ostream& operator<<(std::ostream& os, const Form& f) {
  os << f.width << " x " << f.height << " man " << f.manPos << " bytes";
  for (uint8_t b : f.cells) os << ' ' << int(b);
  return os;
}

Form FormOf(const NormalForm& form) {
  Form f;
  f.width = form.width;
  f.height = form.height;
  f.manPos = form.manPos;
  f.cells = form.encoding;
  return f;
}

// The text of a form's dumps, as the text report prints them.
std::string DumpsOf(const NormalForm& form, const Level& level) {
  std::string text;
  for (const LevelDump& d : form.dumps) {
    text += DumpText(d, level.number, level.firstLine, level.lastLine);
  }
  return text;
}

// A drawn level and its analysis.
struct Analysed {
  std::unique_ptr<Level> level;
  NormalForm form;
};

// One analysis for a test and the mode it runs in.
class NormalFormTest : public testing::Test {
 protected:
  void SetMode(char checkMode, char cleanDump, char normDump) {
    mode_ = ModeOfLetters(checkMode, cleanDump, normDump);
  }
  NormalForm Analyse(const Level& level, LevelTurn turn = LevelTurn::kMain) {
    return Analyze(level, mode_, analysis_, turn);
  }
  // Normalises the drawn level (null when the drawing is malformed).
  std::unique_ptr<Analysed> Normalize(const Rows& rows, bool* moved = nullptr) {
    auto level = MakeLevel(rows);
    if (!level) return nullptr;
    auto result = std::make_unique<Analysed>();
    result->form = Analyse(*level);
    result->level = std::move(level);
    if (moved) *moved = result->form.manMoved;
    return result;
  }
  Form FormOfRows(const Rows& rows) {
    auto level = Normalize(rows);
    return level ? FormOf(level->form) : Form{-1, -1, -1, {}};
  }

  Analysis analysis_;
  AnalysisMode mode_;
};

// ---- Drawings and their variations ------------------------------------

// Orientation t of a drawing: bit 2 transposes first, bit 0 reverses the
// rows, bit 1 reverses every row.
Rows Orient(const Rows& rows, int t) {
  Rows out = rows;
  if (t & 4) {
    out.assign(rows[0].size(), std::string(rows.size(), ' '));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[0].size(); ++c) out[c][r] = rows[r][c];
    }
  }
  if (t & 1) out = Rows(out.rbegin(), out.rend());
  if (t & 2) {
    for (std::string& row : out) row = std::string(row.rbegin(), row.rend());
  }
  return out;
}

Rows Pad(const Rows& rows, size_t left, size_t top, size_t right, size_t bottom, char fill) {
  const size_t width = left + rows[0].size() + right;
  Rows out(top, std::string(width, fill));
  for (const std::string& row : rows) {
    out.push_back(std::string(left, fill) + row + std::string(right, fill));
  }
  out.insert(out.end(), bottom, std::string(width, fill));
  return out;
}

// Deterministic generator (raw mt19937 output: the same on every library).
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 engine_;
};

// A closed level: floor carved by a random walk and small rooms, walls
// only where they touch the floor, blank space outside (marked 'o' in
// `outside`), boxes, goals and the man on the floor.
struct Drawn {
  Rows rows;
  Rows outside;
};

Drawn RandomLevel(Dice& dice) {
  const int w = 7 + dice.Below(10);
  const int h = 6 + dice.Below(8);
  Rows g(h, std::string(w, '#'));
  int r = h / 2, c = w / 2;
  const int steps = w * h / 2 + dice.Below(w * h / 2);
  for (int s = 0; s < steps; ++s) {
    g[r][c] = ' ';
    if (dice.Below(12) == 0) {
      for (int dr = 0; dr < 2 && r + dr <= h - 2; ++dr) {
        for (int dc = 0; dc < 3 && c + dc <= w - 2; ++dc) g[r + dr][c + dc] = ' ';
      }
    }
    const int dir = dice.Below(4);
    const int nr = r + (dir == 2) - (dir == 3);
    const int nc = c + (dir == 0) - (dir == 1);
    if (nr >= 1 && nr <= h - 2 && nc >= 1 && nc <= w - 2) r = nr, c = nc;
  }
  std::vector<std::pair<int, int>> floor;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (g[y][x] == ' ') floor.push_back({y, x});
    }
  }
  auto take = [&]() {  // a floor cell not taken before
    const int i = dice.Below(static_cast<int>(floor.size()));
    const auto cell = floor[i];
    floor[i] = floor.back();
    floor.pop_back();
    return cell;
  };
  const auto man = take();
  const int boxes = 1 + dice.Below(4);
  for (int b = 0; b < boxes && floor.size() > 2; ++b) {
    const auto box = take();
    g[box.first][box.second] = '$';
    const auto goal = dice.Below(4) == 0 ? box : take();
    char& cell = g[goal.first][goal.second];
    cell = cell == '$' ? '*' : '.';
  }
  g[man.first][man.second] = '@';
  Drawn d{g, Rows(h, std::string(w, '-'))};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool touches = false;
      for (int yy = y - 1; yy <= y + 1; ++yy) {
        for (int xx = x - 1; xx <= x + 1; ++xx) {
          if (yy >= 0 && yy < h && xx >= 0 && xx < w && g[yy][xx] != '#') touches = true;
        }
      }
      if (g[y][x] == '#' && !touches) d.rows[y][x] = ' ', d.outside[y][x] = 'o';
    }
  }
  return d;
}

Drawn PadDrawn(const Drawn& d, size_t left, size_t top, size_t right, size_t bottom) {
  return {Pad(d.rows, left, top, right, bottom, ' '),
          Pad(d.outside, left, top, right, bottom, 'o')};
}

// Every outside cell a wall, and one more ring of wall.
Rows Thicken(const Drawn& d) {
  Rows rows = d.rows;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (d.outside[y][x] == 'o') rows[y][x] = '#';
    }
  }
  return Pad(rows, 1, 1, 1, 1, '#');
}

// Blind corridors dug into a wall from the floor: each corridor cell has
// wall on both sides and at its end. Up to `count` of them, length 1 to 3.
Rows DigBlindCorridors(Rows rows, Dice& dice, int count) {
  const int dy[4] = {0, 0, -1, 1}, dx[4] = {-1, 1, 0, 0};
  auto wall = [&](int y, int x) {
    return y >= 0 && x >= 0 && y < int(rows.size()) && x < int(rows[0].size()) && rows[y][x] == '#';
  };
  for (int tries = 0; tries < 200 && count > 0; ++tries) {
    const int y = dice.Below(int(rows.size())), x = dice.Below(int(rows[0].size()));
    const int d = dice.Below(4);
    if (rows[y][x] != ' ') continue;
    const int length = 1 + dice.Below(3);
    bool fits = true;
    for (int k = 1; k <= length + 1 && fits; ++k) {
      const int cy = y + dy[d] * k, cx = x + dx[d] * k;
      fits = wall(cy, cx) &&
             (k > length || (wall(cy + dx[d], cx + dy[d]) && wall(cy - dx[d], cx - dy[d])));
    }
    if (!fits) continue;
    for (int k = 1; k <= length; ++k) rows[y + dy[d] * k][x + dx[d] * k] = ' ';
    --count;
  }
  return rows;
}

// Boxes and goals scattered over the outside cells, out of the man's reach.
Rows Litter(const Drawn& d, Dice& dice) {
  Rows rows = d.rows;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (d.outside[y][x] == 'o' && dice.Below(3) == 0) rows[y][x] = "$.*"[dice.Below(3)];
    }
  }
  return rows;
}

// Boxes in a corner of walls drawn as walls: they can never move.
Rows WallInCornerBoxes(Rows rows) {
  const Rows before = rows;
  for (size_t y = 1; y + 1 < rows.size(); ++y) {
    for (size_t x = 1; x + 1 < rows[y].size(); ++x) {
      if (before[y][x] != '$' && before[y][x] != '*') continue;
      const bool across = before[y][x - 1] == '#' || before[y][x + 1] == '#';
      const bool along = before[y - 1][x] == '#' || before[y + 1][x] == '#';
      if (across && along) rows[y][x] = '#';
    }
  }
  return rows;
}

std::string Show(const Rows& rows) {
  std::string out;
  for (const std::string& row : rows) out += "|" + row + "|\n";
  return out;
}

// ---- The property that matters most -------------------------------------

TEST_F(NormalFormTest, CopiesOfOnePuzzleGiveOneForm) {
  Dice dice(20240917);
  for (int n = 0; n < 40; ++n) {
    const Drawn base = RandomLevel(dice);
    const Form expected = FormOfRows(base.rows);
    ASSERT_GT(expected.width, 0) << Show(base.rows);
    std::vector<std::pair<std::string, Rows>> copies;
    for (int t = 1; t < 8; ++t)
      copies.push_back({"orientation " + std::to_string(t), Orient(base.rows, t)});
    const Drawn padded = PadDrawn(base, 1 + dice.Below(4), dice.Below(3), dice.Below(5), 2);
    copies.push_back({"shifted and padded", padded.rows});
    copies.push_back({"thicker outer wall", Thicken(base)});
    copies.push_back({"blind corridors in the wall", DigBlindCorridors(Thicken(base), dice, 3)});
    copies.push_back({"litter outside", Litter(padded, dice)});
    copies.push_back({"corner boxes drawn as walls", WallInCornerBoxes(base.rows)});
    const int t = dice.Below(8);
    copies.push_back({"padded, littered, orientation " + std::to_string(t),
                      Orient(Litter(PadDrawn(base, 3, 1, 0, 4), dice), t)});
    for (const auto& copy : copies) {
      EXPECT_EQ(FormOfRows(copy.second), expected) << "level " << n << ", " << copy.first << "\n"
                                                   << Show(base.rows) << "copy:\n"
                                                   << Show(copy.second);
    }
  }
}

// Everything the analysis stores in a level, to compare two drawings.
struct Outcome {
  Form form;
  int32_t offsetX, offsetY, boxes, goals, freeBoxes;
  bool notClosed, moved;
  bool operator==(const Outcome& o) const {
    return form == o.form && offsetX == o.offsetX && offsetY == o.offsetY && boxes == o.boxes &&
           goals == o.goals && freeBoxes == o.freeBoxes && notClosed == o.notClosed &&
           moved == o.moved;
  }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << o.form << " offset " << o.offsetX << "," << o.offsetY << " boxes " << o.boxes
            << " goals " << o.goals << " free " << o.freeBoxes << " open " << o.notClosed
            << " moved " << o.moved;
}

// Grids of up to 64 cells a row are analysed through bit masks of their
// rows, wider ones cell by cell; blank space added on the right, across
// that width, must change nothing in any mode.
TEST_F(NormalFormTest, WideGridsGiveWhatNarrowOnesGive) {
  auto outcome = [this](const Rows& rows) {
    bool moved = false;
    auto level = Normalize(rows, &moved);
    if (!level) return Outcome{};
    return Outcome{FormOf(level->form),          level->form.offsetX,
                   level->form.offsetY,          level->form.counts.boxes,
                   level->form.counts.goals,     level->form.counts.freeBoxes,
                   level->form.counts.notClosed, moved};
  };
  Dice dice(20251222);
  std::vector<Rows> drawings = {
      {"  #####", "###@  #", "#  $. #", "#   ###", "## .$  ", " #####"},  // open at the right
      {"#####", "#@$.#", "#####"},                                        // the man moves
  };
  for (int n = 0; n < 12; ++n) {
    drawings.push_back(DigBlindCorridors(Thicken(RandomLevel(dice)), dice, 3));
  }
  for (const char mode : {'\0', 'i', 'E', 'T'}) {
    SetMode(mode, 0, 0);
    for (const Rows& rows : drawings) {
      const Outcome narrow = outcome(rows);
      for (const size_t gridWidth : {63, 64, 65, 66, 130}) {
        if (gridWidth < rows[0].size() + 2) continue;
        const Rows wide = Pad(rows, 0, 0, gridWidth - 2 - rows[0].size(), 0, ' ');
        EXPECT_EQ(outcome(wide), narrow)
            << "mode " << int(mode) << ", grid width " << gridWidth << "\n"
            << Show(rows);
      }
    }
  }
}

// Both row paths tell an open level: a gap in the wall on each side, the
// grid widened with walls (away from the gap) to either side of the
// 64-cell row limit, gives
// what the narrow drawing gives (open, and the same form).
TEST_F(NormalFormTest, OpenSidesAtEveryGridWidth) {
  const std::vector<std::pair<const char*, Rows>> opened = {
      {"left", {"#####", " @$.#", "#   #", "#####"}},
      {"right", {"#####", "#@$. ", "#   #", "#####"}},
      {"top", {"## ##", "#@$.#", "#   #", "#####"}},
      {"bottom", {"#####", "#@$.#", "#   #", "## ##"}},
  };
  for (const auto& [side, rows] : opened) {
    auto narrow = Normalize(rows);
    ASSERT_TRUE(narrow) << side;
    EXPECT_TRUE(narrow->form.counts.notClosed) << side;
    for (const size_t gridWidth : {60, 64, 65, 130}) {
      const size_t extra = gridWidth - 2 - rows[0].size();
      for (const bool padLeft : {false, true}) {
        // Walls added on the side of the gap would close it.
        if (padLeft ? side == std::string("left") : side == std::string("right")) continue;
        const Rows wide = Pad(rows, padLeft ? extra : 0, 0, padLeft ? 0 : extra, 0, '#');
        auto level = Normalize(wide);
        ASSERT_TRUE(level) << side;
        EXPECT_TRUE(level->form.counts.notClosed) << side << ", grid width " << gridWidth;
        EXPECT_EQ(FormOf(level->form), FormOf(narrow->form))
            << side << ", grid width " << gridWidth;
      }
    }
  }
}

TEST_F(NormalFormTest, MovingOneBoxGivesAnotherForm) {
  Dice dice(77);
  int compared = 0;
  for (int n = 0; n < 40; ++n) {
    Rows rows = RandomLevel(dice).rows;
    // A box and a target cell in open floor: no wall, box or goal beside.
    auto open = [&](size_t y, size_t x) {
      for (auto [yy, xx] : {std::pair{y - 1, x}, {y + 1, x}, {y, x - 1}, {y, x + 1}}) {
        if (rows[yy][xx] != ' ' && rows[yy][xx] != '@') return false;
      }
      return true;
    };
    std::vector<std::pair<size_t, size_t>> boxes, targets;
    for (size_t y = 1; y + 1 < rows.size(); ++y) {
      for (size_t x = 1; x + 1 < rows[y].size(); ++x) {
        if (rows[y][x] == '$' && open(y, x)) boxes.push_back({y, x});
        if (rows[y][x] == ' ' && open(y, x)) targets.push_back({y, x});
      }
    }
    if (boxes.empty() || targets.empty()) continue;
    Rows moved = rows;
    moved[boxes[0].first][boxes[0].second] = ' ';
    moved[targets.back().first][targets.back().second] = '$';
    EXPECT_FALSE(FormOfRows(moved) == FormOfRows(rows)) << Show(rows) << "moved:\n" << Show(moved);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// ---- Choice of the orientation -------------------------------------------

TEST_F(NormalFormTest, KeepsTheSmallestEncodingAndWhereTheManIs) {
  auto level = Normalize({
      "######",
      "#@ $ #",
      "#  . #",
      "######",
  });
  ASSERT_TRUE(level);
  // Quarter turn counter-clockwise: rows "  ", "$.", "  ", "@ ".
  EXPECT_EQ(level->form.transform, 5u);
  EXPECT_EQ(FormOf(level->form), (Form{2, 4, 6, {0x00, 0xAE, 0x40}}));
  EXPECT_EQ(level->form.offsetX, 2);
  EXPECT_EQ(level->form.offsetY, 2);
  EXPECT_EQ(level->form.counts.freeBoxes, 1);
  EXPECT_EQ(level->form.counts.boxes, 1);
  EXPECT_EQ(level->form.counts.goals, 1);
  EXPECT_FALSE(level->form.counts.notClosed);
}

TEST_F(NormalFormTest, CompleteTieKeepsTheEarlierCandidate) {
  // Left-right symmetric with the man on the axis: upside down (1) and half
  // turn (3) tie completely; 1 comes first.
  auto level = Normalize({
      "#######",
      "#. @ .#",
      "# $ $ #",
      "#######",
  });
  ASSERT_TRUE(level);
  EXPECT_EQ(level->form.transform, 1u);
  EXPECT_EQ(level->form.manPos, 7);
}

TEST_F(NormalFormTest, EqualEncodingsOfTwoShapesKeepTheNarrowerOne) {
  const Rows row = {
      "#########",
      "#. $@$ .#",
      "#########",
  };
  const Form lying = FormOfRows(row);
  EXPECT_EQ(lying.width, 1);
  EXPECT_EQ(lying.height, 7);
  EXPECT_EQ(FormOfRows(Orient(row, 4)), lying);
  // Under -T the man index is no cell of the form; the shape still decides.
  SetMode('T', 0, 0);
  const Rows goals = {
      "########",
      "#@ ... #",
      "#      #",
      "########",
  };
  const Form targets = FormOfRows(goals);
  EXPECT_EQ(targets.width, 1);
  EXPECT_EQ(targets.height, 3);
  for (int t = 1; t < 8; ++t) EXPECT_EQ(FormOfRows(Orient(goals, t)), targets) << t;
}

// ---- Reduction, counts and dumps --------------------------------------------

TEST_F(NormalFormTest, RefillsWhatANewWallCutsOffAndDumpsEachStep) {
  SetMode(0, 'D', 'N');
  auto level = MakeLevel({
      "#######",
      "#@   ##",
      "#    $#",
      "##### #",
      "#### .#",
      "#######",
  });
  ASSERT_TRUE(level);
  level->number = 5;
  level->firstLine = 3;
  level->lastLine = 8;
  const NormalForm form = Analyse(*level);
  EXPECT_FALSE(form.manMoved);
  EXPECT_EQ(DumpsOf(form, *level),
            "Cleaned level 5 (3 - 8), number of boxes changed to walls = 1, extra walls 2\n"
            "#######\n"
            "#@   ##\n"
            "#    X#\n"
            "#####X#\n"
            "####X.#\n"
            "#######\n"
            "Normalized level 5 (3 - 8)\n"
            "#######\n"
            "#@   ##\n"
            "#    X#\n"
            "#####X#\n"
            "####XX#\n"
            "#######\n");
  EXPECT_EQ(form.counts.freeBoxes, 1);
  EXPECT_EQ(form.counts.boxes, 0);
  EXPECT_EQ(form.counts.goals, 0);  // the cut-off goal became wall
  // 2 x 4 floor: the upright shape wins, the man in its first cell.
  EXPECT_EQ(FormOf(form), (Form{2, 4, 0, {0xF4}}));
  EXPECT_EQ(form.transform, 4u);
  EXPECT_EQ(form.offsetX, 2);
  EXPECT_EQ(form.offsetY, 2);
}

TEST_F(NormalFormTest, ReportsWhenTheCleaningMovedTheMan) {
  bool moved = false;
  auto level = Normalize(
      {
          "#####",
          "#@$.#",
          "#####",
      },
      &moved);
  ASSERT_TRUE(level);
  EXPECT_TRUE(moved);  // he pushed the box onto the goal on his way out
  EXPECT_EQ(level->form.counts.freeBoxes, 1);
  EXPECT_EQ(level->form.counts.boxes, 0);
  EXPECT_EQ(level->form.counts.goals, 0);
  EXPECT_EQ(FormOf(level->form), (Form{1, 1, 0, {0x00}}));
  EXPECT_EQ(level->form.offsetX, 3);
  EXPECT_EQ(level->form.offsetY, 2);
}

TEST_F(NormalFormTest, CountsBoxesOutsideOnlyAsFreeBoxes) {
  auto level = Normalize({
      "$  ######",
      "   #@  .#",
      " * #   $#",
      "   #$  .#",
      "   ######",
  });
  ASSERT_TRUE(level);
  EXPECT_EQ(level->form.counts.freeBoxes, 3);  // the box on a goal does not count
  EXPECT_EQ(level->form.counts.boxes, 1);      // the corner box became a wall
  EXPECT_EQ(level->form.counts.goals, 2);
}

TEST_F(NormalFormTest, CountsEveryCellOfALargeGrid) {
  // Thousands of boxes and goals: counts over many cells must not wrap.
  // Left: open space full of boxes (free boxes, walled by the fill); right:
  // a closed room of goals with boxes on goals that stay movable.
  Rows rows(120, std::string(40, '$') + "#" + std::string(58, '.') + "#");
  rows.front().replace(40, 60, std::string(60, '#'));
  rows.back().replace(40, 60, std::string(60, '#'));
  for (size_t r = 2; r + 2 < rows.size(); r += 3) {
    for (size_t c = 43; c < 97; c += 3) rows[r][c] = '*';
  }
  rows[30][70] = '+';
  auto count = [&rows](char a, size_t from) {
    int32_t n = 0;
    for (const std::string& row : rows) n += std::count(row.begin() + from, row.end(), a);
    return n;
  };
  auto level = Normalize(rows);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->form.counts.freeBoxes, count('$', 0));
  EXPECT_EQ(level->form.counts.boxes, count('*', 41));
  EXPECT_EQ(level->form.counts.goals, count('.', 41) + count('*', 41) + 1);
  EXPECT_GT(level->form.counts.boxes, 255);
  EXPECT_GT(level->form.counts.goals, 6000);
  EXPECT_GT(level->form.counts.freeBoxes, 4000);
}

TEST_F(NormalFormTest, EmptySpaceModeTurnsBoxesIntoWalls) {
  SetMode('E', 'D', 'N');
  auto level = MakeLevel({
      "######",
      "#@$ .#",
      "# $ .#",
      "######",
  });
  ASSERT_TRUE(level);
  const NormalForm form = Analyse(*level);
  EXPECT_FALSE(form.manMoved);
  EXPECT_EQ(DumpsOf(form, *level),
            "Normalized level 0 (0 - 0)\n"
            "######\n"
            "#@X .#\n"
            "# X .#\n"
            "######\n");
  // The counts are the default mode's of the cells as drawn.
  EXPECT_EQ(form.counts, TakeLevelCounts(analysis_, *level));
  // The building block alone counts nothing but the free boxes in this mode.
  NormalForm own;
  own.counts = LevelCounts{99, 99, 0, true};
  EXPECT_FALSE(BuildNormalForm(analysis_, mode_, *level, LevelTurn::kMain, 0, own));
  EXPECT_EQ(own.counts, (LevelCounts{99, 99, 2, true}));
  // The box squares are part of the form: other boxes, another form.
  SetMode('E', 0, 0);
  const Form boxesMoved = FormOfRows({
      "######",
      "#@ $.#",
      "# $ .#",
      "######",
  });
  EXPECT_FALSE(boxesMoved == FormOf(form));
}

TEST_F(NormalFormTest, TargetModeKeepsOnlyTheGoals) {
  SetMode('T', 'D', 'N');
  auto level = MakeLevel({
      "######",
      "#@$ .#",
      "# $ .#",
      "######",
  });
  ASSERT_TRUE(level);
  const NormalForm form = Analyse(*level);
  EXPECT_FALSE(form.manMoved);
  EXPECT_TRUE(form.dumps.empty());
  // Two goals, one above the other; the man 3 columns left of them.
  EXPECT_EQ(FormOf(form), (Form{1, 2, -3, {0x48}}));
  EXPECT_EQ(form.offsetX, 5);
  EXPECT_EQ(form.offsetY, 2);
  // No goal at all: nothing is left.
  EXPECT_EQ(FormOfRows({"#@$#"}).cells.size(), 0u);
}

TEST_F(NormalFormTest, InternalWallModeClearsWallsInsideAfterCounting) {
  const Rows walled = {
      "##########", "#@       #", "#  $$  # #", "#  $$  # #",
      "#      # #", "# .  .   #", "##########",
  };
  const Rows open = {
      "##########", "#@       #", "#        #", "#        #",
      "#        #", "# .  .   #", "##########",
  };
  const Form plainOpen = FormOfRows(open);
  EXPECT_FALSE(FormOfRows(walled) == plainOpen);
  SetMode('i', 0, 0);
  auto level = Normalize(walled);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->form.counts.boxes, 0);  // the square of boxes was walls when counted
  EXPECT_EQ(level->form.counts.goals, 2);
  EXPECT_EQ(level->form.counts.freeBoxes, 4);
  EXPECT_EQ(FormOf(level->form), plainOpen);
  EXPECT_EQ(FormOfRows(open), plainOpen);
}

// ---- Bad input ----------------------------------------------------------------

struct BadCase {
  const char* name;
  Rows rows;
  int32_t manPos;  // kept from the drawing when kFromDrawing
  LevelTurn turn;
  int32_t width, height, size;
};
constexpr int32_t kFromDrawing = 12345;

TEST_F(NormalFormTest, DegenerateLevelsGiveSmallOrEmptyForms) {
  const std::vector<BadCase> cases = {
      {"one cell", {"@"}, kFromDrawing, LevelTurn::kMain, 1, 1, 1},
      {"all wall, no man", {"###", "###"}, kFromDrawing, LevelTurn::kMain, 0, 0, 0},
      {"all wall, man on a wall", {"###", "###"}, 6, LevelTurn::kMain, 0, 0, 0},
      {"man on the ring of an open level", {"@ $", " . "}, kFromDrawing, LevelTurn::kMain, 3, 2, 2},
      {"man index far outside", {"@ "}, INT32_MAX, LevelTurn::kMain, 0, 0, 0},
      {"man-moved turn from a wall", {"#####", "#@  #", "#####"}, 8, LevelTurn::kManMoved, 0, 0, 0},
      // Ignored, the man fills no dead end: the last square has four walls.
      {"man-moved turn, corridor fills up",
       {"#####", "#@  #", "#####"},
       kFromDrawing,
       LevelTurn::kManMoved,
       1,
       1,
       1},
  };
  for (const BadCase& c : cases) {
    auto level = MakeLevel(c.rows);
    ASSERT_TRUE(level) << c.name;
    if (c.manPos != kFromDrawing) level->manPos = c.manPos;
    const NormalForm form = Analyse(*level, c.turn);
    EXPECT_EQ(form.width, c.width) << c.name;
    EXPECT_EQ(form.height, c.height) << c.name;
    EXPECT_EQ(form.encoding.size(), static_cast<size_t>(c.size)) << c.name;
    if (c.size == 0) {
      EXPECT_EQ(form.offsetX, 0) << c.name;
      EXPECT_EQ(form.offsetY, 0) << c.name;
    }
    EXPECT_EQ(analysis_.playfield.grid, nullptr) << c.name;
  }
  auto open = Normalize({"@ $", " . "});
  EXPECT_TRUE(open->form.counts.notClosed);
  Level noCells;
  const NormalForm none = Analyse(noCells);
  EXPECT_FALSE(none.manMoved);
  EXPECT_TRUE(none.encoding.empty());
  EXPECT_EQ(none.width, 0);
}

TEST_F(NormalFormTest, VariantTurnSharesTheFormWithoutTheMan) {
  SetMode(0, 'D', 'n');
  const Rows rows = {
      "#######", "#$    #", "# @ . #", "#  $ .#", "#######",
  };
  auto level = MakeLevel(rows);
  ASSERT_TRUE(level);
  const NormalForm plain = Analyse(*level);
  const NormalForm variant = Analyse(*level, LevelTurn::kManMoved);
  EXPECT_FALSE(variant.manMoved);
  EXPECT_TRUE(variant.dumps.empty());  // no dumps without a man
  EXPECT_FALSE(plain.dumps.empty());
  Form expected = FormOf(plain);
  expected.manPos = -1;
  EXPECT_EQ(FormOf(variant), expected);
  EXPECT_EQ(variant.transform, plain.transform);
}

TEST_F(NormalFormTest, LargeLevel) {
  Rows rows(1000, "#" + std::string(998, ' ') + "#");
  rows.front() = rows.back() = std::string(1000, '#');
  rows[500][500] = '@';
  rows[300][300] = '$';
  rows[700][200] = '.';
  auto level = Normalize(rows);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->form.width, 998);
  EXPECT_EQ(level->form.height, 998);
  EXPECT_EQ(level->form.counts.boxes, 1);
  EXPECT_EQ(level->form.counts.goals, 1);
  EXPECT_FALSE(level->form.counts.notClosed);
}

}  // namespace

namespace {

// The trace names each walled square once, by how it became wall, and the
// man's steps out of dead ends; it is kept only when asked for.
TEST_F(NormalFormTest, TraceTellsHowEachSquareBecameWall) {
  auto level = MakeLevel({
      "#######",
      "#@   ##",
      "#    $#",
      "##### #",
      "#### .#",
      "#######",
  });
  ASSERT_TRUE(level);
  EXPECT_TRUE(Analyse(*level).trace.corridors.empty());  // not asked for
  mode_.trace = true;
  const ReductionTrace trace = Analyse(*level).trace;
  const int32_t w = level->width;  // grid rows and columns count the border ring
  auto at = [w](int32_t row, int32_t column) { return (row + 1) * w + column + 1; };
  // The blind square left of the goal first, then the corner box, then the
  // square below it; the goal is cut off by them and walled by the refill.
  EXPECT_EQ(trace.corridors, (std::vector<int32_t>{at(4, 4), at(3, 5)}));
  EXPECT_EQ(trace.deadBoxes, (std::vector<int32_t>{at(2, 5)}));
  EXPECT_EQ(trace.unreachable, (std::vector<int32_t>{at(4, 5)}));
  EXPECT_TRUE(trace.manSteps.empty());

  auto pushed = MakeLevel({"######", "#@$. #", "######"});
  ASSERT_TRUE(pushed);
  const NormalForm form = Analyse(*pushed);
  EXPECT_TRUE(form.manMoved);
  const int32_t pw = pushed->width;
  // Out of his dead end, pushing the box: one step right, then the next.
  EXPECT_EQ(form.trace.manSteps, (std::vector<int32_t>{2 * pw + 3, 2 * pw + 4}));
  EXPECT_EQ(form.trace.corridors.front(), 2 * pw + 2);
}

}  // namespace
