#include "foundation/source_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/testing/failing_file_stream.h"
#include "platform/testing/temp_dir.h"

namespace {

// Runs the copy calls over a source and returns the export file's bytes.
std::string Export(const std::string& source, const std::vector<std::pair<int, int>>& ranges) {
  TestTempDir dir;
  std::string src = dir.Write("src", source);
  SourceLines lines;
  LineText out;
  lines.Open(src.c_str());
  EXPECT_EQ(lines.ConsumedLines(), 0);
  for (const auto& r : ranges) lines.CopyLines(r.first, r.second, out);
  return out.text;
}

TEST(SourceLinesCopy, RangesAndBlankFolding) {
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

TEST(SourceLinesCopy, MissingSourceWritesNothingButCounts) {
  TestTempDir dir;
  SourceLines lines;
  LineText out;
  lines.Open((dir / "missing").c_str());
  EXPECT_EQ(lines.ConsumedLines(), -1);
  lines.CopyLines(4, 6, out);
  EXPECT_EQ(lines.ConsumedLines(), 3);
  lines.Open(dir.Write("src", "a\nb\nc\n").c_str());
  lines.CopyLines(2, 2, out);
  lines.Open(nullptr);
  EXPECT_EQ(lines.ConsumedLines(), -1);
  lines.CopyLines(1, 1, out);
  EXPECT_EQ(out.text, "b\r\n");
}

// A stamped source tells whether its file was written since it was opened.
TEST(SourceLinesCopy, StampedSourceTellsAChange) {
  TestTempDir dir;
  const std::string src = dir.Write("src", "a\nb\nc\n");
  SourceLines lines;
  lines.OpenStamped(src.c_str());
  EXPECT_TRUE(lines.StillSame());
  ASSERT_EQ(truncate(src.c_str(), 2), 0);
  EXPECT_FALSE(lines.StillSame());
  lines.Open(src.c_str());
  EXPECT_FALSE(lines.StillSame());  // not stamped
}

// Copies of ranges in any order from one source kept open give the lines of
// copies from a source opened afresh for each range.
TEST(SourceLinesCopy, ReopenedSourceCopiesAsAFreshOpen) {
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
  SourceLines once;
  SourceLines reused;
  LineText fresh;
  LineText kept;
  for (const auto& r : ranges) {
    once.Open(src.c_str());
    once.CopyLines(r.first, r.second, fresh);
    reused.Reopen(src.c_str());
    EXPECT_EQ(reused.ConsumedLines(), 0);
    reused.CopyLines(r.first, r.second, kept);
    EXPECT_EQ(reused.ConsumedLines(), once.ConsumedLines()) << r.first << " " << r.second;
  }
  reused.Reopen((dir / "missing").c_str());
  EXPECT_EQ(reused.ConsumedLines(), -1);
  EXPECT_EQ(kept.text, fresh.text);
  EXPECT_GT(kept.text.size(), 10000u);
}

// What a copy from a freshly opened source gives: lines end at LF, CR LF
// or a lone CR, a byte order mark at the start is dropped, runs of blank
// lines fold into one empty line.
std::string ModelCopy(const std::string& source, int first, int last) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = source.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (; at < source.size(); ++at) {
    const char c = source[at];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    if (c == '\r' && at + 1 < source.size() && source[at + 1] == '\n') ++at;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  std::string out;
  bool inBlankRun = false;
  const int end = last < 0 ? static_cast<int>(lines.size()) : last;
  for (int n = first < 1 ? 1 : first; n <= end && n <= static_cast<int>(lines.size()); ++n) {
    const std::string& l = lines[static_cast<size_t>(n - 1)];
    const bool blank = l.find_first_not_of(" \t") == std::string::npos;
    if (blank && inBlankRun) continue;
    inBlankRun = blank;
    out += (blank ? std::string() : l) + "\r\n";
  }
  return out;
}

// Copies through the small window of Open, the window of OpenStamped
// (moved back by Rewind only when a range starts behind it, else jumping
// ahead by its line index) and the source held whole by Reopen give the
// model's lines, with line ends split across window ends and lines longer
// than a window.
TEST(SourceLinesCopy, EveryWindowCopiesAsTheModel) {
  std::mt19937 random(31);
  const std::string pieces[] = {"#####", "#@$.#", "", "  ", "\t", std::string(3000, '#')};
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::string source = "\xEF\xBB\xBF";
  for (int i = 0; i < 40000; ++i) {
    source += pieces[random() % 300 == 0 ? 5 : random() % 5];
    source += ends[random() % 3];
  }
  source += "last";
  TestTempDir dir;
  const std::string src = dir.Write("src", source);
  SourceLines small;
  SourceLines rewound;
  SourceLines held;
  rewound.OpenStamped(src.c_str());
  platform::FileStamp stamp;
  EXPECT_TRUE(rewound.Stamp(&stamp));
  for (int k = 0; k < 200; ++k) {
    const int first = k == 0 ? 1 : static_cast<int>(random() % 40010);
    const int last = k == 0 ? -1 : (k % 40 == 0 ? -1 : first + static_cast<int>(random() % 90));
    const std::string expected = ModelCopy(source, first, last);
    LineText a;
    LineText b;
    LineText c;
    small.Open(src.c_str());
    small.CopyLines(first, last, a);
    if (first - 1 < rewound.ConsumedLines()) rewound.Rewind();  // else it jumps ahead
    rewound.CopyLines(first, last, b);
    held.Reopen(src.c_str());
    held.CopyLines(first, last, c);
    ASSERT_EQ(a.text, expected) << first << " " << last;
    ASSERT_EQ(b.text, expected) << first << " " << last;
    ASSERT_EQ(c.text, expected) << first << " " << last;
  }
}

// The source held from one copy to the next is taken anew once the file at
// its path changed: rewritten in place, replaced by a rename, or deleted.
TEST(SourceLinesCopy, ReopenedSourceFollowsAChangedFile) {
  struct Case {
    const char* what;
    int change;  // 0: rewritten in place, 1: renamed over, 2: deleted
    std::string expected;
  } cases[] = {
      {"rewritten", 0, "old 2\r\nnew line 2\r\n"},
      {"renamed over", 1, "old 2\r\nnew line 2\r\n"},
      {"deleted", 2, "old 2\r\n"},
  };
  for (const Case& c : cases) {
    TestTempDir dir;
    std::string src = dir.Write("src", "old 1\nold 2\nold 3\n");
    SourceLines lines;
    LineText out;
    lines.Reopen(src.c_str());
    lines.CopyLines(2, 2, out);
    const std::string fresh = "new line 1\nnew line 2\nnew line 3\n";
    if (c.change == 0) dir.Write("src", fresh);
    if (c.change == 1) {
      ASSERT_EQ(rename(dir.Write("other", fresh).c_str(), src.c_str()), 0);
    }
    if (c.change == 2) {
      ASSERT_EQ(unlink(src.c_str()), 0);
    }
    lines.Reopen(src.c_str());
    lines.CopyLines(2, 2, out);
    EXPECT_EQ(out.text, c.expected) << c.what;
  }
}

// A read that fails in the middle of the source ends the copy with its
// reason: the target holds whole lines only, those before the failure, and
// nothing more is copied from the source until it is opened again.
TEST(SourceLinesCopy, FailedReadEndsTheCopyWithItsReason) {
  std::string source;
  for (int i = 1; i <= 400; ++i)
    source += "line " + std::to_string(i) + std::string(i % 7, '#') + "\n";
  TestTempDir dir;
  const std::string src = dir.Write("src", source);
  const std::string whole = ModelCopy(source, 1, -1);
  for (int64_t failAt : {int64_t{0}, int64_t{1}, int64_t{9}, int64_t{1000}, int64_t{1023},
                         int64_t{1024}, int64_t{1025}, static_cast<int64_t>(source.size() - 1)}) {
    for (int how = 0; how < 3; ++how) {  // the windows of Open, OpenStamped and Reopen
      FailingFileStream failing(failAt);
      SourceLines lines;
      lines.UseStream(&failing);
      if (how == 0) lines.Open(src.c_str());
      if (how == 1) lines.OpenStamped(src.c_str());
      if (how == 2) lines.Reopen(src.c_str());
      LineText out;
      lines.CopyLines(1, how == 1 ? 400 : -1, out);
      EXPECT_EQ(lines.ReadError(), EIO) << failAt << " " << how;
      // Whole lines, each one ending before the failure.
      const auto lineCount = std::count(source.begin(), source.begin() + failAt, '\n');
      std::string expected;
      for (size_t at = 0, n = 0; n < static_cast<size_t>(lineCount); ++n) {
        const size_t end = whole.find("\r\n", at) + 2;
        expected += whole.substr(at, end - at);
        at = end;
      }
      EXPECT_EQ(out.text, expected) << failAt << " " << how;
      LineText later;
      lines.CopyLines(390, 400, later);
      EXPECT_EQ(later.text, "") << failAt << " " << how;
      EXPECT_EQ(lines.ReadError(), EIO);
    }
  }
  // Opened again, it reads anew.
  FailingFileStream failing(10);
  SourceLines lines;
  lines.UseStream(&failing);
  lines.Open(src.c_str());
  LineText out;
  lines.CopyLines(1, 1, out);
  EXPECT_EQ(out.text, "line 1#\r\n");
  lines.CopyLines(2, 2, out);
  EXPECT_EQ(lines.ReadError(), EIO);
  lines.UseStream(nullptr);
  lines.Open(src.c_str());
  EXPECT_EQ(lines.ReadError(), 0);
  lines.CopyLines(2, 2, out);
  EXPECT_EQ(out.text, "line 1#\r\nline 2##\r\n");
}

// What ReadError() tells of sources that open or end otherwise than asked.
TEST(SourceLinesCopy, ReadErrorOfOpensAndEnds) {
  TestTempDir dir;
  const std::string src = dir.Write("src", "a\nb\nc");
  struct Case {
    const char* what;
    std::string path;
    int first, last;
    int error;
  } cases[] = {
      {"whole range", src, 1, 3, 0},
      {"to the end", src, 2, -1, 0},
      {"beyond the end", src, 2, 5, SourceLines::kEndedEarly},
      {"past the end", src, 7, 9, SourceLines::kEndedEarly},
      {"no such file", dir / "missing", 1, 2, ENOENT},
      {"a folder", dir.path(), 1, 2, EISDIR},
  };
  for (const Case& c : cases) {
    SourceLines lines;
    LineText out;
    lines.Open(c.path.c_str());
    lines.CopyLines(c.first, c.last, out);
    EXPECT_EQ(lines.ReadError(), c.error) << c.what;
  }
}

}  // namespace
