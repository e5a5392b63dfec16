#include "analysis/scse_ids.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/byte_lanes.h"
#include "analysis/grid_fill.h"
#include "analysis/scratch_limit.h"
#include "collection/cells.h"
#include "foundation/digest.h"
#include "foundation/md5_lanes.h"
#include "platform/thread.h"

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

// Small levels at most this many cells wide are filled a row at a time, a
// row's cells as the bits of a word (three words a row).
constexpr int32_t kBitRowCells = 64;

uint64_t Load8(const void* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
void Store8(char* at, uint64_t word) {
  std::memcpy(at, &word, sizeof word);
}

// The squares of 8 cells (a word of their bytes, the first lowest) as the
// word of their characters: floor, box, goal or box on goal from the box
// and goal bits of each byte, wall where the cell's bit of wall is set.
uint64_t Squares8(uint64_t cells, uint64_t wall) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t box = (cells >> 5) & kOnes;
  const uint64_t goal = (cells >> 6) & kOnes;
  const uint64_t open = (kOnes * ' ') ^ (box * ('$' ^ ' ')) ^ (goal * ('.' ^ ' '));
  static_assert((' ' ^ '$' ^ '.') == '*', "a box on a goal is both marks");
  // Bit i of the wall's 8 bits to byte i: each byte keeps its own bit of
  // them, which the addition carries to its top bit when set.
  const uint64_t spread = ((wall & 0xff) * kOnes) & 0x8040201008040201;
  const uint64_t walls = (((spread + kOnes * 0x7f) >> 7) & kOnes) * 0xff;
  return (open & ~walls) | (kOnes * '#' & walls);
}

// Draws `columns` cells of a row: a cell whose bit of wall is set as wall,
// any other as its floor, goal, box or box on goal. Eight cells at a time
// where the bytes are in the order of the bits; the last eight overlap the
// ones before.
void DrawSquares(const uint8_t* cells, uint64_t wall, int32_t columns, char* out) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (columns >= 8) {
    for (int32_t c = 0; c + 8 < columns; c += 8) {
      Store8(out + c, Squares8(Load8(cells + c), wall >> c));
    }
    const int32_t last = columns - 8;
    Store8(out + last, Squares8(Load8(cells + last), wall >> last));
    return;
  }
#endif
  static const char kSquares[8] = {' ', '$', '.', '*', '#', '#', '#', '#'};
  for (int32_t c = 0; c < columns; ++c) {
    out[c] = kSquares[((cells[c] >> 5) & 3) | ((wall >> c) & 1) << 2];
  }
}

// DrawPlayable for a level at most kBitRowCells wide: b.rowBits holds the
// open rows, the box rows and the reached rows, each level.height words.
Frame DrawPlayableByRows(IdBuffers& b, const DrawnGrid& level) {
  const int32_t width = level.width;
  const int32_t height = level.height;
  const size_t count = static_cast<size_t>(width) * height;
  b.rowBits.assign(3 * static_cast<size_t>(height), 0);
  uint64_t* open = b.rowBits.data();
  uint64_t* boxes = open + height;
  uint64_t* reach = boxes + height;
  const uint64_t inRow = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const uint8_t* cells = level.cells;
  for (int32_t r = 0; r < height; ++r) {
    uint64_t walls = 0;
    GridRowBitsTwice(cells + static_cast<size_t>(r) * width, width, kWallMask, kCellBox,
                     cells + count, &walls, &boxes[r]);
    open[r] = ~walls & inRow;
  }
  FillBitRows(open, reach, height, width, level.manPos / width, level.manPos % width, b.queue);
  int32_t top = height, bottom = 0, left = width, right = 0;
  for (int32_t r = 0; r < height; ++r) {
    if (reach[r] == 0) continue;
    top = r < top ? r : top;
    bottom = r;
    const int32_t first = __builtin_ctzll(reach[r]);
    const int32_t last = 63 - __builtin_clzll(reach[r]);
    left = first < left ? first : left;
    right = last > right ? last : right;
  }
  const Frame f{top - 1, left - 1, bottom - top + 3, right - left + 3};
  b.drawing.resize(static_cast<size_t>(f.rows) * (f.columns + 1));
  // A cell not reached is wall; the man's is drawn after.
  char* out = b.drawing.data();
  for (int32_t r = f.top; r < f.top + f.rows; ++r) {
    DrawSquares(cells + static_cast<size_t>(r) * width + f.left, ~reach[r] >> f.left, f.columns,
                out);
    out += f.columns;
    *out++ = '\n';
  }
  return f;
}

// DrawRegionAsMen for a level DrawPlayableByRows drew: the region is filled
// over the reached rows without boxes, into the box rows.
void DrawRegionByRows(IdBuffers& b, const DrawnGrid& level, const Frame& f) {
  const int32_t height = level.height;
  uint64_t* open = b.rowBits.data();
  uint64_t* boxes = open + height;
  const uint64_t* reach = boxes + height;
  for (int32_t r = 0; r < height; ++r) {
    open[r] = reach[r] & ~boxes[r];
    boxes[r] = 0;
  }
  uint64_t* region = boxes;
  FillBitRows(open, region, height, level.width, level.manPos / level.width,
              level.manPos % level.width, b.queue);
  char* drawing = b.drawing.data();
  for (int32_t r = f.top + 1; r < f.top + f.rows - 1; ++r) {
    char* row = drawing + static_cast<size_t>(r - f.top) * (f.columns + 1);
    for (uint64_t bits = region[r]; bits != 0; bits &= bits - 1) {
      char& square = row[__builtin_ctzll(bits) - f.left];
      if (OpenToMan(square)) DrawMan(square);  // the man's own square is drawn already
    }
  }
}

// Bytes of the drawing of the whole grid while it is filled: an open cell
// not reached yet is its class plus one, below every square's character.
struct ReachedTable {
  bool of[256];
  constexpr ReachedTable() : of() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('$')] = true;
    of[static_cast<unsigned char>('.')] = of[static_cast<unsigned char>('*')] = true;
  }
};
constexpr ReachedTable kReached;

// DrawPlayable for a wide or large level, in the drawing alone: the whole
// grid is drawn, its open cells pending; the fill draws what it reaches;
// the frame is then moved to the drawing's start, row by row (each byte
// to a place no later than its own), what was not reached drawn as wall.
// count + height is below 2^31.
Frame DrawPlayableInPlace(IdBuffers& b, const DrawnGrid& level) {
  const int32_t width = level.width;
  const int32_t height = level.height;
  const int32_t stride = width + 1;
  b.drawing.resize(static_cast<size_t>(height) * stride);
  char* d = b.drawing.data();
  const uint8_t* cells = level.cells;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = cells + static_cast<size_t>(r) * width;
    char* out = d + static_cast<size_t>(r) * stride;
    for (int32_t c = 0; c < width; ++c) {
      out[c] = IsWallLike(row[c]) ? '#' : static_cast<char>(((row[c] >> 5) & 3) + 1);
    }
    out[width] = '\n';
  }
  static const char kSquares[4] = {' ', '$', '.', '*'};
  const int32_t man = level.manPos / width * stride + level.manPos % width;
  d[man] = IsWallLike(cells[level.manPos]) ? ' ' : kSquares[d[man] - 1];
  FillRuns(
      b.queue, man, stride, height * stride,
      [d](int32_t n) { return static_cast<uint8_t>(d[n] - 1) < 4; },
      [d](int32_t n) { d[n] = kSquares[d[n] - 1]; },
      // No other byte of the drawing is below 8.
      [d](int32_t n) {
        return kLanes & ~AnyBitsLanes(LoadLanes(reinterpret_cast<const uint8_t*>(d + n)), 0x78);
      });
  int32_t top = height, bottom = 0, left = width, right = 0;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(d) + static_cast<size_t>(r) * stride;
    int32_t c = 0;
    while (c < width && !kReached.of[row[c]]) ++c;
    if (c == width) continue;
    top = r < top ? r : top;
    bottom = r;
    left = c < left ? c : left;
    c = width - 1;
    while (!kReached.of[row[c]]) --c;
    right = c > right ? c : right;
  }
  const Frame f{top - 1, left - 1, bottom - top + 3, right - left + 3};
  char* out = d;
  for (int32_t r = f.top; r < f.top + f.rows; ++r) {
    const char* row = d + static_cast<size_t>(r) * stride + f.left;
    for (int32_t c = 0; c < f.columns; ++c) {
      const char square = row[c];
      *out++ = kReached.of[static_cast<uint8_t>(square)] ? square : '#';
    }
    *out++ = '\n';
  }
  b.drawing.resize(static_cast<size_t>(f.rows) * (f.columns + 1));
  return f;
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
  if (width <= kBitRowCells && count <= kSmallLevelCells) {
    f = DrawPlayableByRows(b, level);
    b.drawing[f.DrawnAt(man, width)] = Drawn(level.cells[man], true);
    return true;
  }
  if (count + level.height <= INT32_MAX) {
    f = DrawPlayableInPlace(b, level);
    b.drawing[f.DrawnAt(man, width)] = Drawn(level.cells[man], true);
    return true;
  }
  b.marks.assign(static_cast<size_t>(count), 0);
  uint8_t* marks = b.marks.data();
  const uint8_t* cells = level.cells;
  marks[man] = 1;
  FillRuns(
      b.queue, man, width, static_cast<int32_t>(count),
      [marks, cells](int32_t n) { return (marks[n] | (cells[n] & kWallMask)) == 0; },
      [marks](int32_t n) { marks[n] = 1; });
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
  if (level.width <= kBitRowCells && int64_t{level.width} * level.height <= kSmallLevelCells) {
    DrawRegionByRows(b, level, f);
    return;
  }
  const int32_t stride = f.columns + 1;
  const size_t start = f.DrawnAt(level.manPos & INT32_MAX, level.width);
  char* drawing = b.drawing.data();
  // Line feeds end the rows and the frame's ring is wall: no step leaves it.
  FillRuns(
      b.queue, static_cast<int32_t>(start), stride, static_cast<int32_t>(b.drawing.size()),
      [drawing](int32_t n) { return OpenToMan(drawing[n]); },
      [drawing](int32_t n) { DrawMan(drawing[n]); },
      [drawing](int32_t n) { return OpenToManWord(drawing + n); });
}

// The eight orientations of the drawing in b.drawing as the messages of
// Md5Lanes: lane `code` is the drawing in orientation code (bit 2 transposes,
// then bit 0 reverses the rows, bit 1 every row), each row ended by a line
// feed, read from the drawing as the digest asks for it.
class Orientations : public LaneSource {
 public:
  Orientations(const IdBuffers& b, const Frame& f) : in_(b.drawing.data()) {
    const ptrdiff_t stride = f.columns + 1;  // over the line feed
    for (uint32_t code = 0; code < kMd5Lanes; ++code) {
      Lane& l = lanes_[code];
      const bool transposed = code & 4;
      l.rows = transposed ? f.columns : f.rows;
      l.columns = transposed ? f.rows : f.columns;
      // The source steps from one output cell to the next in a row, and from
      // one output row to the next.
      const ptrdiff_t across = transposed ? stride : 1;
      const ptrdiff_t down = transposed ? 1 : stride;
      l.rowStep = code & 1 ? -down : down;
      l.cellStep = code & 2 ? -across : across;
      l.at = (code & 1 ? (l.rows - 1) * down : 0) + (code & 2 ? (l.columns - 1) * across : 0);
      l.rowStart = l.at;
    }
  }
  void Fill(int lane, uint8_t* out, size_t n) override {
    Lane& l = lanes_[lane];
    const size_t whole = static_cast<size_t>(l.columns) + 1;
    if (l.cellStep != 1 && l.column == 0) {
      // Whole rows read across the drawing, as long as they fit: the rows of
      // a turned drawing of few rows are short.
      for (; n >= whole; n -= whole) {
        const char* from = in_ + l.rowStart;
        for (int32_t c = 0; c < l.columns; ++c, from += l.cellStep) {
          *out++ = static_cast<uint8_t>(*from);
        }
        *out++ = '\n';
        l.rowStart += l.rowStep;
      }
      l.at = l.rowStart;
    }
    while (n > 0) {
      if (l.column == l.columns) {
        *out++ = '\n';
        --n;
        l.column = 0;
        l.rowStart += l.rowStep;
        l.at = l.rowStart;
        continue;
      }
      const size_t left = static_cast<size_t>(l.columns - l.column);
      const size_t k = n < left ? n : left;
      const char* from = in_ + l.at;
      if (l.cellStep == 1) {
        std::memcpy(out, from, k);
      } else {
        for (uint8_t *to = out, *end = out + k; to != end; ++to, from += l.cellStep) {
          *to = static_cast<uint8_t>(*from);
        }
      }
      l.at += l.cellStep * static_cast<ptrdiff_t>(k);
      l.column += static_cast<int32_t>(k);
      out += k;
      n -= k;
    }
  }

 private:
  struct Lane {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t column = 0;  // of the next byte in its row (columns: the line feed)
    ptrdiff_t rowStep = 0;
    ptrdiff_t cellStep = 0;
    ptrdiff_t rowStart = 0;  // the source of the row's first byte
    ptrdiff_t at = 0;        // the source of the next byte
  };
  const char* in_;
  Lane lanes_[kMd5Lanes];
};

// The first 8 bytes of a digest as the big-endian number they write.
uint64_t Leading(const uint8_t* digest) {
  uint64_t value;
  std::memcpy(&value, digest, sizeof value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  value = __builtin_bswap64(value);
#endif
  return value;
}

// Drawings of at most this many bytes have their turns written out whole
// and hashed in place beside the Exact-Id (a few cache lines each); larger
// ones are read in their turns as the digest asks, with no copy.
constexpr size_t kWrittenTurnBytes = size_t{1} << 14;

uint32_t Load4(const char* at) {
  uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
void Store4(char* at, uint32_t word) {
  std::memcpy(at, &word, sizeof word);
}

// Copies the n bytes at in to out, a word at a time: the rows are short,
// and a call of memcpy costs more than the copy. The last word overlaps
// the one before.
void CopyShort(char* out, const char* in, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) Store8(out + i, Load8(in + i));
    Store8(out + n - 8, Load8(in + n - 8));
  } else if (n >= 4) {
    Store4(out, Load4(in));
    Store4(out + n - 4, Load4(in + n - 4));
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

// Writes the n bytes at in to out in reverse order, a word at a time from
// the end of in, each word's bytes swapped; the last word overlaps the one
// before.
void ReverseShort(char* out, const char* in, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) Store8(out + i, __builtin_bswap64(Load8(in + n - 8 - i)));
    Store8(out + n - 8, __builtin_bswap64(Load8(in)));
  } else if (n >= 4) {
    Store4(out, __builtin_bswap32(Load4(in + n - 4)));
    Store4(out + n - 4, __builtin_bswap32(Load4(in)));
  } else {
    for (size_t i = 0; i < n; ++i) out[i] = in[n - 1 - i];
  }
}

// Writes the rows x columns drawing at in (every row ended by a line feed,
// rows `stride` bytes apart) to out, every row ended by a line feed: its
// rows in reverse order when reverseRows is set, each row reversed when
// reverseCells is set.
char* WriteRows(const char* in, ptrdiff_t stride, int32_t rows, int32_t columns, bool reverseRows,
                bool reverseCells, char* out) {
  const ptrdiff_t step = reverseRows ? -stride : stride;
  const char* row = in + (reverseRows ? (rows - 1) * stride : 0);
  const size_t n = static_cast<size_t>(columns);
  for (int32_t r = 0; r < rows; ++r, row += step) {
    if (reverseCells) {
      ReverseShort(out, row, n);
      out[n] = '\n';
    } else {
      CopyShort(out, row, n + 1);  // with the row's line feed
    }
    out += n + 1;
  }
  return out;
}

// Writes the drawing of f at in transposed (orientation 4) to out, every
// row ended by a line feed.
char* WriteTransposed(const char* in, const Frame& f, char* out) {
  const ptrdiff_t stride = f.columns + 1;
  for (int32_t c = 0; c < f.columns; ++c) {
    const char* from = in + c;
    for (int32_t r = 0; r < f.rows; ++r, from += stride) *out++ = *from;
    *out++ = '\n';
  }
  return out;
}

// The smallest leading number of 8 digests.
uint64_t SmallestOf(const uint8_t (*digests)[16]) {
  uint64_t smallest = Leading(digests[0]);
  for (int code = 1; code < kMd5Lanes; ++code) {
    const uint64_t value = Leading(digests[code]);
    smallest = value < smallest ? value : smallest;
  }
  return smallest;
}

// The smallest leading number of the MD5s of the 8 orientations of the
// unique drawing in b.drawing, a drawing of more than kWrittenTurnBytes:
// the turns read from it as the lanes ask.
uint64_t SmallestOfOrientations(IdBuffers& b, const Frame& f) {
  // A turn that transposes has a line feed per column instead of per row.
  const size_t cells = static_cast<size_t>(f.rows) * f.columns;
  size_t sizes[kMd5Lanes];
  for (uint32_t code = 0; code < kMd5Lanes; ++code) {
    sizes[code] = code & 4 ? cells + static_cast<size_t>(f.columns) : b.drawing.size();
  }
  Orientations source(b, f);
  uint8_t digests[kMd5Lanes][16];
  Md5Lanes(sizes, source, digests);
  return SmallestOf(digests);
}

// Both codes of a drawing of at most kWrittenTurnBytes in b.drawing, drawn
// with the man on his square: nine messages hashed side by side, the 8
// orientations of the drawing of his region as men (lanes 0 to 7) and the
// drawing as it is (lane 8, the Exact-Id), each written out in b.turns with
// its padding. Orientation 0 is the drawing and 4 its transposition; the
// others are theirs with the rows, the cells of each row or both reversed.
void SmallCodes(IdBuffers& b, const DrawnGrid& level, const Frame& f, uint8_t (&exact)[16],
                uint64_t& smallest) {
  constexpr int kLanes = kMd5Lanes + 1;
  constexpr int kExactLane = kMd5Lanes;
  const size_t plain = b.drawing.size();
  const size_t transposed = static_cast<size_t>(f.rows) * f.columns + f.columns;
  const size_t plainRoom = Md5PaddedSize(plain);
  const size_t transposedRoom = Md5PaddedSize(transposed);
  const size_t room = 5 * plainRoom + 4 * transposedRoom;
  if (b.turns.size() < room) b.turns.resize(room);
  char* turns = b.turns.data();
  char* at[kLanes];
  size_t sizes[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) {
    const bool turned = lane < kMd5Lanes && (lane & 4);
    sizes[lane] = turned ? transposed : plain;
    at[lane] = turns;
    turns += turned ? transposedRoom : plainRoom;
  }
  std::memcpy(at[kExactLane], b.drawing.data(), plain);
  DrawRegionAsMen(b, level, f);
  const char* drawing = b.drawing.data();
  std::memcpy(at[0], drawing, plain);
  for (uint32_t code = 1; code < 4; ++code) {
    WriteRows(drawing, f.columns + 1, f.rows, f.columns, code & 1, code & 2, at[code]);
  }
  WriteTransposed(drawing, f, at[4]);
  for (uint32_t code = 5; code < 8; ++code) {
    WriteRows(at[4], f.rows + 1, f.columns, f.rows, code & 1, code & 2, at[code]);
  }
  const uint8_t* messages[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) {
    messages[lane] = reinterpret_cast<const uint8_t*>(at[lane]);
    PadMd5Message(reinterpret_cast<uint8_t*>(at[lane]), sizes[lane]);
  }
  uint8_t digests[kLanes][16];
  Md5PaddedLanes(kLanes, messages, sizes, digests);
  std::memcpy(exact, digests[kExactLane], sizeof exact);
  smallest = SmallestOf(digests);
}

// The Exact-Id digested from the drawing of the man's region, on a thread
// beside the turns': the drawing read back in pieces with every man but
// the one on his square drawn as the floor or goal he stands on.
struct ExactAside {
  const char* drawing = nullptr;
  size_t size = 0;
  size_t man = 0;  // where the drawing shows the man's square
  const std::atomic<bool>* stop = nullptr;
  bool done = false;
  uint8_t digest[kMd5Bytes] = {};
};

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

struct ExactTable {
  char of[256];
  constexpr ExactTable() : of() {
    for (int c = 0; c < 256; ++c) of[c] = static_cast<char>(c);
    of[static_cast<unsigned char>('@')] = ' ';
    of[static_cast<unsigned char>('+')] = '.';
  }
};
constexpr ExactTable kExactOfRegion;

void DigestExact(void* arg) {
  ExactAside& e = *static_cast<ExactAside*>(arg);
  constexpr size_t kPiece = size_t{1} << 16;
  std::vector<char> piece(kPiece);
  DigestContext digest;
  bool ok = digest.Md5Begin();
  for (size_t at = 0; ok && at < e.size; at += kPiece) {
    if (Stopped(e.stop)) return;
    const size_t n = e.size - at < kPiece ? e.size - at : kPiece;
    for (size_t i = 0; i < n; ++i)
      piece[i] = kExactOfRegion.of[static_cast<uint8_t>(e.drawing[at + i])];
    if (e.man >= at && e.man < at + n) piece[e.man - at] = e.drawing[e.man];
    ok = digest.Update(piece.data(), n);
  }
  e.done = ok && digest.Md5End(e.digest);
}

// Drawings of this many bytes or more have their Exact-Id digested aside
// when the caller lets them.
constexpr size_t kAsideBytes = size_t{1} << 20;

// Some of the 8 turns of a huge drawing digested one by one, on a thread
// of their own: turn `code` for every code = first (mod step).
struct TurnsAside {
  const IdBuffers* b = nullptr;
  Frame f;
  uint32_t first = 0;
  uint32_t step = 1;
  const std::atomic<bool>* stop = nullptr;
  bool done = false;
  uint8_t digests[kMd5Lanes][16] = {};
};

void DigestTurns(void* arg) {
  TurnsAside& t = *static_cast<TurnsAside*>(arg);
  Orientations source(*t.b, t.f);
  // A turn that transposes has a line feed per column instead of per row.
  const size_t cells = static_cast<size_t>(t.f.rows) * t.f.columns;
  constexpr size_t kPiece = size_t{1} << 16;
  std::vector<uint8_t> piece(kPiece);
  DigestContext digest;
  bool ok = true;
  for (uint32_t code = t.first; ok && code < kMd5Lanes; code += t.step) {
    const size_t size = cells + static_cast<size_t>(code & 4 ? t.f.columns : t.f.rows);
    ok = digest.Md5Begin();
    for (size_t at = 0; ok && at < size; at += kPiece) {
      if (Stopped(t.stop)) return;
      const size_t n = size - at < kPiece ? size - at : kPiece;
      source.Fill(static_cast<int>(code), piece.data(), n);
      ok = digest.Update(piece.data(), n);
    }
    ok = ok && digest.Md5End(t.digests[code]);
  }
  t.done = ok;
}

// Threads the turns of a huge drawing are split over at most, and at
// least: on fewer, the lanes of one thread digest them sooner.
constexpr int kTurnThreads = kScseThreadsMost;
constexpr int kFewestTurnThreads = kScseThreadsSplitting;

// The MD5s of the 8 turns of the drawing in b.drawing on `threads` threads
// (the caller's among them), or false when a digest failed.
bool DigestTurnsApart(const IdBuffers& b, const Frame& f, int threads,
                      const std::atomic<bool>* stop, uint8_t (&digests)[kMd5Lanes][16]) {
  TurnsAside parts[kTurnThreads];
  Thread started[kTurnThreads];
  for (int i = 0; i < threads; ++i) {
    parts[i].b = &b;
    parts[i].f = f;
    parts[i].first = static_cast<uint32_t>(i);
    parts[i].step = static_cast<uint32_t>(threads);
    parts[i].stop = stop;
  }
  bool ran[kTurnThreads] = {};
  for (int i = 1; i < threads; ++i) ran[i] = started[i].Start(&DigestTurns, &parts[i]);
  for (int i = 0; i < threads; ++i) {
    if (i > 0 && ran[i]) continue;
    DigestTurns(&parts[i]);  // the caller's part, and any whose thread did not start
  }
  bool ok = true;
  for (int i = 0; i < threads; ++i) {
    if (ran[i]) started[i].Join();
    ok = ok && parts[i].done;
    for (uint32_t code = parts[i].first; code < kMd5Lanes; code += parts[i].step) {
      std::memcpy(digests[code], parts[i].digests[code], 16);
    }
  }
  return ok;
}

void SetCodes(const uint8_t (&exact)[kMd5Bytes], uint64_t smallest, ScseCodes& codes) {
  std::memcpy(codes.exactId, exact, kCodeBytes);
  for (size_t i = 0; i < kCodeBytes; ++i) {
    codes.uniqueId[i] = static_cast<uint8_t>(smallest >> (56 - 8 * i));
  }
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

bool ComputeScseCodes(IdBuffers& b, const DrawnGrid& level, ScseCodes& codes, int threads,
                      const std::atomic<bool>* stop) {
  Frame f;
  if (!DrawPlayable(b, level, f) || Stopped(stop)) return false;
  // The marks served the drawing: a huge level's go before its turns are digested.
  if (b.marks.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(b.marks);
  ExactAside exact;
  Thread thread;
  bool started = false;
  if (threads > 0 && b.drawing.size() >= kAsideBytes) {
    exact.drawing = b.drawing.data();
    exact.size = b.drawing.size();
    exact.man = f.DrawnAt(level.manPos, level.width);
    exact.stop = stop;
    DrawRegionAsMen(b, level, f);
    if (Stopped(stop)) return false;
    started = thread.Start(&DigestExact, &exact);
    if (!started) DigestExact(&exact);
  } else if (b.drawing.size() <= kWrittenTurnBytes) {
    uint64_t smallest = 0;
    SmallCodes(b, level, f, exact.digest, smallest);
    if (Stopped(stop)) return false;
    SetCodes(exact.digest, smallest, codes);
    return true;
  } else {
    exact.done = b.digest.Md5(b.drawing.data(), b.drawing.size(), exact.digest);
    DrawRegionAsMen(b, level, f);
  }
  // The threads left to the turns, the caller's among them.
  const int turnThreads = threads - (started ? 1 : 0) + 1;
  uint64_t smallest = 0;
  if (started && turnThreads >= kFewestTurnThreads) {
    uint8_t digests[kMd5Lanes][16];
    const bool turned = DigestTurnsApart(
        b, f, turnThreads < kTurnThreads ? turnThreads : kTurnThreads, stop, digests);
    thread.Join();
    if (!turned) return false;
    smallest = SmallestOf(digests);
  } else {
    if (!Stopped(stop)) smallest = SmallestOfOrientations(b, f);
    if (started) thread.Join();
  }
  if (!exact.done || Stopped(stop)) return false;
  SetCodes(exact.digest, smallest, codes);
  return true;
}

void SetScseIds(const ScseCodes& codes, ScseIds& ids) {
  SetHexDigits(codes.exactId, kCodeBytes, true, ids.exactId);
  SetHexDigits(codes.uniqueId, kCodeBytes, true, ids.uniqueId);
}

bool ComputeScseIds(IdBuffers& b, const DrawnGrid& level, ScseIds& ids) {
  ScseCodes codes;
  if (!ComputeScseCodes(b, level, codes)) return false;
  SetScseIds(codes, ids);
  return true;
}

bool ComputeScseIds(const Level& level, ScseIds& ids) {
  IdBuffers b;
  return ComputeScseIds(b, level, ids);
}
