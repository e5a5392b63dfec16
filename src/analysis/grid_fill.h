// A flood fill over a flat grid by index arithmetic, without a branch per
// step (the steps of real levels defeat branch prediction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills from start (marked already) by steps of 1 and `stride` either way
// within [0, count), entering a cell n when enter(n) is true; enter must
// mark n so that it says false for n afterwards, and is best branch-free.
// Returns how many cells were entered; cells[0, that) lists them, start first.
template <typename Enter>
int32_t FillFrom(std::vector<int32_t>& cells, int32_t start, int32_t stride, int32_t count,
                 Enter enter) {
  const size_t slots = static_cast<size_t>(count) + 2;  // every cell, and one written in vain
  if (cells.size() < slots) cells.resize(slots);
  int32_t* list = cells.data();
  list[0] = start;
  int32_t size = 1;
  for (int32_t next = 0; next < size; ++next) {
    const int32_t at = list[next];
    const int32_t around[4] = {at - 1, at + 1, at - stride, at + stride};
    for (const int32_t n : around) {
      // A step out of the grid asks for `at` again, entered already.
      const int32_t cell = static_cast<uint32_t>(n) < static_cast<uint32_t>(count) ? n : at;
      list[size] = cell;
      size += enter(cell) ? 1 : 0;
    }
  }
  return size;
}

// For FillFrom over a drawing: enters a floor (' ') or goal ('.') square,
// drawing the man on it ('@', '+'); false for any other square.
inline bool EnterAsMan(char& square) {
  // Each square as the man would be drawn on it; squares he cannot enter
  // stay as they are.
  static const struct ManOn {
    char drawn[256];
    ManOn() {
      for (int c = 0; c < 256; ++c) drawn[c] = static_cast<char>(c);
      drawn[static_cast<uint8_t>(' ')] = '@';
      drawn[static_cast<uint8_t>('.')] = '+';
    }
  } kManOn;
  const char before = square;
  square = kManOn.drawn[static_cast<uint8_t>(before)];
  return square != before;
}
