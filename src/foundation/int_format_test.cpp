#include "foundation/int_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string Formatted(const char* format, const int32_t* values, size_t count, size_t room = 256) {
  char out[256];
  const int n = FormatInts(format, values, count, out, room);
  return n < 0 ? std::string("<refused>") : std::string(out, static_cast<size_t>(n));
}

// Every value through the report's widths gives printf's text: signs,
// the extremes, numbers wider than their field.
TEST(FormatInts, GivesPrintfsText) {
  const int32_t values[] = {0, 7, -7, 12345, -12345, 123456, 2147483647, INT_MIN, 99999, -1000};
  const char* formats[] = {"%d", "%5d", "%10d", "[%1d]", "%%%d%%", "x%2d-%3dy"};
  char expected[64];
  for (const char* format : formats) {
    for (const int32_t a : values) {
      for (const int32_t b : {0, -1, INT_MIN}) {
        const int32_t pair[] = {a, b};
        std::snprintf(expected, sizeof expected, format, a, b);
        EXPECT_EQ(Formatted(format, pair, 2), expected) << format << " " << a;
      }
    }
  }
  const int32_t line[] = {12, 0, 3, 40, 52};
  EXPECT_EQ(Formatted("!!! Invalid level %d (balls %d != targets %d) lines %d - %d\n", line, 5),
            "!!! Invalid level 12 (balls 0 != targets 3) lines 40 - 52\n");
}

// What it does not make is refused, never cut short or guessed.
TEST(FormatInts, RefusesWhatItDoesNotMake) {
  const int32_t one[] = {5};
  EXPECT_EQ(Formatted("%s", one, 1), "<refused>");
  EXPECT_EQ(Formatted("%-5d", one, 1), "<refused>");
  EXPECT_EQ(Formatted("%100d", one, 1), "<refused>");
  EXPECT_EQ(Formatted("%d %d", one, 1), "<refused>");  // a value short
  EXPECT_EQ(Formatted("abc%", one, 1), "<refused>");
  EXPECT_EQ(Formatted("level %5d", one, 1, 10), "<refused>");  // 11 bytes
  EXPECT_EQ(Formatted("level %5d", one, 1, 11), "level     5");
}

}  // namespace
