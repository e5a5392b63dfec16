/*
 * Runs Stream's line reading, line-end writing and default Read against known bytes. Most tests
 * put the bytes in a temporary file and open it as a FileStream; LinesOf does so and hands the
 * stream to AllLines, which calls GetLine until it gives false. The last test uses a small
 * in-memory stream, whose short views make the base class go round Peek and Advance several times.
 */
#include "foundation/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_stream.h"
#include "platform/testing/temp_dir.h"

namespace {

// Every line GetLine delivers; "<null>" marks an empty line (null string).
std::vector<std::string> AllLines(Stream& stream) {
  std::vector<std::string> lines;
  AtomicCountedString line;
  while (stream.GetLine(line)) {
    // Built from pointer and length, so zero bytes inside a line survive the copy.
    lines.push_back(line.IsNull() ? "<null>" : std::string(line.Text(), line.Size()));
  }
  // The call that ends the loop has to clear line too, not leave the last line in it.
  EXPECT_TRUE(line.IsNull());
  return lines;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  TestTempDir dir;
  FileStream stream;
  EXPECT_TRUE(stream.Open(dir.Write("f", bytes).c_str(), OpenMode::kReadExisting).ok());
  return AllLines(stream);
}

TEST(GetLine, LineEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // The window buffer holds 1024 bytes: after 1023 characters the CR sits at offset 1023 and its
  // LF at 1024; after 1024 characters both lie beyond the first 1024 bytes.
  const std::string a1023(1023, 'a'), a1024(1024, 'a'), a1025(1025, 'a');
  const Case cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"x\r", {"x"}},
      {"\n\n", {"<null>", "<null>"}},
      {"\n\r", {"<null>", "<null>"}},  // LF CR: two line ends
      {"\r\n\r\n", {"<null>", "<null>"}},
      {"", {}},
      {std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string("\0", 1)}},
      // CR as the last byte of the first window, LF as the first of the next
      {a1023 + "\r\nb", {a1023, "b"}},
      {a1024 + "\r\nb", {a1024, "b"}},
      {a1025 + "\r\n\r\nb", {a1025, "<null>", "b"}},
      {a1023 + "\r\rb", {a1023, "<null>", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LinesOf(c.bytes), c.lines) << "input of " << c.bytes.size() << " bytes";
  }
}

TEST(GetLine, VeryLongLineWithZerosComesWhole) {
  std::string big(10 * 1024 * 1024, 'x');
  // 4099 is 3 more than four windows, so the zeros drift through the offsets of a 1024-byte block.
  for (size_t i = 0; i < big.size(); i += 4099) big[i] = '\0';
  std::vector<std::string> lines = LinesOf(big + "\r\nend");
  ASSERT_EQ(lines.size(), 2u);
  // EXPECT_EQ would print both ten-megabyte strings on a mismatch.
  EXPECT_TRUE(lines[0] == big);
  EXPECT_EQ(lines[1], "end");
}

TEST(GetLine, LineCapacityDoubles) {
  TestTempDir dir;
  FileStream stream;
  ASSERT_TRUE(stream.Open(dir.Write("f", "abcdefg\n").c_str(), OpenMode::kReadExisting).ok());
  AtomicCountedString line;
  ASSERT_TRUE(stream.GetLine(line));
  // Each capacity is twice the last plus two; 6 cannot hold seven characters, so it grows once
  // more.
  EXPECT_EQ(line.Capacity(), 14u);  // 0, 2, 6, 14
  EXPECT_TRUE(line.Equals("abcdefg"));
}

TEST(GetLine, NeverOpenedAndClosedStreamsGiveNothing) {
  FileStream never;
  // Starts with text, so the null check shows that a failed GetLine clears it.
  AtomicCountedString line("stale");
  EXPECT_FALSE(never.GetLine(line));
  EXPECT_TRUE(line.IsNull());
  EXPECT_EQ(never.Error(), StreamError::kNotOpened);
  EXPECT_FALSE(never.IsOpen());

  TestTempDir dir;
  FileStream closed;
  ASSERT_TRUE(closed.Open(dir.Write("f", "a\nb\n").c_str(), OpenMode::kReadExisting).ok());
  closed.Close();
  // The opened flag outlives Close, so a true here does not mean that lines can still be read.
  EXPECT_TRUE(closed.IsOpen());
  EXPECT_FALSE(closed.GetLine(line));
  EXPECT_TRUE(line.IsNull());
}

TEST(WriteLineEnd, WritesCarriageReturnLineFeedPairs) {
  TestTempDir dir;
  std::string path = dir / "out";
  {
    FileStream out;
    ASSERT_TRUE(out.Open(path.c_str(), OpenMode::kCreateNew).ok());
    EXPECT_TRUE(out.WriteLineEnd(2));
    EXPECT_TRUE(out.WriteLineEnd(0));
    EXPECT_TRUE(out.WriteLineEnd(9));
  }
  std::string expected;
  // 2 + 0 + 9 calls' worth of pairs.
  for (int i = 0; i < 11; ++i) expected += "\r\n";
  EXPECT_EQ(TestTempDir::Read(path), expected);
}

// A stream over memory that hands out at most three bytes per view, so the
// default Read has to loop.
class MemoryStream : public Stream {
 public:
  explicit MemoryStream(std::string data) : data_(std::move(data)) { opened_ = true; }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  int64_t Seek(int64_t, SeekFrom) override { return position_; }
  int64_t GetSize() override { return static_cast<int64_t>(data_.size()); }
  void Close() override {}
  // Ignores the size asked for and leaves position_ alone; moving on is left to Advance.
  const uint8_t* Peek(uint32_t& want) override {
    int64_t left = GetSize() - position_;
    want = left <= 0 ? 0 : static_cast<uint32_t>(left < 3 ? left : 3);
    return want ? reinterpret_cast<const uint8_t*>(data_.data()) + position_ : nullptr;
  }

 private:
  std::string data_;
};

TEST(StreamDefaultRead, LoopsOverViewsAndChecksArguments) {
  MemoryStream stream("0123456789");
  char out[16] = {};
  // Takes views of 3 and 3 bytes and one byte of a third, which leaves "789" for the next call.
  EXPECT_EQ(stream.Read(out, 7), 7u);
  EXPECT_EQ(std::string(out, 7), "0123456");
  EXPECT_EQ(stream.Read(out, 16), 3u);
  EXPECT_EQ(stream.Read(out, 16), 0u);
  EXPECT_EQ(stream.IsEof(), 1u);
  // The data is used up by now, so a 0 alone would say little; the error shows the null buffer was
  // noticed.
  EXPECT_EQ(stream.Read(nullptr, 1), 0u);
  EXPECT_EQ(stream.Error(), StreamError::kNullDestination);
}

}  // namespace
