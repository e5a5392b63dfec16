// The reader on files that change under it: deleted before it opens them,
// truncated or grown while it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "collection/collection_reader.h"
#include "collection/testing/test_support.h"
#include "foundation/file_stream.h"

namespace {

const char kThreeLevels[] =
    "#####\n#@$.#\n#####\n\n"
    "######\n#@ $.#\n######\n\n"
    "#######\n#@  $.#\n#######\n";

// A file stream that truncates (or extends) its file to `newSize` bytes
// right after the first bytes were delivered. Reading must end in every
// case, with levels that are consistent.
class ShiftingFileStream : public FileStream {
 public:
  ShiftingFileStream(std::string path, off_t newSize) : path_(std::move(path)), size_(newSize) {}
  const uint8_t* Peek(uint32_t& want) override {
    const uint8_t* p = FileStream::Peek(want);
    Shift();
    return p;
  }
  uint32_t Read(void* dst, uint32_t count) override {
    uint32_t n = FileStream::Read(dst, count);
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

// The levels of a collection as (number, first line, last line) triples.
std::vector<int32_t> Numbers(const Collection& collection) {
  std::vector<int32_t> numbers;
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const Level* level = collection.LevelAt(i);
    EXPECT_LE(level->firstLine, level->lastLine);
    numbers.insert(numbers.end(), {level->number, level->firstLine, level->lastLine});
  }
  return numbers;
}

// Reads path while its size changes to newSize after the first delivery,
// expecting the reading to end with error; stdout goes to *out.
std::vector<int32_t> ReadShifting(const std::string& path, off_t newSize, std::string* out,
                                  int error = 0) {
  ShiftingFileStream stream(path, newSize);
  EXPECT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  Collection collection;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReadCollectionFrom(collection, stream, path.c_str()), error) << path;
  *out = testing::internal::GetCapturedStdout();
  return Numbers(collection);
}

// What a file holding just bytes gives.
std::vector<int32_t> ReadSteady(const TestTempDir& dir, const std::string& bytes) {
  Collection collection;
  std::string path = dir.Write("steady.txt", bytes);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReadCollection(collection, path.c_str()), 0);
  testing::internal::GetCapturedStdout();
  return Numbers(collection);
}

// kThreeLevels repeated until the text passes the 64 KiB read-ahead.
std::string LargeCollection() {
  std::string text;
  while (text.size() < 150000) text += std::string(kThreeLevels) + "\n";
  return text;
}

TEST(ReaderFileFaults, FileDeletedBeforeOpenLeavesCollectionUntouched) {
  TestTempDir dir;
  const std::string path = dir.Write("gone.txt", kThreeLevels);
  ASSERT_EQ(0, unlink(path.c_str()));
  Collection collection;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ENOENT, ReadCollection(collection, path.c_str()));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_EQ(0u, collection.LevelCount());
  EXPECT_TRUE(collection.path.IsNull());
}

TEST(ReaderFileFaults, TruncationWhileReading) {
  TestTempDir dir;
  std::string out;
  // A small file comes whole with the first read: the levels are those of
  // the file as it was then.
  const std::vector<int32_t> all = ReadSteady(dir, kThreeLevels);
  EXPECT_EQ(9u, all.size());
  EXPECT_EQ(all, ReadShifting(dir.Write("shrinks.txt", kThreeLevels), 20, &out));
  EXPECT_EQ(all, ReadShifting(dir.Write("emptied.txt", kThreeLevels), 0, &out));
  // A large one is read up to the cut, which the next read-ahead meets:
  // it gives what its first 70000 bytes give, and says it shrank.
  const std::string large = LargeCollection();
  EXPECT_EQ(ReadSteady(dir, large.substr(0, 70000)),
            ReadShifting(dir.Write("large.txt", large), 70000, &out, kReadShrank));
  EXPECT_EQ(ReadSteady(dir, large.substr(0, 65536)),
            ReadShifting(dir.Write("large0.txt", large), 0, &out, kReadShrank));
  EXPECT_EQ("", out);
}

TEST(ReaderFileFaults, AnSlcFileThatShrinksSaysSo) {
  TestTempDir dir;
  std::string slc = "<SokobanLevels><LevelCollection>\n";
  while (slc.size() < 150000) slc += "<Level><L>#####</L><L>#@$.#</L><L>#####</L></Level>\n";
  const std::string path = dir.Write("shrinks.slc", slc + "</LevelCollection></SokobanLevels>\n");
  std::string out;
  testing::internal::CaptureStderr();
  const std::vector<int32_t> levels = ReadShifting(path, 70000, &out, kReadShrank);
  testing::internal::GetCapturedStderr();  // the XML fault at the cut
  EXPECT_FALSE(levels.empty());
}

TEST(ReaderFileFaults, GrowthWhileReadingGoesUnread) {
  TestTempDir dir;
  std::string out;
  // A file is read up to the size it had when the reading began: the bytes
  // it gains meanwhile (zero bytes here) are never seen.
  EXPECT_EQ(ReadSteady(dir, kThreeLevels),
            ReadShifting(dir.Write("grows.txt", kThreeLevels), 4096, &out));
  EXPECT_EQ("", out);
  const std::string large = LargeCollection();
  const off_t grown = static_cast<off_t>(large.size()) + 4096;
  EXPECT_EQ(ReadSteady(dir, large), ReadShifting(dir.Write("large.txt", large), grown, &out));
  EXPECT_EQ("", out);
  // The same for a last line without a line end that the growth continues.
  const std::string open = large + "#####";
  EXPECT_EQ(ReadSteady(dir, open), ReadShifting(dir.Write("open.txt", open), grown + 5, &out));
  EXPECT_EQ("", out);
}

}  // namespace
