// A flood fill over a flat grid by index arithmetic, run by run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills from start (marked already) over the cells joined to it by steps of
// 1 and `stride` either way within [0, count): a cell n is entered when
// open(n) is true, and mark(n) then makes it false. Each run of open cells
// along the steps of 1 is entered whole, then the cells a stride before and
// after it are looked at in one pass: far fewer steps than cell by cell, and
// in memory order. stack holds the runs to do (kept for its room).
template <typename Open, typename Mark>
void FillRuns(std::vector<int32_t>& stack, int32_t start, int32_t stride, int32_t count, Open open,
              Mark mark) {
  stack.clear();
  stack.push_back(start);
  while (!stack.empty()) {
    const int32_t seed = stack.back();
    stack.pop_back();
    int32_t left = seed;
    while (left > 0 && open(left - 1)) mark(--left);
    int32_t right = seed;
    while (right < count - 1 && open(right + 1)) mark(++right);
    for (const int32_t step : {-stride, stride}) {
      const int32_t first = left + step > 0 ? left + step : 0;
      const int32_t last = right + step < count - 1 ? right + step : count - 1;
      bool inRun = false;  // c - 1 is open: a run seeded already
      for (int32_t c = first; c <= last; ++c) {
        const bool isOpen = open(c);
        if (isOpen && !inRun) {
          mark(c);
          stack.push_back(c);
        }
        inRun = isOpen;
      }
    }
  }
}

// For FillRuns over a drawing: the man may enter a floor (' ') or goal ('.')
// square, and is drawn on it as '@' or '+'.
inline bool OpenToMan(char square) {
  return square == ' ' || square == '.';
}
inline void DrawMan(char& square) {
  square = square == ' ' ? '@' : '+';
}
