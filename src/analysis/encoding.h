// Packed run-length encoding of a trimmed grid, and its order.
#pragma once

#include <cstdint>
#include <memory>

// Cells become 3-bit classes (floor 0, box 1, goal 2, box on goal 3, wall 4,
// +2 for a goal bit), runs become 3-bit symbols, packed MSB first:
//
//   byte 0: s0 s0 s0 s1 s1 s1 s2 s2 | byte 1: s2 s3 s3 s3 s4 s4 s4 s5 | ...
//
// Eight symbols fill three bytes; a partial last byte is left-aligned.
// Returns the buffer (owned by the caller) and its used length.
std::unique_ptr<uint8_t[]> EncodeCells(int32_t cellCount, const uint8_t* cells, int32_t& length);

// Bytes an encoding of cellCount cells may need: (3 n + 7) / 8 + 100.
int64_t EncodedCapacity(int32_t cellCount);
// Encodes into out (EncodedCapacity bytes); returns the used length.
int32_t EncodeCellsInto(int32_t cellCount, const uint8_t* cells, uint8_t* out);

// Packer primitives (module state reset by EncodeCells).
void EmitRun(int32_t n, int32_t cellClass);
void EmitSymbol(uint8_t value);
void FlushSymbols();

// Shorter first; equal lengths by the first differing unsigned byte.
// Returns -1, 0 or +1.
int32_t CompareEncoded(const uint8_t* first, int32_t firstLength, const uint8_t* second,
                       int32_t secondLength);
