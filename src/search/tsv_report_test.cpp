/*
 * Checks the escaping of TSV fields against a table of raw and expected bytes.
 */
#include "search/tsv_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppendTsvField, EscapesWhatWouldSplitAFieldOrALine) {
  // The NUL case passes its length, 8, because a plain literal would end at the NUL.
  struct Case {
    std::string bytes;
    std::string field;
  } cases[] = {
      {"plain/a b.txt", "plain/a b.txt"},
      {"tab\there", "tab\\there"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0byte", 8), "nul\\0byte"},
      {"caf\xe9", "caf\xe9"},  // bytes are kept: the path as the system names it
  };
  for (const Case& c : cases) {
    // Starting from "x" shows that existing text is kept.
    std::string out = "x";
    AppendTsvField(out, c.bytes);
    EXPECT_EQ(out, "x" + c.field) << c.bytes;
  }
}

}  // namespace
