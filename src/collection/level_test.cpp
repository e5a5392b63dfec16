#include "collection/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A deleted level's record serves the next level (also when deleted through
// the base class, as a collection does), and that level starts fresh.
TEST(LevelRecords, ADeletedRecordServesTheNextLevelFresh) {
  for (bool throughBase : {false, true}) {
    c_SokobanLevel* old = new (std::nothrow) c_SokobanLevel;
    ASSERT_NE(old, nullptr);
    old->width = 7;
    old->manPos = 12;
    old->cells.reset(new uint8_t[4]);
    old->title.Assign("old");
    if (throughBase) {
      delete static_cast<c_SokobaseLevel*>(old);
    } else {
      delete old;
    }
    std::unique_ptr<c_SokobanLevel> fresh(new c_SokobanLevel);
    EXPECT_EQ(fresh.get(), old);
    EXPECT_EQ(fresh->width, 0);
    EXPECT_EQ(fresh->manPos, 0);
    EXPECT_FALSE(fresh->cells);
    EXPECT_TRUE(fresh->title.IsNull());
    EXPECT_TRUE(fresh->mouse);
  }
}

// A collection's levels die last to first; the next file's levels reuse
// those records, newest freed first.
TEST(LevelRecords, ANextFileReusesTheRecordsOfTheLast) {
  std::vector<void*> first;
  {
    c_SokobanCollection collection;
    for (int i = 0; i < 50; ++i) {
      c_SokobanLevel* level = new (std::nothrow) c_SokobanLevel;
      first.push_back(level);
      ASSERT_TRUE(collection.levels.Append(level));
    }
  }
  c_SokobanCollection next;
  for (int i = 0; i < 50; ++i) {
    c_SokobanLevel* level = new (std::nothrow) c_SokobanLevel;
    EXPECT_EQ(level, first[i]) << i;
    ASSERT_TRUE(next.levels.Append(level));
  }
}

// LevelAt gives the levels only: null for a base record, an empty slot or
// an index past the end.
TEST(LevelRecords, LevelAtGivesOnlyLevels) {
  c_SokobanCollection c;
  c_SokobanLevel* level = new c_SokobanLevel;
  ASSERT_TRUE(c.levels.Append(new c_SokobaseLevel));
  ASSERT_TRUE(c.levels.Append(level));
  ASSERT_TRUE(c.levels.Append(nullptr));
  EXPECT_EQ(c.LevelAt(0), nullptr);
  EXPECT_EQ(c.LevelAt(1), level);
  EXPECT_EQ(c.LevelAt(2), nullptr);
  EXPECT_EQ(c.LevelAt(3), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// A kept record is still poisoned: a use after delete is caught.
TEST(LevelRecordsDeathTest, UseOfADeletedLevelIsCaught) {
  EXPECT_DEATH(
      {
        c_SokobanLevel* level = new c_SokobanLevel;
        volatile int32_t* width = &level->width;
        delete level;
        *width = 3;
      },
      "use-after-poison");
}
#endif

}  // namespace
