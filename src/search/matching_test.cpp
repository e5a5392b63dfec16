#include "search/matching.h"

#include <algorithm>

#include "analysis/transform_names.h"
#include "search/search_test_util.h"

namespace {

using Drawing = std::vector<std::string>;

// An asymmetric room with its man: no two orientations look alike.
const Drawing kRoom = {
    "########",  //
    "#  .  @#",  //
    "# $ #  #",  //
    "#   ## #",  //
    "##     #",  //
    "########",  //
};

// A quarter turn clockwise and a mirror left to right, on the drawing.
Drawing TurnClockwise(const Drawing& d) {
  Drawing out(d[0].size(), std::string(d.size(), ' '));
  for (size_t r = 0; r < d.size(); ++r) {
    for (size_t c = 0; c < d[0].size(); ++c) out[c][d.size() - 1 - r] = d[r][c];
  }
  return out;
}

Drawing Mirror(Drawing d) {
  for (std::string& row : d) std::reverse(row.begin(), row.end());
  return d;
}

// The drawing under a transform named as TransformName names them.
Drawing Apply(const std::string& name, Drawing d) {
  if (name.rfind("flip", 0) == 0) d = Mirror(d);
  int turns = 0;
  if (name.find("rot90") != std::string::npos) turns = 1;
  if (name.find("rot180") != std::string::npos) turns = 2;
  if (name.find("rot270") != std::string::npos) turns = 3;
  for (int t = 0; t < turns; ++t) d = TurnClockwise(d);
  return d;
}

std::unique_ptr<Level> Draw(const Drawing& d, int32_t firstLine) {
  std::vector<CountedString> rows;
  for (const std::string& row : d) rows.emplace_back(row.c_str());
  std::unique_ptr<Level> level(BuildLevel(rows, 1));
  if (level) {
    level->firstLine = firstLine;
    level->lastLine = firstLine + static_cast<int32_t>(d.size()) - 1;
  }
  return level;
}

const char* const kNames[] = {"id",   "rot90",      "rot180",      "rot270",
                              "flip", "flip+rot90", "flip+rot180", "flip+rot270"};

// Each of the eight turns of the room, built as the run builds a level:
// the transform between the two entries names the turn that was applied.
TEST(TransformTest, TheTurnBetweenTwoEntriesIsTheTurnBetweenTheirDrawings) {
  std::unique_ptr<Level> original = Draw(kRoom, 1);
  ASSERT_TRUE(original);
  Analysis analysis;
  const NormalForm originalForm = Analyze(*original, AnalysisMode{}, analysis);
  std::unique_ptr<LevelEntry> a(BuildEntry(*original, originalForm, LevelTurn::kMain));
  for (const char* name : kNames) {
    std::unique_ptr<Level> copy = Draw(Apply(name, kRoom), 1);
    ASSERT_TRUE(copy) << name;
    const NormalForm copyForm = Analyze(*copy, AnalysisMode{}, analysis);
    std::unique_ptr<LevelEntry> b(BuildEntry(*copy, copyForm, LevelTurn::kMain));
    ASSERT_EQ(CompareEntries(a.get(), b.get()), 0) << name;
    EXPECT_STREQ(TransformName(TransformBetween(a->NormTransform(), b->NormTransform())), name);
    // And back: the turn that undoes it.
    const NamedTransform back = TransformBetween(b->NormTransform(), a->NormTransform());
    EXPECT_EQ(ApplyTransform(back, Apply(name, kRoom)), kRoom) << name;
  }
}

// Records what the matching sends.
class RecordingSink : public ReportSink {
 public:
  void OnPair(const PairRecord& p) override {
    pairs.push_back(std::string(p.markText) + " " + TransformName(p.transform) + " " +
                    (p.candidateName ? p.candidateName : "same file"));
  }
  void OnUnique(const UniqueRecord& u) override { uniques.push_back(u.number); }
  std::vector<std::string> pairs;
  std::vector<int32_t> uniques;
};

class MatchRecordsTest : public SearchTest {};

// A rotated copy in the second pass is paired with the folder level, and
// the pair carries the turn from the copy's drawing onto the folder's.
TEST_F(MatchRecordsTest, PairRecordsCarryTheTurnOntoTheCandidate) {
  RecordingSink sink;
  ctx.sink = &sink;
  std::unique_ptr<Level> original = Draw(kRoom, 1);
  LevelEntry* e = BuildInRegistry(*original);
  e->number = 1;
  Register(e, CountedString("a.txt"), false);

  ctx.settings.secondPass = true;
  const FileRecord file{"b.txt", "b.txt", true};
  Collection collection;
  const Drawing copy = Apply("rot90", kRoom);
  ASSERT_EQ(Apply("rot270", copy), kRoom);
  std::unique_ptr<Level> turned = Draw(copy, 1);
  LevelTurnState turn;
  LevelEntry* t = BuildInRegistry(*turned);
  turn.previousMain = t;
  const MatchSubject subject{*turned, 0, collection, file, form, HashForm(t)};
  EXPECT_TRUE(MatchLevel(ctx, subject, t, turn));
  Register(t, CountedString("b.txt"), true);
  ASSERT_EQ(sink.pairs.size(), 1u);
  EXPECT_EQ(sink.pairs[0], "== rot270 a.txt");
  EXPECT_TRUE(sink.uniques.empty());
}

}  // namespace
