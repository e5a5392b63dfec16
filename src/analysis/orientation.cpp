#include "analysis/orientation.h"

#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/bit_writer.h"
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

// Encodes the n classes at cells as one line, read backwards when
// `backward` is set: each run of equal classes in turn. Returns the bytes.
int32_t EncodeLine(const uint8_t* cells, int32_t n, bool backward, uint8_t* out) {
  BitWriter writer(out);
  const int32_t step = backward ? -1 : 1;
  const uint8_t* at = backward ? cells + n - 1 : cells;
  for (int32_t left = n; left > 0;) {
    const uint8_t cellClass = *at;
    int32_t length = 1;
    while (length < left && at[step * length] == cellClass) ++length;
    PutRun(writer, cellClass, length);
    at += step * length;
    left -= length;
  }
  writer.Finish();
  return writer.Written();
}

}  // namespace

void OrientClasses(const uint8_t* classes, int32_t rows, int32_t columns, uint32_t code,
                   uint8_t* out) {
  const bool transposed = code & 4;
  const int32_t height = transposed ? columns : rows;
  const int32_t width = transposed ? rows : columns;
  const size_t stride = static_cast<size_t>(columns);
  for (int32_t r = 0; r < height; ++r, out += width) {
    // Row r of the orientation is row (or, transposed, column) `from` of
    // the grid, read backwards when code reverses each row.
    const int32_t from = code & 1 ? height - 1 - r : r;
    if (!transposed) {
      const uint8_t* row = classes + static_cast<size_t>(from) * stride;
      if (code & 2) {
        for (int32_t c = 0; c < width; ++c) out[c] = row[width - 1 - c];
      } else {
        std::memcpy(out, row, static_cast<size_t>(width));
      }
      continue;
    }
    const uint8_t* column = classes + from;
    if (code & 2) {
      for (int32_t c = 0; c < width; ++c) out[c] = column[(width - 1 - c) * stride];
    } else {
      for (int32_t c = 0; c < width; ++c) out[c] = column[c * stride];
    }
  }
}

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

namespace {

// Trial order of the codes: the first best is kept.
constexpr uint32_t kOrder[8] = {0, 7, 6, 4, 5, 1, 3, 2};

// ChooseBestOrientation for a grid of one row or one column (not both): its
// cells in order are the one line of every orientation, read forwards or
// backwards, so two encodings made from the class grid decide, with no run
// table (whose lines of one cell the other way would take slots per cell).
OrientationChoice ChooseThinOrientation(OrientationBuffers& b, const TrimmedView& grid,
                                        const uint8_t* classes, const uint8_t** encoding) {
  const int32_t rows = grid.rows;
  const int32_t columns = grid.columns;
  const int32_t cellCount = rows * columns;
  const size_t capacity = static_cast<size_t>(EncodedCapacity(cellCount));
  GrowTo(b.bestCode, capacity);
  GrowTo(b.candidateCode, capacity);
  const uint8_t* forward = b.bestCode.data();
  const uint8_t* backward = b.candidateCode.data();
  const int32_t length = EncodeLine(classes, cellCount, false, b.bestCode.data());
  EncodeLine(classes, cellCount, true, b.candidateCode.data());  // as long: the same runs
  // A code reads the line backwards when it reverses the one line (the rows
  // of a row, the columns of a column) or the one-cell lines across it.
  const uint32_t reversing = rows == 1 ? 2 : 1;
  auto bytesOf = [&](uint32_t code) {
    const bool across = (code & 4) != 0;
    return code & (across ? 3 ^ reversing : reversing) ? backward : forward;
  };
  OrientationChoice best{kOrder[0], length, columns, OrientedManIndex(grid, kOrder[0])};
  const uint8_t* bestBytes = bytesOf(kOrder[0]);
  for (int32_t at = 1; at < 8; ++at) {
    const uint32_t code = kOrder[at];
    const int32_t width = code & 4 ? rows : columns;
    const int32_t man = OrientedManIndex(grid, code);
    const int32_t order = std::memcmp(bytesOf(code), bestBytes, static_cast<size_t>(length));
    if (order > 0) continue;
    if (order == 0 && (width > best.width || (width == best.width && man >= best.man))) continue;
    best = OrientationChoice{code, length, width, man};
    bestBytes = bytesOf(code);
  }
  *encoding = bestBytes;
  best.classes = classes;
  return best;
}

}  // namespace

OrientationChoice ChooseBestOrientation(OrientationBuffers& b, const TrimmedView& grid,
                                        const uint8_t** encoding, uint8_t* room, size_t roomSize) {
  LineRuns& rowRuns = b.rowRuns;
  LineRuns& columnRuns = b.columnRuns;
  const int32_t rows = grid.rows;
  const int32_t columns = grid.columns;
  const int32_t cellCount = rows * columns;
  const uint8_t* classes = FillClassGrid(b.classes, room, roomSize, grid);
  if ((rows == 1) != (columns == 1)) return ChooseThinOrientation(b, grid, classes, encoding);
  BuildRowRuns(rowRuns, classes, rows, columns);
  if (columns <= 64) {
    BuildColumnRuns(columnRuns, classes, rows, columns);
  } else {
    BuildRuns(columnRuns, classes, columns, rows, 1, columns);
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
  GrowTo(b.bestCode, capacity);
  GrowTo(b.candidateCode, capacity);
  // The best so far and each challenger are encoded in step up to their
  // first differing byte; only the final winner is encoded to its end.
  int32_t at = 0;
  while ((3 * symbols[kOrder[at]] + 7) / 8 != length) ++at;
  const uint32_t firstCode = kOrder[at];
  OrientationChoice best{firstCode, length, firstCode & 4 ? rows : columns,
                         OrientedManIndex(grid, firstCode)};
  OrientationEncoder bestEncoder(firstCode & 4 ? columnRuns : rowRuns, firstCode,
                                 b.bestCode.data());
  uint8_t* spare = b.candidateCode.data();
  for (++at; at < 8; ++at) {
    const uint32_t code = kOrder[at];
    if ((3 * symbols[code] + 7) / 8 != length) continue;
    const int32_t width = code & 4 ? rows : columns;
    const int32_t man = OrientedManIndex(grid, code);
    OrientationEncoder encoder(code & 4 ? columnRuns : rowRuns, code, spare);
    const int32_t order = CompareLazily(encoder, bestEncoder, length);
    if (order > 0) continue;
    if (order == 0 && (width > best.width || (width == best.width && man >= best.man))) continue;
    spare = bestEncoder.Bytes();
    bestEncoder = encoder;
    best = OrientationChoice{code, length, width, man};
  }
  bestEncoder.Complete();
  *encoding = bestEncoder.Bytes();
  best.classes = classes;
  return best;
}
