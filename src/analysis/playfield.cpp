/*
 * Splits a cell index into row and column to test it against the border ring; widths under 3 have
 * no interior.
 */
#include "analysis/playfield.h"

#include "collection/cells.h"

bool IsInteriorCell(int32_t index, int32_t width, int32_t cellCount) {
  if (width < 3 || index < 0 || index >= cellCount) return false;
  const int32_t row = index / width;
  const int32_t column = index % width;
  const int32_t height = cellCount / width;
  return row >= 1 && row <= height - 2 && column >= 1 && column <= width - 2;
}
