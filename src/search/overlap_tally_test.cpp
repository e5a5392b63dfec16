#include "search/overlap_tally.h"

#include <gtest/gtest.h>

namespace {

FileRecord File(const char* path, const char* display, bool secondPass, uint32_t levels) {
  FileRecord f{path, display, secondPass};
  f.levels = levels;
  return f;
}

PairRecord Pair(int32_t number, const char* candidate, int32_t candidateNumber,
                bool listed = true) {
  PairRecord p{};
  p.number = number;
  p.listed = listed;
  p.candidateName = candidate;
  p.candidateNumber = candidateNumber;
  return p;
}

ListedLevel Listed(const char* name, int32_t number) {
  ListedLevel l{};
  l.name = name;
  l.number = number;
  return l;
}

struct Row {
  std::string file, other;
  uint32_t shared, otherShared;
  bool operator==(const Row& o) const {
    return file == o.file && other == o.other && shared == o.shared && otherShared == o.otherShared;
  }
};

std::vector<Row> RowsOf(OverlapTally& t) {
  std::vector<Row> rows;
  for (const OverlapRow& r : t.Rows()) {
    rows.push_back(Row{t.File(r.file).path, t.File(r.other).path, r.shared, r.otherShared});
  }
  return rows;
}

TEST(OverlapTally, CountsTheDistinctLevelsOfEachSideAndSortsTheMostSharedFirst) {
  OverlapTally t;
  t.AddFile(File("Collections\\a.txt", "a.txt", false, 4));
  t.AddFile(File("Collections\\b.txt", "b.txt", false, 3));
  t.AddFile(File("new.txt", "new.txt", true, 5));
  // new.txt 1 and 2 are both copies of a.txt 1; 3 matched a.txt 2 and
  // again (-*) b.txt 1; 4 repeats an earlier level of new.txt.
  t.AddPair(Pair(1, "a.txt", 1));
  t.AddPair(Pair(2, "a.txt", 1));
  t.AddPair(Pair(3, "a.txt", 2));
  t.AddPair(Pair(3, "b.txt", 1));
  t.AddPair(Pair(4, nullptr, 1));
  t.AddPair(Pair(5, "b.txt", 2, false));  // hidden by -=: not shown, not counted
  EXPECT_EQ(RowsOf(t), (std::vector<Row>{{"new.txt", "Collections/a.txt", 3, 2},
                                         {"new.txt", "Collections/b.txt", 1, 1}}));
}

TEST(OverlapTally, EachFileKeepsItsRowsOnceTheNextIsRead) {
  OverlapTally t;
  t.AddFile(File("C\\a.txt", "a.txt", false, 3));
  t.AddFile(File("C\\b.txt", "b.txt", false, 200));
  // -*: each of 200 levels pairs with both a.txt 1 and 2, past the
  // compaction of the numbers.
  for (int32_t n = 1; n <= 200; ++n) {
    t.AddPair(Pair(n, "a.txt", 1));
    t.AddPair(Pair(n, "a.txt", 2));
  }
  t.AddFile(File("C\\c.txt", "c.txt", false, 2));
  t.AddPair(Pair(1, "a.txt", 3));
  t.AddPair(Pair(1, "b.txt", 7));
  t.AddPair(Pair(2, "b.txt", 7));
  t.AddFile(File("C\\d.txt", "d.txt", false, 1));  // no pair: no row
  EXPECT_EQ(RowsOf(t), (std::vector<Row>{{"C/b.txt", "C/a.txt", 200, 2},
                                         {"C/c.txt", "C/b.txt", 2, 1},
                                         {"C/c.txt", "C/a.txt", 1, 1}}));
}

TEST(OverlapTally, AGroupSharesEachOfItsLevelsWithEveryOtherFileOfTheGroup) {
  OverlapTally t;
  t.AddFile(File("C\\a.txt", "a.txt", false, 2));
  t.AddFile(File("C\\b.txt", "b.txt", false, 2));
  t.AddFile(File("C\\c.txt", "c.txt", false, 9));
  t.AddGroupHead(Listed("a.txt", 1));
  t.AddGroupMember(Listed("a.txt", 2));
  t.AddGroupMember(Listed("c.txt", 7));
  t.AddGroupHead(Listed("b.txt", 1));
  t.AddGroupMember(Listed("c.txt", 8));
  EXPECT_EQ(RowsOf(t),
            (std::vector<Row>{{"C/c.txt", "C/a.txt", 1, 2}, {"C/c.txt", "C/b.txt", 1, 1}}));
}

TEST(OverlapTally, GroupsOfTheSameTwoFilesAddUp) {
  OverlapTally t;
  t.AddFile(File("C\\a.txt", "a.txt", false, 2));
  t.AddFile(File("C\\c.txt", "c.txt", false, 9));
  t.AddGroupHead(Listed("a.txt", 1));
  t.AddGroupMember(Listed("c.txt", 7));
  t.AddGroupHead(Listed("c.txt", 8));
  t.AddGroupMember(Listed("a.txt", 2));
  t.AddGroupMember(Listed("c.txt", 9));
  t.AddGroupMember(Listed("lost.txt", 1));  // no folder file of that name: counts nothing
  EXPECT_EQ(RowsOf(t), (std::vector<Row>{{"C/c.txt", "C/a.txt", 3, 2}}));
}

}  // namespace
