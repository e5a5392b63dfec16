// The packed run-length encoding of a trimmed grid: its format and size.
#pragma once

#include <cstdint>

// Cells become 3-bit classes (floor 0, box 1, goal 2, box on goal 3, wall 4,
// +2 for a goal bit), runs become 3-bit symbols, packed MSB first:
//
//   byte 0: s0 s0 s0 s1 s1 s1 s2 s2 | byte 1: s2 s3 s3 s3 s4 s4 s4 s5 | ...
//
// Eight symbols fill three bytes; a partial last byte is left-aligned.

// Bytes an encoding of cellCount cells may need: (3 n + 7) / 8 + 100.
int64_t EncodedCapacity(int32_t cellCount);
