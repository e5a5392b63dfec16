#include "foundation/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "foundation/report_out.h"

namespace {

std::string ContentOf(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
  return text;
}

// Not due before its delay; once due, not again within 200 ms.
TEST(ProgressLine, WaitsForItsDelayThenRedrawsAtMostFiveTimesASecond) {
  FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  ProgressLine late(terminal);
  EXPECT_FALSE(late.Due());
  ProgressLine now(terminal, std::chrono::milliseconds(0));
  EXPECT_TRUE(now.Due());
  EXPECT_FALSE(now.Due());
  std::fclose(terminal);
}

// Every write through a writer that knows the line erases it first; the line
// is erased once, and at its end, so a report never shows a piece of it.
TEST(ProgressLine, ReportWritesEraseItFirst) {
  FILE* terminal = std::tmpfile();
  FILE* output = std::tmpfile();
  ASSERT_TRUE(terminal != nullptr && output != nullptr);
  {
    ProgressLine line(terminal, std::chrono::milliseconds(0));
    ReportOut out(output, terminal);
    out.SetProgress(&line);
    line.Show("12 levels");
    out.PrintError("a message\n");
    out.Print("report\n");  // nothing shown: nothing to erase
    line.Show("13 levels");
    out.Flush();
  }  // the line erased at its end
  EXPECT_EQ(ContentOf(terminal),
            "\r12 levels\x1b[K\r\x1b[K"
            "a message\n\r13 levels\x1b[K\r\x1b[K");
  EXPECT_EQ(ContentOf(output), "report\n");
  std::fclose(terminal);
  std::fclose(output);
}

}  // namespace
