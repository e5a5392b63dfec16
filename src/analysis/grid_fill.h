// Flood fills over a flat grid by index arithmetic: FillFrom cell by cell,
// without a branch per step (the steps of real levels defeat branch
// prediction), its work list a ring that holds the frontier only, so a fill
// of a huge level takes memory for its widest frontier, not for its cells;
// FillRuns run by run, for the fills that only mark what they reach;
// FillBitRows over grids of at most 64 columns, a row's cells the bits of a
// word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Slots a fill's ring starts with (a power of two): more than the frontier
// of any level drawn by hand, so their fills never grow it.
constexpr size_t kFillRingSlots = size_t{1} << 12;

// Gives ring a power of two of at least kFillRingSlots slots and room for
// `held` entries and four more. The entries, counted from `head` on, keep
// their counts (entry k at (head + k) & mask before and after). Returns the
// mask (slots - 1).
inline uint32_t RoomInFillRing(std::vector<int32_t>& ring, uint32_t head, uint32_t held) {
  const size_t slots = ring.size();
  const bool powerOfTwo = slots >= kFillRingSlots && (slots & (slots - 1)) == 0;
  if (powerOfTwo && size_t{held} + 4 <= slots) return static_cast<uint32_t>(slots - 1);
  size_t grown = kFillRingSlots;
  while (grown < size_t{held} + 4 || grown <= (powerOfTwo ? slots : 0)) grown *= 2;
  std::vector<int32_t> next(grown);
  if (powerOfTwo) {
    for (uint32_t k = 0; k < held; ++k) {
      next[(head + k) & (grown - 1)] = ring[(head + k) & (slots - 1)];
    }
  }
  ring.swap(next);
  return static_cast<uint32_t>(grown - 1);
}

// Fills from start (marked already) by steps of 1 and `stride` either way
// within [0, count), entering a cell n when enter(n) is true; enter must
// mark n so that it says false for n afterwards, and is best branch-free.
// Breadth first, ring (kept from call to call) holding the queue. Returns
// how many cells were entered, start included.
template <typename Enter>
int32_t FillFrom(std::vector<int32_t>& ring, int32_t start, int32_t stride, int32_t count,
                 Enter enter) {
  uint32_t mask = RoomInFillRing(ring, 0, 0);
  int32_t* list = ring.data();
  list[0] = start;
  uint32_t head = 0;  // head and tail count entries: at most count < 2^31
  uint32_t tail = 1;
  while (head != tail) {
    // Four writes follow, the last perhaps in vain: room for them all.
    if (tail - head + 4 > mask + 1) {
      mask = RoomInFillRing(ring, head, tail - head);
      list = ring.data();
    }
    const int32_t at = list[head++ & mask];
    const int32_t around[4] = {at - 1, at + 1, at - stride, at + stride};
    for (const int32_t n : around) {
      // A step out of the grid asks for `at` again, entered already.
      const int32_t cell = static_cast<uint32_t>(n) < static_cast<uint32_t>(count) ? n : at;
      list[tail & mask] = cell;
      tail += enter(cell) ? 1 : 0;
    }
  }
  return static_cast<int32_t>(tail);
}

// For FillRuns without a test of eight cells at once.
struct NoWordTest {
  uint64_t operator()(int32_t) const { return 0; }
};

// Fills from start (marked already) over the cells joined to it by steps of
// 1 and `stride` either way within [0, count): a cell n is entered when
// open(n) is true, and mark(n) then makes it false. Each run of open cells
// along the steps of 1 is entered whole, then the cells a stride before and
// after it are looked at in one pass: far fewer steps than cell by cell, and
// in memory order. stack holds the runs to do (kept for its room). With a
// word test, openWord(n) gives open(n + k) for k = 0..7 as byte k of its
// result (0x01 or 0x00; n + 8 <= count): eight cells at a time are then
// entered where all are open, and passed over where none or, inside a run,
// all are.
template <typename Open, typename Mark, typename OpenWord = NoWordTest>
void FillRuns(std::vector<int32_t>& stack, int32_t start, int32_t stride, int32_t count, Open open,
              Mark mark, OpenWord openWord = OpenWord()) {
  constexpr bool kWords = !std::is_same<OpenWord, NoWordTest>::value;
  constexpr uint64_t kAllOpen = 0x0101010101010101ull;
  stack.clear();
  stack.push_back(start);
  while (!stack.empty()) {
    const int32_t seed = stack.back();
    stack.pop_back();
    int32_t left = seed;
    while (left > 0) {
      if (kWords && left >= 8 && openWord(left - 8) == kAllOpen) {
        for (int32_t k = 1; k <= 8; ++k) mark(left - k);
        left -= 8;
        continue;
      }
      if (!open(left - 1)) break;
      mark(--left);
    }
    int32_t right = seed;
    while (right < count - 1) {
      if (kWords && right + 9 <= count && openWord(right + 1) == kAllOpen) {
        for (int32_t k = 1; k <= 8; ++k) mark(right + k);
        right += 8;
        continue;
      }
      if (!open(right + 1)) break;
      mark(++right);
    }
    for (const int32_t step : {-stride, stride}) {
      const int32_t first = left + step > 0 ? left + step : 0;
      const int32_t last = right + step < count - 1 ? right + step : count - 1;
      bool inRun = false;  // c - 1 is open: a run seeded already
      for (int32_t c = first; c <= last;) {
        if (kWords && c + 8 <= last + 1) {
          const uint64_t word = openWord(c);
          if (word == (inRun ? kAllOpen : 0)) {
            c += 8;
            continue;
          }
        }
        const bool isOpen = open(c);
        if (isOpen && !inRun) {
          mark(c);
          stack.push_back(c);
        }
        inRun = isOpen;
        ++c;
      }
    }
  }
}

// The runs of open bits that hold a bit of seeds (seeds within open), in
// rows of `width` bits.
inline uint64_t FillRowRuns(uint64_t seeds, uint64_t open, int32_t width) {
  // Upwards by the carry of an addition, which runs from each seed through
  // the open bits above it; downwards by doubling steps, as far as a row goes.
  // A doubling step that adds nothing ends it: every run below a seed ended
  // within the distance the steps before covered.
  uint64_t g = seeds | (((open + seeds) ^ open) & open);
  uint64_t p = open;  // bits with `shift` open bits from them up
  for (int32_t shift = 1; shift < width; shift *= 2) {
    const uint64_t more = p & (g >> shift) & ~g;
    if (more == 0) break;
    g |= more;
    p &= p >> shift;
  }
  return g;
}

// Fills reach (all clear) from bit `column` of row `row` over the open bits
// of the rows (`width` bits each, at most 64) joined to it, a step being one
// bit along a row or the same bit of the row before or after. stack holds
// the rows to look at again when there are more than 64 rows; up to 64 they
// are the bits of a word, the lowest taken first.
inline void FillBitRows(const uint64_t* open, uint64_t* reach, int32_t rows, int32_t width,
                        int32_t row, int32_t column, std::vector<int32_t>& stack) {
  reach[row] = FillRowRuns(uint64_t{1} << column, open[row] | uint64_t{1} << column, width);
  // Row r's fresh cells: the open ones next to the reached cells of the
  // rows before and after it; then row r grows along its runs from them.
  auto grow = [&](int32_t r) {
    const uint64_t near = (r > 0 ? reach[r - 1] : 0) | (r + 1 < rows ? reach[r + 1] : 0);
    const uint64_t seeds = near & open[r] & ~reach[r];
    if (seeds == 0) return false;
    reach[r] |= FillRowRuns(seeds, open[r], width);
    return true;
  };
  if (rows <= 64) {
    const uint64_t all = rows == 64 ? ~uint64_t{0} : (uint64_t{1} << rows) - 1;
    auto around = [all](int32_t r) {
      const uint64_t bit = uint64_t{1} << r;
      return (bit << 1 | bit >> 1) & all;
    };
    for (uint64_t pending = around(row); pending != 0;) {
      const int32_t r = __builtin_ctzll(pending);
      pending &= pending - 1;
      if (grow(r)) pending |= around(r);
    }
    return;
  }
  stack.clear();
  stack.push_back(row - 1);
  stack.push_back(row + 1);
  while (!stack.empty()) {
    const int32_t r = stack.back();
    stack.pop_back();
    if (r < 0 || r >= rows || !grow(r)) continue;
    stack.push_back(r - 1);
    stack.push_back(r + 1);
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
// OpenToMan of the eight squares at squares, as a word test of FillRuns.
inline uint64_t OpenToManWord(const char* squares) {
  uint64_t w;
  std::memcpy(&w, squares, sizeof w);
  auto equal = [w](uint8_t value) {
    const uint64_t x = w ^ (0x0101010101010101ull * value);
    const uint64_t low = 0x7F7F7F7F7F7F7F7Full;
    return ~((((x & low) + low) | x) >> 7) & 0x0101010101010101ull;
  };
  return equal(' ') | equal('.');
}
