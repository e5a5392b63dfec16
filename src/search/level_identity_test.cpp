#include "search/level_identity.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collection/testing/build_level_text.h"

namespace {

void ExpectSame(const LevelIdentity& got, const LevelIdentity& want, size_t k) {
  EXPECT_EQ(got.hasIds, want.hasIds) << k;
  EXPECT_EQ(got.hasScse, want.hasScse) << k;
  EXPECT_EQ(got.ids.id, want.ids.id) << k;
  EXPECT_EQ(got.ids.exactId, want.ids.exactId) << k;
  EXPECT_EQ(got.canonical, want.canonical) << k;
  EXPECT_EQ(got.scse.uniqueId, want.scse.uniqueId) << k;
  EXPECT_EQ(got.scse.exactId, want.scse.exactId) << k;
}

}  // namespace

// Identities made ahead into one shared store, then expanded (into the same
// reused identity, as a report slot is), are those computed from a job:
// with the default form handed over, and built by the maker itself.
TEST(MadeIdentity, ExpandsToTheIdentityOfAJob) {
  std::vector<std::unique_ptr<Level>> levels;
  levels.push_back(BuildRows({"#####", "#@$.#", "#####"}));
  levels.push_back(BuildRows({"  ####", "###  #", "#@$* #", "#  . #", "######"}));
  levels.push_back(BuildRows({"#######", "#.  # #", "#$$ @ #", "#.    #", "#######"}));
  levels.push_back(BuildRows({"#####", "#.$+#", "#####"}));  // the man on a goal
  Analysis a;
  std::vector<LevelIdentity> want(levels.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    ASSERT_NE(levels[k], nullptr);
    IdJob job;
    TakeDrawnLevel(*levels[k], job);
    ComputeIdentity(a, job, want[k]);
    ASSERT_TRUE(want[k].hasIds && want[k].hasScse) << k;
  }
  for (const bool handOver : {true, false}) {
    std::vector<uint8_t> store = {9, 9, 9};  // rows do not start at 0
    std::vector<MadeIdentity> made(levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
      const NormalForm form = Analyze(*levels[k], AnalysisMode{}, a);
      MakeIdentity(a, *levels[k], handOver ? &form : nullptr, made[k], store);
    }
    LevelIdentity got;
    for (size_t k = 0; k < levels.size(); ++k) {
      ExpandIdentity(made[k], store.data(), got);
      ExpectSame(got, want[k], k);
    }
  }
}

// A level without cells or man has no identity, as a job of it.
TEST(MadeIdentity, NoneWithoutMan) {
  auto level = BuildRows({"#####", "# $.#", "#####"});
  ASSERT_NE(level, nullptr);
  Analysis a;
  std::vector<uint8_t> store;
  MadeIdentity made;
  made.hasIds = made.hasScse = true;
  MakeIdentity(a, *level, nullptr, made, store);
  EXPECT_FALSE(made.hasIds);
  EXPECT_FALSE(made.hasScse);
  EXPECT_TRUE(store.empty());
}
