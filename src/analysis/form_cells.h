// The cells of an encoded normal form, decoded again.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/line_runs.h"

// Cell classes of a decoded form, as the encoding writes them.
enum FormClass : uint8_t {
  kFormFloor = 0,
  kFormBox = 1,
  kFormGoal = 2,
  kFormBoxOnGoal = 3,
  kFormWall = 4
};

// Decodes the size encoded bytes of a width x height form into one class per
// cell, row-major. False when the bytes are not exactly the encoding of such
// a grid (checked by encoding the result again); classes is then unspecified.
bool DecodeNormalForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                      std::vector<uint8_t>& classes);

// What the check of a decoding works in, kept from form to form.
struct FormCheckBuffers {
  LineRuns runs;
  std::vector<uint8_t> encoded;
};

// Decodes a form this run encoded itself, without the check: false only
// when the bytes run out or overflow the grid (classes then unspecified).
bool DecodeBuiltForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                     std::vector<uint8_t>& classes);

// DecodeNormalForm with its check working in buffers.
bool DecodeNormalForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                      std::vector<uint8_t>& classes, FormCheckBuffers& buffers);
