/*
 * Feeds OverlapTally in the order it needs: a file, then that file's pairs, then the next file,
 * with Rows last to close what is still open. Small helpers build records holding just the fields
 * the tally reads, and RowsOf swaps file indices for paths so that expectations read as text.
 * Pairs are checked by hand-made cases and against plain sets, groups by hand-made cases.
 */
#include "search/overlap_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

FileRecord File(const char* path, const char* display, bool secondPass, uint32_t levels) {
  FileRecord f{path, display, secondPass};
  f.levels = levels;
  return f;
}

// A null candidate stands for a pair within one file, which AddPair drops.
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

// Keeps the order Rows gives, so comparing the result checks the sorting too. Rows also closes the
// file read last, so its pairs must all be added before.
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
  // A second-pass file is not entered among the folder names, but it is the current file, so the
  // pairs below count for it.
  t.AddFile(File("new.txt", "new.txt", true, 5));
  // new.txt 1 and 2 are both copies of a.txt 1; 3 matched a.txt 2 and
  // again (-*) b.txt 1; 4 repeats an earlier level of new.txt.
  t.AddPair(Pair(1, "a.txt", 1));
  // Adds a second level on the new.txt side but none on the a.txt side, whose level 1 is already
  // marked. With the next pair the row becomes 3 and 2.
  t.AddPair(Pair(2, "a.txt", 1));
  t.AddPair(Pair(3, "a.txt", 2));
  t.AddPair(Pair(3, "b.txt", 1));
  t.AddPair(Pair(4, nullptr, 1));
  t.AddPair(Pair(5, "b.txt", 2, false));  // hidden by -=: not shown, not counted
  EXPECT_EQ(RowsOf(t), (std::vector<Row>{{"new.txt", "Collections/a.txt", 3, 2},
                                         {"new.txt", "Collections/b.txt", 1, 1}}));
}

// Random pairs (a level's pairs naming one file or several in turn, levels
// out of order too, numbers across many words of bits, pairs not listed or
// within one file) against counts of distinct numbers taken naively.
TEST(OverlapTally, CountsAsDistinctSetsOfNumbersWouldWhateverTheOrder) {
  const char* names[] = {"a.txt", "b.txt", "c.txt", "d.txt"};
  const std::string paths[] = {"C/a.txt", "C/b.txt", "C/c.txt", "C/d.txt"};
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    // Unsigned arithmetic wraps by definition, so the fixed seed gives the same sequence on each
    // run. The low bits of such a generator repeat quickly, hence the shift before the remainder.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 20; ++round) {
    OverlapTally t;
    // Keyed by (later file, earlier file); the first set holds level numbers of the later file,
    // the second those of the earlier one.
    std::map<std::pair<int, int>, std::pair<std::set<int32_t>, std::set<int32_t>>> want;
    for (int f = 0; f < 4; ++f) {
      const std::string path = "C\\" + std::string(names[f]);
      t.AddFile(File(path.c_str(), names[f], false, 400));
      for (int k = 0; f > 0 && k < 300; ++k) {
        // Even rounds give levels in rising order, as a run does; odd rounds draw them at random,
        // so numbers return after others and only the compaction or the final count removes the
        // repeats.
        const int32_t number = round % 2 == 0 ? k + 1 : static_cast<int32_t>(next(400)) + 1;
        for (uint32_t pairs = next(6); pairs > 0; --pairs) {
          const int other =
              static_cast<int>(next(static_cast<uint32_t>(f) + 1));  // f: its own file
          // Up to 30 the candidates fit one 64-bit word of the tally; up to 390 they spread over
          // seven.
          const int32_t candidate = static_cast<int32_t>(next(round < 10 ? 30 : 390)) + 1;
          const bool listed = next(10) != 0;
          t.AddPair(Pair(number, other == f ? nullptr : names[other], candidate, listed));
          if (!listed || other == f) continue;
          auto& sets = want[{f, other}];
          sets.first.insert(number);
          sets.second.insert(candidate);
        }
      }
    }
    std::vector<Row> expected;
    for (const auto& [files, sets] : want) {
      expected.push_back(Row{paths[files.first], paths[files.second],
                             static_cast<uint32_t>(sets.first.size()),
                             static_cast<uint32_t>(sets.second.size())});
    }
    std::vector<Row> got = RowsOf(t);
    // The map's order is not that of Rows, so both sides are sorted by path; this test checks the
    // counts, not the ranking.
    auto order = [](const Row& a, const Row& b) {
      return std::tie(a.file, a.other) < std::tie(b.file, b.other);
    };
    std::sort(got.begin(), got.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(got, expected) << "round " << round;
  }
}

TEST(OverlapTally, EachFileKeepsItsRowsOnceTheNextIsRead) {
  OverlapTally t;
  t.AddFile(File("C\\a.txt", "a.txt", false, 3));
  t.AddFile(File("C\\b.txt", "b.txt", false, 200));
  // -*: each of 200 levels pairs with both a.txt 1 and 2, past the
  // compaction of the numbers.
  for (int32_t n = 1; n <= 200; ++n) {
    // The second pair of a level repeats the number just kept and is not stored again. The list is
    // compacted at 64 and at 128 numbers, where nothing is dropped, and ends at 200.
    t.AddPair(Pair(n, "a.txt", 1));
    t.AddPair(Pair(n, "a.txt", 2));
  }
  // Closes b.txt: its counts become a row, and the pairs after this belong to c.txt.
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
  // Two levels of a.txt and one of c.txt: the row gets 1 for c.txt and 2 for a.txt, and the two
  // a.txt levels make no row between themselves.
  t.AddGroupHead(Listed("a.txt", 1));
  t.AddGroupMember(Listed("a.txt", 2));
  t.AddGroupMember(Listed("c.txt", 7));
  // A new head closes the group before it, so a.txt and b.txt never share one.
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
  // Here the later file leads the group. Shares are keyed by file index, not by listing order, so
  // this adds to the same row: c.txt 1 + 2 = 3, a.txt 1 + 1 = 2.
  t.AddGroupHead(Listed("c.txt", 8));
  t.AddGroupMember(Listed("a.txt", 2));
  t.AddGroupMember(Listed("c.txt", 9));
  t.AddGroupMember(Listed("lost.txt", 1));  // no folder file of that name: counts nothing
  EXPECT_EQ(RowsOf(t), (std::vector<Row>{{"C/c.txt", "C/a.txt", 3, 2}}));
}

}  // namespace
