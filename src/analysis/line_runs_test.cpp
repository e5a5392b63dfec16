#include "analysis/line_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The runs of every line as (class, start) pairs, line after line, with the
// line length closing each line.
std::vector<int32_t> Runs(const LineRuns& t, int32_t lineCount) {
  std::vector<int32_t> out;
  for (int32_t l = 0; l < lineCount; ++l) {
    const GridLine line = t.lines[l];
    for (int32_t i = line.begin; i < line.end; ++i) {
      out.insert(out.end(), {t.runClass[i], t.runStart[i]});
    }
    out.push_back(t.runStart[line.end]);
  }
  return out;
}

// The same, found cell by cell.
std::vector<int32_t> NaiveRuns(const std::vector<uint8_t>& grid, int32_t lines, int32_t length,
                               int32_t lineStep, int32_t cellStep) {
  std::vector<int32_t> out;
  for (int32_t l = 0; l < lines; ++l) {
    for (int32_t j = 0; j < length; ++j) {
      const uint8_t c = grid[l * lineStep + j * cellStep];
      if (j == 0 || c != grid[l * lineStep + (j - 1) * cellStep]) out.insert(out.end(), {c, j});
    }
    out.push_back(length);
  }
  return out;
}

// Lines much longer than the slots made ready for a level (some all runs,
// some one run, some mixed), read as rows and as columns, in one table
// reused from grid to grid: every run is where it is, and the symbol
// counts agree between the two row readers.
TEST(LineRuns, LongLinesOfFewAndManyRunsInReusedSlots) {
  std::mt19937 random(7);
  LineRuns rows;
  LineRuns fast;
  LineRuns columns;
  for (const auto& [height, width] : {std::pair{3, 70000}, std::pair{2, 9000}, std::pair{5, 70}}) {
    std::vector<uint8_t> grid(static_cast<size_t>(height) * width + 8, 0);
    for (int32_t r = 0; r < height; ++r) {
      for (int32_t c = 0; c < width; ++c) {
        uint8_t& cell = grid[static_cast<size_t>(r) * width + c];
        cell = r == 0   ? static_cast<uint8_t>(c % 2)
               : r == 1 ? 4
                        : static_cast<uint8_t>(random() % 3);
      }
    }
    BuildRuns(rows, grid.data(), height, width, width, 1);
    BuildRowRuns(fast, grid.data(), height, width);
    BuildRuns(columns, grid.data(), width, height, 1, width);
    EXPECT_EQ(Runs(rows, height), NaiveRuns(grid, height, width, width, 1)) << width;
    EXPECT_EQ(Runs(fast, height), Runs(rows, height)) << width;
    EXPECT_EQ(fast.symbols, rows.symbols) << width;
    EXPECT_EQ(Runs(columns, width), NaiveRuns(grid, width, height, 1, width)) << width;
  }
}

}  // namespace
