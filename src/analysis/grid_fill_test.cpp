#include "analysis/grid_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The cells reached from start over open (0) cells, by a plain stack.
std::vector<uint8_t> ReferenceReach(const std::vector<uint8_t>& open, int32_t width,
                                    int32_t start) {
  const int32_t count = static_cast<int32_t>(open.size());
  std::vector<uint8_t> seen(open.size(), 0);
  std::vector<int32_t> stack{start};
  seen[start] = 1;
  while (!stack.empty()) {
    const int32_t at = stack.back();
    stack.pop_back();
    for (const int32_t n : {at - 1, at + 1, at - width, at + width}) {
      if (n < 0 || n >= count || seen[n] || open[n] != 0) continue;
      seen[n] = 1;
      stack.push_back(n);
    }
  }
  return seen;
}

// FillFrom over a grid whose ring cells are walls (1), from start.
int32_t Fill(std::vector<int32_t>& ring, const std::vector<uint8_t>& grid, int32_t width,
             int32_t start, std::vector<uint8_t>& marks) {
  marks.assign(grid.size(), 0);
  marks[start] = 1;
  uint8_t* m = marks.data();
  const uint8_t* g = grid.data();
  return FillFrom(ring, start, width, static_cast<int32_t>(grid.size()), [m, g](int32_t n) {
    const bool enter = (m[n] | g[n]) == 0;
    m[n] |= enter;
    return enter;
  });
}

std::vector<uint8_t> Walled(int32_t width, int32_t height, double wallShare, uint32_t seed) {
  std::mt19937 random(seed);
  std::bernoulli_distribution wall(wallShare);
  std::vector<uint8_t> grid(static_cast<size_t>(width) * height, 0);
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      const bool ring = r == 0 || c == 0 || r == height - 1 || c == width - 1;
      grid[static_cast<size_t>(r) * width + c] = ring || wall(random) ? 1 : 0;
    }
  }
  return grid;
}

}  // namespace

TEST(GridFill, ReachesWhatAPlainFloodReaches) {
  struct Case {
    int32_t width, height;
    double walls;
  } const cases[] = {{3, 3, 0.0}, {7, 5, 0.3}, {64, 64, 0.4}, {65, 40, 0.2}, {2000, 3, 0.0}};
  std::vector<int32_t> ring;
  for (const Case& c : cases) {
    std::vector<uint8_t> grid = Walled(c.width, c.height, c.walls, 7);
    const int32_t start = c.width + 1;
    grid[start] = 0;
    std::vector<uint8_t> marks;
    const int32_t entered = Fill(ring, grid, c.width, start, marks);
    const std::vector<uint8_t> expected = ReferenceReach(grid, c.width, start);
    EXPECT_EQ(marks, expected) << c.width << "x" << c.height;
    int32_t reached = 0;
    for (const uint8_t m : expected) reached += m;
    EXPECT_EQ(entered, reached) << c.width << "x" << c.height;
  }
  // Level-sized fills never grow the ring: a corridor 2000 cells long included.
  EXPECT_EQ(ring.size(), kFillRingSlots);
}

TEST(GridFill, RingGrowsWithTheFrontierNotTheCells) {
  // An open square whose frontier (a diamond) outgrows the first ring.
  const int32_t side = 2400;
  const std::vector<uint8_t> grid = Walled(side, side, 0.0, 1);
  const int32_t start = side / 2 * side + side / 2;
  std::vector<int32_t> ring;
  std::vector<uint8_t> marks;
  EXPECT_EQ(Fill(ring, grid, side, start, marks), (side - 2) * (side - 2));
  EXPECT_GT(ring.size(), kFillRingSlots);
  EXPECT_LE(ring.size(), static_cast<size_t>(side) * 8);
  EXPECT_EQ(marks, ReferenceReach(grid, side, start));
}

TEST(GridFill, GrowingKeepsTheQueuedEntriesInOrder) {
  std::vector<int32_t> ring(kFillRingSlots);
  const uint32_t mask = static_cast<uint32_t>(kFillRingSlots - 1);
  // The held entries wrap around the end of the ring.
  const uint32_t head = 3 * static_cast<uint32_t>(kFillRingSlots) - 10;
  const uint32_t held = static_cast<uint32_t>(kFillRingSlots) - 2;
  for (uint32_t k = 0; k < held; ++k) ring[(head + k) & mask] = static_cast<int32_t>(k);
  const uint32_t grown = RoomInFillRing(ring, head, held);
  ASSERT_EQ(grown + 1, 2 * kFillRingSlots);
  ASSERT_EQ(ring.size(), 2 * kFillRingSlots);
  for (uint32_t k = 0; k < held; ++k) {
    ASSERT_EQ(ring[(head + k) & grown], static_cast<int32_t>(k)) << k;
  }
  // Room enough: nothing moves.
  EXPECT_EQ(RoomInFillRing(ring, head, 10), grown);
  EXPECT_EQ(ring.size(), 2 * kFillRingSlots);
}

// FillRuns on random grids of several shapes and densities, started
// anywhere, with no wall ring: steps of 1 run on across row ends as the
// index does, and steps of stride stop at both ends of the grid. The same
// cells as a plain flood, with the work list reused from grid to grid.
TEST(GridFill, FillRunsMarksWhatAPlainFloodReaches) {
  std::mt19937 random(7);
  std::vector<int32_t> stack;
  struct Shape {
    int32_t stride;
    int32_t count;
  };
  for (const Shape shape : {Shape{1, 9}, Shape{5, 40}, Shape{13, 13 * 11}, Shape{64, 64 * 3},
                            Shape{7, 7 * 7 + 3}, Shape{150, 150 * 7}}) {
    for (const int percentWalls : {0, 20, 45, 70}) {
      for (int trial = 0; trial < 40; ++trial) {
        std::vector<uint8_t> grid(static_cast<size_t>(shape.count));  // 1: wall
        for (uint8_t& g : grid) g = static_cast<int>(random() % 100) < percentWalls;
        const int32_t start = static_cast<int32_t>(random() % grid.size());
        grid[start] = 0;
        std::vector<uint8_t> marks(grid.size(), 0);
        marks[start] = 1;
        FillRuns(
            stack, start, shape.stride, shape.count,
            [&](int32_t n) { return grid[n] == 0 && marks[n] == 0; },
            [&](int32_t n) { marks[n] = 1; });
        ASSERT_EQ(marks, ReferenceReach(grid, shape.stride, start))
            << "stride " << shape.stride << ", " << percentWalls << "% walls, trial " << trial;
        // Eight cells at a time where the word test lets it.
        std::vector<uint8_t> words(grid.size(), 0);
        words[start] = 1;
        FillRuns(
            stack, start, shape.stride, shape.count,
            [&](int32_t n) { return grid[n] == 0 && words[n] == 0; },
            [&](int32_t n) { words[n] = 1; },
            [&](int32_t n) {
              uint64_t flags = 0;
              for (int32_t k = 0; k < 8; ++k) {
                flags |= uint64_t{grid[n + k] == 0 && words[n + k] == 0} << (8 * k);
              }
              return flags;
            });
        ASSERT_EQ(words, marks) << "words: stride " << shape.stride << ", " << percentWalls
                                << "% walls, trial " << trial;
      }
    }
  }
}
