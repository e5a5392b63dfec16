// The eight orientations of a drawing by name, and the one that carries a
// level's drawing onto an equal level's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Named orientations: quarter turns clockwise, and the mirror left to right
// done before the turn.
enum NamedTransform : int32_t {
  kId = 0,
  kRot90,
  kRot180,
  kRot270,
  kFlip,
  kFlipRot90,
  kFlipRot180,
  kFlipRot270
};

// "id", "rot90", "rot180", "rot270", "flip", "flip+rot90", "flip+rot180",
// "flip+rot270".
const char* TransformName(NamedTransform t);

// The named orientation that turns a level's drawing into its normal form,
// for the form's orientation code (normTransform: bit 2 transposes, then
// bit 0 reverses the rows, bit 1 every row).
NamedTransform NamedOfFormCode(uint32_t code);

// The orientation that maps this level's drawing onto other's, two levels
// with equal normal forms given by their normTransform codes.
NamedTransform TransformBetween(uint32_t thisCode, uint32_t otherCode);

// The orientation that maps this level's drawing onto other's when this
// level's form, turned by turnCode (a form orientation code), lies on other's.
NamedTransform TransformThrough(uint32_t thisCode, uint32_t turnCode, uint32_t otherCode);

// The rows (all of one length) turned by t.
std::vector<std::string> ApplyTransform(NamedTransform t, const std::vector<std::string>& rows);
