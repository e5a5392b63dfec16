#include "search/level_picture.h"

#include <cstring>
#include <utility>

#include "analysis/form_cells.h"
#include "analysis/grid_fill.h"
#include "collection/cells.h"

namespace {

// The squares a byte holds: digits of base 5, the first square lowest.
constexpr char kKinds[5] = {'#', ' ', '.', '$', '*'};

uint8_t KindOf(uint8_t code) {
  if (IsWallLike(code)) return 0;
  const bool goal = HasGoal(code);
  if (HasBox(code)) return goal ? 4 : 3;
  return goal ? 2 : 1;
}

char ManSquareOf(uint8_t code) {
  if (IsWallLike(code)) return '#';
  return HasGoal(code) ? '+' : '@';
}

// KindOf every code, looked up, times the weight of each place in a byte.
struct KindTable {
  uint8_t kind[3][256];
  KindTable() {
    for (int code = 0; code < 256; ++code) {
      const uint8_t k = KindOf(static_cast<uint8_t>(code));
      kind[0][code] = k;
      kind[1][code] = static_cast<uint8_t>(k * 5);
      kind[2][code] = static_cast<uint8_t>(k * 25);
    }
  }
};

constexpr PackedSquareBytes MakeSquareBytes() {
  PackedSquareBytes s{};
  for (int b = 0; b < 125; ++b) {
    s.squares[b][0] = kKinds[b % 5];
    s.squares[b][1] = kKinds[b / 5 % 5];
    s.squares[b][2] = kKinds[b / 25];
  }
  return s;
}

// The form cell that drawing cell (row, column) of the grid shows, or -1
// when the form holds no such cell (trimmed away).
int64_t FormCellOf(const PictureForm& f, int32_t row, int32_t column) {
  int32_t r = row - f.offsetY;
  int32_t c = column - f.offsetX;
  if (f.transform & 4) std::swap(r, c);
  if (f.transform & 2) c = f.width - 1 - c;
  if (f.transform & 1) r = f.height - 1 - r;
  if (r < 0 || r >= f.height || c < 0 || c >= f.width) return -1;
  return int64_t{r} * f.width + c;
}

// Cells up to which a picture's outside is filled on a stack.
constexpr int64_t kSmallFill = int64_t{1} << 16;

bool Bit(const std::vector<uint64_t>& bits, size_t i) {
  return (bits[i / 64] >> (i % 64) & 1) != 0;
}

void SetBit(std::vector<uint64_t>& bits, size_t i) {
  bits[i / 64] |= uint64_t{1} << (i % 64);
}

void ClearBit(std::vector<uint64_t>& bits, size_t i) {
  bits[i / 64] &= ~(uint64_t{1} << (i % 64));
}

}  // namespace

const PackedSquareBytes kPackedSquareBytes = MakeSquareBytes();

PackedSquares PackSquares(const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                          std::vector<uint8_t>& store) {
  static const KindTable kTable;
  PackedSquares p;
  p.at = store.size();
  if (cells == nullptr || width < 3 || height < 3) return p;
  const int32_t columns = width - 2;
  p.rows = height - 2;
  p.columns = columns;
  const size_t squares = size_t(columns) * size_t(p.rows);
  store.resize(p.at + (squares + 2) / 3);
  uint8_t* out = store.data() + p.at;
  uint32_t value = 0;
  int place = 0;  // of the next square in the byte being filled
  auto put = [&](uint8_t code) {
    value += kTable.kind[place][code];
    if (++place == 3) {
      *out++ = static_cast<uint8_t>(value);
      value = 0;
      place = 0;
    }
  };
  for (int32_t r = 1; r + 1 < height; ++r) {
    const uint8_t* row = cells + size_t(r) * size_t(width) + 1;
    int32_t c = 0;
    while (c < columns && place != 0) put(row[c++]);
    for (; c + 3 <= columns; c += 3) {
      *out++ = static_cast<uint8_t>(kTable.kind[0][row[c]] + kTable.kind[1][row[c + 1]] +
                                    kTable.kind[2][row[c + 2]]);
    }
    while (c < columns) put(row[c++]);
  }
  if (place != 0) *out = static_cast<uint8_t>(value);
  if (man >= width && man < width * (height - 1) && man % width != 0 && man % width != width - 1) {
    p.man = int64_t{man / width - 1} * columns + man % width - 1;
    p.manSquare = ManSquareOf(cells[man]);
  }
  return p;
}

LevelPicture::LevelPicture(const uint8_t* store, const PackedSquares& s)
    : packed_(store + s.at),
      rows_(s.rows),
      columns_(s.columns),
      man_(s.man),
      manSquare_(s.manSquare) {}

void LevelPicture::DecodeSquares(size_t from, size_t count, char* out) const {
  const uint8_t* byte = packed_ + from / 3;
  size_t place = from % 3;
  size_t left = count;
  char* to = out;
  if (place != 0) {  // the rest of a byte begun
    const char* three = kPackedSquareBytes.squares[*byte++];
    for (; place < 3 && left > 0; ++place, --left) *to++ = three[place];
  }
  for (; left >= 3; left -= 3, to += 3) std::memcpy(to, kPackedSquareBytes.squares[*byte++], 3);
  if (left > 0) std::memcpy(to, kPackedSquareBytes.squares[*byte], left);
  if (man_ >= static_cast<int64_t>(from) && man_ < static_cast<int64_t>(from + count)) {
    out[static_cast<size_t>(man_) - from] = manSquare_;
  }
}

std::vector<uint64_t> LevelPicture::InsideBlanks() const {
  // The picture in a ring of cells that are not blank, so that no step of
  // the fill leaves it or wraps from one row to the next.
  const int64_t width = int64_t{columns_} + 2;
  const int64_t count = width * (int64_t{rows_} + 2);
  std::vector<uint64_t> open(static_cast<size_t>((count + 63) / 64), 0);
  for (int32_t r = 0; r < rows_; ++r) {
    const size_t from = size_t(r) * size_t(columns_);
    const size_t to = static_cast<size_t>((r + 1) * width + 1);
    ForEachPiece(from, size_t(columns_), [&](size_t first, const char* squares, size_t n) {
      const size_t at = to + (first - from);
      for (size_t j = 0; j < n; ++j) {
        if (squares[j] == ' ') SetBit(open, at + j);
      }
    });
  }
  auto enter = [&open](int32_t n) {
    if (!Bit(open, static_cast<size_t>(n))) return false;
    ClearBit(open, static_cast<size_t>(n));
    return true;
  };
  // A small picture is filled depth first on a stack; a large one breadth
  // first in a ring that holds the frontier only. A level's grid holds the
  // ring of cells already, so count fits the fill's range.
  const bool small = count <= kSmallFill;
  std::vector<int32_t> list;
  auto seed = [&](int32_t r, int32_t c) {
    const int32_t n = static_cast<int32_t>((r + 1) * width + c + 1);
    if (!enter(n)) return;
    if (!small) {
      FillFrom(list, n, static_cast<int32_t>(width), static_cast<int32_t>(count), enter);
      return;
    }
    list.push_back(n);
    while (!list.empty()) {
      const int32_t at = list.back();
      list.pop_back();
      for (const int32_t next :
           {at - 1, at + 1, at - static_cast<int32_t>(width), at + static_cast<int32_t>(width)}) {
        if (enter(next)) list.push_back(next);
      }
    }
  };
  for (int32_t c = 0; c < columns_; ++c) {
    seed(0, c);
    seed(rows_ - 1, c);
  }
  for (int32_t r = 0; r < rows_; ++r) {
    seed(r, 0);
    seed(r, columns_ - 1);
  }
  return open;
}

void LevelPicture::MarkIgnoredSquares(const PictureForm& form) {
  faded_.clear();
  anyFaded_ = false;
  if (rows_ <= 0 || form.bytes == nullptr || form.width <= 0 || form.height <= 0) return;
  std::vector<uint8_t> classes;
  if (!DecodeBuiltForm(form.bytes, form.size, form.width, form.height, classes)) return;
  const std::vector<uint64_t> inside = InsideBlanks();
  const size_t width = size_t(columns_) + 2;
  faded_.assign((size_t(rows_) * size_t(columns_) + 63) / 64, 0);
  for (int32_t r = 0; r < rows_; ++r) {
    const size_t from = size_t(r) * size_t(columns_);
    ForEachPiece(from, size_t(columns_), [&](size_t first, const char* squares, size_t n) {
      for (size_t j = 0; j < n; ++j) {
        const char square = squares[j];
        const int32_t c = static_cast<int32_t>(first + j - from);
        if (square == '#' || (square == ' ' && !Bit(inside, (r + 1) * width + c + 1))) continue;
        const int64_t k = FormCellOf(form, r + 1, c + 1);  // the grid has its border ring
        if (k < 0 || classes[static_cast<size_t>(k)] == kFormWall) {
          SetBit(faded_, first + j);
          anyFaded_ = true;
        }
      }
    });
  }
  if (!anyFaded_) std::vector<uint64_t>().swap(faded_);
}

NamedTransform InverseOf(NamedTransform t) {
  if (t == kRot90) return kRot270;
  if (t == kRot270) return kRot90;
  return t;  // a half turn and every mirror undo themselves
}

TurnedSquares::TurnedSquares(int32_t rows, int32_t columns, NamedTransform t) {
  // The turn on (column, row), rows counting down: the mirror left to right
  // first, then quarter turns clockwise, as ApplyTransform turns rows.
  int32_t m[2][2] = {{t >= kFlip ? -1 : 1, 0}, {0, 1}};
  for (int32_t k = 0; k < (t & 3); ++k) {
    const int32_t turned[2][2] = {{-m[1][0], -m[1][1]}, {m[0][0], m[0][1]}};
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) m[i][j] = turned[i][j];
    }
  }
  const bool swaps = m[0][0] == 0;
  rows_ = swaps ? columns : rows;
  columns_ = swaps ? rows : columns;
  if (rows <= 0 || columns <= 0) {
    rows_ = columns_ = 0;
    return;
  }
  // Offsets that bring the turned coordinates back to 0 .. size - 1.
  auto offset = [&](const int32_t* row) {
    return -(int64_t{row[0] < 0 ? row[0] : 0} * (columns - 1) +
             int64_t{row[1] < 0 ? row[1] : 0} * (rows - 1));
  };
  const int64_t dx = offset(m[0]);
  const int64_t dy = offset(m[1]);
  // The matrix is a signed permutation: its inverse is its transpose.
  columnStep_ = int64_t{columns} * m[0][1] + m[0][0];
  rowStep_ = int64_t{columns} * m[1][1] + m[1][0];
  origin_ = -dx * columnStep_ - dy * rowStep_;
}
