/*
 * Splits a long run into equal pieces and a last one, taking box and goal bits from kRuns with the
 * bit count in the low 8 bits shifted off.
 */
#include "analysis/run_codes.h"

LongRun SplitLongRun(int32_t cellClass, int32_t n) {
  if (cellClass & 3) {
    // Parts of 16 cells, the last one of 1 to 16.
    const int32_t count = (n - 1) / 16;
    // Never 0 for n >= 1: n = 32 gives count 1 and last 16.
    const int32_t last = n - 16 * count;
    return LongRun{kRuns.code[cellClass][16] >> 8, 48, count, kRuns.code[cellClass][last] >> 8,
                   3 * last};
  }
  // A wall run of 70 gives 5 chunks and the tail for 5 cells.
  const bool wall = cellClass == 4;
  const Piece tail = wall ? kWallTail[n % 13] : kFloorTail[n % 10];
  return LongRun{wall ? kWallChunk : kFloorChunk, 6, wall ? n / 13 : n / 10, tail.value,
                 3 * tail.symbols};
}
