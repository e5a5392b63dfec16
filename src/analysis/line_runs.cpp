#include "analysis/line_runs.h"

#include <algorithm>

#include "analysis/byte_lanes.h"

void SymbolCount::Add(int32_t entryClass, int32_t entryLength, int32_t entrySymbols,
                      int32_t exitClass, int32_t exitLength, int32_t exitSymbols, bool oneRun) {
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

namespace {

// Run slots are sized for the worst case (every cell a run) up to this many;
// the lines of a larger grid grow the slots as their runs need (a large
// level has far fewer runs than cells): a line of more than kLongLine cells
// gets room for the runs it has, counted first.
constexpr size_t kWorstCaseSlots = size_t{1} << 16;
constexpr int32_t kLongLine = 4096;

// The runs of the n cells from cell on, step apart.
int32_t CountRuns(const uint8_t* cell, int32_t n, int32_t step) {
  int32_t runs = 1;
  for (int32_t j = 1; j < n; ++j) {
    runs += cell[static_cast<int64_t>(j) * step] != cell[static_cast<int64_t>(j - 1) * step];
  }
  return runs;
}

// The slots a line of n cells may need beyond its end slot: n, or for a
// long line the runs it has.
int32_t SlotsOfLine(const uint8_t* cell, int32_t n, int32_t step) {
  return n > kLongLine ? CountRuns(cell, n, step) : n;
}

// Sizes the run arrays for lineCount lines of lineLength cells; with
// byLine, a grid of more than kWorstCaseSlots slots gets room for its
// first lines only (RoomFor grows it).
void PrepareRuns(LineRuns& t, int32_t lineCount, int32_t lineLength, bool byLine) {
  size_t size = static_cast<size_t>(lineCount) * (lineLength + 1) + 1;
  if (byLine && size > kWorstCaseSlots) size = kWorstCaseSlots;
  GrowTo(t.runClass, size);
  GrowTo(t.runStart, size);
  GrowTo(t.runCode, size);
  t.lines.resize(lineCount);
  t.symbols = 0;
  t.forward = SymbolCount();
  t.backward = SymbolCount();
}

// Makes room for the runs of cells more cells from slot k on (and the end
// slot of their line). True when the arrays moved.
bool RoomFor(LineRuns& t, int32_t k, int32_t cells) {
  const size_t need = static_cast<size_t>(k) + cells + 2;
  if (t.runClass.size() >= need) return false;
  const size_t size = std::max(need, 2 * t.runClass.size());
  GrowTo(t.runClass, size);
  GrowTo(t.runStart, size);
  GrowTo(t.runCode, size);
  return true;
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
  t.lines[l] = GridLine{begin, end};
  t.symbols += static_cast<int32_t>(codedSymbols3 / 3) + lastSymbols;
  const bool oneRun = end - begin == 1;
  t.forward.Add(firstClass, firstLength, firstSymbols, lastClass, lastLength, lastSymbols, oneRun);
  t.backward.Add(lastClass, lastLength, lastSymbols, firstClass, firstLength, firstSymbols, oneRun);
}

}  // namespace

// Splits the lines of the class grid into runs: line l starts at
// grid + l * lineStep, its cells cellStep apart.
void BuildRuns(LineRuns& t, const uint8_t* grid, int32_t lineCount, int32_t lineLength,
               int32_t lineStep, int32_t cellStep) {
  if (lineLength <= 0) lineCount = 0;  // a grid without cells has no lines
  PrepareRuns(t, lineCount, lineLength, true);
  uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  int32_t k = 0;
  for (int32_t l = 0; l < lineCount; ++l) {
    const uint8_t* cell = grid + static_cast<int64_t>(l) * lineStep;
    if (RoomFor(t, k, SlotsOfLine(cell, lineLength, cellStep))) {
      runClass = t.runClass.data();
      runStart = t.runStart.data();
    }
    const int32_t begin = k;
    int32_t previous = -1;
    // Every cell is written to the next free slot, which is at most the
    // slot of the run it belongs to; the slot is kept only when the cell
    // starts a run.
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
  PrepareRuns(t, rows, columns, true);
  uint8_t* runClass = t.runClass.data();
  int32_t* runStart = t.runStart.data();
  uint64_t* runCode = t.runCode.data();
  int32_t k = 0;
  for (int32_t l = 0; l < rows; ++l) {
    if (RoomFor(t, k, SlotsOfLine(grid + static_cast<int64_t>(l) * columns, columns, 1))) {
      runClass = t.runClass.data();
      runStart = t.runStart.data();
      runCode = t.runCode.data();
    }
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
  PrepareRuns(t, columns, rows, false);  // columns keep fixed slots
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
