// Reduced drawings as grids of the five square kinds, and the exact number
// of squares in which two of them differ under turns and shifts.
#pragma once

#include <cstdint>
#include <vector>

// A trimmed drawing: one FormClass (analysis/form_cells.h) per cell,
// row-major; everything outside it counts as wall.
struct NearGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> cells;
  uint8_t At(int32_t row, int32_t column) const;  // wall outside the grid
};

// out = in turned by an orientation code as the normal form uses it: bit 2
// transposes, then bit 0 reverses the rows, bit 1 every row.
void OrientGrid(const NearGrid& in, uint32_t code, NearGrid& out);

// How one grid lies on another: turned by code, its cell (r, c) lies on the
// other's cell (r + dy, c + dx).
struct NearAlignment {
  int32_t distance = 0;  // differing squares; limit + 1 when more than the limit
  uint32_t code = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

// What NearDistance works in, kept from call to call.
struct NearScratch {
  NearGrid turned;
  std::vector<int32_t> profiles;  // open squares per row and column, summed
};

// The fewest squares in which a, in any of its eight orientations and at
// any shift, differs from b (outside either grid: wall). When that is more
// than limit the result's distance is limit + 1. Of equal alignments the
// first in code order, then dy, then dx, wins.
NearAlignment NearDistance(const NearGrid& a, const NearGrid& b, int32_t limit, NearScratch& s);

// The squares in which t (already turned), its cell (r, c) on b's (r + dy,
// c + dx), differs from b, counted until they are more than bound (the
// result is then some count above bound).
int32_t DifferencesAt(const NearGrid& t, const NearGrid& b, int32_t dx, int32_t dy, int32_t bound);

// One differing square under an alignment: row and column in a's own
// (unturned) grid, from 0, which may lie outside it; its kind in a and in b.
struct NearChange {
  int32_t row = 0;
  int32_t column = 0;
  uint8_t thisKind = 0;
  uint8_t otherKind = 0;
};

// Every square in which a, aligned by al, differs from b, in b's reading
// order; a count of them is al's distance when al came from NearDistance.
void ListChanges(const NearGrid& a, const NearGrid& b, const NearAlignment& al,
                 std::vector<NearChange>& out);

// The square of the turned grid (code, turned size width x height) at row,
// column, back in the unturned grid's coordinates.
void UnturnSquare(uint32_t code, int32_t width, int32_t height, int32_t& row, int32_t& column);
