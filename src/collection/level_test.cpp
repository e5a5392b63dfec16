#include "collection/level.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// LevelAt gives the levels in the order added, and null past the end.
TEST(LevelRecords, LevelAtGivesTheLevelsInOrder) {
  Collection c;
  Level* first = new Level;
  Level* second = new Level;
  c.Add(first);
  c.Add(second);
  EXPECT_EQ(c.LevelCount(), 2u);
  EXPECT_EQ(c.LevelAt(0), first);
  EXPECT_EQ(c.LevelAt(1), second);
  EXPECT_EQ(c.LevelAt(2), nullptr);
}

// A deleted level's block serves the next level, and that level starts fresh.
TEST(LevelPool, ADeletedRecordServesTheNextLevelFresh) {
  LevelPool pool;
  Level* old = pool.New();
  ASSERT_NE(old, nullptr);
  old->width = 7;
  old->manPos = 12;
  old->cells.reset(new uint8_t[4]);
  old->title.Assign("old");
  pool.Delete(old);
  EXPECT_EQ(pool.KeptCount(), 1u);
  Level* fresh = pool.New();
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
    Collection collection;
    collection.pool = &pool;
    for (int i = 0; i < 50; ++i) {
      Level* level = NewLevel(&pool);
      first.push_back(level);
      collection.Add(level);
    }
  }
  EXPECT_EQ(pool.KeptCount(), 50u);
  EXPECT_EQ(other.KeptCount(), 0u);
  Collection next;
  next.pool = &pool;
  for (int i = 0; i < 50; ++i) {
    Level* level = NewLevel(&pool);
    EXPECT_EQ(level, first[i]) << i;
    next.Add(level);
  }
}

#if defined(__SANITIZE_ADDRESS__)
// A kept record is still poisoned: a use after delete is caught.
TEST(LevelPoolDeathTest, UseOfADeletedLevelIsCaught) {
  EXPECT_DEATH(
      {
        LevelPool pool;
        Level* level = pool.New();
        volatile int32_t* width = &level->width;
        pool.Delete(level);
        *width = 3;
      },
      "use-after-poison");
}
#endif

}  // namespace
