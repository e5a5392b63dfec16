#include "analysis/orientation.h"

#include <vector>

#include "analysis/analysis.h"
#include "analysis/byte_lanes.h"
#include "analysis/encoding.h"
#include "analysis/line_runs.h"
#include "analysis/orientation_encoder.h"
#include "analysis/run_codes.h"

namespace {

// The class of every cell of the view, rows `columns` apart, with eight
// bytes of slack for the row runs' word reads past the last cell: in room
// when its roomSize bytes hold them, else in classes. Returns where.
uint8_t* FillClassGrid(std::vector<uint8_t>& own, uint8_t* room, size_t roomSize,
                       const TrimmedView& grid) {
  const int32_t rows = grid.rows;
  const int32_t columns = grid.columns;
  const int32_t cellCount = rows * columns;
  const size_t size = static_cast<size_t>(cellCount > 0 ? cellCount : 0) + kLaneCount;
  uint8_t* classes = room;
  if (room == nullptr || roomSize < size) {
    GrowTo(own, size);
    classes = own.data();
  }
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* in = grid.cells + static_cast<int64_t>(r) * grid.stride;
    uint8_t* out = classes + static_cast<int64_t>(r) * columns;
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
  return classes;
}

// Which run table stands for both directions: none (each its own), the row
// table (a grid of one row) or the column table (a grid of one column).
enum class ThinTables { kNone, kOneRow, kOneColumn };

ThinTables ThinTablesOf(int32_t rows, int32_t columns) {
  if (rows == 1 && columns > 1) return ThinTables::kOneRow;
  if (columns == 1 && rows > 1) return ThinTables::kOneColumn;
  return ThinTables::kNone;
}

// How orientation `code` reads its table: the one line of a thin grid stands
// for the lines of one cell across it, so reversing those lines reverses
// the line's runs, and reversing each of them changes nothing.
uint32_t ReadingOf(ThinTables thin, uint32_t code) {
  const bool across =
      thin == ThinTables::kOneRow ? (code & 4) != 0 : thin == ThinTables::kOneColumn && !(code & 4);
  return across ? (code & 1) << 1 : code;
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

OrientationChoice ChooseBestOrientation(OrientationBuffers& b, const TrimmedView& grid,
                                        const uint8_t** encoding, uint8_t* room, size_t roomSize) {
  LineRuns& rowRuns = b.rowRuns;
  LineRuns& columnRuns = b.columnRuns;
  const int32_t rows = grid.rows;
  const int32_t columns = grid.columns;
  const int32_t cellCount = rows * columns;
  const uint8_t* classes = FillClassGrid(b.classes, room, roomSize, grid);
  // A grid of one row (or column) is read as one line both ways: its lines
  // of one cell the other way read the same cells in the same order, and a
  // table of them would take a line's slots per cell.
  const ThinTables thin = ThinTablesOf(rows, columns);
  if (thin != ThinTables::kOneColumn) BuildRowRuns(rowRuns, classes, rows, columns);
  if (thin == ThinTables::kOneRow) {
    // no column table
  } else if (columns <= 64) {
    BuildColumnRuns(columnRuns, classes, rows, columns);
  } else {
    BuildRuns(columnRuns, classes, columns, rows, 1, columns);
  }
  const LineRuns& acrossRuns = thin == ThinTables::kOneColumn ? columnRuns : rowRuns;
  const LineRuns& downRuns = thin == ThinTables::kOneRow ? rowRuns : columnRuns;
  auto table = [&](uint32_t code) -> const LineRuns& { return code & 4 ? downRuns : acrossRuns; };
  auto reading = [thin](uint32_t code) { return ReadingOf(thin, code); };
  // Symbols per code: a code and its half turn (code ^ 3) read the same
  // runs backwards.
  int32_t symbols[8];
  symbols[0] = acrossRuns.symbols + acrossRuns.forward.correction;
  symbols[2] = acrossRuns.symbols + acrossRuns.backward.correction;
  symbols[4] = downRuns.symbols + downRuns.forward.correction;
  symbols[6] = downRuns.symbols + downRuns.backward.correction;
  symbols[3] = symbols[0];
  symbols[1] = symbols[2];
  symbols[7] = symbols[4];
  symbols[5] = symbols[6];
  int32_t fewest = symbols[0];
  for (const int32_t s : symbols) fewest = s < fewest ? s : fewest;
  const int32_t length = (3 * fewest + 7) / 8;
  const size_t capacity = static_cast<size_t>(EncodedCapacity(cellCount));
  GrowTo(b.bestCode, capacity);
  GrowTo(b.candidateCode, capacity);
  // The best so far and each challenger are encoded in step up to their
  // first differing byte; only the final winner is encoded to its end.
  static constexpr uint32_t kOrder[8] = {0, 7, 6, 4, 5, 1, 3, 2};
  int32_t at = 0;
  while ((3 * symbols[kOrder[at]] + 7) / 8 != length) ++at;
  const uint32_t firstCode = kOrder[at];
  OrientationChoice best{firstCode, length, firstCode & 4 ? rows : columns,
                         OrientedManIndex(grid, firstCode)};
  OrientationEncoder bestEncoder(table(firstCode), firstCode, b.bestCode.data(),
                                 reading(firstCode));
  uint8_t* spare = b.candidateCode.data();
  for (++at; at < 8; ++at) {
    const uint32_t code = kOrder[at];
    if ((3 * symbols[code] + 7) / 8 != length) continue;
    const int32_t width = code & 4 ? rows : columns;
    const int32_t man = OrientedManIndex(grid, code);
    OrientationEncoder encoder(table(code), code, spare, reading(code));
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
