#include "analysis/orientation.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "analysis/byte_lanes.h"
#include "analysis/cells.h"
#include "analysis/encoding.h"

namespace {

// Floor 0, box 1, wall 4 (wall-like first); +2 for the goal bit.
inline uint8_t CellClass(uint8_t code) {
  const uint8_t wall = (code & WallMask) != 0;
  const uint8_t box = (code >> 5) & 1;
  const uint8_t goal = (code >> 6) & 1;
  return static_cast<uint8_t>((wall ? 4 : box) + 2 * goal);
}

// CellClass of eight cells.
inline uint64_t ClassLanes(uint64_t word) {
  const uint64_t wall = AnyBitsLanes(word, WallMask);
  const uint64_t box = AnyBitsLanes(word, CellBox) & ~wall;
  return (wall << 2) | box | (AnyBitsLanes(word, CellGoal) << 1);
}

// Symbols of a run: `value` holds `symbols` 3-bit symbols, first one highest.
struct Piece {
  uint8_t value;
  uint8_t symbols;
};

// What follows the whole chunks of a floor run (chunks of 10 cells: 7 7) and
// of a wall run (chunks of 13 cells: 6 7), by the cells left over.
constexpr Piece kFloorTail[10] = {{0, 0},   {0, 1},   {0, 2},   {070, 2}, {071, 2},
                                  {072, 2}, {073, 2}, {074, 2}, {075, 2}, {076, 2}};
constexpr Piece kWallTail[13] = {{0, 0},   {04, 1},  {05, 1},  {045, 2}, {055, 2},
                                 {054, 2}, {060, 2}, {061, 2}, {062, 2}, {063, 2},
                                 {064, 2}, {065, 2}, {066, 2}};
constexpr uint64_t kFloorChunk = 077;
constexpr uint64_t kWallChunk = 067;

// Number of symbols of a run of n cells of one class.
constexpr int32_t CountRunSymbols(int32_t cellClass, int32_t n) {
  if (n <= 0) return 0;
  if (cellClass & 3) return n;
  if (cellClass == 0) return 2 * (n / 10) + kFloorTail[n % 10].symbols;
  return 2 * (n / 13) + kWallTail[n % 13].symbols;
}

// Marks the RunCode of a run written piece by piece (EmitLongRun).
constexpr uint64_t kLongRun = uint64_t{1} << 63;

// Bits of a short run, (value << 8) | bit count, the bit count being 3 x
// its symbols; for a run that needs more than 54 bits (boxes or goals),
// kLongRun | 3 x its symbols; 0 when empty.
constexpr uint64_t RunCode(int32_t cellClass, int32_t n) {
  if (n <= 0) return 0;
  if (cellClass & 3 && n > 18) return kLongRun | static_cast<uint64_t>(3 * n);
  uint64_t value = 0;
  int32_t symbols = 0;
  if (cellClass & 3) {
    for (int32_t i = 0; i < n; ++i) value = (value << 3) | static_cast<uint64_t>(cellClass);
    symbols = n;
  } else {
    const bool wall = cellClass == 4;
    const int32_t chunkCells = wall ? 13 : 10;
    for (int32_t i = 0; i < n / chunkCells; ++i)
      value = (value << 6) | (wall ? kWallChunk : kFloorChunk);
    const Piece tail = wall ? kWallTail[n % 13] : kFloorTail[n % 10];
    value = (value << (3 * tail.symbols)) | tail.value;
    symbols = CountRunSymbols(cellClass, n);
  }
  return (value << 8) | static_cast<uint64_t>(3 * symbols);
}

constexpr int32_t kShortRun = 64;

struct RunTables {
  uint8_t symbols[8][kShortRun];
  uint64_t code[8][kShortRun];
  constexpr RunTables() : symbols(), code() {
    for (int32_t c = 0; c < 8; ++c) {
      for (int32_t n = 0; n < kShortRun; ++n) {
        symbols[c][n] = static_cast<uint8_t>(CountRunSymbols(c, n));
        code[c][n] = RunCode(c, n);
      }
    }
  }
};
constexpr RunTables kRuns;

inline int32_t RunSymbols(int32_t cellClass, int32_t n) {
  return n < kShortRun ? kRuns.symbols[cellClass & 7][n] : CountRunSymbols(cellClass, n);
}

inline void StoreBigEndian(uint8_t* out, uint64_t bits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  bits = __builtin_bswap64(bits);
  std::memcpy(out, &bits, 8);
#else
  for (int32_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
#endif
}

// Packs symbols MSB first into a 64-bit word that goes to the buffer only
// when the next piece would not fit, or on Store. A store writes 8 bytes at
// the cursor, so the buffer needs 8 bytes of slack past the encoding.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : start_(out), cursor_(out) {}
  // Appends the low `bits` bits of value (bits <= 56, nothing above them).
  void Put(uint64_t value, int32_t bits) {
    if (used_ + bits > 63) Spill();
    pending_ |= value << 1 << (63 - used_ - bits);
    used_ += bits;
  }
  // Bytes complete so far (in the buffer after Store); after Finish, the
  // whole encoding.
  int32_t Written() const { return static_cast<int32_t>(cursor_ - start_) + (used_ >> 3); }
  // Where the byte after the complete ones goes.
  const uint8_t* End() const { return cursor_ + (used_ >> 3); }
  // Writes the pending bits to the buffer (left-aligned, zeros after).
  void Store() { StoreBigEndian(cursor_, pending_); }
  // Stores and ends a partial last byte.
  void Finish() {
    Store();
    cursor_ += (used_ + 7) >> 3;
    pending_ = 0;
    used_ = 0;
  }

 private:
  // Stores the pending bits and keeps only those of a partial byte.
  void Spill() {
    Store();
    const int32_t bytes = used_ >> 3;
    cursor_ += bytes;
    pending_ <<= 8 * bytes;
    used_ &= 7;
  }

  uint8_t* start_;
  uint8_t* cursor_;
  uint64_t pending_ = 0;
  int32_t used_ = 0;  // at most 63
};

// The bits of a run of boxes or goals longer than 18 cells or of a run of
// 64 or more: `count` times the same piece, then a last one.
struct LongRun {
  uint64_t repeated;
  int32_t repeatedBits;
  int32_t count;
  uint64_t last;
  int32_t lastBits;
};

__attribute__((noinline)) LongRun SplitLongRun(int32_t cellClass, int32_t n) {
  if (cellClass & 3) {
    // Parts of 16 cells, the last one of 1 to 16.
    const int32_t count = (n - 1) / 16;
    const int32_t last = n - 16 * count;
    return LongRun{kRuns.code[cellClass][16] >> 8, 48, count, kRuns.code[cellClass][last] >> 8,
                   3 * last};
  }
  const bool wall = cellClass == 4;
  const Piece tail = wall ? kWallTail[n % 13] : kFloorTail[n % 10];
  return LongRun{wall ? kWallChunk : kFloorChunk, 6, wall ? n / 13 : n / 10, tail.value,
                 3 * tail.symbols};
}

// Writes a long run. The split is computed out of line and the writes are
// inlined, so the writer stays in registers in the loops that call this.
__attribute__((always_inline)) inline void EmitLongRun(BitWriter& out, int32_t cellClass,
                                                       int32_t n) {
  const LongRun run = SplitLongRun(cellClass, n);
  for (int32_t i = 0; i < run.count; ++i) out.Put(run.repeated, run.repeatedBits);
  out.Put(run.last, run.lastBits);
}

__attribute__((always_inline)) inline void EmitRun(BitWriter& out, int32_t cellClass, int32_t n) {
  const uint64_t code = n < kShortRun ? kRuns.code[cellClass][n] : kLongRun;
  if ((code & kLongRun) == 0) {
    out.Put(code >> 8, static_cast<int32_t>(code & 0xFF));
  } else {
    EmitLongRun(out, cellClass, n);
  }
}

// Symbols of a reading of the lines, counted line by line as the lines are
// completed: all runs taken alone (LineRuns::symbols) plus `correction`,
// made where a line's run that is read first (entry) continues the run
// pending from the lines before.
struct SymbolCount {
  int32_t correction = 0;
  int32_t pendingClass = -1;
  int32_t pendingLength = 0;
  int32_t pendingSymbols = 0;  // of the pending run, as counted so far

  void Add(int32_t entryClass, int32_t entryLength, int32_t entrySymbols, int32_t exitClass,
           int32_t exitLength, int32_t exitSymbols, bool oneRun) {
    if (entryClass == pendingClass) {
      const int32_t merged = pendingLength + entryLength;
      const int32_t symbols = RunSymbols(entryClass, merged);
      correction += symbols - pendingSymbols - entrySymbols;
      if (oneRun) {
        pendingLength = merged;
        pendingSymbols = symbols;
        return;
      }
    }
    pendingClass = exitClass;
    pendingLength = exitLength;
    pendingSymbols = exitSymbols;
  }
};

// One line (row or column) of the grid: its runs of equal classes are
// runClass[begin, end), run i starting at cell runStart[i]; runStart[end]
// is the line length.
struct Line {
  int32_t begin;
  int32_t end;
};

struct LineRuns {
  std::vector<uint8_t> runClass;
  std::vector<int32_t> runStart;
  std::vector<uint64_t> runCode;  // RunCode of every run but the last of a line
  std::vector<Line> lines;
  int32_t symbols = 0;  // of all runs taken alone
  // The lines in order, each read forwards and each read backwards. Reading
  // the lines the other way round as well gives the reversed sequence of
  // runs, so the same counts.
  SymbolCount forward;
  SymbolCount backward;

  int32_t Length(int32_t run) const { return runStart[run + 1] - runStart[run]; }
};

// Working buffers reused from level to level.
std::vector<uint8_t> classes;
LineRuns rowRuns;
LineRuns columnRuns;
std::vector<uint8_t> bestCode;
std::vector<uint8_t> candidateCode;

template <typename T>
void GrowTo(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size);
}

// Sizes the run arrays for lineCount lines of lineLength cells.
void PrepareRuns(LineRuns& t, int32_t lineCount, int32_t lineLength) {
  const size_t size = static_cast<size_t>(lineCount) * (lineLength + 1) + 1;
  GrowTo(t.runClass, size);
  GrowTo(t.runStart, size);
  GrowTo(t.runCode, size);
  t.lines.resize(lineCount);
  t.symbols = 0;
  t.forward = SymbolCount();
  t.backward = SymbolCount();
}

// Sets the RunCode of a run of n cells of one class (kLongRun alone from
// kShortRun cells on) and returns 3 x its symbols.
inline int64_t CodeRun(uint64_t* code, int32_t cellClass, int32_t n) {
  if (n < kShortRun) {
    const uint64_t bits = kRuns.code[cellClass][n];
    *code = bits;
    return static_cast<int64_t>(bits & 0xFF);
  }
  *code = kLongRun;
  return 3 * int64_t{CountRunSymbols(cellClass, n)};
}

// Completes line l (lines are completed in order), whose runs are
// [begin, end) and whose runs but the last one are coded, with
// codedSymbols3 / 3 symbols: sets the end of its last run and adds the line to
// the table's symbol counts.
__attribute__((always_inline)) inline void FinishLine(LineRuns& t, int32_t l, int32_t begin,
                                                      int32_t end, int32_t lineLength,
                                                      int64_t codedSymbols3) {
  const uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  runStart[end] = lineLength;
  const int32_t lastClass = runClass[end - 1];
  const int32_t lastLength = lineLength - runStart[end - 1];
  const int32_t lastSymbols = RunSymbols(lastClass, lastLength);
  const int32_t firstClass = runClass[begin];
  const int32_t firstLength = runStart[begin + 1];
  const int32_t firstSymbols = end - begin > 1 ? RunSymbols(firstClass, firstLength) : lastSymbols;
  t.lines[l] = Line{begin, end};
  t.symbols += static_cast<int32_t>(codedSymbols3 / 3) + lastSymbols;
  const bool oneRun = end - begin == 1;
  t.forward.Add(firstClass, firstLength, firstSymbols, lastClass, lastLength, lastSymbols, oneRun);
  t.backward.Add(lastClass, lastLength, lastSymbols, firstClass, firstLength, firstSymbols, oneRun);
}

// Splits the lines of the class grid into runs: line l starts at
// grid + l * lineStep, its cells cellStep apart.
void BuildRuns(LineRuns& t, const uint8_t* grid, int32_t lineCount, int32_t lineLength,
               int32_t lineStep, int32_t cellStep) {
  if (lineLength <= 0) lineCount = 0;  // a grid without cells has no lines
  PrepareRuns(t, lineCount, lineLength);
  uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  int32_t k = 0;
  for (int32_t l = 0; l < lineCount; ++l) {
    const uint8_t* cell = grid + static_cast<int64_t>(l) * lineStep;
    const int32_t begin = k;
    int32_t previous = -1;
    // Every cell is written to the next free slot; the slot is kept only
    // when the cell starts a run.
    for (int32_t j = 0; j < lineLength; ++j) {
      const uint8_t c = cell[static_cast<int64_t>(j) * cellStep];
      runClass[k] = c;
      runStart[k] = j;
      k += c != previous;
      previous = c;
    }
    int64_t symbols3 = 0;
    for (int32_t i = begin; i < k - 1; ++i) {
      symbols3 += CodeRun(&t.runCode[i], runClass[i], runStart[i + 1] - runStart[i]);
    }
    FinishLine(t, l, begin, k, lineLength, symbols3);
    ++k;
  }
}

// BuildRuns for the rows of a rows x columns class grid with 8 bytes of
// slack after it: the cells that start a run are found eight at a time, so
// the work goes by runs rather than by cells.
void BuildRowRuns(LineRuns& t, const uint8_t* grid, int32_t rows, int32_t columns) {
  if (columns <= 0) rows = 0;
  PrepareRuns(t, rows, columns);
  uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  uint64_t* runCode = t.runCode.data();
  int32_t k = 0;
  for (int32_t l = 0; l < rows; ++l) {
    const uint8_t* cell = grid + static_cast<int64_t>(l) * columns;
    const int32_t begin = k;
    int32_t runClassNow = cell[0];
    int32_t runBegin = 0;
    int64_t symbols3 = 0;
    runClass[k] = cell[0];
    runStart[k] = 0;
    ++k;
    // Bit i of starts: cell base + i starts a run.
    auto addRuns = [&](uint64_t starts, int32_t base) {
      for (; starts != 0; starts &= starts - 1) {
        const int32_t at = base + __builtin_ctzll(starts);
        symbols3 += CodeRun(&runCode[k - 1], runClassNow, at - runBegin);
        runClassNow = cell[at];
        runBegin = at;
        runClass[k] = cell[at];
        runStart[k] = at;
        ++k;
      }
    };
    if (columns <= 65) {
      // One loop over the runs of a row of usual width.
      uint64_t starts = 0;
      for (int32_t j = 1; j < columns; j += kLaneCount) {
        starts |= GatherLanes(AnyBitsLanes(LoadLanes(cell + j) ^ LoadLanes(cell + j - 1), 7))
                  << (j - 1);
      }
      if (columns < 65) starts &= (uint64_t{1} << (columns - 1)) - 1;
      addRuns(starts, 1);
    } else {
      for (int32_t j = 1; j < columns; j += kLaneCount) {
        uint64_t starts =
            GatherLanes(AnyBitsLanes(LoadLanes(cell + j) ^ LoadLanes(cell + j - 1), 7));
        if (columns - j < kLaneCount) starts &= (1u << (columns - j)) - 1;
        addRuns(starts, j);
      }
    }
    FinishLine(t, l, begin, k, columns, symbols3);
    ++k;
  }
}

// BuildRuns for the columns of a rows x columns class grid (columns at most
// 64): a column's run starts where a cell differs from the one above it, so
// the grid is read row by row, eight cells at a time. Column c keeps its
// runs from slot c * (rows + 1).
void BuildColumnRuns(LineRuns& t, const uint8_t* grid, int32_t rows, int32_t columns) {
  if (rows <= 0) columns = 0;
  PrepareRuns(t, columns, rows);
  uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  uint64_t* runCode = t.runCode.data();
  int32_t next[64];
  int64_t symbols3 = 0;  // 3 x the symbols of the coded runs of all columns
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t begin = c * (rows + 1);
    runClass[begin] = grid[c];
    runStart[begin] = 0;
    next[c] = begin + 1;
  }
  for (int32_t r = 1; r < rows; ++r) {
    const uint8_t* above = grid + static_cast<int64_t>(r - 1) * columns;
    const uint8_t* row = above + columns;
    uint64_t starts = 0;
    int32_t c = 0;
    // The last word may read into the next row or the slack; those cells
    // are masked off.
    for (; c < columns; c += kLaneCount) {
      const uint64_t differ = AnyBitsLanes(LoadLanes(row + c) ^ LoadLanes(above + c), 7);
      starts |= GatherLanes(differ) << c;
    }
    if (columns < 64) starts &= (uint64_t{1} << columns) - 1;
    for (; starts != 0; starts &= starts - 1) {
      const int32_t column = __builtin_ctzll(starts);
      const int32_t k = next[column]++;
      symbols3 += CodeRun(&runCode[k - 1], above[column], r - runStart[k - 1]);
      runClass[k] = row[column];
      runStart[k] = r;
    }
  }
  for (int32_t c = 0; c < columns; ++c) FinishLine(t, c, c * (rows + 1), next[c], rows, 0);
  t.symbols += static_cast<int32_t>(symbols3 / 3);
}

// Resumable encoding of orientation `code` into out, a run at a time: the
// lines begun, the inner runs of the current line still to write, the run
// that may still merge with the next line, the bits written. out needs
// EncodedCapacity bytes.
class OrientationEncoder {
 public:
  OrientationEncoder(uint32_t code, uint8_t* out)
      : code_(code),
        t_(code & 4 ? &columnRuns : &rowRuns),
        out_(out),
        writer_(out),
        lineCount_(static_cast<int32_t>(t_->lines.size())),
        reverseLines_(code & 1),
        reverseRuns_(code & 2) {}
  // Encodes runs until at least `bytes` bytes (at most the encoding's
  // length) are complete or the whole encoding is.
  void AdvanceTo(int32_t bytes) {
    if (writer_.Written() >= bytes) return;
    reverseRuns_ ? Advance<true, true>(bytes) : Advance<true, false>(bytes);
  }
  void Complete() { reverseRuns_ ? Advance<false, true>(0) : Advance<false, false>(0); }
  // Bytes complete so far; when complete, the encoding's length.
  int32_t Written() const { return writer_.Written(); }
  uint8_t* Bytes() const { return out_; }
  uint32_t Code() const { return code_; }

 private:
  template <bool kBounded, bool kReverseRuns>
  void Advance(int32_t bytes);

  uint32_t code_;
  const LineRuns* t_;
  uint8_t* out_;
  BitWriter writer_;
  int32_t lineCount_;
  int32_t begun_ = 0;  // lines begun; lineCount_ + 1 once complete
  int32_t run_ = 0;    // next inner run of the current line to write
  int32_t last_ = 0;   // the current line's last run (run_ == last_: none left)
  int32_t pendingClass_ = -1;
  int32_t pendingLength_ = 0;
  bool reverseLines_;
  bool reverseRuns_;
};

template <bool kBounded, bool kReverseRuns>
void OrientationEncoder::Advance(int32_t bytes) {
  // The state lives in locals while runs are written: stores of output
  // bytes could alias the members.
  const LineRuns& t = *t_;
  const uint8_t* runClass = t.runClass.data();
  const uint64_t* runCode = t.runCode.data();
  constexpr int32_t step = kReverseRuns ? -1 : 1;
  const uint8_t* limit = out_ + bytes;
  BitWriter writer = writer_;
  int32_t k = begun_;
  int32_t i = run_;
  int32_t last = last_;
  int32_t pendingClass = pendingClass_;
  int32_t pendingLength = pendingLength_;
  for (;;) {
    for (; i != last; i += step) {
      if (kBounded && writer.End() >= limit) goto save;
      const uint64_t bits = runCode[i];
      if ((bits & kLongRun) == 0) {
        writer.Put(bits >> 8, static_cast<int32_t>(bits & 0xFF));
      } else {
        EmitLongRun(writer, runClass[i], t.Length(i));
      }
    }
    if ((kBounded && writer.End() >= limit) || k > lineCount_) break;
    if (k == lineCount_) {
      if (pendingLength > 0) EmitRun(writer, pendingClass, pendingLength);
      writer.Finish();
      ++k;
      break;
    }
    const Line& line = t.lines[reverseLines_ ? lineCount_ - 1 - k : k];
    ++k;
    const int32_t first = kReverseRuns ? line.end - 1 : line.begin;
    const int32_t firstLength = t.Length(first);
    if (runClass[first] == pendingClass) {
      pendingLength += firstLength;
    } else {
      if (pendingLength > 0) EmitRun(writer, pendingClass, pendingLength);
      pendingClass = runClass[first];
      pendingLength = firstLength;
    }
    if (line.end - line.begin > 1) {
      // The first run (merged with the lines before) is complete, the inner
      // runs follow; the last one may merge with the next line.
      EmitRun(writer, pendingClass, pendingLength);
      last = kReverseRuns ? line.begin : line.end - 1;
      i = first + step;
      pendingClass = runClass[last];
      pendingLength = t.Length(last);
    }
  }
save:
  writer.Store();
  writer_ = writer;
  begun_ = k;
  run_ = i;
  last_ = last;
  pendingClass_ = pendingClass;
  pendingLength_ = pendingLength;
}

// Whether orientations a and b read the same classes in the same order,
// found line by line from their runs when they have as many lines (one
// table, or a square grid: lines of one length); false when they do not, and
// the caller then compares encodings.
bool SameCells(uint32_t a, uint32_t b) {
  const LineRuns& ta = a & 4 ? columnRuns : rowRuns;
  const LineRuns& tb = b & 4 ? columnRuns : rowRuns;
  const int32_t lineCount = static_cast<int32_t>(ta.lines.size());
  if (lineCount == 0 || static_cast<int32_t>(tb.lines.size()) != lineCount) return false;
  const bool sameDirection = ((a ^ b) & 2) == 0;
  for (int32_t k = 0; k < lineCount; ++k) {
    const Line& la = ta.lines[a & 1 ? lineCount - 1 - k : k];
    const Line& lb = tb.lines[b & 1 ? lineCount - 1 - k : k];
    const int32_t runs = la.end - la.begin;
    if (lb.end - lb.begin != runs) return false;
    if (sameDirection) {
      // Runs read the same way: equal classes and equal starts.
      if (std::memcmp(&ta.runClass[la.begin], &tb.runClass[lb.begin], runs) != 0 ||
          std::memcmp(&ta.runStart[la.begin], &tb.runStart[lb.begin], 4 * runs) != 0)
        return false;
      continue;
    }
    for (int32_t i = 0; i < runs; ++i) {
      const int32_t ra = la.begin + i;
      const int32_t rb = lb.end - 1 - i;
      if (ta.runClass[ra] != tb.runClass[rb] || ta.Length(ra) != tb.Length(rb)) return false;
    }
  }
  return true;
}

// Order of two encodings of `length` bytes (-1, 0, +1 as memcmp), found by
// encoding both only a little past their first differing byte: the prefix
// compared doubles each round.
int32_t CompareLazily(OrientationEncoder& challenger, OrientationEncoder& best, int32_t length) {
  int32_t checked = 0;  // bytes known equal
  bool shapesTried = false;
  while (checked < length) {
    // Ties (symmetric grids) are common: once the first bytes agree, equal
    // cells settle it without encoding both to the end.
    if (checked > 0 && !shapesTried) {
      if (SameCells(challenger.Code(), best.Code())) return 0;
      shapesTried = true;
    }
    challenger.AdvanceTo(std::min(2 * checked + 1, length));
    best.AdvanceTo(challenger.Written());
    const int32_t ready = std::min(challenger.Written(), best.Written());
    if (ready <= checked) break;  // both complete
    const int32_t d = std::memcmp(challenger.Bytes() + checked, best.Bytes() + checked,
                                  static_cast<size_t>(ready - checked));
    if (d != 0) return d > 0 ? 1 : -1;
    checked = ready;
  }
  return 0;
}

}  // namespace

int32_t OrientedManIndex(const TrimmedView& grid, uint32_t code) {
  if (!grid.manKnown) return -1;
  const bool transposed = code & 4;
  const int64_t rows = transposed ? grid.columns : grid.rows;
  const int64_t columns = transposed ? grid.rows : grid.columns;
  int64_t r = transposed ? grid.manColumn : grid.manRow;
  int64_t c = transposed ? grid.manRow : grid.manColumn;
  if (code & 1) r = rows - 1 - r;
  if (code & 2) c = columns - 1 - c;
  return static_cast<int32_t>(r * columns + c);
}

OrientationChoice ChooseBestOrientation(const TrimmedView& grid, const uint8_t** encoding) {
  const int32_t rows = grid.rows;
  const int32_t columns = grid.columns;
  const int32_t cellCount = rows * columns;
  // Eight bytes of slack for the row runs' word reads past the last cell.
  GrowTo(classes, static_cast<size_t>(cellCount > 0 ? cellCount : 0) + kLaneCount);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* in = grid.cells + static_cast<int64_t>(r) * grid.stride;
    uint8_t* out = classes.data() + static_cast<int64_t>(r) * columns;
    // Whole words while they stay inside the view's last row (the bytes
    // past a row's end are read but overwritten by the next row or land in
    // the slack), the rest cell by cell.
    const int64_t left = static_cast<int64_t>(rows - 1 - r) * grid.stride;
    int32_t c = 0;
    for (; c < columns && left + columns - c >= kLaneCount; c += kLaneCount) {
      StoreLanes(out + c, ClassLanes(LoadLanes(in + c)));
    }
    for (; c < columns; ++c) out[c] = CellClass(in[c]);
  }
  BuildRowRuns(rowRuns, classes.data(), rows, columns);
  if (columns <= 64) {
    BuildColumnRuns(columnRuns, classes.data(), rows, columns);
  } else {
    BuildRuns(columnRuns, classes.data(), columns, rows, 1, columns);
  }
  // Symbols per code: a code and its half turn (code ^ 3) read the same
  // runs backwards.
  int32_t symbols[8];
  symbols[0] = rowRuns.symbols + rowRuns.forward.correction;
  symbols[2] = rowRuns.symbols + rowRuns.backward.correction;
  symbols[4] = columnRuns.symbols + columnRuns.forward.correction;
  symbols[6] = columnRuns.symbols + columnRuns.backward.correction;
  symbols[3] = symbols[0];
  symbols[1] = symbols[2];
  symbols[7] = symbols[4];
  symbols[5] = symbols[6];
  int32_t fewest = symbols[0];
  for (const int32_t s : symbols) fewest = s < fewest ? s : fewest;
  const int32_t length = (3 * fewest + 7) / 8;
  const size_t capacity = static_cast<size_t>(EncodedCapacity(cellCount));
  GrowTo(bestCode, capacity);
  GrowTo(candidateCode, capacity);
  // The best so far and each challenger are encoded in step up to their
  // first differing byte; only the final winner is encoded to its end.
  static constexpr uint32_t kOrder[8] = {0, 7, 6, 4, 5, 1, 3, 2};
  int32_t at = 0;
  while ((3 * symbols[kOrder[at]] + 7) / 8 != length) ++at;
  const uint32_t firstCode = kOrder[at];
  OrientationChoice best{firstCode, length, firstCode & 4 ? rows : columns,
                         OrientedManIndex(grid, firstCode)};
  OrientationEncoder bestEncoder(firstCode, bestCode.data());
  uint8_t* spare = candidateCode.data();
  for (++at; at < 8; ++at) {
    const uint32_t code = kOrder[at];
    if ((3 * symbols[code] + 7) / 8 != length) continue;
    const int32_t width = code & 4 ? rows : columns;
    const int32_t man = OrientedManIndex(grid, code);
    OrientationEncoder encoder(code, spare);
    const int32_t order = CompareLazily(encoder, bestEncoder, length);
    if (order > 0) continue;
    if (order == 0 && (width > best.width || (width == best.width && man >= best.man))) continue;
    spare = bestEncoder.Bytes();
    bestEncoder = encoder;
    best = OrientationChoice{code, length, width, man};
  }
  bestEncoder.Complete();
  *encoding = bestEncoder.Bytes();
  return best;
}
