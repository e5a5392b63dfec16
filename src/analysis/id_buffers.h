// What the level codes work in, kept from level to level so that a run
// allocates it about once (Trim gives back what a large level took). One
// thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/form_cells.h"
#include "foundation/digest.h"

struct IdBuffers {
  std::vector<uint8_t> marks;    // flood fill marks, one per cell
  std::vector<int32_t> queue;    // flood fill work list: the runs to fill
  std::vector<uint8_t> classes;  // a decoded normal form
  FormCheckBuffers formCheck;
  std::vector<char> drawing;  // a drawing, every row ended by a line feed
  DigestContext digest;

  // Gives back the room of the buffers grown past `cells` cells (a level far
  // larger than most leaves nothing lasting behind).
  void Trim(size_t cells) {
    TrimVector(marks, cells);
    TrimVector(queue, cells);
    TrimVector(classes, cells);
    TrimVector(formCheck.encoded, cells);
    TrimVector(drawing, cells);
  }

 private:
  template <typename T>
  static void TrimVector(std::vector<T>& v, size_t cells) {
    if (v.capacity() > cells) std::vector<T>().swap(v);
  }
};
