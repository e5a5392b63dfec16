/*
 * Runs IsSquareNotation over a table of texts, accepted ones first, then refused ones: the empty
 * text, a missing count or row, a stray comma, a wrong separator and a count beyond 32 bits.
 */
#include "analysis/square_moves.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsSquareNotation, SquaresAndRunsOnly) {
  const struct {
    const char* text;
    bool is;
  } cases[] = {
      {"1-3r1,6-2l3,3-4u1", true},
      {"l1d1,1-2r2", true},
      {"r1", true},
      {"14-16d1r1,14-22d2", true},
      {"r2d1r3l1", true},
      {"", false},
      {"rRR", false},
      {"R1", false},
      {"1-3", false},
      {"1-3r", false},
      {"1-r1", false},
      {"1-3r1,", false},
      {",r1", false},
      {"1-3r1;6-2l3", false},
      {"r99999999999", false},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(IsSquareNotation(text.data(), text.size()), c.is) << c.text;
  }
}

}  // namespace
