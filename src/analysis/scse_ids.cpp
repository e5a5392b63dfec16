#include "analysis/scse_ids.h"

#include <cstdint>
#include <cstring>

#include "collection/cells.h"
#include "foundation/digest.h"

namespace {

constexpr size_t kCodeBytes = 8;

// Marks the cells reached from start through cells that `enter` allows.
template <typename Enter>
std::vector<uint8_t> Reach(const c_SokobanLevel& level, int32_t start, Enter enter) {
  const int32_t width = level.width;
  const int32_t count = width * level.height;
  std::vector<uint8_t> in(static_cast<size_t>(count), 0);
  std::vector<int32_t> queue{start};
  in[start] = 1;
  for (size_t next = 0; next < queue.size(); ++next) {
    const int32_t at = queue[next];
    for (const int32_t n : {at - 1, at + 1, at - width, at + width}) {
      if (n < 0 || n >= count || in[n] || !enter(level.cells[n])) continue;
      in[n] = 1;
      queue.push_back(n);
    }
  }
  return in;
}

char Drawn(uint8_t code, bool man) {
  if (man) return HasGoal(code) ? '+' : '@';
  if (IsWallLike(code)) return '#';
  static const char kOpen[4] = {' ', '$', '.', '*'};
  return kOpen[(code >> 5) & 3];
}

// The playable part as rows x columns characters, row-major, twice: with
// the man on his square (exact) and with his region drawn as men (unique).
struct Playable {
  int32_t rows = 0;
  int32_t columns = 0;
  std::string exact;
  std::string unique;
};

bool DrawPlayable(const c_SokobanLevel& level, Playable& p) {
  const int32_t width = level.width;
  const int64_t count = int64_t{width} * level.height;
  const int32_t man = ManCell(level.manPos);
  if (!level.cells || level.manPos == -1 || man >= count || count > INT32_MAX) return false;
  // The border ring is wall-like, so neither fill leaves the grid.
  const std::vector<uint8_t> part = Reach(level, man, [](uint8_t c) { return !IsWallLike(c); });
  const std::vector<uint8_t> region = Reach(level, man, [](uint8_t c) { return !IsBlocking(c); });
  int32_t top = level.height, bottom = 0, left = width, right = 0;
  for (int32_t r = 0; r < level.height; ++r) {
    for (int32_t c = 0; c < width; ++c) {
      if (!part[r * width + c]) continue;
      top = r < top ? r : top;
      bottom = r;
      left = c < left ? c : left;
      right = c > right ? c : right;
    }
  }
  p.rows = bottom - top + 3;
  p.columns = right - left + 3;
  p.exact.assign(static_cast<size_t>(p.rows) * p.columns, '#');
  p.unique.assign(p.exact.size(), '#');
  size_t at = 0;
  for (int32_t r = top - 1; r <= bottom + 1; ++r) {
    for (int32_t c = left - 1; c <= right + 1; ++c, ++at) {
      const int32_t i = r * width + c;
      if (!part[i]) continue;
      p.exact[at] = Drawn(level.cells[i], i == man);
      p.unique[at] = Drawn(level.cells[i], region[i] != 0);
    }
  }
  return true;
}

// The drawing in orientation code (bit 2 transposes, then bit 0 reverses
// the rows, bit 1 every row), each row ended by a line feed, into text.
void Orient(const std::string& cells, int32_t rows, int32_t columns, uint32_t code,
            std::string& text) {
  const bool transposed = code & 4;
  const int32_t outRows = transposed ? columns : rows;
  const int32_t outColumns = transposed ? rows : columns;
  text.resize(static_cast<size_t>(outRows) * (outColumns + 1));
  char* out = &text[0];
  for (int32_t r = 0; r < outRows; ++r) {
    const int32_t rr = code & 1 ? outRows - 1 - r : r;
    for (int32_t c = 0; c < outColumns; ++c) {
      const int32_t cc = code & 2 ? outColumns - 1 - c : c;
      *out++ = transposed ? cells[cc * columns + rr] : cells[rr * columns + cc];
    }
    *out++ = '\n';
  }
}

}  // namespace

std::vector<std::string> ScsePlayableRows(const c_SokobanLevel& level, bool region) {
  Playable p;
  if (!DrawPlayable(level, p)) return {};
  const std::string& cells = region ? p.unique : p.exact;
  std::vector<std::string> rows;
  for (int32_t r = 0; r < p.rows; ++r) rows.push_back(cells.substr(r * p.columns, p.columns));
  return rows;
}

bool ComputeScseIds(const c_SokobanLevel& level, ScseIds& ids) {
  Playable p;
  if (!DrawPlayable(level, p)) return false;
  std::string text;
  uint8_t digest[kMd5Bytes];
  Orient(p.exact, p.rows, p.columns, 0, text);
  if (!Md5(text.data(), text.size(), digest)) return false;
  ids.exactId = HexDigits(digest, kCodeBytes, true);
  uint8_t smallest[kMd5Bytes];
  for (uint32_t code = 0; code < 8; ++code) {
    Orient(p.unique, p.rows, p.columns, code, text);
    if (!Md5(text.data(), text.size(), digest)) return false;
    // Big-endian bytes order as the numbers they write.
    if (code == 0 || std::memcmp(digest, smallest, kCodeBytes) < 0) {
      std::memcpy(smallest, digest, kCodeBytes);
    }
  }
  ids.uniqueId = HexDigits(smallest, kCodeBytes, true);
  return true;
}
