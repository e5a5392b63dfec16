#include "search/run_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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

// Where the reader noted positions, the share is of the file's bytes: the
// position at the last mark before the level searched.
TEST(RunProgress, TheShareOfAFileReadIsOfItsBytes) {
  FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  {
    ProgressLine line(terminal, std::chrono::milliseconds(0));
    RunProgress progress(line);
    progress.SetPaths(1);
    progress.OnPath();
    // 1024 levels, the first 768 in the first tenth of a 20 MB file.
    const std::vector<int64_t> marks = {1 << 20, 2 << 20, 2 << 20, 20 << 20};
    progress.OnFile("big.txt", 1024, &marks, 20 << 20);
    for (uint32_t i = 0; i < 767; ++i) progress.OnLevel(i);
    std::this_thread::sleep_for(std::chrono::milliseconds(210));  // the next draw is due
    progress.OnLevel(767);
    std::string text = ContentOf(terminal);
    EXPECT_NE(text.find(" levels/s, 10% of big.txt\x1b[K"), std::string::npos) << text;
    EXPECT_EQ(text.find(" levels/s, 75% of"), std::string::npos) << text;  // not of its levels
  }
  std::fclose(terminal);
}

}  // namespace
