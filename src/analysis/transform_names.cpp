#include "analysis/transform_names.h"

namespace {

// The linear part of an orientation on (column, row), rows counting down:
// column' = m[0][0] column + m[0][1] row, row' = m[1][0] column + m[1][1] row.
struct Matrix {
  int32_t m[2][2];
};

Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix p{};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) p.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
  }
  return p;
}

bool Same(const Matrix& a, const Matrix& b) {
  return a.m[0][0] == b.m[0][0] && a.m[0][1] == b.m[0][1] && a.m[1][0] == b.m[1][0] &&
         a.m[1][1] == b.m[1][1];
}

constexpr Matrix kIdentity{{{1, 0}, {0, 1}}};
constexpr Matrix kTurn{{{0, -1}, {1, 0}}};    // a quarter turn clockwise
constexpr Matrix kMirror{{{-1, 0}, {0, 1}}};  // left to right
constexpr Matrix kSwap{{{0, 1}, {1, 0}}};     // transpose

Matrix OfNamed(NamedTransform t) {
  Matrix p = t >= kFlip ? kMirror : kIdentity;
  for (int32_t k = 0; k < (t & 3); ++k) p = Times(kTurn, p);
  return p;
}

NamedTransform Named(const Matrix& p) {
  for (int32_t t = kId; t <= kFlipRot270; ++t) {
    if (Same(OfNamed(static_cast<NamedTransform>(t)), p)) return static_cast<NamedTransform>(t);
  }
  return kId;  // not reached: the eight cover every product
}

// Form cell (column, row) to the level's drawing: bit 0 reverses the rows,
// bit 1 the columns, then bit 2 transposes.
Matrix FormToLevel(uint32_t code) {
  const Matrix reverse{{{code & 2 ? -1 : 1, 0}, {0, code & 1 ? -1 : 1}}};
  return code & 4 ? Times(kSwap, reverse) : reverse;
}

// Its inverse: the reversals and the transpose each undo themselves.
Matrix LevelToForm(uint32_t code) {
  const Matrix reverse{{{code & 2 ? -1 : 1, 0}, {0, code & 1 ? -1 : 1}}};
  return code & 4 ? Times(reverse, kSwap) : reverse;
}

}  // namespace

const char* TransformName(NamedTransform t) {
  static const char* const kNames[8] = {"id",   "rot90",      "rot180",      "rot270",
                                        "flip", "flip+rot90", "flip+rot180", "flip+rot270"};
  return t >= kId && t <= kFlipRot270 ? kNames[t] : "id";
}

NamedTransform NamedOfFormCode(uint32_t code) {
  return Named(LevelToForm(code & 7));
}

NamedTransform TransformBetween(uint32_t thisCode, uint32_t otherCode) {
  return Named(Times(FormToLevel(otherCode & 7), LevelToForm(thisCode & 7)));
}

NamedTransform TransformThrough(uint32_t thisCode, uint32_t turnCode, uint32_t otherCode) {
  const Matrix toOther = Times(LevelToForm(turnCode & 7), LevelToForm(thisCode & 7));
  return Named(Times(FormToLevel(otherCode & 7), toOther));
}

std::vector<std::string> ApplyTransform(NamedTransform t, const std::vector<std::string>& rows) {
  const Matrix p = OfNamed(t);
  const int32_t height = static_cast<int32_t>(rows.size());
  const int32_t width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
  const bool swaps = p.m[0][0] == 0;
  const int32_t outWidth = swaps ? height : width;
  const int32_t outHeight = swaps ? width : height;
  // Offsets that bring the turned coordinates back to 0 .. size - 1.
  auto offset = [&](const int32_t* row) {
    return -((row[0] < 0 ? row[0] : 0) * (width - 1) + (row[1] < 0 ? row[1] : 0) * (height - 1));
  };
  const int32_t dx = offset(p.m[0]);
  const int32_t dy = offset(p.m[1]);
  std::vector<std::string> out(static_cast<size_t>(outHeight), std::string(outWidth, ' '));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t nx = p.m[0][0] * x + p.m[0][1] * y + dx;
      const int32_t ny = p.m[1][0] * x + p.m[1][1] * y + dy;
      out[ny][nx] = rows[y][x];
    }
  }
  return out;
}
