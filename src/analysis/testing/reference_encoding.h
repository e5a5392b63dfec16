// The plain cell-by-cell encoder (format in analysis/encoding.h), the tests'
// reference for the encoding made from the runs, and the order of encodings.
#pragma once

#include <cstdint>
#include <memory>

// Returns the buffer (owned by the caller) and its used length.
std::unique_ptr<uint8_t[]> EncodeCells(int32_t cellCount, const uint8_t* cells, int32_t& length);
// Encodes into out (EncodedCapacity bytes); returns the used length.
int32_t EncodeCellsInto(int32_t cellCount, const uint8_t* cells, uint8_t* out);

// Shorter first; equal lengths by the first differing unsigned byte.
// Returns -1, 0 or +1.
int32_t CompareEncoded(const uint8_t* first, int32_t firstLength, const uint8_t* second,
                       int32_t secondLength);
