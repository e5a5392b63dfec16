/*
 * Drives DumpLines on real files in a temporary directory and compares the export file byte for
 * byte with the expected text. DumpLines buffers its output, so the tests read the file back only
 * after Finish or after the end of an inner scope, where the destructor calls Finish. The cases
 * cover which paths may become the export file, how line ranges are copied and blank runs folded,
 * how a source kept open behaves against a fresh open, and how a failed write is kept.
 */
#include "foundation/dump_lines.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(DumpLinesOpen, CreatesNewOrReusesEmptyAndRefusesEverythingElse) {
  TestTempDir dir;
  std::string folder = dir / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  // A link to a missing target must be refused; the check for "nowhere" at the end shows that
  // nothing was created through it.
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  dir.Write("empty", "");
  // Mixed line ends and a control byte, so that any rewriting of the refused file would show in
  // the comparison.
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
    // Capturing starts before the constructor, because that is where the refusal is printed.
    CaptureStderr();
    {
      ReportOut messages;
      DumpLines dump(c.path.c_str(), messages);
      EXPECT_EQ(dump.ready, c.ready) << c.path;
      EXPECT_EQ(dump.sourceLines, -1);
      if (dump.ready) {
        dump.WriteLine(AtomicCountedString("line"));
        EXPECT_TRUE(dump.Finish());
      }
    }
    std::string err = GetCapturedStderr();
    if (c.ready) {
      EXPECT_EQ(err, "") << c.path;
      EXPECT_EQ(TestTempDir::Read(c.path), "line\r\n") << c.path;
    } else {
      // Both messages name the path: first the fixed "Can not create" text, then the reason.
      EXPECT_EQ(err,
                "Can not create <" + c.path + ">!\nsokotwin: " + c.path + ": " + c.reason + "\n");
    }
  }
  EXPECT_EQ(TestTempDir::Read(full), data);  // byte for byte untouched
  EXPECT_EQ(TestTempDir::Read(one), "x");
  EXPECT_FALSE(TestTempDir::Exists(dir / "nowhere"));
}

// Runs the copy calls over a source and returns the export file's bytes.
std::string Export(const std::string& source, const std::vector<std::pair<int, int>>& ranges) {
  // The inner scope ends before the file is read, since bytes still buffered reach it only through
  // the destructor.
  TestTempDir dir;
  std::string out = dir / "out";
  std::string src = dir.Write("src", source);
  {
    ReportOut messages;
    DumpLines dump(out.c_str(), messages);
    EXPECT_TRUE(dump.ready);
    dump.OpenSource(src.c_str());
    EXPECT_EQ(dump.sourceLines, 0);
    for (const auto& r : ranges) dump.CopyLines(r.first, r.second);
  }
  return TestTempDir::Read(out);
}

TEST(DumpLinesCopy, RangesAndBlankFolding) {
  const std::string five = "1\n2\n3\n4\n5\n";
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::pair<int, int>> ranges;
    std::string expected;
  };
  const Case cases[] = {
      {"folding", "#####\n\n  \n\t\n#@$.#\n\nnext\n", {{1, 6}}, "#####\r\n\r\n#@$.#\r\n\r\n"},
      {"to the end", five, {{3, -1}}, "3\r\n4\r\n5\r\n"},
      {"never backwards", five, {{2, 3}, {1, 5}}, "2\r\n3\r\n4\r\n5\r\n"},
      {"first below 1", five, {{-4, 2}}, "1\r\n2\r\n"},
      {"past the end", five, {{7, 9}}, ""},
      {"lone CR and LF", "a\rb\nc\r\nd", {{1, -1}}, "a\r\nb\r\nc\r\nd\r\n"},
      {"blank run first", " \n\t\nx \t\n", {{1, 3}}, "\r\nx \t\r\n"},
      {"each call folds anew", "a\n\n\n\nb\n", {{1, 2}, {3, 5}}, "a\r\n\r\n\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Export(c.source, c.ranges), c.expected) << c.name;
  }
}

TEST(DumpLinesCopy, MissingSourceWritesNothingButCounts) {
  TestTempDir dir;
  std::string out = dir / "out";
  {
    ReportOut messages;
    DumpLines dump(out.c_str(), messages);
    dump.OpenSource((dir / "missing").c_str());
    EXPECT_EQ(dump.sourceLines, -1);
    dump.CopyLines(4, 6);
    EXPECT_EQ(dump.sourceLines, 3);
    dump.OpenSource(dir.Write("src", "a\nb\nc\n").c_str());
    dump.CopyLines(2, 2);
    dump.OpenSource(nullptr);
    EXPECT_EQ(dump.sourceLines, -1);
    dump.CopyLines(1, 1);
    dump.WriteLineEnds(1);
  }
  EXPECT_EQ(TestTempDir::Read(out), "b\r\n\r\n");
}

// Copies of ranges in any order from one source kept open give the bytes of
// copies from a source opened afresh for each range.
TEST(DumpLinesCopy, ReopenedSourceCopiesAsAFreshOpen) {
  // The fixed seed gives the same source and ranges on every run, so a failure can be repeated.
  std::mt19937 random(12);
  const char* pieces[] = {"#####", "#@$.#", "", "  ", "\t", "text"};
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::string source;
  // An empty piece between a "\r" and a "\n" joins them into a single line end, so the source can
  // have fewer lines than pieces.
  for (int i = 0; i < 40000; ++i) {
    source += pieces[random() % 6];
    source += ends[random() % 3];
  }
  source += "last";  // no line end
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < 300; ++i) {
    // Ranges may start at 0 or past the last line; with spans up to 69 they can cross more than
    // one index step of 32 lines. Every fiftieth range runs to the end.
    int first = static_cast<int>(random() % 40010);
    int span = static_cast<int>(random() % 70);
    ranges.push_back({first, i % 50 == 0 ? -1 : first + span});
  }
  ranges.push_back({40001, 40001});
  ranges.push_back({1, 1});
  TestTempDir dir;
  std::string src = dir.Write("src", source);
  std::string fresh = dir / "fresh";
  std::string kept = dir / "kept";
  {
    ReportOut messages;
    DumpLines once(fresh.c_str(), messages);
    DumpLines reused(kept.c_str(), messages);
    for (const auto& r : ranges) {
      once.OpenSource(src.c_str());
      once.CopyLines(r.first, r.second);
      reused.ReopenSource(src.c_str());
      EXPECT_EQ(reused.sourceLines, 0);
      reused.CopyLines(r.first, r.second);
      EXPECT_EQ(reused.sourceLines, once.sourceLines) << r.first << " " << r.second;
    }
    // A path that cannot be opened must also drop the source held so far.
    reused.ReopenSource((dir / "missing").c_str());
    EXPECT_EQ(reused.sourceLines, -1);
  }
  EXPECT_EQ(TestTempDir::Read(kept), TestTempDir::Read(fresh));
  // Two empty files would be equal too, so the size shows that something was copied.
  EXPECT_GT(TestTempDir::Read(kept).size(), 10000u);
}

// The source held from one copy to the next is taken anew once the file at
// its path changed: rewritten in place, replaced by a rename, or deleted.
TEST(DumpLinesCopy, ReopenedSourceFollowsAChangedFile) {
  struct Case {
    const char* what;
    int change;  // 0: rewritten in place, 1: renamed over, 2: deleted
    // After deletion the second reopen fails, so only the first copy appears.
    std::string expected;
  } cases[] = {
      {"rewritten", 0, "old 2\r\nnew line 2\r\n"},
      {"renamed over", 1, "old 2\r\nnew line 2\r\n"},
      {"deleted", 2, "old 2\r\n"},
  };
  for (const Case& c : cases) {
    TestTempDir dir;
    std::string src = dir.Write("src", "old 1\nold 2\nold 3\n");
    std::string out = dir / "out";
    {
      ReportOut messages;
      DumpLines dump(out.c_str(), messages);
      dump.ReopenSource(src.c_str());
      dump.CopyLines(2, 2);
      const std::string fresh = "new line 1\nnew line 2\nnew line 3\n";
      if (c.change == 0) dir.Write("src", fresh);
      if (c.change == 1) {
        // The old file stays readable through the open descriptor, although the path now names
        // another file.
        ASSERT_EQ(rename(dir.Write("other", fresh).c_str(), src.c_str()), 0);
      }
      if (c.change == 2) {
        ASSERT_EQ(unlink(src.c_str()), 0);
      }
      dump.ReopenSource(src.c_str());
      dump.CopyLines(2, 2);
    }
    EXPECT_EQ(TestTempDir::Read(out), c.expected) << c.what;
  }
}

// Writes beyond the file size limit: the file keeps the bytes up to the
// limit, the first failure (EFBIG) is kept, and later writes are dropped.
TEST(DumpLinesWrite, FailureBeyondTheSizeLimitIsKept) {
  TestTempDir dir;
  const std::string out = dir / "out";
  ReportOut messages;
  DumpLines dump(out.c_str(), messages);
  ASSERT_TRUE(dump.ready);
  // The buffer takes 648 such lines (65448 bytes); the 649th no longer fits in the 88 bytes left
  // and causes the first write-out.
  const std::string line(99, 'x');  // 101 bytes with the line end
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; when it is ignored, the write fails with EFBIG instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  for (int i = 0; i < 2000; ++i) dump.WriteLine(AtomicCountedString(line.c_str()));
  const int inRun = dump.FirstError();  // 64 KiB buffered: written out in the run
  dump.WriteLineEnds(3);
  const bool finished = dump.Finish();
  // The limit holds for the whole process, so it is lifted before the checks, whose messages may
  // go to a file as well.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(inRun, EFBIG);
  EXPECT_FALSE(finished);
  EXPECT_EQ(dump.FirstError(), EFBIG);
  // Nine lines make 909 bytes, so the cut at 1000 falls inside the tenth.
  std::string expected;
  while (expected.size() < 1000) expected += line + "\r\n";
  EXPECT_EQ(TestTempDir::Read(out), expected.substr(0, 1000));
}

}  // namespace
