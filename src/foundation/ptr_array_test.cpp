/*
 * Pins down the exact growth steps, the shifting and clamping of InsertAt, and what Reserve and
 * ReleaseStorage do to the fields.
 */
#include "foundation/ptr_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only their addresses matter, as distinct pointers to store.
int a, b, c, d;

TEST(PtrArray, GrowsByElevenPlusTenPerHundred) {
  PtrArray array;
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 250; ++i) {
    ASSERT_TRUE(array.Append(&a));
    // Records each capacity once, when it first appears.
    if (capacities.empty() || capacities.back() != array.capacity) {
      capacities.push_back(array.capacity);
    }
  }
  // Steps of 11 up to 110, then 21 from 110 on, and 31 once the capacity has passed 200: 215 + 20
  // + 11 = 246.
  const std::vector<uint32_t> expected = {11,  22,  33,  44,  55,  66,  77,  88, 99,
                                          110, 131, 152, 173, 194, 215, 246, 277};
  EXPECT_EQ(capacities, expected);
  EXPECT_EQ(array.count, 250u);
}

TEST(PtrArray, InsertAtClampsMovesAndClears) {
  PtrArray array;
  ASSERT_TRUE(array.InsertAt(5, true));  // beyond the count: appends at 0
  EXPECT_EQ(array.count, 1u);
  EXPECT_EQ(array.capacity, 11u);
  EXPECT_EQ(array[0], nullptr);

  array.items[0] = &a;
  array.Append(&b);
  array.Append(&c);
  ASSERT_TRUE(array.InsertAt(0, true));
  std::vector<void*> got(array.items, array.items + array.count);
  EXPECT_EQ(got, (std::vector<void*>{nullptr, &a, &b, &c}));
  // Without clear the opened slot holds a leftover pointer until the caller fills it.
  ASSERT_TRUE(array.InsertAt(2, false));
  array.items[2] = &d;
  got.assign(array.items, array.items + array.count);
  EXPECT_EQ(got, (std::vector<void*>{nullptr, &a, &d, &b, &c}));
}

TEST(PtrArray, ReserveOnlyGrowsAndKeepsTheCount) {
  PtrArray array;
  // Zero is no more than the capacity of an empty array, so nothing is allocated.
  EXPECT_FALSE(array.Reserve(0));
  EXPECT_TRUE(array.Reserve(5));
  EXPECT_EQ(array.capacity, 5u);
  EXPECT_EQ(array.count, 0u);
  EXPECT_FALSE(array.Reserve(5));
  EXPECT_FALSE(array.Reserve(3));
  EXPECT_EQ(array.capacity, 5u);
  array.Append(&a);
  array.ReleaseStorage();
  EXPECT_EQ(array.items, nullptr);
  EXPECT_EQ(array.capacity, 0u);
  EXPECT_EQ(array.count, 0u);
}

}  // namespace
