/*
 * Checks EndsInDotName on a table of paths with both separators, longer dotted names, empty and
 * null.
 */
#include "app/dot_path.h"

#include <gtest/gtest.h>

namespace {

TEST(EndsInDotName, OnlyALastPartOfOneOrTwoDots) {
  struct Case {
    const char* path;
    bool dot;
  };
  // A trailing separator leaves an empty last part, so "./" is false.
  const Case cases[] = {
      {".", true},      {"..", true},    {"levels/.", true}, {"a\\b\\..", true},
      {"a/b/..", true}, {"./", false},   {"...", false},     {".hidden", false},
      {"a.", false},    {"a/.b", false}, {"", false},        {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsInDotName(c.path), c.dot) << (c.path ? c.path : "null");
}

}  // namespace
