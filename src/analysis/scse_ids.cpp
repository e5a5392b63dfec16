#include "analysis/scse_ids.h"

#include <cstddef>
#include <cstdint>

#include "analysis/grid_fill.h"
#include "analysis/scratch_limit.h"
#include "collection/cells.h"
#include "foundation/digest.h"

namespace {

constexpr size_t kCodeBytes = 8;
char Drawn(uint8_t code, bool man) {
  if (man) return HasGoal(code) ? '+' : '@';
  if (IsWallLike(code)) return '#';
  static const char kOpen[4] = {' ', '$', '.', '*'};
  return kOpen[(code >> 5) & 3];
}

// The playable part's frame in the level: its bounding box with the ring
// of wall around it.
struct Frame {
  int32_t top = 0;
  int32_t left = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  // Where the drawing shows cell i of a level `width` cells wide.
  size_t DrawnAt(int32_t i, int32_t width) const {
    return static_cast<size_t>(i / width - top) * (columns + 1) + (i % width - left);
  }
};

// The frame of the cells marked in b.marks, a level `width` cells wide.
Frame FrameOfMarks(const IdBuffers& b, int32_t width) {
  const int32_t height = static_cast<int32_t>(b.marks.size()) / width;
  int32_t top = height, bottom = 0, left = width, right = 0;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = b.marks.data() + static_cast<size_t>(r) * width;
    int32_t c = 0;
    while (c < width && !row[c]) ++c;
    if (c == width) continue;
    top = r < top ? r : top;
    bottom = r;
    left = c < left ? c : left;
    c = width - 1;
    while (!row[c]) --c;
    right = c > right ? c : right;
  }
  return Frame{top - 1, left - 1, bottom - top + 3, right - left + 3};
}

// Draws the playable part with the man on his square into b.drawing, every
// row ended by a line feed: what the man reaches, boxes not stopping him
// (b.marks), in its frame. False without cells or man. The border ring is
// wall-like, so the fill never leaves the grid.
bool DrawPlayable(IdBuffers& b, const DrawnGrid& level, Frame& f) {
  const int32_t width = level.width;
  const int64_t count = int64_t{width} * level.height;
  const int32_t man = level.manPos;
  if (level.cells == nullptr || man < 0 || man >= count || count > INT32_MAX) return false;
  b.marks.assign(static_cast<size_t>(count), 0);
  uint8_t* marks = b.marks.data();
  const uint8_t* cells = level.cells;
  marks[man] = 1;
  FillFrom(b.queue, man, width, static_cast<int32_t>(count), [marks, cells](int32_t n) {
    const bool enter = (marks[n] | (cells[n] & kWallMask)) == 0;
    marks[n] |= enter;
    return enter;
  });
  const Frame frame = FrameOfMarks(b, width);  // a copy the stores below cannot alias
  f = frame;
  b.drawing.resize(static_cast<size_t>(frame.rows) * (frame.columns + 1));
  // Marked cells are open but for the man's, drawn after: no branch per cell.
  static const char kSquares[5] = {' ', '$', '.', '*', '#'};
  char* out = b.drawing.data();
  for (int32_t r = frame.top; r < frame.top + frame.rows; ++r) {
    const int32_t begin = r * width + frame.left;
    for (int32_t i = begin; i < begin + frame.columns; ++i) {
      *out++ = kSquares[marks[i] ? (cells[i] >> 5) & 3 : 4];
    }
    *out++ = '\n';
  }
  b.drawing[frame.DrawnAt(man, width)] = Drawn(cells[man], true);
  return true;
}

// Draws the man's region in b.drawing as men: every floor or goal square
// he reaches from his square without pushing.
void DrawRegionAsMen(IdBuffers& b, const DrawnGrid& level, const Frame& f) {
  const int32_t stride = f.columns + 1;
  const size_t start = f.DrawnAt(level.manPos & INT32_MAX, level.width);
  char* drawing = b.drawing.data();
  // Line feeds end the rows and the frame's ring is wall: no step leaves it.
  FillFrom(b.queue, static_cast<int32_t>(start), stride, static_cast<int32_t>(b.drawing.size()),
           [drawing](int32_t n) { return EnterAsMan(drawing[n]); });
}

// How b.drawing is read in orientation code (bit 2 transposes, then bit 0
// reverses the rows, bit 1 every row): output rows and columns, where the
// first cell is read and the steps from cell to cell and row to row.
struct Turn {
  int32_t rows = 0;
  int32_t columns = 0;
  ptrdiff_t first = 0;
  ptrdiff_t cellStep = 0;
  ptrdiff_t rowStep = 0;
  size_t Size() const { return static_cast<size_t>(rows) * (columns + 1); }
};

Turn TurnOf(const Frame& f, uint32_t code) {
  const ptrdiff_t stride = f.columns + 1;  // over the line feed
  const bool transposed = code & 4;
  Turn t;
  t.rows = transposed ? f.columns : f.rows;
  t.columns = transposed ? f.rows : f.columns;
  const ptrdiff_t across = transposed ? stride : 1;
  const ptrdiff_t down = transposed ? 1 : stride;
  t.rowStep = code & 1 ? -down : down;
  t.cellStep = code & 2 ? -across : across;
  t.first = (code & 1 ? (t.rows - 1) * down : 0) + (code & 2 ? (t.columns - 1) * across : 0);
  return t;
}

// Drawings whose turned copy would take more than this are digested in
// pieces of this size instead: a copy of a huge level's drawing would cost
// more than the drawing.
constexpr size_t kTurnPiece = size_t{1} << 16;

// The MD5 of b.drawing in orientation t, each row ended by a line feed, fed
// to the digest in pieces of kTurnPiece bytes (b.turned holds one).
bool TurnedMd5InPieces(IdBuffers& b, const Turn& t, uint8_t (&digest)[kMd5Bytes]) {
  b.turned.resize(kTurnPiece);
  char* piece = b.turned.data();
  char* out = piece;
  char* const end = piece + kTurnPiece;
  const char* in = b.drawing.data();
  bool fed = b.digest.Md5Begin();
  auto put = [&](char c) {
    *out++ = c;
    if (out == end) {
      fed = fed && b.digest.Update(piece, kTurnPiece);
      out = piece;
    }
  };
  for (int32_t r = 0; r < t.rows; ++r) {
    ptrdiff_t at = t.first + r * t.rowStep;
    for (int32_t c = 0; c < t.columns; ++c, at += t.cellStep) put(in[at]);
    put('\n');
  }
  fed = fed && b.digest.Update(piece, static_cast<size_t>(out - piece));
  return fed && b.digest.Md5End(digest);
}

// b.drawing in orientation code (bit 2 transposes, then bit 0 reverses the
// rows, bit 1 every row), each row ended by a line feed, into b.turned.
void Orient(IdBuffers& b, const Frame& f, uint32_t code) {
  const ptrdiff_t stride = f.columns + 1;  // over the line feed
  const bool transposed = code & 4;
  const int32_t outRows = transposed ? f.columns : f.rows;
  const int32_t outColumns = transposed ? f.rows : f.columns;
  // The source steps from one output cell to the next in a row, and from
  // one output row to the next.
  const ptrdiff_t across = transposed ? stride : 1;
  const ptrdiff_t down = transposed ? 1 : stride;
  const ptrdiff_t rowStep = code & 1 ? -down : down;
  const ptrdiff_t cellStep = code & 2 ? -across : across;
  const ptrdiff_t first =
      (code & 1 ? (outRows - 1) * down : 0) + (code & 2 ? (outColumns - 1) * across : 0);
  b.turned.resize(static_cast<size_t>(outRows) * (outColumns + 1));
  const char* in = b.drawing.data();
  char* out = b.turned.data();
  for (int32_t r = 0; r < outRows; ++r) {
    ptrdiff_t at = first + r * rowStep;
    for (int32_t c = 0; c < outColumns; ++c, at += cellStep) *out++ = in[at];
    *out++ = '\n';
  }
}

// The first 8 bytes of a digest as the big-endian number they write.
uint64_t Leading(const uint8_t* digest) {
  uint64_t value = 0;
  for (size_t i = 0; i < kCodeBytes; ++i) value = value << 8 | digest[i];
  return value;
}

// The smallest leading number of the MD5s of the 8 orientations of the
// unique drawing in b.drawing; false when a digest fails.
bool SmallestOfOrientations(IdBuffers& b, const Frame& f, uint64_t& smallest) {
  uint8_t digest[kMd5Bytes];
  if (!b.digest.Md5(b.drawing.data(), b.drawing.size(), digest)) return false;
  smallest = Leading(digest);
  for (uint32_t code = 1; code < 8; ++code) {
    if (TurnOf(f, code).Size() > kKeptScratchBytes) {
      if (!TurnedMd5InPieces(b, TurnOf(f, code), digest)) return false;
    } else {
      Orient(b, f, code);
      if (!b.digest.Md5(b.turned.data(), b.turned.size(), digest)) return false;
    }
    const uint64_t value = Leading(digest);
    smallest = value < smallest ? value : smallest;
  }
  return true;
}

void SetCode(uint64_t value, std::string& code) {
  uint8_t bytes[kCodeBytes];
  for (size_t i = 0; i < kCodeBytes; ++i) bytes[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
  SetHexDigits(bytes, kCodeBytes, true, code);
}

}  // namespace

DrawnGrid GridOfLevel(const Level& level) {
  DrawnGrid grid;
  grid.cells = level.cells.get();
  grid.width = level.width;
  grid.height = level.height;
  grid.manPos = level.manPos;
  return grid;
}

std::vector<std::string> ScsePlayableRows(const Level& drawn, bool region) {
  const DrawnGrid level = GridOfLevel(drawn);
  IdBuffers b;
  Frame f;
  if (!DrawPlayable(b, level, f)) return {};
  if (region) DrawRegionAsMen(b, level, f);
  std::vector<std::string> rows;
  for (int32_t r = 0; r < f.rows; ++r) {
    rows.emplace_back(b.drawing.data() + static_cast<size_t>(r) * (f.columns + 1), f.columns);
  }
  return rows;
}

bool ComputeScseIds(IdBuffers& b, const Level& level, ScseIds& ids) {
  return ComputeScseIds(b, GridOfLevel(level), ids);
}

bool ComputeScseIds(IdBuffers& b, const DrawnGrid& level, ScseIds& ids) {
  Frame f;
  uint8_t digest[kMd5Bytes];
  if (!DrawPlayable(b, level, f) || !b.digest.Md5(b.drawing.data(), b.drawing.size(), digest)) {
    return false;
  }
  SetHexDigits(digest, kCodeBytes, true, ids.exactId);
  // The marks served the drawing: a huge level's go before its turns are digested.
  if (b.marks.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(b.marks);
  DrawRegionAsMen(b, level, f);
  uint64_t smallest = 0;
  if (!SmallestOfOrientations(b, f, smallest)) return false;
  SetCode(smallest, ids.uniqueId);
  return true;
}

bool ComputeScseIds(const Level& level, ScseIds& ids) {
  IdBuffers b;
  return ComputeScseIds(b, level, ids);
}
