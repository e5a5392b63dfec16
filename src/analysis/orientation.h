// Choice of the best of the eight orientations of a trimmed grid, encoded
// straight from the grid's runs (no turned copies of the grid).
#pragma once

#include <cstddef>
#include <cstdint>

struct OrientationBuffers;

// A trimmed grid inside a larger buffer: rows x columns cells starting at
// `cells`, rows `stride` bytes apart; the man's row and column in it (they
// may lie outside it; no man when manKnown is false).
struct TrimmedView {
  const uint8_t* cells = nullptr;
  int32_t stride = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t manRow = 0;
  int32_t manColumn = 0;
  bool manKnown = false;
};

// The orientation chosen: its code (bit 2 transposes, then bit 0 reverses
// the rows, bit 1 every row), encoded length, width and man index (-1
// without man).
struct OrientationChoice {
  uint32_t code = 0;
  int32_t length = 0;
  int32_t width = 0;
  int32_t man = 0;
  // The view's cell classes (rows x columns, row-major) the encoding was
  // made of, valid as the encoding is while the room holding it is not reused.
  const uint8_t* classes = nullptr;
};

// Tries the orientations in the order 0 7 6 4 5 1 3 2 and keeps the first
// best: shorter encoding, then smaller bytes, then the narrower grid, then
// the smaller man index. The winner's encoding is at *encoding, in b and
// valid until the next call with b. The class grid goes in room when its
// roomSize bytes hold it (a scratch grid of the caller), else in b.
OrientationChoice ChooseBestOrientation(OrientationBuffers& b, const TrimmedView& grid,
                                        const uint8_t** encoding, uint8_t* room = nullptr,
                                        size_t roomSize = 0);

// Writes orientation `code` of the rows x columns class grid at classes
// (row-major) into out (rows * columns bytes), row-major: the cells in the
// order the encoding of that orientation takes them.
void OrientClasses(const uint8_t* classes, int32_t rows, int32_t columns, uint32_t code,
                   uint8_t* out);

// The man's index in orientation `code` of the grid; -1 without man.
int32_t OrientedManIndex(const TrimmedView& grid, uint32_t code);
