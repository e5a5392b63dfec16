/*
 * Tests the option readers bottom up: the number, range, threshold and folder helpers directly,
 * then the two passes on a settings object, with the long-option readers in between. Most tests
 * walk a table of inputs and print the input on failure. Outputs usually start from a value that
 * no correct result would leave by accident, so both a missing write and an unwanted one show. The
 * fixture gives each test fresh settings and notes, but within a test they accumulate unless the
 * loop resets them, and some tests rely on that.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "analysis/testing/mode_letters.h"

namespace {

constexpr int32_t kMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit an int32, so its negation cannot be
// spelled directly in that type.
constexpr int32_t kMin = -kMax - 1;

// The last three rows surround the limit: the largest value is read exactly, one more sticks
// there, and twenty digits stick too. All digits still count as consumed, so the result is 20, not
// 10.
TEST(ParseNumber, ReadsLeadingDigitsAndSaturates) {
  struct Case {
    const char* text;
    int32_t result;
    int32_t value;
  } cases[] = {
      {"", 0, 0},
      {"x12", 0, 0},
      {"\xb5", 0, 0},  // bytes above 0x7F are no digits
      {"123x", 3, 123},
      {"007", 3, 7},
      {"2147483647", 10, kMax},
      {"2147483648", 10, kMax},
      {"99999999999999999999", 20, kMax},
  };
  for (const Case& c : cases) {
    // Starts at -5 to prove that text without digits writes 0 instead of leaving the value.
    int32_t value = -5;
    EXPECT_EQ(ParseNumber(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Null is the one input that keeps the value; empty text sets it to 0.
TEST(ParseNumber, NullTextLeavesValue) {
  int32_t value = 42;
  EXPECT_EQ(ParseNumber(nullptr, value), -1);
  EXPECT_EQ(value, 42);
}

// Covers each shape of range with both meanings of an open end: "4-" gives high -1 or 0, as
// openHigh says. "12-x" consumes 3 characters and counts as open, while "2x3" stops after 1, which
// lets the size option find its 'x'.
TEST(ParseRange, ValueForms) {
  struct Case {
    const char* text;
    int32_t openHigh;
    int32_t result, low, high;
  } cases[] = {
      {"", -1, 0, 7, 9},  // bounds unchanged
      {"5", -1, 1, 5, 5}, {"3-15", -1, 4, 3, 15}, {"-5", -1, 2, 0, 5},     {"0", -1, 1, 0, 0},
      {"-", -1, 1, 0, 0}, {"x", -1, 0, 0, 0},     {"4-", -1, 2, 4, -1},  // four or more
      {"4-", 0, 2, 4, 0}, {"0-", -1, 2, 0, -1},   {"12-x", -1, 3, 12, -1}, {"2x3", -1, 1, 2, 2},
  };
  for (const Case& c : cases) {
    // 7 and 9 occur as results only for empty text, the case that must keep its bounds.
    int32_t low = 7, high = 9;
    EXPECT_EQ(ParseRange(c.text, low, high, c.openHigh), c.result) << c.text;
    EXPECT_EQ(low, c.low) << c.text;
    EXPECT_EQ(high, c.high) << c.text;
  }
  int32_t low = 7, high = 9;
  // Null returns before either bound is written, unlike "x", which consumes nothing but sets both
  // to 0.
  EXPECT_EQ(ParseRange(nullptr, low, high), -1);
  EXPECT_EQ(low, 7);
  EXPECT_EQ(high, 9);
}

// The function is laxer than the -T option: it skips leading white space and ignores trailing
// text. Only one sign directly before the digits counts, so "- 3" and "+-3" give 0. Each end of
// the int32 range is tried exactly and far beyond.
TEST(ParseThreshold, ReadsLikeAtoiSaturated) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"x", 0},
      {"5", 5},
      {"12abc", 12},
      {" \t\n+7", 7},
      {"-3", -3},
      {"- 3", 0},
      {"+-3", 0},
      {"2147483647", kMax},
      {"99999999999", kMax},
      {"-2147483648", kMin},
      {"-99999999999", kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseThreshold(c.text), c.value) << c.text;
}

// At most one character goes, and only where the rule allows: "L/\" loses its backslash because a
// slash stands before it, while the doubled separators stay. One-character names are never cut, so
// "/" remains the root.
TEST(SetFolderName, RemovesOneTrailingSeparator) {
  struct Case {
    const char* value;
    const char* folder;
  } cases[] = {
      {"Levels\\", "Levels"},
      {"Levels/", "Levels"},
      {"C:\\", "C:\\"},
      {"C:/", "C:"},
      {"\\", "\\"},
      {"/", "/"},
      {"L/\\", "L/"},
      {"L\\\\", "L\\\\"},
      {"L//", "L//"},
      {"./", "./"},
      {"../", "../"},
      {"a/b/", "a/b"},
      {"!", "!"},
      {"x", "x"},
  };
  for (const Case& c : cases) {
    CountedString folder;
    SetFolderName(folder, c.value);
    EXPECT_STREQ(folder.Text(), c.folder) << c.value;
  }
}

class FirstPassTest : public ::testing::Test {
 protected:
  // Returns void because ASSERT_TRUE needs that. A failure ends only this helper, not the calling
  // test, so the checks after it still run.
  void Apply(const char* arg) { ASSERT_TRUE(ApplyFirstPassOption(arg, settings, notes)) << arg; }
  SearchSettings settings;
  OptionNotes notes;
};

// Rows come before columns, and 0 means no bound. In "-s4-x2-" both ranges are open, giving 4 and
// 0, then 2 and 0; in "-s-5x3-7" the leading '-' makes the rows 0 to 5.
TEST_F(FirstPassTest, SizeForms) {
  struct Case {
    const char* arg;
    int32_t rowsMin, rowsMax, colsMin, colsMax;
  } cases[] = {
      {"-s10x12", 10, 10, 12, 12}, {"-s10", 10, 10, 0, 0},  {"-sx12", 0, 0, 12, 12},
      {"-s-5x3-7", 0, 5, 3, 7},    {"-s4-x2-", 4, 0, 2, 0}, {"-s", 0, 0, 0, 0},
      {"-s3x", 3, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // The reset matters for "-s", whose empty ranges keep the bounds they find.
    settings = SearchSettings{};
    Apply(c.arg);
    EXPECT_EQ(settings.rowsMin, c.rowsMin) << c.arg;
    EXPECT_EQ(settings.rowsMax, c.rowsMax) << c.arg;
    EXPECT_EQ(settings.colsMin, c.colsMin) << c.arg;
    EXPECT_EQ(settings.colsMax, c.colsMax) << c.arg;
  }
}

// Here -1 means no bound and 0 is a real count, so "-$0" and "-$-" both ask for exactly none. Bare
// "-f" only sets showFree, while a value sets the free range and leaves showFree off.
TEST_F(FirstPassTest, BoxAndFreeRanges) {
  struct Case {
    const char* arg;
    int32_t boxesMin, boxesMax, freeMin, freeMax;
    bool showFree;
  } cases[] = {
      {"-$3-5", 3, 5, -1, -1, false}, {"-$-5", 0, 5, -1, -1, false},  {"-$0", 0, 0, -1, -1, false},
      {"-$-", 0, 0, -1, -1, false},   {"-$2-", 2, -1, -1, -1, false}, {"-f", -1, -1, -1, -1, true},
      {"-f2", -1, -1, 2, 2, false},   {"-f1-", -1, -1, 1, -1, false},
  };
  for (const Case& c : cases) {
    settings = SearchSettings{};
    Apply(c.arg);
    EXPECT_EQ(settings.boxesMin, c.boxesMin) << c.arg;
    EXPECT_EQ(settings.boxesMax, c.boxesMax) << c.arg;
    EXPECT_EQ(settings.freeMin, c.freeMin) << c.arg;
    EXPECT_EQ(settings.freeMax, c.freeMax) << c.arg;
    EXPECT_EQ(settings.showFree, c.showFree) << c.arg;
  }
}

TEST_F(FirstPassTest, TargetThreshold) {
  struct Case {
    const char* arg;
    int32_t threshold;
  } cases[] = {{"-T", 0}, {"-T5", 5}, {"-T+3", 3}, {"-T-2", -2}, {"-T99999999999", kMax}};
  for (const Case& c : cases) {
    // With 77 set beforehand, the row for bare "-T" proves that an empty value writes 0.
    settings.targetThreshold = 77;
    Apply(c.arg);
    EXPECT_EQ(settings.targetThreshold, c.threshold) << c.arg;
  }
  // The notes are not reset in the loop; this checks that the option raised its own flag and
  // neither of the others.
  EXPECT_TRUE(notes.sawTargets);
  EXPECT_FALSE(notes.sawEmpty || notes.sawInternal);
}

// The bare form turns on the check and keeps the default name; the named form does the reverse.
TEST_F(FirstPassTest, FolderOption) {
  Apply("-c");
  EXPECT_TRUE(settings.checkFolder);
  EXPECT_STREQ(settings.collectionFolder.Text(), "Collections");
  // Clears checkFolder, which would otherwise still be true from the bare option.
  settings = SearchSettings{};
  Apply("-cLevels\\");
  EXPECT_FALSE(settings.checkFolder);
  EXPECT_STREQ(settings.collectionFolder.Text(), "Levels");
  Apply("-c!");
  EXPECT_STREQ(settings.collectionFolder.Text(), "!");
}

// Options overwrite in order: the export name and mode both follow the last one given, and "-="
// turns reportUnique back on after "-0".
TEST_F(FirstPassTest, LaterOptionsOverwriteEarlier) {
  Apply("-b");
  Apply("-t");
  EXPECT_EQ(settings.stripMode, StripMode::kBoxesAndGoals);
  Apply("-uA.txt");
  Apply("-Ub.txt");
  Apply("-lC.txt");
  EXPECT_STREQ(notes.exportName.Text(), "C.txt");
  EXPECT_EQ(settings.exportMode, ExportMode::kDuplicates);
  // An empty value still counts: it clears "C.txt" instead of keeping it.
  Apply("-u");
  EXPECT_TRUE(notes.exportName.IsEmpty());
  EXPECT_EQ(settings.exportMode, ExportMode::kUnique);
  Apply("-0");
  EXPECT_FALSE(settings.reportUnique);
  Apply("-=");
  EXPECT_TRUE(settings.reportUnique);
  EXPECT_FALSE(settings.showDuplicates);
}

// Letters that take no value are accepted whatever follows them. "-1x" comes after "-*!" and must
// not turn allMatches off, since '1' has no effect in the first pass.
TEST_F(FirstPassTest, FlagsIgnoreTrailingCharacters) {
  for (const char* arg : {"-mx", "-Cfoo", "-Iz", "-i1", "-Eq", "-*!", "-1x", "-nN", "-dd"}) {
    Apply(arg);
  }
  EXPECT_TRUE(settings.reportManMoved);
  EXPECT_TRUE(settings.allMatches && settings.checkFolder && settings.reducedReport);
  EXPECT_TRUE(settings.includeInvalid);
  EXPECT_TRUE(notes.sawInternal && notes.sawEmpty);
  EXPECT_EQ(settings.normDump, DumpMode::kOff);  // dumps act only in the second pass
  EXPECT_EQ(settings.cleanDump, DumpMode::kOff);
}

// Each is refused by a different route: "-" has no letter, unknown letters reach the default case,
// and "--" and "--help2" match no long option.
TEST_F(FirstPassTest, InvalidOptions) {
  for (const char* arg : {"-", "-x", "--", "--help2", "-?", "-\xb5", "-B", "-M"}) {
    EXPECT_FALSE(ApplyFirstPassOption(arg, settings, notes)) << arg;
  }
}

// A value of -$, -f, -s or -T is read whole by its syntax, or the option is refused.
TEST_F(FirstPassTest, ValuesWithAnythingLeftOverAreInvalid) {
  // "-$3-4-5" is read up to "3-4" and fails on the second '-'. In "-$--3" the first '-' is taken
  // as a range from 0 to 0 and "-3" is left over. "-s3x4x5" allows only one 'x'.
  for (const char* arg :
       {"-$", "-$x", "-$3,4", "-$3-4-5", "-$--3", "-$ 3", "-fabc", "-fx", "-f2x", "-sfoo", "-s3y4",
        "-s3x4x5", "-s1-2x3-4-5", "-Tz", "-T-", "-T3x", "-T 3", "-T+"}) {
    EXPECT_FALSE(ApplyFirstPassOption(arg, settings, notes)) << arg;
  }
}

// Separates a bad value (-1) from another option (0): without the '=' directly after the name it
// is not this option, so "--formats=json" gives 0. Case and a trailing blank count, and every
// refusal keeps the format.
TEST(ParseFormatOption, KnownValuesOthersRefusedFormatsIsAnotherOption) {
  struct Case {
    const char* arg;
    int result;
    ReportFormat format;  // after the call, from Tsv
  } cases[] = {
      {"--format=json", 1, ReportFormat::kJson},  {"--format=text", 1, ReportFormat::kText},
      {"--format=tsv", 1, ReportFormat::kTsv},    {"--format=", -1, ReportFormat::kTsv},
      {"--format=JSON", -1, ReportFormat::kTsv},  {"--format=json ", -1, ReportFormat::kTsv},
      {"--format", 0, ReportFormat::kTsv},        {"--formats=json", 0, ReportFormat::kTsv},
      {"--format=jsonl", -1, ReportFormat::kTsv}, {"-format=json", 0, ReportFormat::kTsv},
  };
  for (const Case& c : cases) {
    ReportFormat format = ReportFormat::kTsv;
    EXPECT_EQ(ParseFormatOption(c.arg, format), c.result) << c.arg;
    EXPECT_EQ(format, c.format) << c.arg;
  }
}

// At this level the difference is gone: a bad value and a missing '=' are both simply invalid.
TEST_F(FirstPassTest, FormatIsTheOnlyLongOptionHere) {
  EXPECT_TRUE(ApplyFirstPassOption("--format=tsv", settings, notes));
  EXPECT_FALSE(ApplyFirstPassOption("--format=xml", settings, notes));
  EXPECT_FALSE(ApplyFirstPassOption("--format", settings, notes));
}

TEST(FormatOfArguments, LastValidOneWins) {
  const char* args[] = {"sokotwin", "--format=tsv", "x.txt", "--format=bad", "--format=json"};
  char** argv = const_cast<char**>(args);
  // The shrinking argc hides arguments from the end: 5 sees the last JSON, 4 ends on the bad value
  // and keeps TSV, and 1 leaves only the program name, so the fallback is returned.
  EXPECT_EQ(FormatOfArguments(5, argv, ReportFormat::kText), ReportFormat::kJson);
  EXPECT_EQ(FormatOfArguments(4, argv, ReportFormat::kText), ReportFormat::kTsv);
  EXPECT_EQ(FormatOfArguments(1, argv, ReportFormat::kText), ReportFormat::kText);
}

// Tries both limits and the first value beyond each. "--jobs=99999999999" saturates and is still
// refused, and "--job=2" is a different option, not a bad value.
TEST(ParseJobsOption, TakesOneToSixtyFour) {
  struct Case {
    const char* arg;
    int result;
    int jobs;  // after the call, from 7
  } cases[] = {
      {"--jobs=1", 1, 1}, {"--jobs=64", 1, 64}, {"--jobs=0", -1, 7},  {"--jobs=65", -1, 7},
      {"--jobs=", -1, 7}, {"--jobs=2x", -1, 7}, {"--jobs=-1", -1, 7}, {"--jobs=99999999999", -1, 7},
      {"--job=2", 0, 7},  {"--jobsx", 0, 7},
  };
  for (const Case& c : cases) {
    int jobs = 7;
    EXPECT_EQ(ParseJobsOption(c.arg, jobs), c.result) << c.arg;
    EXPECT_EQ(jobs, c.jobs) << c.arg;
  }
  const char* args[] = {"sokotwin", "--jobs=3", "x.txt", "--jobs=0"};
  // The later "--jobs=0" is invalid, so it does not undo the 3.
  EXPECT_EQ(JobsOfArguments(4, const_cast<char**>(args)), 3);
  // By default, the hardware's threads (at most 64).
  const int byDefault = JobsOfArguments(1, const_cast<char**>(args));
  const unsigned hardware = std::thread::hardware_concurrency();
  // An unknown thread count is reported as 0 and must give 1.
  EXPECT_EQ(byDefault, hardware == 0 ? 1 : static_cast<int>(hardware < 64 ? hardware : 64));
}

// The limits are inclusive and only a single digit is taken, so "10" and a trailing blank fail.
TEST_F(FirstPassTest, NearOptionTakesZeroToEight) {
  struct Case {
    const char* arg;
    bool valid;
    int32_t limit;  // after the option, from -1
  } cases[] = {
      {"--near", true, 2},      {"--near=0", true, 0},    {"--near=8", true, 8},
      {"--near=9", false, -1},  {"--near=x", false, -1},  {"--near=", false, -1},
      {"--near=10", false, -1}, {"--near=-1", false, -1}, {"--near=2 ", false, -1},
      {"--nearby", false, -1},
  };
  for (const Case& c : cases) {
    // Set again for each row, so a limit of -1 after "--nearby", which is not read as --near at
    // all, is not left from an earlier case.
    settings.nearLimit = -1;
    EXPECT_EQ(ApplyFirstPassOption(c.arg, settings, notes), c.valid) << c.arg;
    EXPECT_EQ(settings.nearLimit, c.limit) << c.arg;
  }
}

TEST_F(FirstPassTest, FormatsOption) {
  Apply("--formats=rle,slc");
  // The list replaces the set of formats instead of adding to it, so plain goes off when it is not
  // named.
  EXPECT_FALSE(settings.formats.plain);
  EXPECT_TRUE(settings.formats.rle && settings.formats.slc);
  for (const char* arg : {"--formats=", "--formats=xml", "--formats", "--formatsplain"}) {
    EXPECT_FALSE(ApplyFirstPassOption(arg, settings, notes)) << arg;
  }
  EXPECT_FALSE(settings.formats.plain);  // a bad value changes nothing
}

// The first three calls carry an extra character and must change nothing, although the first pass
// accepts such forms.
TEST_F(FirstPassTest, SecondPassActsOnWholeArgumentsOnly) {
  ApplySecondPassOption("-nx", settings);
  ApplySecondPassOption("-d1", settings);
  ApplySecondPassOption("-0x", settings);
  EXPECT_EQ(settings.normDump, DumpMode::kOff);
  EXPECT_EQ(settings.cleanDump, DumpMode::kOff);
  EXPECT_TRUE(settings.reportUnique);
  struct Case {
    const char* arg;
    char cleanDump, normDump;
    bool allMatches, reportUnique;
  } cases[] = {
      {"-n", 0, 'n', false, true},    {"-N", 0, 'N', false, true},   {"-d", 'd', 'N', false, true},
      {"-D", 'D', 'N', false, true},  {"-*", 'D', 'N', true, true},  {"-0", 'D', 'N', true, false},
      {"-1", 'D', 'N', false, false}, {"-=", 'D', 'N', false, true}, {"-b", 'D', 'N', false, true},
  };
  // The settings are deliberately not reset, so each row expects the effects of all rows before
  // it: "-1" turns allMatches off again, but reportUnique stays false from "-0" until "-="
  // restores it.
  for (const Case& c : cases) {
    ApplySecondPassOption(c.arg, settings);
    EXPECT_EQ(settings.cleanDump, DumpModeOfLetter(c.cleanDump)) << c.arg;
    EXPECT_EQ(settings.normDump, DumpModeOfLetter(c.normDump)) << c.arg;
    EXPECT_EQ(settings.allMatches, c.allMatches) << c.arg;
    EXPECT_EQ(settings.reportUnique, c.reportUnique) << c.arg;
  }
  EXPECT_FALSE(settings.showDuplicates);
  // "-b" is a first-pass option, so the last row leaves the strip mode alone.
  EXPECT_EQ(settings.stripMode, StripMode::kNone);
}

}  // namespace
