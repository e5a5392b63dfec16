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

// The text of a stream written so far.
std::string ContentOf(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
  return text;
}

// A recording writer keeps every part with its stream, long ones too; the
// replay writes them in order, each on the stream it was meant for.
TEST(ReportLog, ReplaysEachPartOnItsStreamInOrder) {
  ReportLog log;
  {
    ReportOut recorder(log);
    recorder.Print("Reading %s", "a.txt");
    recorder.Write("\n");
    recorder.PrintError("control %d\n", 7);
    recorder.Print("%s|\n", std::string(300, 'x').c_str());
    recorder.PrintError("more\n");
    recorder.Flush();
    EXPECT_EQ(recorder.FirstError(), 0);
  }
  FILE* output = std::tmpfile();
  FILE* error = std::tmpfile();
  ASSERT_TRUE(output != nullptr && error != nullptr);
  {
    ReportOut out(output, error);
    out.Print("before ");
    log.ReplayTo(out);
    out.Flush();
  }
  EXPECT_EQ(ContentOf(output), "before Reading a.txt\n" + std::string(300, 'x') + "|\n");
  EXPECT_EQ(ContentOf(error), "control 7\nmore\n");
  std::fclose(output);
  std::fclose(error);
  EXPECT_TRUE(ReportLog().Empty());
}

}  // namespace
