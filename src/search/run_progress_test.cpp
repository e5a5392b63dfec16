#include "search/run_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string ContentOf(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text.push_back(static_cast<char>(c));
  return text;
}

// The line names the path, the files and levels so far; a large file shows
// the share of its levels searched, its name's control characters as '?'.
TEST(RunProgress, TellsPathFilesLevelsAndTheShareOfALargeFile) {
  FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  {
    ProgressLine line(terminal, std::chrono::milliseconds(0));
    RunProgress progress(line);
    progress.SetPaths(2);
    progress.OnPath();
    progress.OnPath();
    progress.OnFile("big\x01.txt", 51200);  // drawn at once: due
    std::string text = ContentOf(terminal);
    EXPECT_EQ(text.rfind("\rpath 2 of 2, 1 files, 0 levels, ", 0), 0u) << text;
    EXPECT_NE(text.find(" levels/s, 0% of big?.txt\x1b[K"), std::string::npos) << text;
  }
  std::fclose(terminal);
}

}  // namespace
