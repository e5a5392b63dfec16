/*
 * Checks FileStream against real files in a temporary directory: reading through a window,
 * seeking, sizes, the open modes, writing, and reading with the size fixed. The reading tests fill
 * a file with a pattern that ties each byte to its offset, so that a wrong position shows as a
 * wrong value. Some of them change the file from outside while the stream is open, which tells
 * bytes kept in the window from bytes fetched anew. Peek takes the size wanted and gives back the
 * size at hand without moving the position; Advance then consumes as much as the test chooses.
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
  // 251 does not divide the window size: 1024 % 251 is 20, so data taken from one window too early
  // or too late differs from what is expected.
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// The same formula as Pattern for a single offset, so that a byte can be checked without building
// the string up to it.
uint8_t PatternAt(int64_t offset) {
  return static_cast<uint8_t>(offset % 251);
}

// Overwrites the whole file behind the stream's back through another descriptor.
void OverwriteWith(const std::string& path, char c) {
  // As many bytes as the file holds now, and the open below does not truncate: only the content
  // changes, never the size.
  std::string bytes(TestTempDir::Read(path).size(), c);
  int fd = open(path.c_str(), O_WRONLY);
  // A fatal assertion in a helper returns from the helper only; the calling test is marked as
  // failed but runs on.
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Each test gets a fresh fixture, so neither files nor stream errors carry over from one test to
// the next.
class FileStreamTest : public ::testing::Test {
 protected:
  TestTempDir dir;
  // Declared after dir and so destroyed before it: the stream is gone by the time the directory
  // object is torn down.
  FileStream stream;
};

TEST_F(FileStreamTest, PeekTopsUpTheWindowKeepingItContiguous) {
  // 1500 bytes: one full window of 1024 and 476 more, so the second Peek must join kept bytes with
  // new ones.
  ASSERT_TRUE(
      stream.Open(dir.Write("f", Pattern(1024 + 476)).c_str(), OpenMode::kReadExisting).ok());
  uint32_t want = 1000;
  const uint8_t* p = stream.Peek(want);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(want, 1024u);
  EXPECT_EQ(stream.GetPosition(), 0);
  stream.Advance(1000);
  // want is both input and output. It came back as 1024, so it is set again before each call.
  want = 1000;
  p = stream.Peek(want);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(want, 500u);  // 24 kept + 476 topped up
  for (uint32_t i = 0; i < want; ++i) ASSERT_EQ(p[i], PatternAt(1000 + i)) << i;
  // Position 1000 + 499 = 1499 leaves exactly one byte unread.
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
  EXPECT_EQ(stream.Error(), StreamError::kNone);  // end of file is no error
}

TEST_F(FileStreamTest, SeekInsideTheWindowKeepsItOutsideEmptiesIt) {
  std::string path = dir.Write("f", Pattern(3000));
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  uint32_t want = 1;
  ASSERT_NE(stream.Peek(want), nullptr);
  // From here the window holds the pattern and the file holds only 'Z', so any byte read tells
  // where it came from.
  OverwriteWith(path, 'Z');
  EXPECT_EQ(stream.Seek(100, SeekFrom::kStart), 100);
  want = 1;
  EXPECT_EQ(stream.Peek(want)[0], PatternAt(100));  // served from the old window
  // 2000 lies past the 1024 bytes loaded from offset 0, so the window cannot serve it.
  EXPECT_EQ(stream.Seek(2000, SeekFrom::kStart), 2000);
  want = 1;
  EXPECT_EQ(stream.Peek(want)[0], 'Z');  // the window was refilled from the file
  uint8_t byte = 0;
  // 2000 - 1990 = 10. Offset 10 was in the first window, but that one was given up by the seek to
  // 2000, so the new byte appears.
  EXPECT_EQ(stream.Seek(-1990, SeekFrom::kCurrent), 10);
  EXPECT_EQ(stream.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'Z');
}

TEST_F(FileStreamTest, SizeFollowsTheFileThroughReadsAndSeeks) {
  std::string path = dir.Write("f", Pattern(100000));
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  EXPECT_EQ(stream.GetSize(), 100000);
  uint32_t want = 1;
  ASSERT_NE(stream.Peek(want), nullptr);
  // The file shrinks after its size was reported and its first window loaded; the stream can learn
  // of it only by reading on.
  ASSERT_EQ(truncate(path.c_str(), 70000), 0);
  // Read on in pieces: the read that meets the new end shows the new size.
  std::string out(1000, '\0');
  // Counts the bytes read and is at the same time the file offset of the next piece, which the
  // pattern check relies on.
  int64_t total = 0;
  for (uint32_t n; (n = stream.Read(&out[0], 1000)) > 0;) {
    ASSERT_EQ(static_cast<uint8_t>(out[0]), PatternAt(total)) << total;
    total += n;
  }
  EXPECT_EQ(total, 70000);
  EXPECT_EQ(stream.GetSize(), 70000);
  EXPECT_EQ(stream.IsEof(), 1u);
  // Nothing read past the end makes the file look larger.
  EXPECT_EQ(stream.Seek(90000, SeekFrom::kStart), 90000);
  EXPECT_EQ(stream.Read(&out[0], 10), 0u);
  EXPECT_EQ(stream.GetSize(), 70000);
  // Growth behind the end: a seek from the end measures the file anew.
  ASSERT_EQ(truncate(path.c_str(), 80000), 0);
  // The seek has to find 80000 although the stream last reported 70000.
  EXPECT_EQ(stream.Seek(0, SeekFrom::kEnd), 80000);
  EXPECT_EQ(stream.GetSize(), 80000);
}

TEST_F(FileStreamTest, SeekOriginsAndErrors) {
  ASSERT_TRUE(stream.Open(dir.Write("f", Pattern(50)).c_str(), OpenMode::kReadExisting).ok());
  EXPECT_EQ(stream.Seek(0, SeekFrom::kEnd), 50);
  // Offsets from the end count backwards: 50 - 10 = 40. Hence 51 below would land on -1; it is
  // refused, and the position stays at 40.
  EXPECT_EQ(stream.Seek(10, SeekFrom::kEnd), 40);
  EXPECT_EQ(stream.Error(), StreamError::kNone);
  EXPECT_EQ(stream.Seek(51, SeekFrom::kEnd), 40);
  EXPECT_EQ(stream.Error(), StreamError::kNegativeSeek);
  EXPECT_EQ(stream.Seek(3, SeekFrom::kStart), 3);
  EXPECT_EQ(stream.Seek(5, SeekFrom::kCurrent), 8);
  // 8 - 9 is -1: the call returns the unchanged position, so failure shows in Error() and not in
  // the result.
  EXPECT_EQ(stream.Seek(-9, SeekFrom::kCurrent), 8);
  EXPECT_EQ(stream.Error(), StreamError::kNegativeSeek);
  EXPECT_EQ(stream.Seek(INT64_MAX, SeekFrom::kCurrent), 8);  // overflow is refused too
  EXPECT_EQ(stream.Seek(100, SeekFrom::kStart), 100);        // beyond the end is allowed
  uint32_t want = 1;
  EXPECT_EQ(stream.Peek(want), nullptr);
  EXPECT_EQ(stream.IsEof(), 1u);
}

TEST_F(FileStreamTest, ReadTakesTheWindowThenTheFile) {
  ASSERT_TRUE(stream.Open(dir.Write("f", Pattern(2000)).c_str(), OpenMode::kReadExisting).ok());
  uint32_t want = 1;
  stream.Peek(want);
  // Leaves 24 of the window's 1024 bytes, fewer than the next Read asks for.
  stream.Advance(1000);
  std::string out(100, '\0');
  EXPECT_EQ(stream.Read(&out[0], 100), 100u);  // 24 from the window, 76 from the file
  EXPECT_EQ(out, Pattern(1100).substr(1000));
  EXPECT_EQ(stream.GetPosition(), 1100);
  std::string rest(5000, '\0');
  // A short count is the normal answer at the end: 2000 - 1100 = 900 bytes remain. The next Read
  // then gives 0.
  EXPECT_EQ(stream.Read(&rest[0], 5000), 900u);
  EXPECT_EQ(rest.substr(0, 900), Pattern(2000).substr(1100));
  EXPECT_EQ(stream.Read(&rest[0], 5000), 0u);
  EXPECT_EQ(stream.Read(nullptr, 1), 0u);
  EXPECT_EQ(stream.Error(), StreamError::kNullDestination);
}

// Each case pairs a mode and a path with the status and errno expected. The last one uses a
// regular file as a directory, an error without a status of its own, so it comes out as
// kOtherError with the code kept.
TEST_F(FileStreamTest, FailedOpensSayWhyWithoutTouchingTheFile) {
  std::string present = dir.Write("present", "data");
  std::string missing = dir / "missing";
  struct Case {
    OpenMode mode;
    std::string path;
    OpenStatus status;
    int code;
  };
  const Case cases[] = {
      {OpenMode::kCreateNew, present, OpenStatus::kExists, EEXIST},
      {OpenMode::kReadExisting, missing, OpenStatus::kNotFound, ENOENT},
      {OpenMode::kWriteExisting, missing, OpenStatus::kNotFound, ENOENT},
      {OpenMode::kReadExisting, present + "/x", OpenStatus::kOtherError, ENOTDIR},
  };
  for (const Case& c : cases) {
    // A scoped enum has no stream output of its own, so failure messages print its number.
    const int mode = static_cast<int>(c.mode);
    // A good open comes first in every round; otherwise HasFile() could be false merely because
    // nothing had been open.
    ASSERT_TRUE(stream.Open(present.c_str(), OpenMode::kReadExisting).ok());
    const OpenResult result = stream.Open(c.path.c_str(), c.mode);
    EXPECT_EQ(result.status, c.status) << mode;
    EXPECT_EQ(result.error, c.code) << mode;
    EXPECT_FALSE(stream.HasFile()) << mode;  // the open file was closed first
    EXPECT_EQ(stream.Error(), StreamError::kSystem) << mode;
    EXPECT_EQ(stream.SystemError(), c.code) << mode;
    // The modes for existing files must not create the missing one, and no mode may truncate or
    // alter the present one.
    EXPECT_FALSE(TestTempDir::Exists(missing)) << mode;
    EXPECT_EQ(TestTempDir::Read(present), "data") << mode;
  }
}

// Opening a fifo in the ordinary way waits for the other end, so a stream that did so would hang
// this test instead of failing it. The system itself lets a directory or /dev/null be opened for
// reading; the refusal therefore has to come from a look at the file's type.
TEST_F(FileStreamTest, NonRegularFilesAreRefusedWithoutBlocking) {
  std::string folder = dir / "folder";
  std::string fifo = dir / "fifo";
  std::string dangling = dir / "dangling";
  std::string target = dir.Write("target", "ok");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A relative target is resolved from the link's own directory, so a create that followed this
  // link would make dir/nowhere, which is looked for after the loop.
  ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
  ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
  struct Case {
    std::string path;
    OpenMode mode;
    int code;
  };
  const Case cases[] = {
      {folder, OpenMode::kReadExisting, EISDIR},   {fifo, OpenMode::kReadExisting, ENXIO},
      {fifo, OpenMode::kWriteExisting, ENXIO},     {fifo, OpenMode::kCreateNew, EEXIST},
      {dangling, OpenMode::kCreateNew, EEXIST},  // never writes through a link
      {dangling, OpenMode::kReadExisting, ENOENT}, {"/dev/null", OpenMode::kReadExisting, ENXIO},
      {folder, OpenMode::kWriteExisting, EISDIR},
  };
  for (const Case& c : cases) {
    const int mode = static_cast<int>(c.mode);
    EXPECT_EQ(stream.Open(c.path.c_str(), c.mode).error, c.code) << c.path << " " << mode;
    EXPECT_EQ(stream.Error(), StreamError::kSystem) << c.path;
    EXPECT_EQ(stream.SystemError(), c.code) << c.path << " " << mode;
  }
  EXPECT_FALSE(TestTempDir::Exists(dir / "nowhere"));
  ASSERT_TRUE(stream.Open((dir / "link").c_str(), OpenMode::kReadExisting)
                  .ok());  // a link to a file is fine
  char out[2];
  EXPECT_EQ(stream.Read(out, 2), 2u);
}

TEST_F(FileStreamTest, CreateNewMakesAFileWithTheUmaskApplied) {
  std::string path = dir / "new";
  // The mask is set to a known value for the open; otherwise the mode bits would depend on the
  // environment the test runs in.
  mode_t mask = umask(022);
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kCreateNew).ok());
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // st_mode also carries the file type; the mask leaves only the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Write("abc", 3), 3u);
  // The second write continues where the first ended, and the size counts both: 3 + 2 = 5.
  EXPECT_EQ(stream.Write("de", 2), 2u);
  EXPECT_EQ(stream.GetSize(), 5);
  stream.Close();
  EXPECT_EQ(TestTempDir::Read(path), "abcde");
  EXPECT_EQ(stream.Write("x", 1), 0u);  // after Close
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.Seek(0, SeekFrom::kStart), 0);
  uint32_t want = 1;
  EXPECT_EQ(stream.Peek(want), nullptr);
  EXPECT_EQ(stream.Error(), StreamError::kSystem);  // the invalid handle is recorded
  EXPECT_EQ(stream.SystemError(), EBADF);
  // IsOpen() answers true even with no file attached; the failed opens above are checked with
  // HasFile() instead.
  EXPECT_TRUE(stream.IsOpen());
}

TEST_F(FileStreamTest, BackslashesBecomeSlashes) {
  std::string sub = dir / "sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  dir.Write("sub/a.txt", "x");
  // To a POSIX system a backslash is an ordinary character in a name, so this path is found only
  // if the stream converts it.
  std::string windowsStyle = dir.path() + "\\sub\\a.txt";
  EXPECT_TRUE(stream.Open(windowsStyle.c_str(), OpenMode::kReadExisting).ok());
}

TEST_F(FileStreamTest, WriteExistingWritesFromTheStartAndKeepsTheRest) {
  std::string path = dir.Write("f", "0123456789");
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kWriteExisting).ok());
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(stream.Write("ab", 2), 2u);
  stream.Close();
  // Only the first two of the ten bytes are replaced, which shows that the open did not truncate.
  EXPECT_EQ(TestTempDir::Read(path), "ab23456789");
}

// Appends bytes to the file through another descriptor.
void AppendTo(const std::string& path, const std::string& bytes) {
  // O_APPEND puts the bytes at the current end, whatever the size, and the separate descriptor
  // leaves the stream's own file offset alone.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// After FixSize the reads by window, by Read and by line end at the size of
// that moment, however much the file gains before or while it is read.
TEST_F(FileStreamTest, FixedSizeEndsReadsWhereTheFileEndedThen) {
  const std::string path = dir.Write("f", Pattern(100000));
  // Way 0 reads by Peek and Advance, 1 by Read, 2 by GetLine. The file keeps its growth between
  // rounds, so they start at 100000, 175000 and 250000 bytes.
  for (int way = 0; way < 3; ++way) {
    ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
    stream.SetWindowSize(4096);
    // Has to come before the append below: the size at this call is the one the reads must end at.
    stream.FixSize();
    const int64_t size = stream.GetSize();
    AppendTo(path, Pattern(70000));
    int64_t total = 0;
    uint8_t chunk[3000];
    AtomicCountedString line;
    // The bound turns a stream that never ends into a failed check instead of a hang. It is ample:
    // 175000 bytes take 59 full Reads of 3000.
    for (int guard = 0; guard < 100000; ++guard) {
      uint32_t want = 4096;
      uint32_t n = 0;
      if (way == 0 && stream.Peek(want) && want > 0) n = want;
      if (way == 1) n = stream.Read(chunk, sizeof chunk);
      // GetLine reports success, not a length, so 1 only means "go on"; progress is taken from
      // GetPosition(). The pattern holds a line feed, value 10, once in every 251 bytes.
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
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());  // a new open sees it all
  // Each of the three rounds appended 70000 + 5000 bytes, which makes 325000.
  EXPECT_EQ(stream.GetSize(), 100000 + 3 * 75000);
}

}  // namespace
