/*
 * Turns row-major byte grids: the flips work in place, the transposes write to a separate buffer
 * whose rows are `rows` bytes long.
 */
#include "analysis/testing/grid_transforms.h"

#include <algorithm>

void FlipRows(int32_t rows, int32_t rowLength, uint8_t* buffer) {
  // With an odd number of rows the middle one stays put.
  for (int32_t i = 0; i < rows / 2; ++i) {
    uint8_t* top = buffer + static_cast<int64_t>(i) * rowLength;
    uint8_t* bottom = buffer + static_cast<int64_t>(rows - 1 - i) * rowLength;
    std::swap_ranges(top, top + rowLength, bottom);
  }
}

void MirrorRows(int32_t rows, uint8_t* buffer, int32_t rowLength) {
  for (int32_t i = 0; i < rows; ++i) {
    uint8_t* row = buffer + static_cast<int64_t>(i) * rowLength;
    std::reverse(row, row + rowLength);
  }
}

void TransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) out[c * rows + r] = in[r * columns + c];
  }
}

void AntiTransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out) {
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = 0; j < rows; ++j) {
      // For 2 rows of 3, out[0] takes in[5] and out[5] takes in[0]: the corners off the kept
      // diagonal swap.
      out[i * rows + j] = in[(rows - 1 - j) * columns + (columns - 1 - i)];
    }
  }
}
