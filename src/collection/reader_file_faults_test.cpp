// The reader on files that change under it: deleted before it opens them,
// truncated or grown while it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "collection/collection_reader.h"
#include "foundation/file_stream.h"
#include "foundation/test_temp_dir.h"

namespace {

const char kThreeLevels[] =
    "#####\n#@$.#\n#####\n\n"
    "######\n#@ $.#\n######\n\n"
    "#######\n#@  $.#\n#######\n";

// A file stream that truncates (or extends) its file to `newSize` bytes
// right after the first bytes were delivered.
class ShiftingFileStream : public KFileStream {
 public:
  ShiftingFileStream(std::string path, off_t newSize) : path_(std::move(path)), size_(newSize) {}
  const uint8_t* Peek(uint32_t& want) override {
    const uint8_t* p = KFileStream::Peek(want);
    Shift();
    return p;
  }
  uint32_t Read(void* dst, uint32_t count) override {
    uint32_t n = KFileStream::Read(dst, count);
    Shift();
    return n;
  }

 private:
  void Shift() {
    if (done_) return;
    done_ = true;
    EXPECT_EQ(0, truncate(path_.c_str(), size_));
  }
  std::string path_;
  off_t size_;
  bool done_ = false;
};

int ReadShifting(const std::string& path, off_t newSize) {
  ShiftingFileStream stream(path, newSize);
  EXPECT_TRUE(stream.Open(path.c_str(), kModeReadShared));
  c_SokobanCollection collection;
  ReadCollectionFrom(collection, stream, path.c_str());
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const c_SokobanLevel* level = collection.LevelAt(i);
    EXPECT_LE(level->firstLine, level->lastLine);
  }
  return static_cast<int>(collection.LevelCount());
}

TEST(ReaderFileFaults, FileDeletedBeforeOpenLeavesCollectionUntouched) {
  TestTempDir dir;
  const std::string path = dir.Write("gone.txt", kThreeLevels);
  ASSERT_EQ(0, unlink(path.c_str()));
  c_SokobanCollection collection;
  testing::internal::CaptureStdout();
  ReadCollection(collection, path.c_str());
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(0u, collection.LevelCount());
  EXPECT_TRUE(collection.path.IsNull());
}

TEST(ReaderFileFaults, TruncationWhileReadingEndsTheFileEarly) {
  TestTempDir dir;
  const std::string path = dir.Write("shrinks.txt", kThreeLevels);
  // The size is taken anew before every line, so the reading stops at the
  // cut: the first level and the wall row that begins the second one.
  EXPECT_EQ(2, ReadShifting(path, 20));
  EXPECT_EQ(1, ReadShifting(dir.Write("emptied.txt", kThreeLevels), 0));
}

TEST(ReaderFileFaults, GrowthWhileReadingStillEnds) {
  TestTempDir dir;
  const std::string path = dir.Write("grows.txt", kThreeLevels);
  // Extended with zero bytes: read as a binary tail, and the reading ends.
  testing::internal::CaptureStdout();
  EXPECT_LE(ReadShifting(path, 4096), 3);
  testing::internal::GetCapturedStdout();
}

}  // namespace
