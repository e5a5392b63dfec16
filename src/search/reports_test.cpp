#include "search/reports.h"

#include "search/report_lines.h"
#include "search/search_test_util.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

LevelEntry* Listed(int32_t number, int32_t first, int32_t last, const char* name) {
  LevelEntry* e = MakeEntry("x");
  e->number = number;
  e->firstLine = first;
  e->lastLine = last;
  RegisterEntry(e, CountedString(name), false);
  return e;
}

class ReportsTest : public SearchTest {};

TEST_F(ReportsTest, DuplicateLinePiecesWithBlankContinuation) {
  std::unique_ptr<LevelEntry> e(MakeEntry("x"));
  e->firstLine = 40;
  e->lastLine = 48;
  std::unique_ptr<LevelEntry> folder(MakeEntry("x", 1, 1, 2));
  folder->firstLine = 10;
  folder->lastLine = 18;
  folder->collectionName.Assign("Easy\\a.txt");
  std::unique_ptr<LevelEntry> sameFile(MakeEntry("x", 1, 1, 7));
  sameFile->firstLine = 70;
  sameFile->lastLine = 79;
  CaptureStdout();
  PrintCounterPiece(3);
  PrintLevelPiece(5, *e);
  PrintCandidatePiece("==", *folder);
  PrintPairEnd(*folder);
  PrintBlankPiece();
  PrintCandidatePiece("~=", *sameFile);
  PrintPairEnd(*sameFile);
  EXPECT_EQ(GetCapturedStdout(),
            "dup(3)         5 (   40 -   48) ==     2 (   10 -   18) from Easy\\a.txt\n"
            "                          ~=     7 (   70 -   79) ***\n");
}

TEST_F(ReportsTest, FreePieceFollowsLevelPiecesAndUniqueLinesUnderShowFree) {
  std::unique_ptr<LevelEntry> e(MakeEntry("x"));
  e->firstLine = 50;
  e->lastLine = 58;
  e->freeBoxes = 2;
  CaptureStdout();
  PrintUniqueLine(6, *e);
  runSettings.showFree = true;
  PrintUniqueLine(6, *e);
  PrintLevelPiece(6, *e);
  EXPECT_EQ(GetCapturedStdout(),
            "  ***    6 (   50 -   58) is unique\n"
            "  ***    6 (   50 -   58) (free 2) is unique\n"
            "         6 (   50 -   58) (free 2)");
}

TEST_F(ReportsTest, GroupListingHeadsMembersAndLoners) {
  runSettings.reducedReport = true;
  LevelEntry* head = Listed(1, 1, 9, "a.txt");
  LevelEntry* loner = Listed(2, 11, 19, "a.txt");
  LevelEntry* member = Listed(4, 30, 38, "b.txt");
  LevelEntry* apart = Listed(5, 40, 48, "b.txt");
  (void)loner;
  head->groupNumber = member->groupNumber = apart->groupNumber = 1;
  member->mark = '~';
  apart->mark = '#';
  head->next = member;
  member->next = apart;
  runCounters.totalLevels = 4;
  CaptureStdout();
  PrintFolderReport();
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
  runSettings.reducedReport = true;
  LevelEntry* head = Listed(1, 1, 9, "a.txt");
  LevelEntry* member = Listed(2, 11, 19, "a.txt");
  Listed(3, 21, 29, "a.txt");
  head->groupNumber = member->groupNumber = 1;
  member->mark = '=';
  head->next = member;
  runCounters.totalLevels = 3;
  runSettings.showDuplicates = false;  // -=: loners only, nothing counted as duplicate
  CaptureStdout();
  PrintFolderReport();
  EXPECT_EQ(GetCapturedStdout(),
            "  *****    3 (   21 -   29) from a.txt is unique\n"
            "\nTotal number of levels: 3\n");
  runCounters = RunCounters{};
  runCounters.totalLevels = 3;
  runSettings.showDuplicates = true;
  runSettings.reportUnique = false;  // -0: loners counted, not printed
  CaptureStdout();
  PrintFolderReport();
  EXPECT_EQ(GetCapturedStdout(),
            "\n"
            "  *****    1 (    1 -    9) from a.txt\n"
            "     ==    2 (   11 -   19) from a.txt\n"
            "\nTotal number of levels: 3\n"
            "Total number of unique levels: 2\n"
            "Total number of duplicate levels: 1\n"
            "Total number of duplicate groups: 1\n");
}

TEST_F(ReportsTest, FolderTotalsWithoutLevelsOrDuplicates) {
  CaptureStdout();
  PrintFolderReport();
  EXPECT_EQ(GetCapturedStdout(),
            "\nTotal number of levels: 0\n"
            "\n\nNo levels found!\nPlease put some levels in Collections directory!\n");
  Listed(1, 1, 3, "a.txt");
  runCounters.totalLevels = 1;
  runCounters.uniqueLevels = 1;  // no duplicates: no unique count either
  CaptureStdout();
  PrintFolderReport();
  EXPECT_EQ(GetCapturedStdout(), "\nTotal number of levels: 1\n");
}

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
    runCounters = RunCounters{};
    runCounters.totalLevels = 7;
    runCounters.uniqueLevels = 5;
    runCounters.duplicateLevels = c.duplicates;
    runCounters.duplicateGroups = 9;  // never printed after an argument
    runCounters.noManLevels = c.noMan;
    runCounters.boxGoalLevels = c.boxGoal;
    runCounters.notClosedLevels = c.notClosed;
    CaptureStdout();
    PrintArgumentTotals("x.txt");
    EXPECT_EQ(GetCapturedStdout(), c.expected);
  }
}

}  // namespace
