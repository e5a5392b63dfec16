#include "foundation/export_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/testing/temp_dir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(ExportWriterOpen, CreatesNewOrReusesEmptyAndRefusesEverythingElse) {
  TestTempDir dir;
  std::string folder = dir / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  dir.Write("empty", "");
  const std::string data = "#####\r\n\x01\tkept\n";
  std::string full = dir.Write("full", data);
  std::string one = dir.Write("one", "x");
  struct Case {
    std::string path;
    bool ready;
    std::string reason;  // the second line's reason when refused
  };
  const std::string notEmpty = kReasonNotEmpty;
  const std::string notRegular = kReasonNotRegular;
  const Case cases[] = {
      {dir / "new.txt", true, ""},
      {dir / "empty", true, ""},
      {full, false, notEmpty},
      {one, false, notEmpty},
      {folder, false, notRegular},
      {dir / "fifo", false, notRegular},
      {dir / "dangling", false, "No such file or directory"},
      {dir / "missing/out.txt", false, "No such file or directory"},
      // Reports a size of 0 but holds data; a proc file is never taken over.
      {"/proc/version", false, notRegular},
  };
  for (const Case& c : cases) {
    CaptureStderr();
    {
      ReportOut messages;
      ExportWriter dump(c.path.c_str(), messages);
      EXPECT_EQ(dump.Ready(), c.ready) << c.path;
      if (dump.Ready()) {
        dump.WriteLine(AtomicCountedString("line"));
        EXPECT_TRUE(dump.Finish());
      }
    }
    std::string err = GetCapturedStderr();
    if (c.ready) {
      EXPECT_EQ(err, "") << c.path;
      EXPECT_EQ(TestTempDir::Read(c.path), "line\r\n") << c.path;
    } else {
      EXPECT_EQ(err,
                "Can not create <" + c.path + ">!\nsokotwin: " + c.path + ": " + c.reason + "\n");
    }
  }
  EXPECT_EQ(TestTempDir::Read(full), data);  // byte for byte untouched
  EXPECT_EQ(TestTempDir::Read(one), "x");
  EXPECT_FALSE(TestTempDir::Exists(dir / "nowhere"));
}

// A file another writer holds, created or taken over, is refused as in use,
// whatever it holds; once that writer finished, the usual rules apply.
TEST(ExportWriterOpen, FileHeldByAnotherWriterIsRefused) {
  struct Case {
    const char* what;
    bool existsEmpty;         // taken over rather than created by the first writer
    bool writes;              // the first writer writes a line before the second try
    const char* afterFinish;  // reason after the first writer finished; "": taken
  } cases[] = {
      {"created, empty", false, false, ""},
      {"created, written", false, true, kReasonNotEmpty},
      {"taken over, empty", true, false, ""},
      {"taken over, written", true, true, kReasonNotEmpty},
  };
  for (const Case& c : cases) {
    TestTempDir dir;
    const std::string path = c.existsEmpty ? dir.Write("out", "") : dir / "out";
    const std::string inUse =
        "Can not create <" + path + ">!\nsokotwin: " + path + ": " + kReasonInUse + "\n";
    ReportOut messages;
    ExportWriter first(path.c_str(), messages);
    ASSERT_TRUE(first.Ready()) << c.what;
    if (c.writes) {
      first.WriteLine(AtomicCountedString("first run"));
      first.WriteLineEnds(20000);  // past the buffer: bytes in the file
    }
    CaptureStderr();
    {
      ExportWriter second(path.c_str(), messages);
      EXPECT_FALSE(second.Ready()) << c.what;
    }
    EXPECT_EQ(GetCapturedStderr(), inUse) << c.what;
    EXPECT_TRUE(first.Finish());
    CaptureStderr();
    {
      ExportWriter third(path.c_str(), messages);
      EXPECT_EQ(third.Ready(), *c.afterFinish == '\0') << c.what;
    }
    const std::string err = GetCapturedStderr();
    if (*c.afterFinish != '\0') {
      EXPECT_NE(err.find(c.afterFinish), std::string::npos) << c.what << ": " << err;
    }
    if (c.writes) {
      EXPECT_EQ(TestTempDir::Read(path).substr(0, 11), "first run\r\n");
    }
  }
}

// Writes beyond the file size limit: the file keeps the bytes up to the
// limit, the first failure (EFBIG) is kept, and later writes are dropped.
TEST(ExportWriterWrite, FailureBeyondTheSizeLimitIsKept) {
  TestTempDir dir;
  const std::string out = dir / "out";
  ReportOut messages;
  ExportWriter dump(out.c_str(), messages);
  ASSERT_TRUE(dump.Ready());
  const std::string line(99, 'x');  // 101 bytes with the line end
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 2000; ++i) dump.WriteLine(AtomicCountedString(line.c_str()));
  const int inRun = dump.FirstError();  // 64 KiB buffered: written out in the run
  dump.WriteLineEnds(3);
  const bool finished = dump.Finish();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(inRun, EFBIG);
  EXPECT_FALSE(finished);
  EXPECT_EQ(dump.FirstError(), EFBIG);
  std::string expected;
  while (expected.size() < 1000) expected += line + "\r\n";
  EXPECT_EQ(TestTempDir::Read(out), expected.substr(0, 1000));
}

}  // namespace

// What was written after a mark is taken back, whether still buffered or
// already in the file, and the writing goes on from the mark.
TEST(ExportWriterWrite, CutBackTakesBackWhatFollowsTheMark) {
  for (const size_t after : {size_t{0}, size_t{10}, size_t{70000}, size_t{300000}}) {
    TestTempDir dir;
    const std::string out = dir / "out.txt";
    ReportOut messages;
    ExportWriter writer(out.c_str(), messages);
    ASSERT_TRUE(writer.Ready());
    const std::string before(100000, 'a');
    writer.WriteText(before);
    const int64_t mark = writer.Mark();
    EXPECT_EQ(mark, 100000);
    writer.WriteText(std::string(after, 'b'));
    writer.CutBackTo(mark);
    EXPECT_EQ(writer.Mark(), mark) << after;
    writer.PutLine("c", 1);
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(TestTempDir::Read(out), before + "c\r\n") << after;
  }
}
