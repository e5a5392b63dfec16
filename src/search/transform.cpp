#include "search/transform.h"

#include <utility>

namespace {

// Where code moves the cell at (r, c), both measured from the grid's centre.
struct Point {
  int32_t r;
  int32_t c;
  bool operator==(const Point& o) const { return r == o.r && c == o.c; }
};

Point Apply(uint32_t code, Point p) {
  if (code & 4) std::swap(p.r, p.c);
  if (code & 1) p.r = -p.r;
  if (code & 2) p.c = -p.c;
  return p;
}

// A point no orientation but the identity leaves in place; its image names the orientation.
constexpr Point kProbe{1, 2};

uint32_t CodeOfImage(Point image) {
  for (uint32_t code = 0; code < kTransformCount; ++code) {
    if (Apply(code, kProbe) == image) return code;
  }
  return 0;
}

}  // namespace

uint32_t ComposeTransforms(uint32_t a, uint32_t b) {
  return CodeOfImage(Apply(b & 7, Apply(a & 7, kProbe)));
}

uint32_t InvertTransform(uint32_t a) {
  for (uint32_t code = 0; code < kTransformCount; ++code) {
    if (Apply(code, Apply(a & 7, kProbe)) == kProbe) return code;
  }
  return 0;
}

uint32_t TransformBetween(uint32_t levelCode, uint32_t otherCode) {
  return ComposeTransforms(levelCode, InvertTransform(otherCode));
}

const char* TransformName(uint32_t code) {
  // Images of the probe under each named turn (row down, column right):
  // rot90 clockwise sends (r, c) to (c, -r); flip sends (r, c) to (r, -c).
  static const struct {
    Point image;
    const char* name;
  } kNames[kTransformCount] = {
      {{1, 2}, "id"},           {{2, -1}, "rot90"},      {{-1, -2}, "rot180"},
      {{-2, 1}, "rot270"},      {{1, -2}, "flip"},       {{-2, -1}, "flip+rot90"},
      {{-1, 2}, "flip+rot180"}, {{2, 1}, "flip+rot270"},
  };
  const Point image = Apply(code & 7, kProbe);
  for (const auto& n : kNames) {
    if (n.image == image) return n.name;
  }
  return "id";
}
