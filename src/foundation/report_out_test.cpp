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

}  // namespace
