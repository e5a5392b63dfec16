#include "analysis/scse_ids.h"

#include <gtest/gtest.h>

#include "analysis/transform_names.h"
#include "collection/testing/build_level_text.h"

namespace {

using Drawing = std::vector<std::string>;

// The published example of the level-identity service.
const Drawing kExample = {
    "###########",  //
    "##### *. ##",  //
    "####  @# ##",  //
    "#  $.$#####",  //
    "#   #  $ .#",  //
    "##### $  .#",  //
    "###########",  //
};

ScseIds Ids(const Drawing& d) {
  auto level = BuildRows(d);
  ScseIds ids;
  EXPECT_TRUE(level && ComputeScseIds(*level, ids));
  return ids;
}

}  // namespace

// The published example, and the example of doc/identities.md.
TEST(ScseIds, PublishedExample) {
  const ScseIds ids = Ids(kExample);
  EXPECT_EQ(ids.exactId, "4C58C6973860C790");
  EXPECT_EQ(ids.uniqueId, "1674E2D1AC70B61C");
  const ScseIds doc = Ids({
      "  #######",  //
      "  #  #  #",  //
      "  # $.$ #",  //
      "###  #@ #",  //
      "#       #",  //
      "#########",  //
  });
  EXPECT_EQ(doc.exactId, "C0914D60EA34128D");
  EXPECT_EQ(doc.uniqueId, "0843292FD0671CD1");
}

// Every orientation, a shifted copy with thicker walls and space around it,
// and the man elsewhere in his region keep the Unique-Id; the Exact-Id
// follows the drawing.
TEST(ScseIds, UniqueIdIgnoresOrientationPositionWallsAndManSquare) {
  const Drawing thick = {
      "",                    //
      "   ###############",  //
      "   ###############",  //
      "   ###### *. #####",  //
      "   #####  @# #####",  //
      "   ##  $.$########",  //
      "   ##   #  $ .####",  //
      "   ###### $  .####",  //
      "   ###############",  //
  };
  Drawing moved = kExample;
  moved[2][6] = ' ';
  moved[2][5] = '@';
  for (const Drawing& d : {thick, moved}) {
    auto level = BuildRows(d);
    ASSERT_TRUE(level);
    EXPECT_EQ(ScsePlayableRows(*level, true), ScsePlayableRows(*BuildRows(kExample), true));
    EXPECT_EQ(Ids(d).uniqueId, "1674E2D1AC70B61C");
  }
  EXPECT_EQ(Ids(thick).exactId, "4C58C6973860C790");
  EXPECT_NE(Ids(moved).exactId, "4C58C6973860C790");
  for (int32_t t = kRot90; t <= kFlipRot270; ++t) {
    const ScseIds ids = Ids(ApplyTransform(static_cast<NamedTransform>(t), kExample));
    EXPECT_EQ(ids.uniqueId, "1674E2D1AC70B61C") << TransformName(static_cast<NamedTransform>(t));
    EXPECT_NE(ids.exactId, "4C58C6973860C790") << TransformName(static_cast<NamedTransform>(t));
  }
}

// What the man cannot reach becomes wall and is cut away; his region (no
// pushes) is drawn as men, '+' on goals.
TEST(ScseIds, PlayablePartAndManRegion) {
  const Drawing level = {
      "#########",  //
      "#.@ $ ###",  //
      "#########",  //
      "#  #   ##",  //
      "#########",  //
  };
  auto l = BuildRows(level);
  ASSERT_TRUE(l);
  EXPECT_EQ(ScsePlayableRows(*l, false), (Drawing{"#######", "#.@ $ #", "#######"}));
  EXPECT_EQ(ScsePlayableRows(*l, true), (Drawing{"#######", "#+@@$ #", "#######"}));
  l->manPos = -1;
  ScseIds ids;
  EXPECT_FALSE(ComputeScseIds(*l, ids));
  EXPECT_TRUE(ScsePlayableRows(*l, false).empty());
}
