#include "analysis/testing/dead_ends_reference.h"

#include "collection/cells.h"

namespace {

struct Grid {
  uint8_t* cells;
  int32_t width;
  int32_t height;

  bool Inside(int32_t row, int32_t column) const {
    return row >= 1 && row <= height - 2 && column >= 1 && column <= width - 2;
  }
  uint8_t& At(int32_t row, int32_t column) const { return cells[row * width + column]; }
};

// Left, right, up, down: the order the man tries his way out in.
constexpr int32_t kRowSteps[] = {0, 0, -1, 1};
constexpr int32_t kColumnSteps[] = {-1, 1, 0, 0};

// Wall-like neighbours of a square, the border ring not counted.
int WallsAround(const Grid& g, int32_t row, int32_t column) {
  int walls = 0;
  for (int d = 0; d < 4; ++d) {
    const int32_t r = row + kRowSteps[d];
    const int32_t c = column + kColumnSteps[d];
    if (g.Inside(r, c) && IsWallLike(g.At(r, c))) ++walls;
  }
  return walls;
}

// The man's first way out of his square: onto an open neighbour, or
// pushing a box there when the square beyond it is open. False: none.
bool StepOut(const Grid& g, int32_t& man) {
  const int32_t row = man / g.width;
  const int32_t column = man % g.width;
  for (int d = 0; d < 4; ++d) {
    const int32_t r = row + kRowSteps[d];
    const int32_t c = column + kColumnSteps[d];
    uint8_t& next = g.At(r, c);
    if (IsWallLike(next)) continue;
    if (HasBox(next)) {
      uint8_t& beyond = g.At(r + kRowSteps[d], c + kColumnSteps[d]);
      if (IsWallLike(beyond) || HasBox(beyond)) continue;
      next = static_cast<uint8_t>(next - kCellBox);
      beyond = static_cast<uint8_t>(beyond + kCellBox);
    }
    man = r * g.width + c;
    return true;
  }
  return false;
}

}  // namespace

int32_t FillDeadEndsByPasses(uint8_t* cells, int32_t width, int32_t height, int32_t& man) {
  const Grid g{cells, width, height};
  int32_t filled = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t row = 1; row <= height - 2; ++row) {
      for (int32_t column = 1; column <= width - 2; ++column) {
        uint8_t& square = g.At(row, column);
        if (IsWallLike(square) || HasGoal(square) || WallsAround(g, row, column) != 3) continue;
        if (man == row * width + column && !StepOut(g, man)) continue;
        square = kCellExtraWall;
        ++filled;
        changed = true;
      }
    }
  }
  return filled;
}
