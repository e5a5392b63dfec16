// Grid turns on row-major buffers, the tests' reference for the orientations.
#pragma once

#include <cstdint>

void FlipRows(int32_t rows, int32_t rowLength, uint8_t* buffer);
void MirrorRows(int32_t rows, uint8_t* buffer, int32_t rowLength);
// Transposed and anti-transposed copies into a buffer of rows x columns bytes.
void TransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out);
void AntiTransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out);
