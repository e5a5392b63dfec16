#include "search/level_picture.h"

#include <utility>

#include "analysis/form_cells.h"
#include "collection/cells.h"

namespace {

char SquareOf(uint8_t code, bool man) {
  if (IsWallLike(code)) return '#';
  const bool goal = HasGoal(code);
  if (man) return goal ? '+' : '@';
  if (HasBox(code)) return goal ? '*' : '$';
  return goal ? '.' : ' ';
}

// SquareOf every code without the man, looked up.
struct SquareTable {
  char square[256];
  SquareTable() {
    for (int code = 0; code < 256; ++code)
      square[code] = SquareOf(static_cast<uint8_t>(code), false);
  }
};

// The picture's rows as strings of one length, or its faded marks so.
std::vector<std::string> Split(const std::string& grid, int32_t rows, int32_t columns) {
  std::vector<std::string> out(static_cast<size_t>(rows));
  for (int32_t r = 0; r < rows; ++r) out[r] = grid.substr(size_t(r) * columns, size_t(columns));
  return out;
}

std::string Join(const std::vector<std::string>& rows) {
  std::string grid;
  for (const std::string& row : rows) grid += row;
  return grid;
}

// The form cell that drawing cell (row, column) of the grid shows, or -1
// when the form holds no such cell (trimmed away).
int32_t FormCellOf(const PictureForm& f, int32_t row, int32_t column) {
  int32_t r = row - f.offsetY;
  int32_t c = column - f.offsetX;
  if (f.transform & 4) std::swap(r, c);
  if (f.transform & 2) c = f.width - 1 - c;
  if (f.transform & 1) r = f.height - 1 - r;
  if (r < 0 || r >= f.height || c < 0 || c >= f.width) return -1;
  return r * f.width + c;
}

}  // namespace

void DrawSquares(const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                 std::string& squares) {
  static const SquareTable kTable;
  squares.clear();
  if (cells == nullptr || width < 3 || height < 3) return;
  const int32_t columns = width - 2;
  squares.resize(size_t(columns) * size_t(height - 2));
  char* out = &squares[0];
  for (int32_t r = 1; r + 1 < height; ++r) {
    const uint8_t* row = cells + r * width + 1;
    for (int32_t c = 0; c < columns; ++c) out[c] = kTable.square[row[c]];
    out += columns;
  }
  if (man >= width && man < width * (height - 1) && man % width != 0 && man % width != width - 1) {
    const int32_t i = (man / width - 1) * columns + man % width - 1;
    squares[static_cast<size_t>(i)] = SquareOf(cells[man], true);
  }
}

std::vector<bool> OutsideSquares(const LevelPicture& p) {
  const int32_t rows = p.rows;
  const int32_t columns = p.columns;
  std::vector<bool> outside(p.squares.size(), false);
  std::vector<int32_t> stack;
  auto visit = [&](int32_t r, int32_t c) {
    if (r < 0 || r >= rows || c < 0 || c >= columns) return;
    const int32_t i = r * columns + c;
    if (outside[i] || p.squares[i] != ' ') return;
    outside[i] = true;
    stack.push_back(i);
  };
  for (int32_t c = 0; c < columns; ++c) {
    visit(0, c);
    visit(rows - 1, c);
  }
  for (int32_t r = 0; r < rows; ++r) {
    visit(r, 0);
    visit(r, columns - 1);
  }
  while (!stack.empty()) {
    const int32_t i = stack.back();
    stack.pop_back();
    const int32_t r = i / columns;
    const int32_t c = i % columns;
    visit(r - 1, c);
    visit(r + 1, c);
    visit(r, c - 1);
    visit(r, c + 1);
  }
  return outside;
}

void MarkIgnoredSquares(LevelPicture& p, const PictureForm& form) {
  p.faded.assign(p.squares.size(), ' ');
  if (form.bytes == nullptr || form.width <= 0 || form.height <= 0) return;
  std::vector<uint8_t> classes;
  if (!DecodeBuiltForm(form.bytes, form.size, form.width, form.height, classes)) return;
  const std::vector<bool> outside = OutsideSquares(p);
  for (int32_t r = 0; r < p.rows; ++r) {
    for (int32_t c = 0; c < p.columns; ++c) {
      const int32_t i = r * p.columns + c;
      if (outside[i] || p.squares[i] == '#') continue;
      const int32_t k = FormCellOf(form, r + 1, c + 1);  // the grid has its border ring
      if (k < 0 || classes[k] == kFormWall) p.faded[i] = 'x';
    }
  }
}

NamedTransform InverseOf(NamedTransform t) {
  if (t == kRot90) return kRot270;
  if (t == kRot270) return kRot90;
  return t;  // a half turn and every mirror undo themselves
}

LevelPicture TurnPicture(const LevelPicture& p, NamedTransform t) {
  LevelPicture out;
  const std::vector<std::string> squares = ApplyTransform(t, Split(p.squares, p.rows, p.columns));
  out.rows = static_cast<int32_t>(squares.size());
  out.columns = out.rows > 0 ? static_cast<int32_t>(squares[0].size()) : 0;
  out.squares = Join(squares);
  if (!p.faded.empty()) out.faded = Join(ApplyTransform(t, Split(p.faded, p.rows, p.columns)));
  return out;
}

std::vector<std::string> PictureRows(const LevelPicture& p) {
  std::vector<std::string> rows = Split(p.squares, p.rows, p.columns);
  for (std::string& row : rows) {
    const size_t end = row.find_last_not_of(' ');
    row.resize(end == std::string::npos ? 0 : end + 1);
  }
  return rows;
}
