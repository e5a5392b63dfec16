// A flood fill over a flat grid by index arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills from start (taken as entered: mark it first) by steps of 1 and
// `stride` either way within [0, count), entering a cell n when enter(n) is
// true; enter must mark n so that it says false for n afterwards. Returns
// how many cells were entered; cells[0, that) lists them, start first.
template <typename Enter>
int32_t FillFrom(std::vector<int32_t>& cells, int32_t start, int32_t stride, int32_t count,
                 Enter enter) {
  const size_t most = static_cast<size_t>(count) + 1;  // start may be entered once more
  if (cells.size() < most) cells.resize(most);
  int32_t* list = cells.data();
  list[0] = start;
  int32_t size = 1;
  for (int32_t next = 0; next < size; ++next) {
    const int32_t at = list[next];
    const int32_t around[4] = {at - 1, at + 1, at - stride, at + stride};
    for (const int32_t n : around) {
      if (n >= 0 && n < count && enter(n)) list[size++] = n;
    }
  }
  return size;
}

// For FillFrom over a drawing: enters a floor (' ') or goal ('.') square,
// drawing the man on it ('@', '+'); false for any other square.
inline bool EnterAsMan(char& square) {
  if (square == ' ') {
    square = '@';
  } else if (square == '.') {
    square = '+';
  } else {
    return false;
  }
  return true;
}
