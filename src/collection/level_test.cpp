#include "collection/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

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

// A deleted level's block serves the next level, and that level starts fresh.
TEST(LevelPool, ADeletedRecordServesTheNextLevelFresh) {
  LevelPool pool;
  c_SokobanLevel* old = pool.New();
  ASSERT_NE(old, nullptr);
  old->width = 7;
  old->manPos = 12;
  old->cells.reset(new uint8_t[4]);
  old->title.Assign("old");
  pool.Delete(old);
  EXPECT_EQ(pool.KeptCount(), 1u);
  c_SokobanLevel* fresh = pool.New();
  EXPECT_EQ(fresh, old);
  EXPECT_EQ(fresh->width, 0);
  EXPECT_EQ(fresh->manPos, 0);
  EXPECT_FALSE(fresh->cells);
  EXPECT_TRUE(fresh->title.IsNull());
  EXPECT_TRUE(fresh->mouse);
  pool.Delete(fresh);
}

// A collection's levels die last to first into its pool; the next file's
// levels reuse those records, newest freed first. Two pools share nothing.
TEST(LevelPool, ANextFileReusesTheRecordsOfTheLast) {
  LevelPool pool;
  LevelPool other;
  std::vector<void*> first;
  {
    c_SokobanCollection collection;
    collection.pool = &pool;
    for (int i = 0; i < 50; ++i) {
      c_SokobanLevel* level = NewLevel(&pool);
      first.push_back(level);
      ASSERT_TRUE(collection.levels.Append(level));
    }
  }
  EXPECT_EQ(pool.KeptCount(), 50u);
  EXPECT_EQ(other.KeptCount(), 0u);
  c_SokobanCollection next;
  next.pool = &pool;
  for (int i = 0; i < 50; ++i) {
    c_SokobanLevel* level = NewLevel(&pool);
    EXPECT_EQ(level, first[i]) << i;
    ASSERT_TRUE(next.levels.Append(level));
  }
}

#if defined(__SANITIZE_ADDRESS__)
// A kept record is still poisoned: a use after delete is caught.
TEST(LevelPoolDeathTest, UseOfADeletedLevelIsCaught) {
  EXPECT_DEATH(
      {
        LevelPool pool;
        c_SokobanLevel* level = pool.New();
        volatile int32_t* width = &level->width;
        pool.Delete(level);
        *width = 3;
      },
      "use-after-poison");
}
#endif

}  // namespace
