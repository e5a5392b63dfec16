/*
 * Runs KFileStream against real files in a temporary directory and checks its peeks, reads, seeks,
 * writes, open modes and sizes. Many tests fill a file with Pattern, whose bytes reveal their
 * offset, and compare what the stream hands out with it. Others change the file through a second
 * descriptor while the stream is open, which tells buffered bytes from bytes on disk. Peek takes
 * the wanted count by reference and overwrites it with the count available, so want is set afresh
 * before each call.
 */
#include "foundation/file_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/testing/temp_dir.h"

namespace {

// Bytes 0, 1, ... 250, 0, 1, ...: every offset is recognisable.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // 251 is prime, so data shifted by a power-of-two buffer size does not match: offset 1024 holds
  // 20, not 0.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// Same formula as Pattern for a single offset, such as 244 at 1499; unsigned, so bytes from 128 up
// compare equal to what Peek returns.
uint8_t PatternAt(int64_t offset) {
  return static_cast<uint8_t>(offset % 251);
}

// Overwrites the whole file behind the stream's back through another descriptor.
void OverwriteWith(const std::string& path, char c) {
  // As many bytes as the file holds now, and no O_TRUNC on the open, so the contents change but
  // the size stays.
  std::string bytes(TestTempDir::Read(path).size(), c);
  int fd = open(path.c_str(), O_WRONLY);
  // A failing ASSERT leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Each test gets a new fixture. Members are destroyed in reverse order, so the stream goes before
// the directory object it reads from.
class FileStreamTest : public ::testing::Test {
 protected:
  TestTempDir dir;
  KFileStream stream;
};

TEST_F(FileStreamTest, PeekTopsUpTheWindowKeepingItContiguous) {
  ASSERT_TRUE(stream.Open(dir.Write("f", Pattern(1024 + 476)).c_str(), kModeReadShared));
  uint32_t want = 1000;
  const uint8_t* p = stream.Peek(want);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(want, 1024u);
  EXPECT_EQ(stream.GetPosition(), 0);
  // Leaves 24 of the 1024 bytes in the window, fewer than the next Peek asks for, so it has to
  // keep those and read more behind them.
  stream.Advance(1000);
  want = 1000;
  p = stream.Peek(want);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(want, 500u);  // 24 kept + 476 topped up
  for (uint32_t i = 0; i < want; ++i) ASSERT_EQ(p[i], PatternAt(1000 + i)) << i;
  stream.Advance(499);
  want = 1;
  p = stream.Peek(want);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(want, 1u);  // the last byte of the file
  EXPECT_EQ(p[0], PatternAt(1499));
  stream.Advance(1);
  want = 1;
  EXPECT_EQ(stream.Peek(want), nullptr);
  EXPECT_EQ(want, 0u);
  EXPECT_EQ(stream.ErrorKind(), kErrNone);  // end of file is no error
}

TEST_F(FileStreamTest, SeekInsideTheWindowKeepsItOutsideEmptiesIt) {
  std::string path = dir.Write("f", Pattern(3000));
  ASSERT_TRUE(stream.Open(path.c_str(), kModeReadShared));
  // Fills the window before the file is overwritten. From here on a pattern byte must come from
  // the window and a 'Z' from the file.
  uint32_t want = 1;
  ASSERT_NE(stream.Peek(want), nullptr);
  OverwriteWith(path, 'Z');
  EXPECT_EQ(stream.Seek(100, kSeekStart), 100);
  want = 1;
  EXPECT_EQ(stream.Peek(want)[0], PatternAt(100));  // served from the old window
  EXPECT_EQ(stream.Seek(2000, kSeekStart), 2000);
  want = 1;
  EXPECT_EQ(stream.Peek(want)[0], 'Z');  // the window was refilled from the file
  uint8_t byte = 0;
  // Peek did not move the position, so this is 2000 - 1990. Offset 10 lay in the first window, but
  // that one was dropped by the seek to 2000, hence the 'Z'.
  EXPECT_EQ(stream.Seek(-1990, kSeekCurrent), 10);
  EXPECT_EQ(stream.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'Z');
}

TEST_F(FileStreamTest, SizeFollowsTheFileThroughReadsAndSeeks) {
  std::string path = dir.Write("f", Pattern(100000));
  ASSERT_TRUE(stream.Open(path.c_str(), kModeReadShared));
  EXPECT_EQ(stream.GetSize(), 100000);
  uint32_t want = 1;
  ASSERT_NE(stream.Peek(want), nullptr);
  ASSERT_EQ(truncate(path.c_str(), 70000), 0);
  // Read on in pieces: the read that meets the new end shows the new size.
  std::string out(1000, '\0');
  int64_t total = 0;
  // Makes 70 full reads and ends on the one that returns 0; the first byte of each piece is
  // checked against its offset.
  for (uint32_t n; (n = stream.Read(&out[0], 1000)) > 0;) {
    ASSERT_EQ(static_cast<uint8_t>(out[0]), PatternAt(total)) << total;
    total += n;
  }
  EXPECT_EQ(total, 70000);
  EXPECT_EQ(stream.GetSize(), 70000);
  EXPECT_EQ(stream.IsEof(), 1u);
  // Nothing read past the end makes the file look larger.
  EXPECT_EQ(stream.Seek(90000, kSeekStart), 90000);
  EXPECT_EQ(stream.Read(&out[0], 10), 0u);
  EXPECT_EQ(stream.GetSize(), 70000);
  // Growth behind the end: a seek from the end measures the file anew.
  ASSERT_EQ(truncate(path.c_str(), 80000), 0);
  EXPECT_EQ(stream.Seek(0, kSeekFromEnd), 80000);
  EXPECT_EQ(stream.GetSize(), 80000);
}

TEST_F(FileStreamTest, SeekOriginsAndErrors) {
  ASSERT_TRUE(stream.Open(dir.Write("f", Pattern(50)).c_str(), kModeReadShared));
  EXPECT_EQ(stream.Seek(0, kSeekFromEnd), 50);
  // The distance from the end counts backwards: 50 - 10 = 40.
  EXPECT_EQ(stream.Seek(10, kSeekFromEnd), 40);
  EXPECT_EQ(stream.ErrorKind(), kErrNone);
  // 50 - 51 is negative: the seek is refused, and the result is the unchanged position, 40.
  EXPECT_EQ(stream.Seek(51, kSeekFromEnd), 40);
  EXPECT_EQ(stream.ErrorKind(), kErrNegativeSeek);
  EXPECT_EQ(stream.Seek(3, kSeekStart), 3);
  EXPECT_EQ(stream.Seek(5, kSeekCurrent), 8);
  EXPECT_EQ(stream.Seek(-9, kSeekCurrent), 8);
  EXPECT_EQ(stream.ErrorKind(), kErrNegativeSeek);
  EXPECT_EQ(stream.Seek(0, 3), 8);
  EXPECT_EQ(stream.ErrorKind(), kErrInvalidMode);
  EXPECT_EQ(stream.Seek(INT64_MAX, kSeekCurrent), 8);  // overflow is refused too
  EXPECT_EQ(stream.Seek(100, kSeekStart), 100);        // beyond the end is allowed
  uint32_t want = 1;
  EXPECT_EQ(stream.Peek(want), nullptr);
  EXPECT_EQ(stream.IsEof(), 1u);
}

TEST_F(FileStreamTest, ReadTakesTheWindowThenTheFile) {
  ASSERT_TRUE(stream.Open(dir.Write("f", Pattern(2000)).c_str(), kModeReadShared));
  uint32_t want = 1;
  stream.Peek(want);
  stream.Advance(1000);
  std::string out(100, '\0');
  EXPECT_EQ(stream.Read(&out[0], 100), 100u);  // 24 from the window, 76 from the file
  EXPECT_EQ(out, Pattern(1100).substr(1000));
  EXPECT_EQ(stream.GetPosition(), 1100);
  std::string rest(5000, '\0');
  EXPECT_EQ(stream.Read(&rest[0], 5000), 900u);
  EXPECT_EQ(rest.substr(0, 900), Pattern(2000).substr(1100));
  EXPECT_EQ(stream.Read(&rest[0], 5000), 0u);
  // The position is already at the end, yet a null destination must be reported as an error and
  // not pass for end of file.
  EXPECT_EQ(stream.Read(nullptr, 1), 0u);
  EXPECT_EQ(stream.ErrorKind(), kErrNullDestination);
}

TEST_F(FileStreamTest, InvalidModesFailWithoutTouchingTheFile) {
  std::string present = dir.Write("present", "data");
  std::string missing = dir / "missing";
  struct Case {
    uint32_t mode;
    std::string path;
    int32_t kind;
    uint32_t code;
  };
  // The first three are refused for the mode alone, so no system code goes with them. The last
  // three get as far as the file system and must report its errno: creating a new file where one
  // exists, or opening one that is missing.
  const Case cases[] = {
      {0, missing, kErrInvalidMode, 0},
      {kModeRead | 0x600, missing, kErrInvalidMode, 0},
      {kModeWrite | 0x700, missing, kErrInvalidMode, 0},
      {kModeCreateExport, present, kErrSystem, EEXIST},
      {kModeReadShared, missing, kErrSystem, ENOENT},
      {kModeReuseExport, missing, kErrSystem, ENOENT},
  };
  for (const Case& c : cases) {
    // Every case starts with a file open, so that HasFile() below proves the failed Open closed
    // it.
    ASSERT_TRUE(stream.Open(present.c_str(), kModeReadShared));
    EXPECT_FALSE(stream.Open(c.path.c_str(), c.mode)) << c.mode;
    EXPECT_FALSE(stream.HasFile()) << c.mode;  // the open file was closed first
    EXPECT_EQ(stream.ErrorKind(), c.kind) << c.mode;
    EXPECT_EQ(stream.SystemError(), c.code) << c.mode;
    EXPECT_FALSE(TestTempDir::Exists(missing)) << c.mode;
    EXPECT_EQ(TestTempDir::Read(present), "data") << c.mode;
  }
}

TEST_F(FileStreamTest, NonRegularFilesAreRefusedWithoutBlocking) {
  std::string folder = dir / "folder";
  std::string fifo = dir / "fifo";
  std::string dangling = dir / "dangling";
  std::string target = dir.Write("target", "ok");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // A plain open of a FIFO for reading waits until a writer comes; none does here, so a blocking
  // open would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A relative link target is resolved from the link's own directory, so this points to
  // dir/nowhere, which does not exist.
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
  ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
  struct Case {
    std::string path;
    uint32_t mode;
    uint32_t code;
  };
  // Directories give EISDIR, while FIFOs and devices give ENXIO. Creating a new file fails with
  // EEXIST on any name already taken, even by a link that leads nowhere.
  const Case cases[] = {
      {folder, kModeReadShared, EISDIR},     {fifo, kModeReadShared, ENXIO},
      {fifo, kModeReuseExport, ENXIO},       {fifo, kModeCreateExport, EEXIST},
      {dangling, kModeCreateExport, EEXIST},  // never writes through a link
      {dangling, kModeReadShared, ENOENT},   {"/dev/null", kModeReadShared, ENXIO},
      {folder, kModeReuseExport, EISDIR},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(stream.Open(c.path.c_str(), c.mode)) << c.path << " " << c.mode;
    EXPECT_EQ(stream.ErrorKind(), kErrSystem) << c.path;
    EXPECT_EQ(stream.SystemError(), c.code) << c.path << " " << c.mode;
  }
  // Creating through the dangling link would have made this file.
  EXPECT_FALSE(TestTempDir::Exists(dir / "nowhere"));
  ASSERT_TRUE(stream.Open((dir / "link").c_str(), kModeReadShared));  // a link to a file is fine
  char out[2];
  EXPECT_EQ(stream.Read(out, 2), 2u);
}

TEST_F(FileStreamTest, CreateNewMakesAFileWithTheUmaskApplied) {
  std::string path = dir / "new";
  // The umask belongs to the whole process: it is set to a known value so the 0644 below does not
  // depend on the environment, then put back.
  mode_t mask = umask(022);
  ASSERT_TRUE(stream.Open(path.c_str(), kModeCreateExport));
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Write("abc", 3), 3u);
  EXPECT_EQ(stream.Write("de", 2), 2u);
  EXPECT_EQ(stream.GetSize(), 5);
  stream.Close();
  EXPECT_EQ(TestTempDir::Read(path), "abcde");
  EXPECT_EQ(stream.Write("x", 1), 0u);  // after Close
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Seek(0, kSeekStart), 0);
  uint32_t want = 1;
  EXPECT_EQ(stream.Peek(want), nullptr);
  EXPECT_EQ(stream.ErrorKind(), kErrSystem);  // the invalid handle is recorded
  EXPECT_EQ(stream.SystemError(), static_cast<uint32_t>(EBADF));
  // Close leaves the stream counted as opened, so later calls fail with EBADF and not as never
  // opened. This comes last because KStream::IsOpen overwrites the recorded error.
  EXPECT_TRUE(stream.IsOpen());
}

TEST_F(FileStreamTest, BackslashesBecomeSlashes) {
  std::string sub = dir / "sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  dir.Write("sub/a.txt", "x");
  // To POSIX a backslash is an ordinary character in a file name, so without the conversion this
  // path would name a file that does not exist.
  std::string windowsStyle = dir.path() + "\\sub\\a.txt";
  EXPECT_TRUE(stream.Open(windowsStyle.c_str(), kModeReadShared));
}

TEST_F(FileStreamTest, WriteAfterPeekWritesAtThePosition) {
  std::string path = dir.Write("f", "0123456789");
  ASSERT_TRUE(stream.Open(path.c_str(), kModeRead | kModeWrite | kOpenExisting));
  uint32_t want = 1;
  stream.Peek(want);
  // The window was filled beyond this point, but the position is 4; the write has to land there
  // and not where the file was last read.
  stream.Advance(4);
  EXPECT_EQ(stream.Write("ab", 2), 2u);
  EXPECT_EQ(stream.GetPosition(), 6);
  char out[4] = {};
  // Continues at 6, right behind the two bytes written, so the read must not return stale bytes
  // from offset 4.
  EXPECT_EQ(stream.Read(out, 4), 4u);
  EXPECT_EQ(std::string(out, 4), "6789");
  EXPECT_EQ(TestTempDir::Read(path), "0123ab6789");
}

TEST_F(FileStreamTest, AppendBitAndCreationDispositions) {
  std::string path = dir.Write("f", "abc");
  ASSERT_TRUE(stream.Open(path.c_str(), kModeWrite | kOpenExisting | kModeAppend));
  EXPECT_EQ(stream.GetPosition(), 3);
  stream.Write("d", 1);
  // Opened without the append bit, the stream starts at 0 and keeps the contents: 'X' replaces 'a'
  // in "abcd".
  ASSERT_TRUE(stream.Open(path.c_str(), kModeWrite | kOpenAlways));
  stream.Write("X", 1);
  stream.Close();
  EXPECT_EQ(TestTempDir::Read(path), "Xbcd");
  ASSERT_TRUE(stream.Open(path.c_str(), kModeWrite | kTruncateExisting));
  EXPECT_EQ(stream.GetSize(), 0);
  ASSERT_TRUE(stream.Open((dir / "g").c_str(), kModeWrite | kCreateAlways));
  ASSERT_TRUE(stream.Open((dir / "g").c_str(), kModeRead | kModeWrite));  // default: open always
  // Truncating needs a file that is already there; h is not.
  EXPECT_FALSE(stream.Open((dir / "h").c_str(), kModeWrite | kTruncateExisting));
}

// Appends bytes to the file through another descriptor.
void AppendTo(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// After FixSize the reads by window, by Read and by line end at the size of
// that moment, however much the file gains before or while it is read.
TEST_F(FileStreamTest, FixedSizeEndsReadsWhereTheFileEndedThen) {
  const std::string path = dir.Write("f", Pattern(100000));
  // 0 reads by Peek and Advance, 1 by Read, 2 by GetLine.
  for (int way = 0; way < 3; ++way) {
    ASSERT_TRUE(stream.Open(path.c_str(), kModeReadShared));
    stream.SetWindowSize(4096);
    stream.FixSize();
    // 100000, then 175000, then 250000: what one round appends stays in the file for the next.
    const int64_t size = stream.GetSize();
    AppendTo(path, Pattern(70000));
    int64_t total = 0;
    uint8_t chunk[3000];
    AtomicCountedString line;
    // The bound ends the loop even if a stream kept following the growing file.
    for (int guard = 0; guard < 100000; ++guard) {
      uint32_t want = 4096;
      uint32_t n = 0;
      if (way == 0 && stream.Peek(want) && want > 0) n = want;
      if (way == 1) n = stream.Read(chunk, sizeof chunk);
      // Bytes 10 and 13 of the pattern serve as line ends, so the file splits into many short
      // lines.
      if (way == 2 && stream.GetLine(line)) n = 1;
      if (n == 0) break;
      if (way == 0) stream.Advance(n);
      if (guard == 3) AppendTo(path, Pattern(5000));  // growth while reading
      total = stream.GetPosition();
    }
    EXPECT_EQ(total, size) << way;
    EXPECT_EQ(stream.GetSize(), size) << way;
    EXPECT_EQ(stream.IsEof(), 1u);
    stream.Close();
  }
  ASSERT_TRUE(stream.Open(path.c_str(), kModeReadShared));  // a new open sees it all
  // Each of the three rounds appended 70000 + 5000 bytes.
  EXPECT_EQ(stream.GetSize(), 100000 + 3 * 75000);
}

}  // namespace
