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
