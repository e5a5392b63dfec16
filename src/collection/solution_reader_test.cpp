/*
 * Runs whole collection files through ReadCollection and checks which solution sections end up on
 * which level. Each test writes its text to a temporary directory and reads it back with
 * formats.solutions set. The first also reads the same file without that flag, so the two results
 * can be compared. Expected line numbers count the lines of the written text from 1, so inserting
 * a line there shifts the ones after it.
 */
#include "collection/solution_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_reader.h"
#include "collection/testing/test_support.h"

namespace {

// The forms of solution sections found in collections, with the levels
// they follow; reading them must not change the levels.
constexpr char kFile[] =
    "Title: first\n"
    "#####\n"
    "#@$.#\n"
    "#####\n"
    "Solution/Moves (Built-in)\n"
    "R\n"
    "\n"
    "Best Solution 230/97 (YASS 2.33)\n"
    "3r2U\n"
    "(lu)D\n"
    "solution name: mine\n"
    "RRRR\n"
    "\n"
    "Saved Game\n"
    "rr\n"
    "Solution: undefined\n"
    "Best solution: 29 / 4\n"
    "Solution:\n"
    "\n"
    "Solution unnecessary long 1/1/1/1/1\n"
    "Rx\n"
    "second\n"
    "#####\n"
    "#@$.#\n"
    "#####\n"
    "Solution: Rr\n"
    "  uu dd\n"
    "Comment: done\n"
    "rrr\n"
    "Solution\n"
    "#####\n"
    "#@$.#\n"
    "#####\n"
    "Snapshot 5/0\n"
    "lr\n";

struct Expected {
  // Zero-based index for LevelAt, not the level's own number.
  uint32_t level;
  bool savedGame;
  int32_t firstLine;
  int32_t lastLine;
  // Moves with blanks removed and lines joined: "Rr" on the header and "  uu dd" below it give
  // "Rruudd".
  const char* text;
};

// Leaves solutions out, so reads with and without them can be compared.
std::vector<std::string> Summary(const Collection& c) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < c.LevelCount(); ++i) {
    const Level* l = c.LevelAt(i);
    const char* title = l->Title();
    out.push_back(std::to_string(l->number) + " " + std::to_string(l->firstLine) + "-" +
                  std::to_string(l->lastLine) + " " + (title ? title : "(none)"));
  }
  return out;
}

TEST(SolutionScanner, SectionsAsWrittenBelongToTheLevelAbove) {
  TestTempDir dir;
  const std::string path = dir.Write("a.sok", kFile);
  Collection plain;
  ASSERT_EQ(ReadCollection(plain, path.c_str()), 0);
  ReadFormats formats;
  formats.solutions = true;
  Collection with;
  ASSERT_EQ(ReadCollection(with, path.c_str(), formats), 0);
  EXPECT_EQ(Summary(with), Summary(plain));
  ASSERT_EQ(with.LevelCount(), 3u);
  for (uint32_t i = 0; i < plain.LevelCount(); ++i) EXPECT_FALSE(plain.LevelAt(i)->solutions);

  const Expected expected[] = {
      {0, false, 5, 6, "R"},    {0, false, 8, 10, "3r2U(lu)D"}, {0, true, 14, 15, "rr"},
      {0, false, 20, 21, "Rx"}, {1, false, 26, 27, "Rruudd"},   {2, true, 34, 35, "lr"},
  };
  std::vector<std::string> got;
  std::vector<std::string> want;
  for (const Expected& e : expected) {
    want.push_back(std::to_string(e.level) + (e.savedGame ? " saved " : " solution ") +
                   std::to_string(e.firstLine) + "-" + std::to_string(e.lastLine) + " " + e.text);
  }
  for (uint32_t i = 0; i < with.LevelCount(); ++i) {
    const Level* l = with.LevelAt(i);
    if (!l->solutions) continue;
    for (const StoredSolution& s : *l->solutions) {
      got.push_back(std::to_string(i) + (s.savedGame ? " saved " : " solution ") +
                    std::to_string(s.firstLine) + "-" + std::to_string(s.lastLine) + " " + s.text);
    }
  }
  // Comparing whole vectors also catches extra, missing or reordered sections.
  EXPECT_EQ(got, want);
}

TEST(SolutionScanner, SectionBeforeAnyLevelAndCrLfLines) {
  TestTempDir dir;
  const std::string path =
      dir.Write("b.txt", "Solution: R\r\n\r\n#####\r\n#@$.#\r\n#####\r\nSolution\r\nR\r\n");
  ReadFormats formats;
  formats.solutions = true;
  Collection c;
  ASSERT_EQ(ReadCollection(c, path.c_str(), formats), 0);
  ASSERT_EQ(c.LevelCount(), 1u);
  ASSERT_TRUE(c.LevelAt(0)->solutions);
  ASSERT_EQ(c.LevelAt(0)->solutions->size(), 1u);
  EXPECT_EQ(c.LevelAt(0)->solutions->front().text, "R");
  EXPECT_EQ(c.LevelAt(0)->solutions->front().firstLine, 6);
}

}  // namespace
