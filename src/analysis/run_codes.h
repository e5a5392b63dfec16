// Run codes of the level encoding: cell classes, the symbols and bits of a
// run of n cells of one class, as tables for short runs.
#pragma once

#include <cstdint>

#include "analysis/byte_lanes.h"
#include "collection/cells.h"

// Floor 0, box 1, wall 4 (wall-like first); +2 for the goal bit.
inline uint8_t CellClass(uint8_t code) {
  const uint8_t wall = (code & kWallMask) != 0;
  const uint8_t box = (code >> 5) & 1;
  const uint8_t goal = (code >> 6) & 1;
  return static_cast<uint8_t>((wall ? 4 : box) + 2 * goal);
}

// CellClass of eight cells.
inline uint64_t ClassLanes(uint64_t word) {
  const uint64_t wall = AnyBitsLanes(word, kWallMask);
  const uint64_t box = AnyBitsLanes(word, kCellBox) & ~wall;
  return (wall << 2) | box | (AnyBitsLanes(word, kCellGoal) << 1);
}

// Symbols of a run: `value` holds `symbols` 3-bit symbols, first one highest.
struct Piece {
  uint8_t value;
  uint8_t symbols;
};

// What follows the whole chunks of a floor run (chunks of 10 cells: 7 7) and
// of a wall run (chunks of 13 cells: 6 7), by the cells left over.
constexpr Piece kFloorTail[10] = {{0, 0},   {0, 1},   {0, 2},   {070, 2}, {071, 2},
                                  {072, 2}, {073, 2}, {074, 2}, {075, 2}, {076, 2}};
constexpr Piece kWallTail[13] = {{0, 0},   {04, 1},  {05, 1},  {045, 2}, {055, 2},
                                 {054, 2}, {060, 2}, {061, 2}, {062, 2}, {063, 2},
                                 {064, 2}, {065, 2}, {066, 2}};
constexpr uint64_t kFloorChunk = 077;
constexpr uint64_t kWallChunk = 067;

// Number of symbols of a run of n cells of one class.
constexpr int32_t CountRunSymbols(int32_t cellClass, int32_t n) {
  if (n <= 0) return 0;
  if (cellClass & 3) return n;
  if (cellClass == 0) return 2 * (n / 10) + kFloorTail[n % 10].symbols;
  return 2 * (n / 13) + kWallTail[n % 13].symbols;
}

// Marks the RunCode of a run written piece by piece (PutLongRun).
constexpr uint64_t kLongRun = uint64_t{1} << 63;

// Bits of a short run, (value << 8) | bit count, the bit count being 3 x
// its symbols; for a run that needs more than 54 bits (boxes or goals),
// kLongRun | 3 x its symbols; 0 when empty.
constexpr uint64_t RunCode(int32_t cellClass, int32_t n) {
  if (n <= 0) return 0;
  if (cellClass & 3 && n > 18) return kLongRun | static_cast<uint64_t>(3 * n);
  uint64_t value = 0;
  int32_t symbols = 0;
  if (cellClass & 3) {
    for (int32_t i = 0; i < n; ++i) value = (value << 3) | static_cast<uint64_t>(cellClass);
    symbols = n;
  } else {
    const bool wall = cellClass == 4;
    const int32_t chunkCells = wall ? 13 : 10;
    for (int32_t i = 0; i < n / chunkCells; ++i)
      value = (value << 6) | (wall ? kWallChunk : kFloorChunk);
    const Piece tail = wall ? kWallTail[n % 13] : kFloorTail[n % 10];
    value = (value << (3 * tail.symbols)) | tail.value;
    symbols = CountRunSymbols(cellClass, n);
  }
  return (value << 8) | static_cast<uint64_t>(3 * symbols);
}

constexpr int32_t kShortRun = 64;

struct RunTables {
  uint8_t symbols[8][kShortRun];
  uint64_t code[8][kShortRun];
  constexpr RunTables() : symbols(), code() {
    for (int32_t c = 0; c < 8; ++c) {
      for (int32_t n = 0; n < kShortRun; ++n) {
        symbols[c][n] = static_cast<uint8_t>(CountRunSymbols(c, n));
        code[c][n] = RunCode(c, n);
      }
    }
  }
};
inline constexpr RunTables kRuns;

inline int32_t RunSymbols(int32_t cellClass, int32_t n) {
  return n < kShortRun ? kRuns.symbols[cellClass & 7][n] : CountRunSymbols(cellClass, n);
}

// The bits of a run of boxes or goals longer than 18 cells or of a run of
// 64 or more: `count` times the same piece, then a last one.
struct LongRun {
  uint64_t repeated;
  int32_t repeatedBits;
  int32_t count;
  uint64_t last;
  int32_t lastBits;
};

// The pieces of a long run of n cells; out of line, so that the callers'
// loops keep their bit writer in registers.
LongRun SplitLongRun(int32_t cellClass, int32_t n);
