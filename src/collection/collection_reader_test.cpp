#include "collection/collection_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "collection/testing/level_line_rule.h"
#include "foundation/file_stream.h"
#include "platform/testing/temp_dir.h"

namespace {

// A Stream over bytes in memory. Reads at or beyond failAt yield nothing,
// as a failing read would; every Read request size is recorded.
class MemoryStream : public Stream {
 public:
  explicit MemoryStream(std::string bytes, int64_t failAt = -1)
      : bytes_(std::move(bytes)), failAt_(failAt) {
    opened_ = true;
  }

  uint32_t Read(void* dst, uint32_t count) override {
    requests.push_back(count);
    int64_t end = static_cast<int64_t>(bytes_.size());
    if (failAt_ >= 0) end = std::min(end, failAt_);
    int64_t n = std::min<int64_t>(count, std::max<int64_t>(end - position_, 0));
    if (n < count && end < static_cast<int64_t>(bytes_.size()))
      SetError(StreamError::kSystem, ESTALE);
    std::memcpy(dst, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<uint32_t>(n);
  }
  uint32_t Write(const void*, uint32_t) override { return 0; }
  int64_t Seek(int64_t offset, SeekFrom origin) override {
    if (origin == SeekFrom::kStart && offset >= 0) position_ = offset;
    return position_;
  }
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }
  void Close() override {}
  const uint8_t* Peek(uint32_t& want) override {
    want = 0;
    return nullptr;
  }

  std::vector<uint32_t> requests;

 private:
  std::string bytes_;
  int64_t failAt_;
};

// Outcome of one ReadLine call: result is 0 for a text line, '?' for one with a few control
// characters and 'b' for a binary one. Bit n of mask stands for control character n.
struct Line {
  uint8_t result;
  std::string text;
  uint32_t mask;
  bool operator==(const Line& o) const {
    return result == o.result && text == o.text && mask == o.mask;
  }
};

// The result is printed as a number because 0 would otherwise go out as a NUL; '?' shows as 63 and
// 'b' as 98.
std::ostream& operator<<(std::ostream& os, const Line& line) {
  return os << "{" << int(line.result) << ", \"" << line.text << "\", " << line.mask << "}";
}

// Copies by size, not up to a NUL, so that lines with embedded NULs compare in full. A null text
// becomes an empty string.
std::string Text(const CountedString& s) {
  return std::string(s.Text() ? s.Text() : "", s.Size());
}

// Every line ReadLine delivers until the stream's end or a read that does
// not move the position.
std::vector<Line> ReadLines(Stream& stream) {
  std::vector<Line> lines;
  CountedString line;
  while (stream.GetPosition() < stream.GetSize()) {
    int64_t before = stream.GetPosition();
    uint32_t mask = 0;
    uint8_t result = ReadLine(stream, line, mask);
    if (stream.GetPosition() == before) break;
    lines.push_back({result, Text(line), mask});
  }
  return lines;
}

std::vector<Line> ReadLines(const std::string& bytes) {
  MemoryStream stream(bytes);
  return ReadLines(stream);
}

using L = std::vector<Line>;

TEST(ReadLine, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR, LF and CR LF each end one line, but LF CR ends two: "\r\r\n" is a CR and then a CR LF,
  // hence two empty lines. An end at the last byte opens no further line.
  for (const Case& c : std::vector<Case>{
           {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
           {"x\r", {"x"}},
           {"\n\n", {"", ""}},
           {"\n\r", {"", ""}},
           {"a\n\rb", {"a", "", "b"}},
           {"\r\r\n", {"", ""}},
           {"", {}},
       }) {
    std::vector<std::string> got;
    for (const Line& line : ReadLines(c.bytes)) got.push_back(line.text);
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(ReadLine, CrLfSplitBetweenTwoLoadsIsOneLineEnd) {
  std::string first(255, '#');
  MemoryStream stream(first + "\r\n" + "z");
  EXPECT_EQ(ReadLines(stream), (L{{0, first, 0}, {0, "z", 0}}));
  // Of 258 bytes, the first load takes 255 '#' and the CR. The second asks for the remaining 2,
  // finds the LF and steps back to 'z', which the final request of 1 reads again.
  EXPECT_EQ(stream.requests, (std::vector<uint32_t>{256, 2, 1}));
  // The same CR at the end of a later load, and a lone CR there.
  std::string second(511, 'a');
  // Here 511 letters and the CR fill two loads of 256 exactly, so the LF has to be fetched by a
  // third.
  EXPECT_EQ(ReadLines(second + "\r\n"), (L{{0, second, 0}}));
  // The byte fetched to look for an LF is 'b', which must not be lost but start the next line.
  EXPECT_EQ(ReadLines(first + "\rb"), (L{{0, first, 0}, {0, "b", 0}}));
}

TEST(ReadLine, LongLinesAreAssembledFromLoads) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += char('a' + i % 26);
  MemoryStream stream(text + "\nrest");
  EXPECT_EQ(ReadLines(stream), (L{{0, text, 0}, {0, "rest", 0}}));
  // The 1005 bytes give three full loads (768 bytes) and one of 237 that holds the line end.
  // Reading then resumes right behind the LF, so the last request is for 4.
  EXPECT_EQ(stream.requests, (std::vector<uint32_t>{256, 256, 256, 237, 4}));
}

TEST(ReadLine, ControlCharacters) {
  std::string eleven(11, '\x01');
  std::string twelve(12, '\x02');
  struct Case {
    std::string bytes;
    Line line;
  };
  // Bell, backspace, form feed, 0x7f and higher bytes leave the mask at 0. NUL and 0x1b set bits 0
  // and 27. Eleven control characters still give '?' with the text kept, twelve give 'b'; a tab
  // does not count towards them.
  for (const Case& c : std::vector<Case>{
           {"#\a\b\f\x7f\x80\xff#", {0, "#\a\b\f\x7f\x80\xff#", 0}},
           {std::string("a\0b\x1b", 4), {'?', std::string("a\0b\x1b", 4), 1u | 1u << 27}},
           {"\x06\x0b\x0e\x1f",
            {'?', "\x06\x0b\x0e\x1f", 1u << 6 | 1u << 11 | 1u << 14 | 1u << 31}},
           {eleven + "##", {'?', eleven + "##", 1u << 1}},
           // A binary line keeps nothing of the load that holds the twelfth.
           {twelve + "##", {'b', "", 1u << 2}},
           {"\t" + twelve, {'b', "", 1u << 2}},
       }) {
    // The appended line proves that reading resumes behind the line end, even where the text was
    // dropped.
    EXPECT_EQ(ReadLines(c.bytes + "\nnext"), (L{c.line, {0, "next", 0}}))
        << testing::PrintToString(c.bytes);
  }
}

TEST(ReadLine, BinaryLineKeepsEarlierLoadsAndIsReadToItsEnd) {
  std::string head(300, '#');
  std::string controls;
  for (int i = 0; i < 12; ++i) controls += "\x01\t";
  // The first load is 256 '#' and is kept; the other 44 share a load with the twelfth control
  // character and are dropped. The tabs between the controls set no bit.
  EXPECT_EQ(ReadLines(head + controls + "\nnext"),
            (L{{'b', std::string(256, '#'), 1u << 1}, {0, "next", 0}}));
}

TEST(ReadLine, TabsExpandToMultiplesOfEight) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  // The width of a tab depends on the column reached: after "1234567" it is one space, after "abc"
  // five. Two tabs after "a" lead to column 16, and a tab at the end still pads.
  for (Case c :
       {Case{"\t#", "        #"}, Case{"abc\tx", "abc     x"}, Case{"1234567\tx", "1234567 x"},
        Case{"a\t\tb", "a               b"}, Case{"ab\t", "ab      "}}) {
    EXPECT_EQ(ReadLines(c.bytes), (L{{0, c.text, 0}})) << c.bytes;
  }
}

TEST(ReadLine, FailingReadEndsTheLineWithoutMoving) {
  MemoryStream stream("abc\ndef\n", 6);
  // The first load gets 6 of 8 bytes and yields "abc". The next starts at 4 and gets "de" before
  // the failure, and the call after that stays at 6, which ends ReadLines.
  EXPECT_EQ(ReadLines(stream), (L{{0, "abc", 0}, {0, "de", 0}}));
  EXPECT_EQ(stream.GetPosition(), 6);
}

TEST(ReadLine, EarlierRowsKeepTheirText) {
  MemoryStream stream("####\n#@ #\n");
  CountedString line;
  uint32_t mask = 0;
  ReadLine(stream, line, mask);
  // The copy must keep its text when ReadLine refills the string it was made from.
  CountedString row(line);
  ReadLine(stream, line, mask);
  EXPECT_TRUE(row.Equals("####"));
  EXPECT_TRUE(line.Equals("#@ #"));
}

TEST(IsLevelLine, Rule) {
  struct Case {
    std::string text;
    bool level;
  };
  // After leading spaces and dashes these cases need '#' or '*' first, so a man, box or goal in
  // front fails, as does a line of filler only. One character outside the set spoils the line
  // wherever it stands; that includes a tab, which ReadLine has already expanded in real input.
  for (const Case& c : std::vector<Case>{
           {"    ####", true},
           {"*###", true},
           {"--##--", true},
           {"#", true},
           {"  #@$.*+ -=_wWobBMPpm", true},
           {"        #", true},
           {"    $  #", false},
           {"   W###", false},
           {"w###", false},
           {"B##", false},
           {"@##", false},
           {".##", false},
           {"------", false},
           {"   ", false},
           {"", false},
           {"#  x  #", false},
           {"#\t#", false},
           {std::string("#\0#", 3), false},
           {"#\x80#", false},
           {"#--x", false},
       }) {
    EXPECT_EQ(IsLevelLine(c.text.data(), static_cast<uint32_t>(c.text.size())), c.level)
        << testing::PrintToString(c.text);
  }
  // An empty line may come as a null pointer with length 0.
  EXPECT_FALSE(IsLevelLine(nullptr, 0));
}

// The diagnostics of c, one line each: "line: codes" or "more: count".
std::string Reported(const Collection& c) {
  std::string text;
  for (const ReadDiagnostic& d : c.diagnostics) {
    if (d.line == 0) {
      text += "more: " + std::to_string(d.more) + "\n";
      continue;
    }
    text += std::to_string(d.line) + ":";
    for (uint32_t code = 0; code < 32; ++code) {
      if (d.codes & (1u << code)) text += " " + std::to_string(code);
    }
    text += "\n";
  }
  return text;
}

// ReadCollection over bytes in memory: its diagnostics (Reported) in out,
// what it printed in printed.
struct Read {
  Collection collection;
  std::string out;
  std::string printed;

  // The reader's return value: 0, or the error number the stream recorded.
  int error = 0;

  explicit Read(const std::string& bytes, int64_t failAt = -1,
                const ReadFormats& formats = ReadFormats()) {
    MemoryStream stream(bytes, failAt);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    error = ReadCollectionFrom(collection, stream, "C\\a.txt", formats);
    printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    out = Reported(collection);
  }
  const Level& At(uint32_t i) const { return *collection.LevelAt(i); }
  std::vector<int32_t> Numbers() const {
    std::vector<int32_t> numbers;
    for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
      const Level& level = At(i);
      numbers.insert(numbers.end(), {level.number, level.firstLine, level.lastLine});
    }
    return numbers;
  }
};

using N = std::vector<int32_t>;

// Three file lines with a final LF, so text appended to it starts on a line of its own.
const char kLevel[] = "####\n#@.#\n####\n";

// Each level, as (refused cells, cell limit, grid built); the numbers and lines too.
std::vector<uint64_t> Refusals(const Read& r) {
  std::vector<uint64_t> out;
  for (uint32_t i = 0; i < r.collection.LevelCount(); ++i) {
    const Level& level = r.At(i);
    out.insert(out.end(), {level.refusedCells, level.cellLimit, level.cells ? 1u : 0u});
  }
  return out;
}

TEST(ReadCollection, LevelsPastTheFileCellBudgetGetNoGrid) {
  ReadFormats formats;
  formats.cellBudget = 100;
  // Grids of 30 (plain) and 50 (RLE) cells are built; the next 30 is past
  // the 20 left, the 15 after it fits.
  Read r(std::string(kLevel) + "\n8#|#@4-.#|8#\nNext\n" + kLevel + "\n#@#\n", -1, formats);
  EXPECT_EQ(r.Numbers(), (N{1, 1, 3, 2, 5, 5, 3, 7, 9, 4, 11, 11}));
  EXPECT_EQ(Refusals(r), (std::vector<uint64_t>{0, 0, 1, 0, 0, 1, 30, 20, 0, 0, 0, 1}));
  EXPECT_STREQ(r.At(2).Title(), "Next");
  EXPECT_EQ(r.At(2).manPos, -1);
  EXPECT_EQ(r.At(3).manPos, 7);
  // An RLE line past what is left, and a level over INT32_MAX cells however
  // large the budget: 46343 x 46343 cells from 139 KB of rows.
  formats.cellBudget = 40;
  Read rle("8#|#@4-.#|8#\n", -1, formats);
  EXPECT_EQ(Refusals(rle), (std::vector<uint64_t>{50, 40, 0}));
  EXPECT_EQ(rle.At(0).source, LevelSource::kRle);
  formats.cellBudget = uint64_t{1} << 40;
  std::string wide = std::string(46341, '#') + "\n";
  for (int i = 0; i < 46340; ++i) wide += "#\n";
  Read huge(wide + "\n" + kLevel, -1, formats);
  EXPECT_EQ(Refusals(huge),
            (std::vector<uint64_t>{uint64_t{46343} * 46343, INT32_MAX, 0, 0, 0, 1}));
  EXPECT_EQ(huge.Numbers(), (N{1, 1, 46341, 2, 46343, 46345}));
}

TEST(ReadCollection, KeywordLines) {
  Read r(std::string("Title: Collection title\n"
                     "AUTHOR:  Ann \t\n"
                     " mouse : off\r\n") +
         kLevel +
         "Title: Level one\n"
         "\n" +
         kLevel +
         "Author: Bob\n"
         "  mouse  :  On  \n"
         "MOUSE: maybe\n"
         "TITLE:\n"
         "Comment: TITLE: no\n");
  const Collection& c = r.collection;
  EXPECT_TRUE(c.title.Equals("Collection title"));
  EXPECT_TRUE(c.author.Equals("Ann"));
  EXPECT_FALSE(c.mouse);
  EXPECT_TRUE(c.path.Equals("C\\a.txt"));
  ASSERT_EQ(c.LevelCount(), 2u);
  const Level& one = r.At(0);
  EXPECT_TRUE(one.title.Equals("Level one"));
  EXPECT_TRUE(one.author.Equals("Ann"));
  EXPECT_FALSE(one.mouse);
  const Level& two = r.At(1);
  EXPECT_TRUE(two.author.Equals("Bob"));
  EXPECT_TRUE(c.author.Equals("Ann"));
  EXPECT_TRUE(two.mouse);
  EXPECT_FALSE(two.title.IsNull());  // an empty value is a text, not none
  EXPECT_TRUE(two.title.Equals(""));
  EXPECT_EQ(r.Numbers(), (N{1, 4, 6, 2, 9, 11}));
  EXPECT_EQ(r.out, "");
}

TEST(ReadCollection, OnlyTheWholeKeyCounts) {
  struct Case {
    std::string line;
    const char* title;  // null: the title stays unset
  };
  // The first colon ends the key, so "Solution: title: x" is no title and "TiTlE:x:y" has the
  // value "x:y". Blanks are dropped around the key but not within it.
  const Case cases[] = {
      {"Titles: x", nullptr},
      {"Tit le: x", nullptr},
      {"Solution: title: x", nullptr},
      {"\t title \t: x", "x"},
      {"TiTlE:x:y", "x:y"},
      {std::string("Title\0junk: x", 13), "x"},  // the key ends at its NUL
  };
  for (const Case& c : cases) {
    // No drawing precedes the line, so a recognized title lands in the collection.
    Read r(c.line + "\n");
    if (c.title) {
      EXPECT_TRUE(r.collection.title.Equals(c.title)) << c.line;
    } else {
      EXPECT_TRUE(r.collection.title.IsNull()) << c.line;
    }
  }
}

TEST(ReadCollection, BlockBoundaries) {
  struct Case {
    std::string bytes;
    N numbers;
  };
  for (const Case& c : std::vector<Case>{
           {"####\n#@.#\n####", {1, 1, 3}},
           {"####\n#@.#\n####\n", {1, 1, 3}},
           {"####\n#@.#\n####\n\n", {1, 1, 3}},
           {"x\r\n####\r\n#@.#\r\n####\r\n------\r\n", {1, 2, 4}},
           // A block that gives no level does not use up a number.
           {"**\n\n####\n#@.#\n####\nTitle: t\n####", {1, 3, 5, 2, 7, 7}},
           // A line outside the set closes the block.
           {"####\n#  x  #\n#@.#\n####", {1, 1, 1, 2, 3, 4}},
           // Trailing '-' stays part of the row.
           {"--##--\n--#@#\n", {1, 1, 2}},
       }) {
    Read r(c.bytes);
    EXPECT_EQ(r.Numbers(), c.numbers) << testing::PrintToString(c.bytes);
  }
  Read r("  ####--\n  #@.#\n  ####\n");
  // The longest row has 8 characters and the border adds 2 columns, so a width of 8 means that two
  // of the row's columns are not in the grid.
  EXPECT_EQ(r.At(0).width, 8);
}

TEST(ReadCollection, ReportsControlCharacters) {
  Read r(std::string("####\n#@.#\n#\0\x1b\x01#\n", 16) + "x\x1f\n" + kLevel);
  EXPECT_EQ(r.out, "3: 0 1 27\n4: 31\n");
  EXPECT_EQ(r.printed, "");  // the report shows them
  EXPECT_FALSE(r.collection.binary);
  // The line with NUL is no level line: it closes the first block.
  EXPECT_EQ(r.Numbers(), (N{1, 1, 2, 2, 5, 7}));
}

TEST(ReadCollection, BinaryFilesAndTheLastLevelRule) {
  std::string binary = "junk" + std::string(12, '\x01') + "\n";
  struct Case {
    std::string bytes;
    bool skipped;
  };
  for (const Case& c : std::vector<Case>{
           {binary + kLevel, false},
           {binary + "####\n#@.#\n####", false},
           {binary + kLevel + "\n", true},
           {binary + kLevel + "Title: x\n", true},
           {binary + "####\n#..#\n####\n", true},  // last level without a man
           {kLevel + binary, true},
       }) {
    Read r(c.bytes);
    EXPECT_EQ(r.collection.binary, c.skipped) << testing::PrintToString(c.bytes);
    EXPECT_EQ(r.collection.LevelCount(), 1u);
  }
  Read r(binary + kLevel);
  EXPECT_EQ(r.out, "1: 1\n");
}

TEST(ReadCollection, BinaryFileKeepsTenLinesAndTheCount) {
  // Past the tenth line, a binary file's lines are only counted (those
  // before its first binary line all named); a file that ends in a level is
  // no binary file and keeps every line.
  std::string lines = "x\x01\nx" + std::string(12, '\x02') + "\n";
  for (int i = 0; i < 12; ++i) lines += "x\x01\n";
  std::string ten = "1: 1\n2: 2\n";
  for (int i = 3; i <= 10; ++i) ten += std::to_string(i) + ": 1\n";
  Read binary(lines);
  EXPECT_TRUE(binary.collection.binary);
  EXPECT_EQ(binary.out, ten + "more: 4\n");
  Read ending(lines + kLevel);
  EXPECT_FALSE(ending.collection.binary);
  EXPECT_EQ(ending.out, ten + "11: 1\n12: 1\n13: 1\n14: 1\n");
  ReadFormats quiet;
  quiet.reports = false;
  EXPECT_EQ(Read(lines, -1, quiet).out, "");
}

TEST(ReadCollection, FailingReadClosesTheOpenBlockAsAtTheEnd) {
  std::string bytes = std::string(kLevel) + "\n####\n#@.#\n####\n";
  Read r(bytes, 21);  // the read of line 6 fails
  EXPECT_EQ(r.Numbers(), (N{1, 1, 3, 2, 5, 5}));
  EXPECT_EQ(r.error, ESTALE);  // the stream's reason is handed up
  Read first(bytes, 0);
  EXPECT_EQ(first.collection.LevelCount(), 0u);
  // The path is stored even when the first read already fails.
  EXPECT_TRUE(first.collection.path.Equals("C\\a.txt"));
  EXPECT_EQ(first.error, ESTALE);
  EXPECT_EQ(Read(bytes).error, 0);
}

TEST(ReadCollection, BadInputEndsNormally) {
  // One line of 10 MB with tabs, a block of 2,000 rows, and bytes outside
  // the character set.
  std::string huge;
  huge.reserve(10 * 1000 * 1000);
  while (huge.size() < 10 * 1000 * 1000) huge += "x\t#";
  std::string tall;
  for (int i = 0; i < 2000; ++i) tall += i == 1 ? "#@#\n" : "###\n";
  Read r(huge + "\n\n" + tall + "\n#\x80\xff#\n" + std::string("#\0#", 3));
  ASSERT_EQ(r.collection.LevelCount(), 1u);
  EXPECT_EQ(r.Numbers(), (N{1, 3, 2002}));
  EXPECT_EQ(r.At(0).height, 2002);
  EXPECT_EQ(r.out, "2005: 0\n");
}

// Real files through the file stream, in a folder of the test's own (runs
// of the tests side by side do not share names).
class ReadCollectionFile : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return dir_.Write(name, bytes);
  }
  TestTempDir dir_;
};

TEST_F(ReadCollectionFile, ReadsTheFile) {
  std::string path = Write("reader_a.txt", std::string("Title: T\n") + kLevel + "\n" + kLevel);
  Collection c;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReadCollection(c, path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(c.path.Equals(path.c_str()));
  EXPECT_TRUE(c.title.Equals("T"));
  ASSERT_EQ(c.LevelCount(), 2u);
  EXPECT_EQ(c.LevelAt(1)->firstLine, 6);
  EXPECT_EQ(c.LevelAt(1)->manPos, 2 * 6 + 2);
  std::remove(path.c_str());
}

TEST_F(ReadCollectionFile, LinesAcrossLoadAndWindowBoundaries) {
  // Lines of many lengths with every kind of line end, so terminators fall
  // on every offset of the 256-byte loads and of the stream's window.
  std::mt19937 random(7);
  const uint32_t lengths[] = {1, 2, 254, 255, 256, 257, 510, 511, 512, 1022, 1023, 1024, 1025};
  std::string bytes;
  std::vector<std::string> expected;
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 600; ++i) {
    // Not empty: an empty line after a CR would join it into a CR LF.
    uint32_t length = i % 2 ? lengths[random() % 13] : 1 + random() % 700;
    std::string text(length, 'a');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    expected.push_back(text);
    bytes += text + ends[random() % 3];
  }
  std::string path = Write("reader_lines.txt", bytes);
  FileStream stream;
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  std::vector<std::string> got;
  for (const Line& line : ReadLines(stream)) got.push_back(line.text);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(bytes.size()));
  std::remove(path.c_str());
}

TEST_F(ReadCollectionFile, WindowScanMatchesTheLoadsThroughRead) {
  // A file stream scans its window; a stream without one goes through the
  // 256-byte loads. Both must give the same lines, results and masks, also
  // for binary lines, CRs on load and window edges, tabs and NULs.
  std::mt19937 random(11);
  const char alphabet[] = {'#', '@', ' ', '\t', '\r', '\n', '\x01', '\0', '\x1b', 'x'};
  for (int round = 0; round < 40; ++round) {
    std::string bytes(1 + random() % 6000, '#');
    uint32_t noisy = random() % 10;  // how often a byte is other than '#'
    for (char& c : bytes) {
      if (random() % 10 < noisy) c = alphabet[random() % sizeof alphabet];
    }
    std::string path = Write("reader_differential.txt", bytes);
    FileStream file;
    ASSERT_TRUE(file.Open(path.c_str(), OpenMode::kReadExisting).ok());
    MemoryStream memory(bytes);
    EXPECT_EQ(ReadLines(file), ReadLines(memory)) << round;
    EXPECT_EQ(file.GetPosition(), memory.GetPosition()) << round;
    std::remove(path.c_str());
  }
  // A CR LF split by the end of the first window is still one line end.
  std::string path = Write("reader_split.txt", std::string(1023, 'a') + "\r\nb");
  FileStream file;
  ASSERT_TRUE(file.Open(path.c_str(), OpenMode::kReadExisting).ok());
  EXPECT_EQ(ReadLines(file), (L{{0, std::string(1023, 'a'), 0}, {0, "b", 0}}));
  std::remove(path.c_str());
}

// Everything a read gives: the reports, each level's fields and its grid's hash.
std::string Describe(const Collection& c, const std::string& out) {
  std::string d = out + (c.binary ? "binary " : "") + (c.mouse ? "mouse " : "") + Text(c.title) +
                  "|" + Text(c.author) + "\n";
  for (uint32_t i = 0; i < c.LevelCount(); ++i) {
    const Level& l = *c.LevelAt(i);
    for (int32_t v : {l.number, l.firstLine, l.lastLine, l.width, l.height, l.manPos}) {
      d += std::to_string(v) + " ";
    }
    d += (l.mouse ? "m " : "- ") + std::string(l.Title() ? l.Title() : "") + "|" + Text(l.author) +
         "|";
    std::string cells(reinterpret_cast<const char*>(l.cells.get()), size_t(l.width) * l.height);
    d += std::to_string(std::hash<std::string>()(cells));
    d += "\n";
  }
  return d;
}

TEST_F(ReadCollectionFile, FileReadMatchesTheLoadsThroughRead) {
  // Levels, keyword lines, tabs, control characters and every line end,
  // over several of the file stream's windows: the lines read in place must
  // give what the 256-byte loads give.
  std::mt19937 random(5);
  const char* pieces[] = {
      "####",           "#@$.#",      "  # *+ #", "\t#\t@#",       "-_=#",     "Title: t",
      "author :  Ann ", "MOUSE: off", "mouse:ON", "; note",        "",         "#\x01#",
      "\x02\x03x",      "#@# ",       "   ",      "\tTitle\t : x", "Titles: y"};
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::vector<std::string> files;
  for (int round = 0; round < 4; ++round) {
    std::string bytes;
    while (bytes.size() < 200000) {
      bytes += pieces[random() % (sizeof pieces / sizeof *pieces)];
      if (random() % 50 == 0) bytes += std::string(random() % 5000, '#');
      if (round == 2 && random() % 2000 == 0) bytes += std::string(12, '\x05');  // binary
      bytes += ends[random() % 3];
    }
    if (round == 3) bytes += "#@.#";  // no line end at the end
    files.push_back(bytes);
  }
  // A CR LF split by the end of the first 64 KiB window.
  files.push_back(std::string(60534, 'x') + "\n" + std::string(5000, '#') + "\r\n" + kLevel);
  for (size_t round = 0; round < files.size(); ++round) {
    const std::string& bytes = files[round];
    std::string path = Write("reader_whole.txt", bytes);
    Collection file;
    ReadCollection(file, path.c_str());
    Read loads(bytes);
    EXPECT_NE(file.LevelCount(), 0u);
    EXPECT_EQ(Describe(file, Reported(file)), Describe(loads.collection, loads.out)) << round;
    std::remove(path.c_str());
  }
}

TEST_F(ReadCollectionFile, MissingFileLeavesTheCollectionUntouched) {
  Collection c;
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReadCollection(c, (dir_ / "reader_missing.txt").c_str()), ENOENT);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(c.path.IsNull());
  EXPECT_EQ(c.LevelCount(), 0u);
  EXPECT_FALSE(c.binary);
  EXPECT_TRUE(c.mouse);
}

}  // namespace
