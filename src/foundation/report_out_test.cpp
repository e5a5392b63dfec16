#include "foundation/report_out.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// A full device takes no byte: the failure shows at the latest at the
// flush, is kept with its stream, and later successes do not clear it. The
// error stream holds no result: its failures are not kept, also when it is
// the output stream as well.
TEST(ReportOut, KeepsTheFirstFailureAndItsStream) {
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  {
    ReportOut out(full, sink);
    out.Print("%s\n", "line");
    out.Write("more\n");
    EXPECT_EQ(out.FailedStream(), nullptr);  // still in the buffer
    out.Flush();
    EXPECT_EQ(out.FirstError(), ENOSPC);
    EXPECT_STREQ(out.FailedStream(), "standard output");
    out.PrintError("err\n");
    EXPECT_STREQ(out.FailedStream(), "standard output");
  }
  {
    ReportOut out(sink, full);
    out.Print("fine\n");
    out.PrintError("lost\n");
    out.Flush();
    EXPECT_EQ(out.FirstError(), 0);
    EXPECT_EQ(out.FailedStream(), nullptr);
  }
  {
    ReportOut messages(full, full);
    messages.Print("lost\n");
    messages.Flush();
    EXPECT_EQ(messages.FirstError(), 0);
  }
  {
    ReportOut out(sink, sink);
    out.Print("fine\n");
    out.PrintError("fine\n");
    out.Flush();
    EXPECT_EQ(out.FirstError(), 0);
  }
  std::fclose(full);
  std::fclose(sink);
}

// The text of a stream written to a temporary file.
std::string TextOf(FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
  return text;
}

// PrintInts writes what Print writes, also for a line too long for its own
// making; its failures are kept like Print's.
TEST(ReportOut, PrintIntsWritesWhatPrintWrites) {
  FILE* made = std::tmpfile();
  FILE* printed = std::tmpfile();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(printed, nullptr);
  const std::string wide = std::string(300, 'w') + " %d|%5d\n";
  {
    ReportOut a(made, made);
    ReportOut b(printed, printed);
    a.PrintInts("  ***%5d (%5d -%5d)", 7, -3, 123456);
    b.Print("  ***%5d (%5d -%5d)", 7, -3, 123456);
    a.PrintInts(wide.c_str(), 1, 22);
    b.Print(wide.c_str(), 1, 22);
    a.Flush();
    b.Flush();
  }
  EXPECT_EQ(TextOf(made), TextOf(printed));
  EXPECT_EQ(TextOf(made), "  ***    7 (   -3 -123456)" + std::string(300, 'w') + " 1|   22\n");
  std::fclose(made);
  std::fclose(printed);
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    ReportOut out(full, stderr);
    for (int i = 0; i < 10000; ++i) out.PrintInts("%d\n", i);
    EXPECT_EQ(out.FirstError(), ENOSPC);
  }
  std::fclose(full);
}

}  // namespace
