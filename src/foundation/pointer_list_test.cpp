/*
 * Checks that PointerList keeps its pointers and their order while growing, can be used again
 * after Release, and keeps its capacity when Reserve asks for less.
 */
#include "foundation/pointer_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Growth keeps every pointer in order; PopBack and Release shrink it.
TEST(PointerList, GrowsKeepingItsPointersInOrder) {
  std::vector<int> values(5000);
  PointerList<int> list;
  EXPECT_TRUE(list.empty());
  // Capacity goes 16, 24, 36 and so on, so 5000 appends reallocate many times; values itself never
  // resizes, which keeps the stored addresses valid.
  for (int& v : values) ASSERT_TRUE(list.PushBack(&v));
  ASSERT_EQ(list.size(), values.size());
  EXPECT_GE(list.capacity(), list.size());
  for (uint32_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i], &values[i]) << i;
  uint32_t seen = 0;
  for (int* p : list) EXPECT_EQ(p, &values[seen++]);
  EXPECT_EQ(seen, list.size());
  list.PopBack();
  EXPECT_EQ(list.size(), values.size() - 1);
  list.Release();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.capacity(), 0u);
  ASSERT_TRUE(list.PushBack(&values[0]));  // usable again
  EXPECT_EQ(list[0], &values[0]);
}

TEST(PointerList, ReserveNeverShrinks) {
  PointerList<int> list;
  ASSERT_TRUE(list.Reserve(100));
  EXPECT_EQ(list.capacity(), 100u);
  ASSERT_TRUE(list.Reserve(10));
  EXPECT_EQ(list.capacity(), 100u);
  EXPECT_TRUE(list.empty());
}

}  // namespace
