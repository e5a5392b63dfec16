#include "foundation/dump_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
      DumpLines dump(c.path.c_str());
      EXPECT_EQ(dump.ready, c.ready) << c.path;
      EXPECT_EQ(dump.sourceLines, -1);
      if (dump.ready) {
        EXPECT_TRUE(DumpLines::WriteLine(AtomicCountedString("line"), dump.output));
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

// Runs the copy calls over a source and returns the export file's bytes.
std::string Export(const std::string& source, const std::vector<std::pair<int, int>>& ranges) {
  TestTempDir dir;
  std::string out = dir / "out";
  std::string src = dir.Write("src", source);
  {
    DumpLines dump(out.c_str());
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
    DumpLines dump(out.c_str());
    dump.OpenSource((dir / "missing").c_str());
    EXPECT_EQ(dump.sourceLines, -1);
    dump.CopyLines(4, 6);
    EXPECT_EQ(dump.sourceLines, 3);
    dump.OpenSource(dir.Write("src", "a\nb\nc\n").c_str());
    dump.CopyLines(2, 2);
    dump.OpenSource(nullptr);
    EXPECT_EQ(dump.sourceLines, -1);
    dump.CopyLines(1, 1);
    EXPECT_TRUE(dump.output.WriteLineEnd(1));
  }
  EXPECT_EQ(TestTempDir::Read(out), "b\r\n\r\n");
}

// Copies of ranges in any order from one source kept open give the bytes of
// copies from a source opened afresh for each range.
TEST(DumpLinesCopy, ReopenedSourceCopiesAsAFreshOpen) {
  std::mt19937 random(12);
  const char* pieces[] = {"#####", "#@$.#", "", "  ", "\t", "text"};
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::string source;
  for (int i = 0; i < 40000; ++i) {
    source += pieces[random() % 6];
    source += ends[random() % 3];
  }
  source += "last";  // no line end
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < 300; ++i) {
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
    DumpLines once(fresh.c_str());
    DumpLines reused(kept.c_str());
    for (const auto& r : ranges) {
      once.OpenSource(src.c_str());
      once.CopyLines(r.first, r.second);
      reused.ReopenSource(src.c_str());
      EXPECT_EQ(reused.sourceLines, 0);
      reused.CopyLines(r.first, r.second);
      EXPECT_EQ(reused.sourceLines, once.sourceLines) << r.first << " " << r.second;
    }
    reused.ReopenSource((dir / "missing").c_str());
    EXPECT_EQ(reused.sourceLines, -1);
  }
  EXPECT_EQ(TestTempDir::Read(kept), TestTempDir::Read(fresh));
  EXPECT_GT(TestTempDir::Read(kept).size(), 10000u);
}

}  // namespace
