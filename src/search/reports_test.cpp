/*
 * Checks the exact text that records and whole reports produce. Read errors, pairs and unique
 * lines go straight to the fixture's renderer; the listing and totals tests fill counters and
 * registries by hand, call ReportFolder or ReportArgumentTotals and compare the captured standard
 * output. ctx.near stays null in these tests, so nothing follows the totals.
 */
#include "search/reports.h"

#include <cerrno>
#include <utility>

#include "collection/collection_reader.h"
#include "search/report_lines.h"
#include "search/search_test_util.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

class ReportsTest : public SearchTest {
 protected:
  // Files an entry and returns it, so that a test can link it into a group afterwards. The listing
  // follows the order of these calls, and an entry left as it is has group number 0 and lists as a
  // loner.
  LevelEntry* Listed(int32_t number, int32_t first, int32_t last, const char* name) {
    LevelEntry* e = MakeEntry("x");
    e->number = number;
    e->firstLine = first;
    e->lastLine = last;
    Register(e, CountedString(name), false);
    return e;
  }
};

TEST_F(ReportsTest, ReadErrorsFollowTheLevelCount) {
  FileRecord file{"x.txt", "x.txt", true};
  file.levels = 2;
  // One code of the reader's own and one errno value: both must come out as a readable reason.
  for (const auto& [error, reason] :
       {std::pair<int, const char*>{kReadShrank, "the file shrank while being read"},
        {EIO, "Input/output error"}}) {
    file.readError = error;
    CaptureStdout();
    // The level count goes to standard output and the error to standard error, so both streams are
    // captured, and each must hold only its own part.
    testing::internal::CaptureStderr();
    text.OnFileRead(file);
    EXPECT_EQ(GetCapturedStdout(), " (2 levels)\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Can not read <x.txt>: ") + reason + "\n");
  }
}

// The pieces of the duplicate lines: counter only on a level's first
// pair, the blank continuation, the source or the same-file end.
TEST_F(ReportsTest, DuplicateLinePiecesWithBlankContinuation) {
  const FileRecord file{"x.txt", "x.txt", true};
  PairRecord first{
      &file, 5, 40, 48, 2, 3, false, true, false, '=', "==", "Easy\\a.txt", 2, 10, 18, kId};
  PairRecord next = first;
  // With duplicate number 0 the "dup(3)" piece is left out.
  next.duplicateNumber = 0;
  next.continued = true;
  next.markText = "~=";
  // Without a candidate name the line ends in *** instead of "from" and a file name.
  next.candidateName = nullptr;
  next.candidateNumber = 7;
  next.candidateFirstLine = 70;
  next.candidateLastLine = 79;
  PairRecord hidden = first;
  // The record still reaches the renderer, which must drop it: three calls, two lines.
  hidden.listed = false;  // -=
  CaptureStdout();
  text.OnPair(first);
  text.OnPair(next);
  text.OnPair(hidden);
  EXPECT_EQ(GetCapturedStdout(),
            "dup(3)         5 (   40 -   48) ==     2 (   10 -   18) from Easy\\a.txt\n"
            "                          ~=     7 (   70 -   79) ***\n");
}

TEST_F(ReportsTest, FreePieceFollowsLevelPiecesAndUniqueLinesUnderShowFree) {
  const FileRecord file{"x.txt", "x.txt", true};
  const UniqueRecord unique{&file, 6, 50, 58, 2, true};
  PairRecord pair{&file, 6, 50, 58, 2, 0, false, true, false, '=', "==", nullptr, 1, 1, 3, kId};
  CaptureStdout();
  text.OnUnique(unique);
  // The renderer sees the change at its next call: the same unique record prints without "(free
  // 2)" before this line and with it after.
  ctx.settings.showFree = true;
  text.OnUnique(unique);
  text.OnPair(pair);
  text.OnUnique(UniqueRecord{&file, 6, 50, 58, 2, false});  // -0
  EXPECT_EQ(GetCapturedStdout(),
            "  ***    6 (   50 -   58) is unique\n"
            "  ***    6 (   50 -   58) (free 2) is unique\n"
            "         6 (   50 -   58) (free 2) ==     1 (    1 -    3) ***\n");
}

// Levels 4 and 5 print right after head 1, although level 2 was filed before them, because a group
// is listed along its chain. Head and loner make 2 unique levels, the two members 2 duplicates in
// 1 group.
TEST_F(ReportsTest, GroupListingHeadsMembersAndLoners) {
  ctx.settings.reducedReport = true;
  LevelEntry* head = Listed(1, 1, 9, "a.txt");
  LevelEntry* loner = Listed(2, 11, 19, "a.txt");
  LevelEntry* member = Listed(4, 30, 38, "b.txt");
  LevelEntry* apart = Listed(5, 40, 48, "b.txt");
  (void)loner;
  head->groupNumber = member->groupNumber = apart->groupNumber = 1;
  // A mark prints as two characters: '~' as ~= and '#' as ##.
  member->mark = '~';
  apart->mark = '#';
  // The listing reaches members only through next, so a group number without this link would leave
  // them out of both the output and the duplicate count.
  head->next = member;
  member->next = apart;
  // The listing counts unique levels, duplicates and groups, but not the total, which has to be
  // set here.
  ctx.counters.totalLevels = 4;
  CaptureStdout();
  ReportFolder(ctx);
  EXPECT_EQ(GetCapturedStdout(),
            "\n"
            "  *****    1 (    1 -    9) from a.txt\n"
            "     ~=    4 (   30 -   38) from b.txt\n"
            "     ##    5 (   40 -   48) from b.txt\n"
            "\n"
            "  *****    2 (   11 -   19) from a.txt is unique\n"
            "\nTotal number of levels: 4\n"
            "Total number of unique levels: 2\n"
            "Total number of duplicate levels: 2\n"
            "Total number of duplicate groups: 1\n");
}

TEST_F(ReportsTest, GroupListingUnderShowOnlyUniqueAndNoUnique) {
  ctx.settings.reducedReport = true;
  LevelEntry* head = Listed(1, 1, 9, "a.txt");
  LevelEntry* member = Listed(2, 11, 19, "a.txt");
  Listed(3, 21, 29, "a.txt");
  head->groupNumber = member->groupNumber = 1;
  member->mark = '=';
  head->next = member;
  ctx.counters.totalLevels = 3;
  // Levels 1 and 2 are skipped as a group, so the duplicate count stays 0 and the totals shrink to
  // the first line.
  ctx.settings.showDuplicates = false;  // -=: loners only, nothing counted as duplicate
  CaptureStdout();
  ReportFolder(ctx);
  EXPECT_EQ(GetCapturedStdout(),
            "  *****    3 (   21 -   29) from a.txt is unique\n"
            "\nTotal number of levels: 3\n");
  // The listing adds to the counters. Without this reset the loner of the first report would count
  // again and give 3 unique levels instead of 2.
  ctx.counters = RunCounters{};
  ctx.counters.totalLevels = 3;
  ctx.settings.showDuplicates = true;
  ctx.settings.reportUnique = false;  // -0: loners counted, not printed
  CaptureStdout();
  ReportFolder(ctx);
  EXPECT_EQ(GetCapturedStdout(),
            "\n"
            "  *****    1 (    1 -    9) from a.txt\n"
            "     ==    2 (   11 -   19) from a.txt\n"
            "\nTotal number of levels: 3\n"
            "Total number of unique levels: 2\n"
            "Total number of duplicate levels: 1\n"
            "Total number of duplicate groups: 1\n");
}

// reducedReport is off here, so no listing runs and the counters print as the test sets them.
TEST_F(ReportsTest, FolderTotalsWithoutLevelsOrDuplicates) {
  CaptureStdout();
  ReportFolder(ctx);
  EXPECT_EQ(GetCapturedStdout(),
            "\nTotal number of levels: 0\n"
            "\n\nNo levels found!\nPlease put some levels in Collections directory!\n");
  // With one level filed and counted, the hint about the empty folder must be gone.
  Listed(1, 1, 3, "a.txt");
  ctx.counters.totalLevels = 1;
  ctx.counters.uniqueLevels = 1;  // no duplicates: no unique count either
  CaptureStdout();
  ReportFolder(ctx);
  EXPECT_EQ(GetCapturedStdout(), "\nTotal number of levels: 1\n");
}

// Only nonzero kinds of invalid level get a line, and their sum appears once two or more kinds
// occur: 1 + 1 gives 2 and 4 + 5 + 6 gives 15, while 3 not closed levels alone get no sum line.
// The unique count of 5 shows only in the case with duplicates.
TEST_F(ReportsTest, ArgumentTotalsWithTheValidityBreakdown) {
  struct Case {
    int32_t noMan, boxGoal, notClosed, duplicates;
    const char* expected;
  } cases[] = {
      {0, 0, 0, 0, "\nTotal number of levels in x.txt: 7\n"},
      {1, 1, 0, 0,
       "\nTotal number of levels in x.txt: 7\n"
       "      levels without man:      1\n"
       "      levels box != target:    1\n"
       "      all invalid levels:      2\n"},
      {0, 0, 3, 2,
       "\nTotal number of levels in x.txt: 7\n"
       "      not closed levels:       3\n"
       "Total number of unique levels: 5\n"
       "Total number of duplicate levels: 2\n"},
      {4, 5, 6, 0,
       "\nTotal number of levels in x.txt: 7\n"
       "      levels without man:      4\n"
       "      levels box != target:    5\n"
       "      not closed levels:       6\n"
       "      all invalid levels:     15\n"},
  };
  for (const Case& c : cases) {
    // Starts each case from zero, so that a counter added later can't leak from one case into the
    // next.
    ctx.counters = RunCounters{};
    ctx.counters.totalLevels = 7;
    ctx.counters.uniqueLevels = 5;
    ctx.counters.duplicateLevels = c.duplicates;
    ctx.counters.duplicateGroups = 9;  // never printed after an argument
    ctx.counters.noManLevels = c.noMan;
    ctx.counters.boxGoalLevels = c.boxGoal;
    ctx.counters.notClosedLevels = c.notClosed;
    CaptureStdout();
    ReportArgumentTotals(ctx, "x.txt");
    EXPECT_EQ(GetCapturedStdout(), c.expected);
  }
}

}  // namespace
