// The normal form of a level: reduced, trimmed, best of eight orientations.
#pragma once

#include <cstdint>
#include <memory>

#include "collection/level.h"

// Stores freeBoxes, (default and -i) boxes, goals, notClosed, and the
// norm* fields and encoding in the level; reads checkMode, cleanDump and
// normDump. Returns true when the cleaning moved the man.
// REQUIRES: level has cells and a man (bit 31 aside).
bool BuildNormalForm(c_SokobanLevel& level);

// Grid operations on row-major buffers.
void FlipRows(int32_t rows, int32_t rowLength, uint8_t* buffer);
void MirrorRows(int32_t rows, uint8_t* buffer, int32_t rowLength);
std::unique_ptr<uint8_t[]> Transpose(int32_t rows, int32_t columns, const uint8_t* buffer);
std::unique_ptr<uint8_t[]> AntiTranspose(int32_t rows, const uint8_t* buffer, int32_t columns);
// The same two into a caller's buffer of rows x columns bytes.
void TransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out);
void AntiTransposeInto(int32_t rows, int32_t columns, const uint8_t* in, uint8_t* out);
