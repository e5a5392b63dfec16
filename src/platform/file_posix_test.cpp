#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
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
      platform::OpenFile(path.c_str(), platform::OpenMode::kReadExisting, &error);
  ASSERT_TRUE(file.IsOpen());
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
        platform::OpenFile(path.c_str(), platform::OpenMode::kReadExisting, &error);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(platform::FileSize(file, &error), 1000);
    dir.Write("data", std::string(3000, 'b'));
    std::vector<char> out(count);
    EXPECT_EQ(platform::ReadAt(file, 500, out.data(), count, &error), std::min(count, 2500u));
    EXPECT_EQ(platform::FileSize(file, &error), 3000) << count;
    EXPECT_TRUE(platform::CloseFile(file, &error));
  }
}

// Each handle keeps its own read-ahead and size: reads on two open files
// interleave, a handle moved to a new owner keeps reading where it was, and
// a file opened after another closed (same descriptor) sees only its bytes.
TEST(FilePosix, HandlesKeepTheirOwnState) {
  TestTempDir dir;
  std::string a(100000, '\0');
  std::string b(3000, '\0');
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i * 3 + i / 97);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 5 + 1);
  std::string pathA = dir.Write("a", a);
  std::string pathB = dir.Write("b", b);
  int error = 0;
  platform::FileHandle fileA =
      platform::OpenFile(pathA.c_str(), platform::OpenMode::kReadExisting, &error);
  platform::FileHandle fileB =
      platform::OpenFile(pathB.c_str(), platform::OpenMode::kReadExisting, &error);
  ASSERT_TRUE(fileA.IsOpen());
  ASSERT_TRUE(fileB.IsOpen());
  char out[1000];
  for (int64_t at = 0; at < 100000; at += 1000) {
    ASSERT_EQ(platform::ReadAt(fileA, at, out, 1000, &error), 1000);
    ASSERT_EQ(std::string(out, 1000), a.substr(at, 1000)) << at;
    int64_t atB = at % 3000;
    ASSERT_EQ(platform::ReadAt(fileB, atB, out, 1000, &error), 1000);
    ASSERT_EQ(std::string(out, 1000), b.substr(atB, 1000)) << at;
    if (at == 50000) {
      platform::FileHandle moved = std::move(fileA);
      EXPECT_FALSE(fileA.IsOpen());
      fileA = std::move(moved);
    }
  }
  EXPECT_EQ(platform::FileSize(fileA, &error), 100000);
  EXPECT_EQ(platform::FileSize(fileB, &error), 3000);
  EXPECT_TRUE(platform::CloseFile(fileA, &error));
  EXPECT_FALSE(fileA.IsOpen());
  platform::FileHandle again =
      platform::OpenFile(pathB.c_str(), platform::OpenMode::kReadExisting, &error);
  ASSERT_TRUE(again.IsOpen());
  EXPECT_EQ(platform::FileSize(again, &error), 3000);
  ASSERT_EQ(platform::ReadAt(again, 0, out, 1000, &error), 1000);
  EXPECT_EQ(std::string(out, 1000), b.substr(0, 1000));
}

// Only a regular file has a size to cut it by; a pipe, a folder or a
// missing path gives none.
TEST(FilePosix, RegularFileSizeIsOnlyForRegularFiles) {
  TestTempDir dir;
  const std::string file = dir.Write("f.txt", "12345");
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int64_t size = -1;
  EXPECT_TRUE(platform::RegularFileSize(file.c_str(), &size));
  EXPECT_EQ(size, 5);
  for (const std::string& other : {fifo, dir.path(), dir / "missing"}) {
    EXPECT_FALSE(platform::RegularFileSize(other.c_str(), &size)) << other;
  }
}

}  // namespace
