// The level ids against the marks the default mode gives: equal ids for
// "==" and "~=" pairs, equal exact ids for "==" pairs, and only for them.
#include <algorithm>

#include "analysis/level_ids.h"
#include "search/pair_marks.h"
#include "search/search_test_util.h"

namespace {

using Drawing = std::vector<std::string>;

struct Built {
  std::unique_ptr<Level> level;
  std::unique_ptr<LevelEntry> entry;
  LevelIds ids;
  NormalForm form;
};

class LevelIdsMarksTest : public SearchTest {
 protected:
  // Every orientation of the room with the man on each of the squares.
  void BuildAll(const Drawing& room, const std::vector<std::pair<size_t, size_t>>& men) {
    for (const auto& [row, column] : men) {
      Drawing d = room;
      d[row][column] = d[row][column] == '.' ? '+' : '@';
      for (int t = 0; t < 8; ++t) {
        std::vector<CountedString> rows;
        for (const std::string& r : OrientDrawing(d, t)) rows.emplace_back(r.c_str());
        Built b{std::unique_ptr<Level>(BuildLevel(rows, 1)), nullptr, {}, {}};
        ASSERT_TRUE(b.level);
        ASSERT_TRUE(ComputeLevelIds(ctx.analysis, *b.level, b.ids));
        b.form = Analyze(*b.level, AnalysisModeOf(ctx.settings), ctx.analysis);
        b.entry.reset(BuildEntry(*b.level, b.form, LevelTurn::kMain));
        built_.push_back(std::move(b));
      }
    }
  }
  // Checks every pair; returns the marks seen.
  std::string CheckPairs() {
    std::string seen;
    for (size_t i = 0; i < built_.size(); ++i) {
      for (size_t j = 0; j < i; ++j) {
        const Built& a = built_[i];
        const Built& b = built_[j];
        std::string mark = "different forms";
        if (CompareEntries(a.entry.get(), b.entry.get()) == 0) {
          mark = ClassifyPair(ctx.settings, *a.level, a.form, *a.entry, *b.entry, 0).text;
        }
        if (seen.find(mark) == std::string::npos) seen += mark + " ";
        EXPECT_EQ(a.ids.id == b.ids.id, mark == "==" || mark == "~=") << i << " " << j;
        EXPECT_EQ(a.ids.exactId == b.ids.exactId, mark == "==") << i << " " << j;
      }
    }
    return seen;
  }
  std::vector<Built> built_;
};

}  // namespace

// Two regions parted by boxes: men in one region (in any orientation) have
// equal ids, men behind the boxes not; and another puzzle differs.
TEST_F(LevelIdsMarksTest, AsymmetricRoomWithTwoRegions) {
  const Drawing room = {
      "#########",  //
      "#   #   #",  //
      "# . $ . #",  //
      "# $ #   #",  //
      "#   #   #",  //
      "#########",  //
  };
  BuildAll(room, {{1, 1}, {4, 3}, {1, 3}, {1, 5}, {4, 7}, {2, 2}});
  Drawing other = room;
  other[4][7] = '.';
  other[3][6] = '$';
  BuildAll(other, {{1, 1}});
  const std::string seen = CheckPairs();
  for (const char* mark : {"==", "~=", "##", "different forms"}) {
    EXPECT_NE(seen.find(mark), std::string::npos) << mark << " in " << seen;
  }
}

// A mirror-symmetric room: the men's regions are images of each other, and
// the ids follow the marks also where the orientation ties.
TEST_F(LevelIdsMarksTest, SymmetricRoom) {
  const Drawing room = {
      "#######",  //
      "#  #  #",  //
      "# $.$ #",  //
      "#  #  #",  //
      "#######",  //
  };
  BuildAll(room, {{1, 1}, {1, 2}, {3, 1}, {1, 5}, {3, 4}, {2, 3}});
  const std::string seen = CheckPairs();
  EXPECT_NE(seen.find("=="), std::string::npos) << seen;
  EXPECT_NE(seen.find("##"), std::string::npos) << seen;
}
