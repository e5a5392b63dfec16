#include "platform/std_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/temp_dir.h"

namespace {

// One file seen through two descriptors is one file (as under 2>&1); two
// files, or two pipes, are not; a descriptor that cannot be looked at
// counts as shared, so that nothing is changed on a guess.
TEST(SameFile, TellsOneFileFromTwo) {
  TestTempDir dir;
  const int a = open(dir.Write("a.txt", "a").c_str(), O_RDONLY);
  const int b = open(dir.Write("b.txt", "b").c_str(), O_RDONLY);
  const int again = open((dir / "a.txt").c_str(), O_RDONLY);
  const int copy = dup(a);
  int first[2];
  int second[2];
  ASSERT_EQ(pipe(first), 0);
  ASSERT_EQ(pipe(second), 0);
  EXPECT_TRUE(platform::SameFile(a, copy));
  EXPECT_TRUE(platform::SameFile(a, again));
  EXPECT_FALSE(platform::SameFile(a, b));
  EXPECT_TRUE(platform::SameFile(first[0], first[1]));
  EXPECT_FALSE(platform::SameFile(first[1], second[1]));
  EXPECT_FALSE(platform::SameFile(a, first[1]));
  close(b);
  EXPECT_TRUE(platform::SameFile(a, b));
  for (int fd : {a, again, copy, first[0], first[1], second[0], second[1]}) close(fd);
}

}  // namespace
