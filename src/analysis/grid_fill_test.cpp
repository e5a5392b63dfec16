#include "analysis/grid_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The cells joined to start by steps of 1 and stride within [0, count)
// through open cells, one step at a time: what FillRuns must mark.
std::vector<uint8_t> Reached(const std::vector<uint8_t>& open, int32_t start, int32_t stride) {
  const int32_t count = static_cast<int32_t>(open.size());
  std::vector<uint8_t> seen(open.size(), 0);
  std::vector<int32_t> todo{start};
  seen[start] = 1;
  while (!todo.empty()) {
    const int32_t at = todo.back();
    todo.pop_back();
    for (const int32_t n : {at - 1, at + 1, at - stride, at + stride}) {
      if (n < 0 || n >= count || seen[n] || !open[n]) continue;
      seen[n] = 1;
      todo.push_back(n);
    }
  }
  return seen;
}

std::vector<uint8_t> Filled(const std::vector<uint8_t>& open, int32_t start, int32_t stride,
                            std::vector<int32_t>& stack) {
  std::vector<uint8_t> marks(open.size(), 0);
  marks[start] = 1;
  FillRuns(
      stack, start, stride, static_cast<int32_t>(open.size()),
      [&](int32_t n) { return open[n] && !marks[n]; }, [&](int32_t n) { marks[n] = 1; });
  return marks;
}

}  // namespace

// Random grids of several shapes and densities, started anywhere, with no
// wall ring: steps of 1 run on across row ends as the index does, and steps
// of stride stop at both ends of the grid. The same cells as one step at a
// time, with the work list reused from grid to grid.
TEST(FillRuns, MarksWhatSingleStepsReach) {
  std::mt19937 random(7);
  std::vector<int32_t> stack;
  struct Shape {
    int32_t stride;
    int32_t count;
  };
  for (const Shape shape :
       {Shape{1, 9}, Shape{5, 40}, Shape{13, 13 * 11}, Shape{64, 64 * 3}, Shape{7, 7 * 7 + 3}}) {
    for (const int percentOpen : {30, 55, 80, 100}) {
      for (int trial = 0; trial < 40; ++trial) {
        std::vector<uint8_t> open(static_cast<size_t>(shape.count));
        for (uint8_t& o : open) o = static_cast<int>(random() % 100) < percentOpen;
        const int32_t start = static_cast<int32_t>(random() % open.size());
        open[start] = 1;
        ASSERT_EQ(Filled(open, start, shape.stride, stack), Reached(open, start, shape.stride))
            << "stride " << shape.stride << ", " << percentOpen << "% open, trial " << trial;
      }
    }
  }
}
