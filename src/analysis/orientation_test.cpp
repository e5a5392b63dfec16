#include "analysis/orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/encoding.h"
#include "analysis/testing/grid_transforms.h"
#include "analysis/testing/reference_encoding.h"
#include "collection/cells.h"

namespace {

struct Choice {
  uint32_t code;
  int32_t width;
  int32_t man;
  std::vector<uint8_t> bytes;
};

// The eight orientations built as turned grids and encoded one by one,
// the first best kept: shorter, smaller bytes, narrower, smaller man index.
Choice BruteForce(const std::vector<uint8_t>& grid, const TrimmedView& view) {
  const int32_t rows = view.rows;
  const int32_t columns = view.columns;
  const int32_t n = rows * columns;
  auto encode = [n](const uint8_t* cells) {
    int32_t length = 0;
    auto buffer = EncodeCells(n, cells, length);
    return std::vector<uint8_t>(buffer.get(), buffer.get() + length);
  };
  std::vector<uint8_t> plain = grid;
  std::vector<uint8_t> turned(n > 0 ? n : 1);
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tries;
  tries.push_back({0, encode(plain.data())});
  AntiTransposeInto(rows, columns, plain.data(), turned.data());
  tries.push_back({7, encode(turned.data())});
  FlipRows(columns, rows, turned.data());
  tries.push_back({6, encode(turned.data())});
  TransposeInto(rows, columns, plain.data(), turned.data());
  tries.push_back({4, encode(turned.data())});
  FlipRows(columns, rows, turned.data());
  tries.push_back({5, encode(turned.data())});
  FlipRows(rows, columns, plain.data());
  tries.push_back({1, encode(plain.data())});
  MirrorRows(rows, plain.data(), columns);
  tries.push_back({3, encode(plain.data())});
  FlipRows(rows, columns, plain.data());
  tries.push_back({2, encode(plain.data())});
  Choice best{0, 0, 0, {}};
  bool found = false;
  for (auto& t : tries) {
    const int32_t width = t.first & 4 ? rows : columns;
    const int32_t man = OrientedManIndex(view, t.first);
    const auto& bytes = t.second;
    if (found) {
      const int32_t order =
          CompareEncoded(bytes.data(), static_cast<int32_t>(bytes.size()), best.bytes.data(),
                         static_cast<int32_t>(best.bytes.size()));
      if (order > 0) continue;
      if (order == 0 && (width > best.width || (width == best.width && man >= best.man))) continue;
    }
    best = Choice{t.first, width, man, bytes};
    found = true;
  }
  return best;
}

// Random grids, many of them symmetric (ties between orientations), some
// with long runs (the long-run paths of the encoder) or wide rows.
// One set of orientation buffers for the tests here.
OrientationBuffers& Buffers() {
  static OrientationBuffers buffers;
  return buffers;
}

TEST(ChooseBestOrientation, SameChoiceAsEncodingEveryTurnedGrid) {
  std::mt19937 engine(4242);
  auto below = [&](int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); };
  const uint8_t codes[] = {
      kCellFloor,           kCellWall, kCellBox, kCellGoal, kCellBoxOnGoal, kCellExtraWall,
      kCellWall | kCellGoal};
  for (int n = 0; n < 4000; ++n) {
    const int32_t rows = 1 + below(n % 10 == 0 ? 90 : 12);
    const int32_t columns = 1 + below(n % 10 == 1 ? 90 : 12);
    const int kinds = 1 + below(7);
    const int runLength = 1 + below(n % 3 == 0 ? 40 : 4);
    std::vector<uint8_t> grid(static_cast<size_t>(rows) * columns);
    uint8_t code = codes[below(kinds)];
    for (size_t i = 0; i < grid.size(); ++i) {
      if (below(runLength) == 0) code = codes[below(kinds)];
      grid[i] = code;
    }
    const int symmetry = below(4);
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < columns; ++c) {
        if (symmetry == 1)
          grid[r * columns + c] = grid[r * columns + (c < columns - 1 - c ? c : columns - 1 - c)];
        if (symmetry == 2)
          grid[r * columns + c] = grid[(r < rows - 1 - r ? r : rows - 1 - r) * columns + c];
        if (symmetry == 3 && rows == columns && c > r)
          grid[r * columns + c] = grid[c * columns + r];
      }
    }
    TrimmedView view;
    view.cells = grid.data();
    view.stride = columns;
    view.rows = rows;
    view.columns = columns;
    view.manKnown = below(5) != 0;
    view.manRow = below(rows + 2) - 1;  // may lie just outside the grid
    view.manColumn = below(columns + 2) - 1;
    const Choice expected = BruteForce(grid, view);
    const uint8_t* encoding = nullptr;
    const OrientationChoice got = ChooseBestOrientation(Buffers(), view, &encoding);
    ASSERT_EQ(got.code, expected.code) << "grid " << n << ": " << rows << " x " << columns;
    ASSERT_EQ(got.width, expected.width) << n;
    ASSERT_EQ(got.man, expected.man) << n;
    ASSERT_EQ(std::vector<uint8_t>(encoding, encoding + got.length), expected.bytes) << n;
  }
}

// Grids of more cells than the run slots sized for the worst case: their
// lines grow the slots as they go, in long rows, long columns, and a grid
// of more runs than that first size; a single row and a single column.
TEST(ChooseBestOrientation, LargeGridsGrowTheirRunSlotsLineByLine) {
  std::mt19937 engine(77);
  struct Shape {
    int32_t rows, columns, runLength;
  };
  for (const Shape& shape : {Shape{20, 60000, 5}, Shape{60000, 20, 5}, Shape{1100, 1100, 1},
                             Shape{1, 200000, 1}, Shape{200000, 1, 2}}) {
    std::vector<uint8_t> grid(static_cast<size_t>(shape.rows) * shape.columns);
    uint8_t code = kCellFloor;
    for (uint8_t& cell : grid) {
      if (engine() % shape.runLength == 0) code = engine() % 3 == 0 ? kCellWall : kCellFloor;
      cell = code;
    }
    TrimmedView view;
    view.cells = grid.data();
    view.stride = shape.columns;
    view.rows = shape.rows;
    view.columns = shape.columns;
    view.manKnown = true;
    view.manRow = shape.rows / 2;
    view.manColumn = shape.columns / 3;
    const Choice expected = BruteForce(grid, view);
    const uint8_t* encoding = nullptr;
    OrientationBuffers buffers;
    const OrientationChoice got = ChooseBestOrientation(buffers, view, &encoding);
    EXPECT_EQ(got.code, expected.code) << shape.rows << " x " << shape.columns;
    EXPECT_EQ(got.man, expected.man);
    EXPECT_EQ(std::vector<uint8_t>(encoding, encoding + got.length), expected.bytes);
    // A grid of one row or column needs no run table (one per cell the
    // other way).
    if (shape.rows == 1 || shape.columns == 1) {
      EXPECT_TRUE(buffers.rowRuns.runStart.empty() && buffers.columnRuns.runStart.empty());
    }
  }
}

// Symmetric grids: several orientations give the same bytes, and the width,
// then the man index, then the order of trial must decide. Every man
// position of each grid is tried.
TEST(ChooseBestOrientation, TiesBetweenSymmetricTurnsGoByWidthThenMan) {
  const std::vector<std::vector<std::string>> drawings = {
      {"###", "#.#", "###"},                          // all eight turns alike
      {"#$$#", "#..#"},                               // mirror only, not square
      {"#$.#", "#.$#"},                               // half turn only
      {"##  ", "#  #", "#  #", "  ##"},               // half turn and a diagonal
      {"#. .#"},                                      // one row, a palindrome
      {"#", ".", "$", ".", "#"},                      // one column, a palindrome
      {"  #  ", " #.# ", "#.$.#", " #.# ", "  #  "},  // all eight, boxes inside
      // A goal run longer than 18 cells, mirror and flip.
      {std::string(22, '#'), "#" + std::string(20, '.') + "#", std::string(22, '#')},
      // Nearly symmetric: the first bytes agree, then a row has the same
      // runs as its partner but of other lengths.
      {"#..#", "#$$#", "# ##"},
      {"#..#", "# ##", "## #", "#..#"},
      {"#..#", "#$ #", "#..#"},
  };
  for (const std::vector<std::string>& drawing : drawings) {
    const int32_t rows = static_cast<int32_t>(drawing.size());
    const int32_t columns = static_cast<int32_t>(drawing[0].size());
    std::vector<uint8_t> grid;
    for (const std::string& row : drawing) {
      for (const char c : row) {
        grid.push_back(c == '#'   ? kCellWall
                       : c == '$' ? kCellBox
                       : c == '.' ? kCellGoal
                                  : kCellFloor);
      }
    }
    for (int32_t man = -1; man < rows * columns; ++man) {
      TrimmedView view{grid.data(), columns, rows, columns, 0, 0, man >= 0};
      if (man >= 0) {
        view.manRow = man / columns;
        view.manColumn = man % columns;
      }
      const Choice expected = BruteForce(grid, view);
      const uint8_t* encoding = nullptr;
      const OrientationChoice got = ChooseBestOrientation(Buffers(), view, &encoding);
      ASSERT_EQ(got.code, expected.code) << drawing[0] << " man " << man;
      ASSERT_EQ(got.man, expected.man) << drawing[0] << " man " << man;
      ASSERT_EQ(std::vector<uint8_t>(encoding, encoding + got.length), expected.bytes);
    }
  }
}

TEST(ChooseBestOrientation, ReadsTheGridThroughItsStride) {
  // A 2 x 3 grid inside rows of 5 bytes; the bytes beside it must not count.
  const std::vector<uint8_t> buffer = {
      kCellWall, kCellFloor, kCellBox,  kCellWall, kCellWall,  //
      kCellGoal, kCellFloor, kCellWall, kCellBox,  kCellBox,
  };
  const std::vector<uint8_t> packed = {kCellFloor, kCellBox,  kCellWall,
                                       kCellFloor, kCellWall, kCellBox};
  TrimmedView inside{buffer.data() + 1, 5, 2, 3, 0, 0, true};
  TrimmedView alone{packed.data(), 3, 2, 3, 0, 0, true};
  const uint8_t* encoding = nullptr;
  const OrientationChoice a = ChooseBestOrientation(Buffers(), inside, &encoding);
  const std::vector<uint8_t> first(encoding, encoding + a.length);
  const OrientationChoice b = ChooseBestOrientation(Buffers(), alone, &encoding);
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.man, b.man);
  EXPECT_EQ(first, std::vector<uint8_t>(encoding, encoding + b.length));
  EXPECT_EQ(first, BruteForce(packed, alone).bytes);
}

}  // namespace
