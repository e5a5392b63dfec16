// The fill of the man's area that walls up everything he cannot reach.
#pragma once

#include <cstdint>

struct Analysis;

// What FillOutside found. The row masks (rows of at most 64 cells, bit c
// for column c; null for wider rows) live in the Analysis and hold until
// its next FillOutside or until the cells change.
struct OutsideFill {
  bool notClosed = false;              // the man's area touches the interior ring
  const uint64_t* openRows = nullptr;  // cells not wall-like, per row
  const uint64_t* boxRows = nullptr;   // cells with a box bit (the border's too)
};

// Turns every interior cell of `cells` the man cannot reach (boxes not
// blocking) into kCellExtraWall. notClosed is only computed when closedTest
// is set. REQUIRES: a.playfield width, cellCount and grid set up.
OutsideFill FillOutside(Analysis& a, int32_t manPos, uint8_t* cells, bool closedTest);

// Whether the interior ring holds a cell FillOutside would count as reached
// when every open interior cell is reachable from the man (as after a fill
// and then only dead ends filled): an open ring cell, or a wall-like one
// coded like the fill mark.
bool OpenRingCell(const uint8_t* cells, int32_t width, int32_t height);
