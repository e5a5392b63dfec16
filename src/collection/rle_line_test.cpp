#include "collection/rle_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The decoded rows, or {"TEXT"} when the line is not RLE.
std::vector<std::string> Rows(const std::string& line) {
  RleRows rows;
  if (!DecodeRleLine(line.data(), static_cast<uint32_t>(line.size()), rows)) return {"TEXT"};
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.Count(); ++i) {
    out.push_back(rows.cells.substr(rows.Begin(i), rows.ends[i] - rows.Begin(i)));
  }
  return out;
}

TEST(RleLine, DecodesCountsRowsGroupsAndFloor) {
  struct Case {
    const char* line;
    std::vector<std::string> rows;
  } cases[] = {
      {"4#|#@$.#|4#", {"####", "#@$.#", "####"}},
      {"7#|", {"#######"}},
      {"#3-#", {"#   #"}},
      {"#2_$#", {"#  $#"}},
      {"2(#-)#", {"#-#-#"}},
      {"3(2(#-)|)", {"# # ", "# # ", "# # "}},
      {"  4#|#@.#  ", {"  ####", "#@.#"}},
      {"3-#|-|#*#", {"   #", " ", "#*#"}},
      {"|4#", {"", "####"}},
      {"12#", {"############"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = c.rows;
    for (std::string& row : expected) {
      for (char& ch : row) ch = ch == '-' ? ' ' : ch;
    }
    EXPECT_EQ(Rows(c.line), expected) << c.line;
  }
}

TEST(RleLine, TextThatOnlyLooksLikeRleStaysText) {
  const char* lines[] = {
      "1",         // digits only: no drawing
      "12",        // likewise
      "####",      // no count and no '|': a plain row, not RLE
      "#3",        // a count with nothing to repeat
      "3$|#",      // a row that starts with a box
      "2.",        // a numbered list
      "Level 12",  // letters
      "; 12",      // a comment
      "4# |#.@#",  // a blank inside
      "2(#-",      // unclosed group
      "2(#-))",    // unmatched ')'
      "0#",        // a zero count
      "()",        // an empty group without count or '|'
      "#50 (3)",   // a title
  };
  for (const char* line : lines) EXPECT_EQ(Rows(line), std::vector<std::string>{"TEXT"}) << line;
}

TEST(RleLine, CountsBeyondTheBoundsAreText) {
  const std::string big = std::to_string(kRleMaxCells + 1) + "#";
  const char* lines[] = {
      "99999999999999999999#",         // overflows any integer
      "4194305#",                      // one cell over the bound
      "2048(2048(2#))",                // groups that multiply past it
      "9(9(9(9(9(9(9(9(9(#)))))))))",  // nested deeper than allowed
  };
  EXPECT_EQ(Rows(big), std::vector<std::string>{"TEXT"});
  for (const char* line : lines) EXPECT_EQ(Rows(line), std::vector<std::string>{"TEXT"}) << line;
  EXPECT_EQ(Rows(std::to_string(kRleMaxCells) + "#")[0].size(), kRleMaxCells);
  // The bound counts cells, not the bars between rows.
  EXPECT_EQ(Rows("2048(2048#|)").size(), 2048u);
  EXPECT_EQ(Rows("2047(2048#|)2049#"), std::vector<std::string>{"TEXT"});
}

TEST(RleLine, FloorOnlyRowsAreMarked) {
  RleRows rows;
  ASSERT_TRUE(DecodeRleLine("5-", 2, rows));
  EXPECT_FALSE(rows.anyLevel);
  ASSERT_TRUE(DecodeRleLine("5-|#", 4, rows));
  EXPECT_TRUE(rows.anyLevel);
}

}  // namespace
