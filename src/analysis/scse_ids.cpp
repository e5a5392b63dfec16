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
  static const char kSquares[8] = {' ', '$', '.', '*', '#', '#', '#', '#'};
  char* out = b.drawing.data();
  for (int32_t r = f.top; r < f.top + f.rows; ++r) {
    const uint8_t* row = cells + static_cast<size_t>(r) * width;
    const uint64_t away = ~reach[r];
    for (int32_t c = f.left; c < f.left + f.columns; ++c) {
      *out++ = kSquares[((row[c] >> 5) & 3) | ((away >> c) & 1) << 2];
    }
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
  uint64_t value = 0;
  for (size_t i = 0; i < kCodeBytes; ++i) value = value << 8 | digest[i];
  return value;
}

// Drawings of at most this many bytes have their turns written out whole
// and hashed in place (a few cache lines each); larger ones are read in
// their turns as the digest asks, with no copy.
constexpr size_t kWrittenTurnBytes = size_t{1} << 14;

// Writes the rows x columns drawing at in (rows `stride` bytes apart) to
// out, every row ended by a line feed: its rows in reverse order when
// reverseRows is set, each row reversed when reverseCells is set.
char* WriteRows(const char* in, ptrdiff_t stride, int32_t rows, int32_t columns, bool reverseRows,
                bool reverseCells, char* out) {
  const ptrdiff_t step = reverseRows ? -stride : stride;
  const char* row = in + (reverseRows ? (rows - 1) * stride : 0);
  for (int32_t r = 0; r < rows; ++r, row += step) {
    if (!reverseCells) {
      std::memcpy(out, row, static_cast<size_t>(columns));
    } else {
      // Eight bytes at a time, swapped whole, from the row's end.
      int32_t c = 0;
      for (; c + 8 <= columns; c += 8) {
        uint64_t word;
        std::memcpy(&word, row + columns - c - 8, sizeof word);
        word = __builtin_bswap64(word);
        std::memcpy(out + c, &word, sizeof word);
      }
      for (; c < columns; ++c) out[c] = row[columns - 1 - c];
    }
    out += columns;
    *out++ = '\n';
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

// The MD5s of the 8 orientations of the drawing in b.drawing, side by side.
void DigestOrientations(IdBuffers& b, const Frame& f, uint8_t (&digests)[kMd5Lanes][16]) {
  // A turn that transposes has a line feed per column instead of per row.
  const size_t cells = static_cast<size_t>(f.rows) * f.columns;
  const size_t plain = b.drawing.size();
  const size_t transposed = cells + static_cast<size_t>(f.columns);
  size_t sizes[kMd5Lanes];
  for (uint32_t code = 0; code < kMd5Lanes; ++code) sizes[code] = code & 4 ? transposed : plain;
  if (plain > kWrittenTurnBytes) {
    Orientations source(b, f);
    Md5Lanes(sizes, source, digests);
    return;
  }
  // Orientation 0 is the drawing and 4 its transposition; the others are
  // theirs with the rows, the cells of each row or both reversed.
  const size_t room = 3 * plain + 4 * transposed;
  if (b.turns.size() < room) b.turns.resize(room);
  const char* drawing = b.drawing.data();
  char* turns = b.turns.data();
  const uint8_t* messages[kMd5Lanes];
  auto message = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
  messages[0] = message(drawing);
  char* at = turns;
  for (uint32_t code = 1; code < 4; ++code) {
    messages[code] = message(at);
    at = WriteRows(drawing, f.columns + 1, f.rows, f.columns, code & 1, code & 2, at);
  }
  const char* turned = at;
  messages[4] = message(turned);
  at = WriteTransposed(drawing, f, at);
  for (uint32_t code = 5; code < 8; ++code) {
    messages[code] = message(at);
    at = WriteRows(turned, f.rows + 1, f.columns, f.rows, code & 1, code & 2, at);
  }
  Md5Lanes(sizes, messages, digests);
}

// The smallest leading number of 8 digests.
uint64_t SmallestOf(const uint8_t (&digests)[kMd5Lanes][16]) {
  uint64_t smallest = Leading(digests[0]);
  for (int code = 1; code < kMd5Lanes; ++code) {
    const uint64_t value = Leading(digests[code]);
    smallest = value < smallest ? value : smallest;
  }
  return smallest;
}

// The smallest leading number of the MD5s of the 8 orientations of the
// unique drawing in b.drawing.
uint64_t SmallestOfOrientations(IdBuffers& b, const Frame& f) {
  uint8_t digests[kMd5Lanes][16];
  DigestOrientations(b, f, digests);
  return SmallestOf(digests);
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
  std::memcpy(codes.exactId, exact.digest, kCodeBytes);
  for (size_t i = 0; i < kCodeBytes; ++i) {
    codes.uniqueId[i] = static_cast<uint8_t>(smallest >> (56 - 8 * i));
  }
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
