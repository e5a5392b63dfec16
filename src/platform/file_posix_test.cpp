#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/testing/temp_dir.h"

namespace {

// Reads of every size in one sequence on one handle (small ones served from
// the read-ahead, large ones straight from the file, some overlapping what
// the read-ahead holds, some past the end) deliver the file's bytes.
TEST(FilePosix, ReadsOfAnySizeDeliverTheFileBytes) {
  TestTempDir dir;
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::string path = dir.Write("data", bytes);
  struct Case {
    int64_t offset;
    uint32_t count;
  };
  const Case cases[] = {
      {0, 100},        {100, 40000},    {40100, 300},    {30000, 50000}, {80000, 70000},
      {150000, 20},    {140000, 40000}, {190000, 32768}, {199999, 5},    {200000, 10},
      {250000, 40000}, {5, 65536},      {65000, 1000},   {0, 200000},
  };
  int error = 0;
  platform::FileHandle file =
      platform::OpenFile(path.c_str(), 1, platform::kDispOpenExisting, &error);
  ASSERT_NE(file, platform::kInvalidFile);
  for (const Case& c : cases) {
    std::vector<char> out(c.count);
    int64_t n = platform::ReadAt(file, c.offset, out.data(), c.count, &error);
    int64_t expected = std::max<int64_t>(0, std::min<int64_t>(c.count, 200000 - c.offset));
    ASSERT_EQ(n, expected) << c.offset << " " << c.count;
    EXPECT_EQ(std::string(out.data(), n), bytes.substr(std::min<size_t>(c.offset, 200000), n))
        << c.offset << " " << c.count;
  }
  EXPECT_EQ(platform::FileSize(file, &error), 200000);
  EXPECT_TRUE(platform::CloseFile(file, &error));
}

// A file that grows after the open: a read that meets the new end, large
// or small, teaches the handle the new size.
TEST(FilePosix, ReadsLearnTheSizeOfAGrownFile) {
  for (uint32_t count : {100u, 40000u, 70000u}) {
    TestTempDir dir;
    std::string path = dir.Write("data", std::string(1000, 'a'));
    int error = 0;
    platform::FileHandle file =
        platform::OpenFile(path.c_str(), 1, platform::kDispOpenExisting, &error);
    ASSERT_NE(file, platform::kInvalidFile);
    EXPECT_EQ(platform::FileSize(file, &error), 1000);
    dir.Write("data", std::string(3000, 'b'));
    std::vector<char> out(count);
    EXPECT_EQ(platform::ReadAt(file, 500, out.data(), count, &error), std::min(count, 2500u));
    EXPECT_EQ(platform::FileSize(file, &error), 3000) << count;
    EXPECT_TRUE(platform::CloseFile(file, &error));
  }
}

}  // namespace
