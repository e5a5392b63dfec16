// What the level codes work in, kept from level to level so that a run
// allocates it about once. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/form_cells.h"
#include "foundation/digest.h"

struct IdBuffers {
  std::vector<uint8_t> marks;     // flood fill marks, one per cell
  std::vector<uint64_t> rowBits;  // fills of narrow levels, a word per row
  std::vector<int32_t> queue;     // flood fill work list: the runs to fill
  std::vector<uint8_t> classes;   // a decoded normal form
  FormCheckBuffers formCheck;
  std::vector<char> drawing;  // a drawing, every row ended by a line feed
  std::vector<char> turns;    // a small drawing's other orientations, written out
  DigestContext digest;
};
