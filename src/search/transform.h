// The eight orientations of a drawing and the turn between two copies.
#pragma once

#include <cstdint>

// Orientation codes as the normal form stores them: bit 2 transposes, then
// bit 0 reverses the rows, then bit 1 reverses every row.
constexpr uint32_t kTransformCount = 8;

// The code of "first a, then b".
uint32_t ComposeTransforms(uint32_t a, uint32_t b);
// The code that undoes a.
uint32_t InvertTransform(uint32_t a);
// The code that maps a level's drawing onto an equal level's drawing, from
// the codes that turned each into their common normal form.
uint32_t TransformBetween(uint32_t levelCode, uint32_t otherCode);
// Its name: "id", "rot90", "rot180", "rot270" (quarter turns clockwise),
// "flip" (mirror left to right), "flip+rot90", "flip+rot180", "flip+rot270".
const char* TransformName(uint32_t code);
