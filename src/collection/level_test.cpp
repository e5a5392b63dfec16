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

// Without slabs a pool keeps at most kKept records; with slabs it keeps
// every one, across more than one slab, and a record made by one pool may
// die in another (a file read in pieces), which then serves it again. The
// pools end before their slabs and free none of them.
TEST(LevelPool, SlabsKeepEveryRecordWhicheverPoolItDiesIn) {
  const uint32_t n = LevelPool::kKept + LevelSlabs::kLevels + 3;
  {
    LevelPool plain;
    std::vector<Level*> levels;
    for (uint32_t i = 0; i < n; ++i) levels.push_back(plain.New());
    for (Level* level : levels) plain.Delete(level);
    EXPECT_EQ(plain.KeptCount(), LevelPool::kKept);
  }
  LevelSlabs slabs;
  auto maker = std::make_unique<LevelPool>(&slabs);
  auto keeper = std::make_unique<LevelPool>(&slabs);
  std::vector<Level*> levels;
  for (uint32_t i = 0; i < n; ++i) {
    levels.push_back(maker->New());
    ASSERT_NE(levels.back(), nullptr);
    levels.back()->number = static_cast<int32_t>(i);
    levels.back()->cells.reset(new uint8_t[8]);
  }
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(levels[i]->number, static_cast<int32_t>(i));
  for (Level* level : levels) keeper->Delete(level);
  EXPECT_EQ(keeper->KeptCount(), n);
  EXPECT_EQ(maker->KeptCount(), 0u);
  maker.reset();  // its slabs stay: the keeper's records lie in them
  Level* again = keeper->New();
  EXPECT_EQ(again, levels.back());
  EXPECT_EQ(again->number, 0);
  again->title.Assign("again");
  keeper->Delete(again);
  keeper.reset();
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
