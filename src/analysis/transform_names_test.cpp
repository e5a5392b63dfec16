#include "analysis/transform_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "collection/testing/build_level_text.h"

namespace {

using Drawing = std::vector<std::string>;

// An asymmetric room: no orientation but one maps it onto a given copy.
const Drawing kRoom = {
    "########",  //
    "#  .   #",  //
    "# $ #@ #",  //
    "#   ## #",  //
    "##     #",  //
    "########",  //
};

// The drawing without its outer rows and columns of wall.
Drawing Trimmed(Drawing d) {
  auto wallRow = [](const std::string& row) { return row.find_first_not_of('#') == row.npos; };
  while (wallRow(d.front())) d.erase(d.begin());
  while (wallRow(d.back())) d.pop_back();
  auto wallColumn = [&d](size_t c) {
    return std::all_of(d.begin(), d.end(), [c](const std::string& row) { return row[c] == '#'; });
  };
  while (wallColumn(0)) {
    for (std::string& row : d) row.erase(0, 1);
  }
  while (wallColumn(d[0].size() - 1)) {
    for (std::string& row : d) row.pop_back();
  }
  return d;
}

// Form classes of a drawing, row by row; the man stands on floor.
std::vector<uint8_t> Classes(const Drawing& d) {
  std::vector<uint8_t> classes;
  for (const std::string& row : d) {
    for (const char c : row) {
      classes.push_back(c == '#'   ? kFormWall
                        : c == '$' ? kFormBox
                        : c == '.' ? kFormGoal
                                   : kFormFloor);
    }
  }
  return classes;
}

}  // namespace

// The names mean what they say: quarter turns clockwise, the mirror left to
// right done first.
TEST(TransformNames, NamesTurnAndMirrorAsSaid) {
  const Drawing d = {"ab", "cd", "ef"};
  struct Case {
    NamedTransform t;
    const char* name;
    Drawing out;
  } cases[] = {
      {kId, "id", {"ab", "cd", "ef"}},
      {kRot90, "rot90", {"eca", "fdb"}},
      {kRot180, "rot180", {"fe", "dc", "ba"}},
      {kRot270, "rot270", {"bdf", "ace"}},
      {kFlip, "flip", {"ba", "dc", "fe"}},
      {kFlipRot90, "flip+rot90", {"fdb", "eca"}},
      {kFlipRot180, "flip+rot180", {"ef", "cd", "ab"}},
      {kFlipRot270, "flip+rot270", {"ace", "bdf"}},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(TransformName(c.t), c.name);
    EXPECT_EQ(ApplyTransform(c.t, d), c.out) << c.name;
    const NamedTransform turn = static_cast<NamedTransform>(c.t & 3);
    EXPECT_EQ(ApplyTransform(turn, c.t >= kFlip ? ApplyTransform(kFlip, d) : d), c.out) << c.name;
  }
}

// For each pair of orientations of one room, the transform between the two
// levels' normal forms turns the first drawing into the second.
TEST(TransformNames, TransformBetweenMapsOneCopyOntoTheOther) {
  Analysis analysis;
  for (const NamedTransform from : {kId, kRot90, kFlip, kFlipRot270}) {
    const Drawing first = ApplyTransform(from, kRoom);
    auto a = BuildRows(first);
    ASSERT_TRUE(a);
    const NormalForm aForm = Analyze(*a, AnalysisMode{}, analysis);
    for (int32_t t = kId; t <= kFlipRot270; ++t) {
      const Drawing copy = ApplyTransform(static_cast<NamedTransform>(t), first);
      auto b = BuildRows(copy);
      ASSERT_TRUE(b);
      const NormalForm bForm = Analyze(*b, AnalysisMode{}, analysis);
      const NamedTransform between = TransformBetween(aForm.transform, bForm.transform);
      EXPECT_EQ(ApplyTransform(between, first), copy)
          << TransformName(from) << " then " << TransformName(static_cast<NamedTransform>(t))
          << ": got " << TransformName(between);
      EXPECT_EQ(between, t);
      // NamedOfFormCode turns the drawing into the form (walls trimmed).
      std::vector<uint8_t> form;
      ASSERT_TRUE(DecodeNormalForm(bForm.encoding.data(),
                                   static_cast<int32_t>(bForm.encoding.size()), bForm.width,
                                   bForm.height, form));
      EXPECT_EQ(Classes(Trimmed(ApplyTransform(NamedOfFormCode(bForm.transform), copy))), form);
    }
  }
}
