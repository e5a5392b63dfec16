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

}  // namespace
