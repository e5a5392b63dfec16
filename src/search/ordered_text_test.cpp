/*
 * Compares the emitted text with that of a plain loop, for counts around the batch size of 128 and
 * thread counts on both sides of the cap of 16.
 */
#include "search/ordered_text.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderInOrder, HandsOnEveryItemOnceInOrderWhateverTheThreads) {
  for (size_t count : {size_t{0}, size_t{1}, size_t{127}, size_t{128}, size_t{5000}}) {
    std::string expected;
    for (size_t i = 0; i < count; ++i) expected += std::to_string(i) + ",";
    for (int threads : {1, 3, 8, 64}) {
      std::string text;
      RenderInOrder(
          count, threads, [](size_t i, std::string& out) { out += std::to_string(i) + ","; },
          [&text](std::string& batch) { text += batch; });
      EXPECT_EQ(text, expected) << count << " items, " << threads << " threads";
    }
  }
}

}  // namespace
